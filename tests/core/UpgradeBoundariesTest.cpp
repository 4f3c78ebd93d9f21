// The release boundaries of the restore's conversions of a job's settings files and of the
// shipping history: the last release of each old layout and the first of the next, each a
// case, with the converted bytes written out by hand.
#include "core/UpgradeDataStructures.h"

#include "StoredWords.h"
#include "common/TempDir.h"
#include "core/Files.h"
#include "core/Folders.h"
#include "core/JobFileSets.h"
#include "core/Jobs.h"
#include "estimating/Shipping.h"
#include "nesting/NestMod1.h"
#include "nesting/NestMod3.h"
#include "platform/Prompt.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>

namespace twk {
namespace {

namespace fs = std::filesystem;
using test::ReadAllBytes;
using test::TempDir;
using test::Words;
using test::WriteAllBytes;

std::vector<int32_t> Joined(std::initializer_list<std::vector<int32_t>> parts) {
    std::vector<int32_t> out;
    for (const auto &part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

std::vector<int32_t> Repeat(int32_t value, int count) {
    return std::vector<int32_t>(static_cast<std::size_t>(count), value);
}

// ---- The shipping history ---------------------------------------------------------------

// Up to 123 a history is 16-bit words with 9-character marks; from 124 to 150, 32-bit words
// with 19-character marks. Either becomes 32-bit words, 19-character marks and the tail.
TEST(UpgradeBoundaries, ShippedHistoryWordSizeByRelease) {
    // One block: 2 lines on 2020-03-04, B12 x 5 and C7 x -1 (a 16-bit -1 keeps its sign).
    const std::vector<int32_t> old16 = Joined({{2, 2020, 3, 4, 'B', '1', '2'}, Repeat(32, 6), {5},
                                               {'C', '7'}, Repeat(32, 7), {0xFFFF}});
    const std::vector<int32_t> old32 = Joined({{2, 2020, 3, 4, 'B', '1', '2'}, Repeat(32, 16), {5},
                                               {'C', '7'}, Repeat(32, 17), {-1}});
    std::vector<int32_t> tail = Repeat(32, 596);
    tail[0] = 'K';
    tail[595] = 'Z';
    const std::string expected = Words(Joined({old32, tail}), 4);
    struct Case {
        int release;
        std::string bytes;
    };
    const Case cases[] = {
        {80, Words(old16, 2)},
        {123, Words(old16, 2)},
        {124, Words(old32, 4)},
        {150, Words(old32, 4)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ConvertShippedHistoryBytes(c.bytes, "Shipped_0001", c.release, tail), expected) << c.release;
    // A ticket of no lines after it (a ticket whose lines were all deleted) is kept, with its tail.
    const std::vector<int32_t> empty = {0, 2020, 3, 5};
    EXPECT_EQ(ConvertShippedHistoryBytes(Words(Joined({old16, empty}), 2), "Shipped_0001", 123, tail),
              Words(Joined({old32, tail, empty, tail}), 4));
    EXPECT_EQ(ConvertShippedHistoryBytes(Words(Joined({old32, empty}), 4), "Shipped_0001", 124, tail),
              Words(Joined({old32, tail, empty, tail}), 4));
    // Each layout read as the other is refused rather than misread.
    EXPECT_THROW(ConvertShippedHistoryBytes(Words(old16, 2), "Shipped_0001", 124, tail), TwkError);
    EXPECT_THROW(ConvertShippedHistoryBytes(Words(old32, 4), "Shipped_0001", 123, tail), TwkError);
}

// ---- A restored folder's settings files ---------------------------------------------

// Default grades: prefix 'A' + t - 1 and grade t for record t.
std::string OldGrades(int records, int suffixBytes) {
    std::string out;
    for (int t = 1; t <= records; ++t) {
        out += static_cast<char>('A' + t - 1);
        out += '\0';
        out += static_cast<char>(t);
        out += std::string(static_cast<std::size_t>(suffixBytes), ' ');
        if (suffixBytes > 0)
            out.replace(out.size() - static_cast<std::size_t>(suffixBytes), 2, "-5");
    }
    return out;
}

// The current file: 23 records of prefix, grade and a 12-byte suffix, each taken from the
// old record named by from[t].
std::string CurrentGrades(const std::vector<int> &from, const std::string &suffix) {
    std::string out;
    for (int t = 1; t <= 23; ++t) {
        const int old = from[static_cast<std::size_t>(t)];
        out += static_cast<char>('A' + old - 1);
        out += '\0';
        out += static_cast<char>(old);
        std::string s = suffix;
        s.resize(12, ' ');
        out += s;
    }
    return out;
}

// Length-nesting values before 125: header 40, 30; group k (old types 1-9 then 13-19) of
// 14 bytes of value k, types 1-9 with a flag byte ('0' for type 1, 'Y' for type 2, else '1').
std::string OldLengthValues() {
    std::string out("\x28\x1E", 2);
    for (int k = 1; k <= 16; ++k) {
        out += std::string(14, static_cast<char>(k));
        if (k <= 9)
            out += k == 1 ? '0' : k == 2 ? 'Y' : '1';
    }
    return out;
}

std::string CurrentLengthValuesFromOld() {
    std::string out("\x28\x1E", 2);
    // Current types 1-9, then 13..21 from old groups 10, 11, 12, 12, 13, 12, 14, 15, 16.
    for (const int k : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 12, 13, 12, 14, 15, 16}) {
        out += std::string(14, static_cast<char>(k));
        if (k <= 9)
            out += k == 1 ? '0' : '1';
    }
    return out;
}

// One stock plate 1/2 x 6 in, 20 ft, grade A36, kerf 4, flipped; trailing words 300, 200.
const std::string kPlatesPre126 = Words({1, 10, 2, 8, 96, 240, 36, 'A', 4, 1, 300, 200}, 2);
const std::string kPlates130 =
    Words(Joined({{1, 10, 2, 8, 96, 240, 'A', 36, 'G', 'R', '5', '0'}, Repeat(32, 6), {4, 1, 300, 200}}), 2);
const std::string kPlatesFromPre126 =
    Words(Joined({{1, 10, 2, 8, 96, 240, 'A', 36}, Repeat(32, 12), {0, 4, 1, 300, 200}}), 2);
const std::string kPlatesFrom130 =
    Words(Joined({{1, 10, 2, 8, 96, 240, 'A', 36, 'G', 'R', '5', '0'}, Repeat(32, 8), {0, 4, 1, 300, 200}}), 2);

// An old-release history of one block (32-bit words) and what it becomes.
const std::string kHistory32 = Words(Joined({{1, 2020, 3, 4, 'B', '1'}, Repeat(32, 17), {5}}), 4);
const std::string kHistoryConverted = Words(Joined({{1, 2020, 3, 4, 'B', '1'}, Repeat(32, 17), {5}, Repeat(32, 596)}), 4);

TEST(UpgradeBoundaries, RestoredSettingsFilesConvertByTheReleaseThatWroteThem) {
    std::vector<int> same(24), pre125(24);
    for (int t = 1; t <= 23; ++t)
        same[static_cast<std::size_t>(t)] = t;
    pre125 = same;
    // Current 16 and 18 take old 15, 17 old 16, 19..23 old 17..21.
    pre125[16] = 15;
    pre125[17] = 16;
    pre125[18] = 15;
    for (int t = 19; t <= 23; ++t)
        pre125[static_cast<std::size_t>(t)] = t - 2;
    const std::string current345 = CurrentGrades(same, "-5");

    struct Case {
        int release;
        std::string lengthIn, lengthOut;
        std::string platesIn, platesOut;
        std::string gradesIn, gradesOut;
        std::string historyOut; // the history given is kHistory32
    };
    const Case cases[] = {
        {124, OldLengthValues(), CurrentLengthValuesFromOld(), kPlatesPre126, kPlatesFromPre126, OldGrades(21, 0),
         CurrentGrades(pre125, ""), kHistoryConverted},
        {125, CurrentLengthValuesFromOld(), CurrentLengthValuesFromOld(), kPlatesPre126, kPlatesFromPre126,
         OldGrades(23, 0), CurrentGrades(same, ""), kHistoryConverted},
        {130, CurrentLengthValuesFromOld(), CurrentLengthValuesFromOld(), kPlates130, kPlatesFrom130,
         OldGrades(23, 10), current345, kHistoryConverted},
        {150, CurrentLengthValuesFromOld(), CurrentLengthValuesFromOld(), kPlates130, kPlatesFrom130,
         OldGrades(23, 10), current345, kHistoryConverted},
        {151, CurrentLengthValuesFromOld(), CurrentLengthValuesFromOld(), kPlates130, kPlatesFrom130,
         OldGrades(23, 10), current345, kHistory32},
        {152, CurrentLengthValuesFromOld(), CurrentLengthValuesFromOld(), kPlatesFrom130, kPlatesFrom130, current345,
         current345, kHistory32},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.release);
        TempDir dir;
        const std::string root = dir.str();
        const fs::path folder = DataFolderPath(root, 1);
        fs::create_directories(folder);
        // The job's files under the names of its release: one character per job up to 141.
        auto named = [&](const std::string &current) {
            return c.release <= 141
                       ? (folder / fs::path(OldStyleJobFileName(current, 1, CurrentPrompt())).filename())
                             .string()
                       : current;
        };
        if (c.release <= 141) {
            std::string directory = "J" + std::string(39, ' ');
            directory += std::string(51 * 40, ' ');
            WriteAllBytes(folder / "Directry", directory);
        } else {
            ASSERT_EQ(CreateDirectoryFile(root, 1), kFileOpened);
            TRecordFile file;
            TJobList jobs;
            int used = 0, free = 0;
            ASSERT_EQ(ReadJobDirectoryFile(file, root, 1, jobs, used, free, true), kFileOpened);
            jobs[1].Name = "J";
            ASSERT_EQ(WriteJobDirectoryFile(file, jobs, root, 1, true, true), kFileOpened);
        }
        WriteAllBytes(named(TypesFileName(root, 1, 1)), "E" + std::string(c.release <= 124 ? 20 : 24, '0'));
        WriteAllBytes(named(LengthNestingValuesFilePath(root, 1, 1)), c.lengthIn);
        WriteAllBytes(named(PlateNestingValuesFileName(root, 1, 1)), c.platesIn);
        WriteAllBytes(named(GradesFileName(root, 1, 1)), c.gradesIn);
        WriteAllBytes(named(ShippedHistoryFileName(root, 1, 1)), kHistory32);

        ScopedScriptedPrompt prompt;
        TUpgradeContext context;
        context.DataRoot = root;
        context.SideFolder = (dir / "Backups" / "F" / "Not converted").string();
        context.FolderName = "F";
        UpgradeRestoredFolder(context, c.release, 1, *prompt);
        EXPECT_TRUE(context.SetAside.empty());
        EXPECT_TRUE(prompt->records.empty());

        EXPECT_EQ(ReadAllBytes(LengthNestingValuesFilePath(root, 1, 1)), c.lengthOut);
        EXPECT_EQ(ReadAllBytes(PlateNestingValuesFileName(root, 1, 1)), c.platesOut);
        EXPECT_EQ(ReadAllBytes(GradesFileName(root, 1, 1)), c.gradesOut);
        EXPECT_EQ(ReadAllBytes(ShippedHistoryFileName(root, 1, 1)), c.historyOut);
    }
}

} // namespace
} // namespace twk
