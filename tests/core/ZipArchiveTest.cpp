#include "core/ZipArchive.h"

#include "common/TempDir.h"
#include "core/ZipTestSupport.h"
#include "platform/Error.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace twk {
namespace {

namespace fs = std::filesystem;
using test::BuildStoredZip;
using test::ReadAllBytes;
using test::TempDir;
using test::WriteAllBytes;

class StopAtOnce : public TZipProgress {
public:
    bool StopRequested() override { return true; }
};

void MakeSampleFolder(const fs::path &folder) {
    fs::create_directories(folder / "Sub");
    WriteAllBytes(folder / "Ww_0001", std::string("\x00\x02 binary \xFF\x01", 13));
    WriteAllBytes(folder / "Directry", std::string(4000, 'j'));
    WriteAllBytes(folder / "Sub" / "Notes.Txt", "notes\r\n");
}

TEST(ZipArchiveTest, FolderRoundTripsToIdenticalBytes) {
    TempDir dir;
    MakeSampleFolder(dir / "src");
    const std::string archive = (dir / "A.BRK").string();
    CreateZipFromFolder(archive, (dir / "src").string(), {});

    TZipReader reader = TZipReader::OpenFile(archive);
    ASSERT_EQ(reader.Entries().size(), 3u);
    EXPECT_EQ(reader.Entries()[0].Name, "Directry");
    EXPECT_EQ(reader.Entries()[1].Name, "Sub/Notes.Txt");
    reader.Test();
    reader.ExtractAll((dir / "out").string());
    for (const char *name : {"Ww_0001", "Directry", "Sub/Notes.Txt"})
        EXPECT_EQ(ReadAllBytes(dir / "out" / name), ReadAllBytes(dir / "src" / name)) << name;

    // The same from bytes, one entry at a time.
    TZipReader fromBytes = TZipReader::OpenBytes(ReadAllBytes(archive), "mem");
    EXPECT_EQ(fromBytes.ReadEntry(2), std::string("\x00\x02 binary \xFF\x01", 13));
}

TEST(ZipArchiveTest, ProgramsStayExecutableAndNeverGroupWritable) {
    TempDir dir;
    fs::create_directories(dir / "src");
    WriteAllBytes(dir / "src" / "twk", "program");
    WriteAllBytes(dir / "src" / "Ver.Txt", "161");
    fs::permissions(dir / "src" / "twk", fs::perms::owner_all | fs::perms::group_all);
    CreateZipFromFolder((dir / "A.Brk").string(), (dir / "src").string(), {});
    TZipReader::OpenFile((dir / "A.Brk").string()).ExtractAll((dir / "out").string());
    const fs::perms program = fs::status(dir / "out" / "twk").permissions();
    EXPECT_NE(program & fs::perms::owner_exec, fs::perms::none);
    EXPECT_EQ(program & (fs::perms::group_write | fs::perms::others_write), fs::perms::none);
    EXPECT_EQ(fs::status(dir / "out" / "Ver.Txt").permissions() & fs::perms::owner_exec, fs::perms::none);
}

TEST(ZipArchiveTest, ExclusionMasksAndFullNames) {
    TempDir dir;
    MakeSampleFolder(dir / "src");
    TZipCreateOptions options;
    options.ExclusionMasks = {"*.txt"};
    options.RelativeNames = false;
    CreateZipFromFolder((dir / "A.zip").string(), (dir / "src").string(), options);
    TZipReader reader = TZipReader::OpenFile((dir / "A.zip").string());
    ASSERT_EQ(reader.Entries().size(), 2u);
    EXPECT_EQ(reader.Entries()[0].Name, ((dir / "src" / "Directry").generic_string()).substr(1));
}

TEST(ZipArchiveTest, EmptyFolderGivesValidEmptyArchive) {
    TempDir dir;
    fs::create_directories(dir / "empty");
    CreateZipFromFolder((dir / "E.BRK").string(), (dir / "empty").string(), {});
    EXPECT_EQ(ReadAllBytes(dir / "E.BRK"), std::string("PK\x05\x06", 4) + std::string(18, '\0'));
    TZipReader reader = TZipReader::OpenFile((dir / "E.BRK").string());
    EXPECT_TRUE(reader.Entries().empty());
    reader.Test();
}

TEST(ZipArchiveTest, StoppedWriteKeepsOldArchiveAndLeavesNoPartialFile) {
    TempDir dir;
    MakeSampleFolder(dir / "src");
    fs::create_directories(dir / "dest");
    WriteAllBytes(dir / "dest" / "A.BRK", "old archive");
    StopAtOnce stop;
    EXPECT_THROW(CreateZipFromFolder((dir / "dest" / "A.BRK").string(), (dir / "src").string(), {}, &stop), TwkError);
    EXPECT_EQ(ReadAllBytes(dir / "dest" / "A.BRK"), "old archive");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "dest"), fs::directory_iterator()), 1);
}

TEST(ZipArchiveTest, FlippedByteFailsTheTest) {
    const std::string data = "The quick brown fox jumps over the lazy dog";
    std::string bytes = BuildStoredZip({{"Ww_0001", data}});
    EXPECT_NO_THROW(TZipReader::OpenBytes(bytes, "good").Test());
    bytes[bytes.find("quick")] ^= 0x01;
    TZipReader damaged = TZipReader::OpenBytes(bytes, "bad");
    try {
        damaged.Test();
        ADD_FAILURE() << "a damaged entry passed the test";
    } catch (const TwkError &error) {
        // The fault names the archive and the entry.
        EXPECT_EQ(error.kind(), ErrorKind::InOut);
        EXPECT_NE(error.message().find("bad"), std::string::npos) << error.message();
        EXPECT_NE(error.message().find("Ww_0001"), std::string::npos) << error.message();
    }
}

TEST(ZipArchiveTest, UnsafeEntriesAreRefusedAndNothingIsWrittenOutside) {
    const struct {
        const char *name;
        bool link;
    } cases[] = {{"../x", false}, {"/etc/x", false}, {"..\\x", false}, {"a/../../x", false},
                 {"C:x", false},  {"c:/x", false},   {"x", true}};
    for (const auto &c : cases) {
        TempDir dir;
        const std::string bytes = BuildStoredZip({{"ok", "fine"}, {c.name, "evil", c.link}});
        TZipReader reader = TZipReader::OpenBytes(bytes, c.name);
        EXPECT_THROW(reader.Test(), TwkError) << c.name;
        EXPECT_THROW(reader.ExtractAll((dir / "target").string()), TwkError) << c.name;
        EXPECT_FALSE(fs::exists(dir / "x")) << c.name;
        EXPECT_FALSE(fs::exists(dir / "target" / "ok")) << c.name; // names are checked before writing
    }
}

TEST(ZipArchiveTest, EntryPartsAndFolderContainment) {
    EXPECT_EQ(SafeZipEntryParts("a\\b/./c"), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(SafeZipEntryParts("").empty());
    EXPECT_TRUE(SafeZipEntryParts("D:\\x").empty());
    EXPECT_TRUE(PathIsInsideFolder("/r/Data/Data_0001/f", "/r/Data/Data_0001"));
    EXPECT_TRUE(PathIsInsideFolder("/r/Data/Data_0001/f", "/r/Data/Data_0001/"));
    EXPECT_FALSE(PathIsInsideFolder("/r/Data/Data_0001-x/f", "/r/Data/Data_0001"));
    EXPECT_FALSE(PathIsInsideFolder("/r/Data/Data_0001/../f", "/r/Data/Data_0001"));
    EXPECT_FALSE(PathIsInsideFolder("/r/Data/Data_0001", "/r/Data/Data_0001"));
}

TEST(ZipArchiveTest, LinksInTheWayAreReplacedNotFollowed) {
    TempDir dir;
    fs::create_directories(dir / "target");
    fs::create_directories(dir / "outside");
    WriteAllBytes(dir / "outside" / "f", "precious");
    fs::create_directory_symlink(dir / "outside", dir / "target" / "Sub");
    fs::create_symlink(dir / "outside" / "f", dir / "target" / "f");
    TZipReader reader = TZipReader::OpenBytes(BuildStoredZip({{"Sub/f", "new"}, {"f", "new too"}}), "links");
    reader.ExtractAll((dir / "target").string());
    EXPECT_EQ(ReadAllBytes(dir / "outside" / "f"), "precious");
    EXPECT_FALSE(fs::is_symlink(dir / "target" / "Sub"));
    EXPECT_EQ(ReadAllBytes(dir / "target" / "Sub" / "f"), "new");
    EXPECT_FALSE(fs::is_symlink(dir / "target" / "f"));
    EXPECT_EQ(ReadAllBytes(dir / "target" / "f"), "new too");
}

TEST(ZipArchiveTest, ExtractionAsksPerFileWhenAsked) {
    TempDir dir;
    fs::create_directories(dir / "t");
    WriteAllBytes(dir / "t" / "a", "keep");
    WriteAllBytes(dir / "t" / "b", "replace");
    TZipReader reader = TZipReader::OpenBytes(BuildStoredZip({{"a", "A"}, {"b", "B"}, {"c", "C"}}), "ask");
    std::vector<std::string> asked;
    reader.ExtractAll((dir / "t").string(), [&](const std::string &path) {
        asked.push_back(fs::path(path).filename().string());
        return asked.back() == "b";
    });
    EXPECT_EQ(asked, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(ReadAllBytes(dir / "t" / "a"), "keep");
    EXPECT_EQ(ReadAllBytes(dir / "t" / "b"), "B");
    EXPECT_EQ(ReadAllBytes(dir / "t" / "c"), "C");
    reader.ExtractEntry(0, (dir / "u").string());
    EXPECT_EQ(ReadAllBytes(dir / "u" / "a"), "A");
}

TEST(ZipArchiveTest, GarbageIsRefusedOnOpen) {
    EXPECT_THROW(TZipReader::OpenBytes("not a zip at all", "junk"), TwkError);
    TempDir dir;
    EXPECT_THROW(TZipReader::OpenFile((dir / "missing.BRK").string()), TwkError);
}

} // namespace
} // namespace twk
