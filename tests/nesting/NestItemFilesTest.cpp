#include "nesting/NestItemFiles.h"

#include "common/TempDir.h"
#include "core/Folders.h"
#include "core/Jobs.h"
#include "platform/Error.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace twk {
namespace {

using test::ReadAllBytes;
using test::WriteAllBytes;

constexpr int kFolder = 2;
constexpr int kJob = 5;

TMaterialItem Beam(const std::string &mark, int32_t length) {
    TMaterialItem item;
    item.MaterialType = mtW;
    item.PieceMark = mark;
    item.Quantity = 2;
    item.Desc1 = 1200;
    item.Desc2 = 26;
    item.ItemLength = length;
    item.GradePrefix = 'A';
    item.Grade = 992;
    return item;
}

enum class Damage { None, Missing, CutShort, ZeroFilled, Unreadable };

class NestItemFilesTest : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directories(DataFolderPath(root, kFolder)); }

    std::string File() const { return MaterialTypeFileName(mtW, root, kFolder, kJob); }

    // Three W lines; the file damaged. Answers its bytes afterwards.
    std::string WriteDamagedJob(Damage damage) {
        WriteItemFile(File(), mtW, std::vector{Beam("B1", 1920), Beam("B2", 2400), Beam("B3", 960)});
        WriteUnsortFile(root, kFolder, kJob, std::string(3, char(mtW)));
        std::string bytes = ReadAllBytes(File());
        const std::size_t record = EncodeUnsortedItemRecord(mtW, Beam("B1", 1920)).size();
        switch (damage) {
        case Damage::None:
            return bytes;
        case Damage::Missing:
            std::filesystem::remove(File());
            return {};
        case Damage::CutShort:
            bytes.resize(2 + record + 4); // just past B2's mark
            break;
        case Damage::ZeroFilled:
            bytes.assign(bytes.size(), '\0');
            break;
        case Damage::Unreadable:
            // Root opens any file; a folder under the file's name cannot be opened by anyone.
            std::filesystem::remove(File());
            std::filesystem::create_directory(File());
            return {};
        }
        WriteAllBytes(File(), bytes);
        return bytes;
    }

    test::TempDir dir;
    std::string root = dir.str();
};

const char kNotNested[] = "The material cannot be nested: an item file it needs cannot be read whole.\r\n\r\n";
const char kLeftAsItIs[] = "\r\n\r\nNothing has been nested, and the file has been left as it is.";
const char kReadError[] = "An error occurred while reading an item from an unsorted material file.\r\n\r\n"
                          "The affected item is of this material type: W Shapes\r\n\r\n";
const char kLookForIt[] =
    "Later, look for a special item remark of \"*** DATA READ ERROR! ***\", and delete that item.\r\n\r\n"
    "The item file ";
const char kDamagedFrom[] = " is damaged from that item on.  It is left as it is, and a copy of it is kept before "
                            "anything writes over it; the job's other lines have been opened.";

// A nest refers to items by their places in the file, so it never nests a file it cannot
// read whole: the reader's message is passed on, the same at every try, and the file stays.
TEST_F(NestItemFilesTest, AFileThatCannotBeReadWholeIsNeverNested) {
    const std::string file = File();
    const std::pair<Damage, std::string> cases[] = {
        {Damage::Missing, "The job's W Shapes cannot be shown: their item file " + file +
                              " is missing.  The job's other lines have been opened; its 3 lines of W Shapes are "
                              "left out."},
        {Damage::CutShort,
         kReadError + std::string("The item has this piece mark: B2\r\n\r\n") + kLookForIt + file + kDamagedFrom},
        {Damage::ZeroFilled, kReadError + std::string(kLookForIt) + file + kDamagedFrom},
        {Damage::Unreadable, "The job's W Shapes cannot be shown: their item file " + file +
                                 " cannot be opened.  Is a directory.  The job's other lines have been opened; its "
                                 "3 lines of W Shapes are left out.  Nothing is written over that file while it "
                                 "cannot be read."},
    };
    for (const auto &[damage, message] : cases) {
        const std::string before = WriteDamagedJob(damage);
        for (int read = 1; read <= 2; ++read) {
            const std::string why = "damage " + std::to_string(static_cast<int>(damage)) + ", read " + std::to_string(read);
            try {
                ReadItemsToNest(root, kFolder, kJob, mtW);
                ADD_FAILURE() << why << ": read";
            } catch (const TwkError &error) {
                EXPECT_EQ(error.message(), kNotNested + message + kLeftAsItIs) << why;
                EXPECT_EQ(error.kind(), ErrorKind::InOut) << why;
            }
            if (!before.empty()) {
                EXPECT_EQ(ReadAllBytes(file), before) << why;
            }
            EXPECT_EQ(std::filesystem::is_directory(file), damage == Damage::Unreadable) << why;
            EXPECT_FALSE(std::filesystem::exists(file + ".Damaged")) << why;
        }
        std::filesystem::remove_all(file);
    }
}

// The count word or the type sequence, whichever says more: a list without a sequence is
// read by its count, a file whose count was lost by the sequence.
TEST_F(NestItemFilesTest, EveryRecordTheCountOrTheSequenceNames) {
    WriteDamagedJob(Damage::None);
    std::vector<TMaterialItem> read = ReadItemsToNest(root, kFolder, kJob, mtW);
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[2].PieceMark, "B3");
    EXPECT_EQ(read[2].ItemLength, 960);

    std::string bytes = ReadAllBytes(File());
    bytes[1] = 1; // the count says one
    WriteAllBytes(File(), bytes);
    EXPECT_EQ(ReadItemsToNest(root, kFolder, kJob, mtW).size(), 3u);

    bytes[1] = 3;
    WriteAllBytes(File(), bytes);
    WriteUnsortFile(root, kFolder, kJob, std::string(1, char(mtW))); // the sequence says one
    EXPECT_EQ(ReadItemsToNest(root, kFolder, kJob, mtW).size(), 3u);
    std::filesystem::remove(UnsortFileName(root, kFolder, kJob)); // a stock list without one
    EXPECT_EQ(ReadItemsToNest(root, kFolder, kJob, mtW).size(), 3u);
}

} // namespace
} // namespace twk
