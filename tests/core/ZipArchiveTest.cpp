#include "core/ZipArchive.h"

#include "common/TempDir.h"
#include "core/Backup1.h"
#include "core/ZipTestSupport.h"
#include "platform/Error.h"
#include "platform/Prompt.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <random>
#include <sys/resource.h>
#include <sys/stat.h>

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
    // Both report their progress as the bytes go (at least the step that reaches the whole),
    // then the whole once more at the end.
    struct Reports : TZipProgress {
        int calls = 0;
        double last = -1;
        void Progress(double fraction) override {
            ++calls;
            last = fraction;
        }
    } tested, extracted;
    reader.Test(&tested);
    reader.ExtractAll((dir / "out").string(), nullptr, &extracted);
    EXPECT_GE(tested.calls, 2);
    EXPECT_GE(extracted.calls, 2);
    EXPECT_EQ(tested.last, 1.0);
    EXPECT_EQ(extracted.last, 1.0);
    for (const char *name : {"Ww_0001", "Directry", "Sub/Notes.Txt"})
        EXPECT_EQ(ReadAllBytes(dir / "out" / name), ReadAllBytes(dir / "src" / name)) << name;

    // The same from bytes, one entry at a time.
    TZipReader fromBytes = TZipReader::OpenBytes(ReadAllBytes(archive), "mem");
    EXPECT_EQ(fromBytes.ReadEntry(2), std::string("\x00\x02 binary \xFF\x01", 13));
    EXPECT_THROW(fromBytes.ReadEntry(3), TwkError);
}

// Time zone UTC for the life of the object, so that the archive's local dates are fixed.
class UtcZone {
public:
    UtcZone() {
        if (const char *tz = std::getenv("TZ"))
            saved_ = tz;
        setenv("TZ", "UTC0", 1);
        tzset();
    }
    ~UtcZone() {
        if (saved_)
            setenv("TZ", saved_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> saved_;
};

void WriteDatedFile(const fs::path &file, const std::string &bytes, std::time_t mtime) {
    fs::create_directories(file.parent_path());
    WriteAllBytes(file, bytes);
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                              fs::perms::others_read);
    const struct timespec times[2] = {{mtime, 0}, {mtime, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
}

std::uint32_t Le(const std::string &bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int k = size - 1; k >= 0; --k)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(k)]);
    return value;
}

TEST(ZipArchiveTest, AFileLargerThanTheWriteBufferRoundTrips) {
    // 3 MB that do not pack: its entry's header is finished after the buffer went to disk.
    TempDir dir;
    std::filesystem::create_directories(dir / "src");
    std::string bytes(3u << 20, '\0');
    std::mt19937 random(7);
    for (char &c : bytes)
        c = static_cast<char>(random());
    test::WriteAllBytes((dir / "src" / "Big.dat").string(), bytes);
    const std::string archive = (dir / "A.BRK").string();
    CreateZipFromFolder(archive, (dir / "src").string(), {});
    TZipReader reader = TZipReader::OpenFile(archive);
    reader.ExtractAll((dir / "out").string(), nullptr, nullptr);
    EXPECT_EQ(ReadAllBytes(dir / "out" / "Big.dat"), bytes);
}

// A backup archive (level 7, relative names) of a small folder with fixed dates is the
// golden archive byte for byte; its central directory is also read here by hand.
TEST(ZipArchiveTest, BackupArchiveMatchesTheGoldenBytes) {
    UtcZone utc;
    TempDir dir;
    const fs::path src = dir / "Data_0001";
    const std::time_t march = 1710498030;    // 2024-03-15 10:20:30
    const std::time_t newYear = 1577836798;  // 2019-12-31 23:59:58
    std::string records;
    for (int k = 0; k < 50; ++k)
        records += "W12X26    " + std::to_string(2400 + k * 37) + std::string(k % 7, ' ') + "A572\r\n";
    WriteDatedFile(src / "Directry", "Job 1\xFF" + std::string(150, '\xFF'), march);
    WriteDatedFile(src / "Empty_0001", "", march);
    WriteDatedFile(src / "Small_0001", "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ!@#$%^&*()-=+[]{};:,.<>/?~0123456789ab",
                   newYear);
    WriteDatedFile(src / "Sub" / "Notes.Txt", "notes\r\n", newYear);
    WriteDatedFile(src / "Ww_0001", records, march);
    TZipCreateOptions options;
    options.CompressionLevel = 7;
    const std::string archive = (dir / "TWK161.BRK").string();
    CreateZipFromFolder(archive, src.string(), options);

    const std::string bytes = ReadAllBytes(archive);
    EXPECT_EQ(bytes, ReadAllBytes(fs::path(TWK_TEST_DATA_DIR) / "zip" / "backup-level7.brk"));

    // End of central directory: 5 entries; then each central header.
    const std::size_t end = bytes.rfind(std::string("PK\x05\x06", 4));
    ASSERT_NE(end, std::string::npos);
    ASSERT_EQ(Le(bytes, end + 10, 2), 5u);
    const struct {
        const char *name;
        std::uint32_t size;
        std::uint32_t dosTime;
        std::uint32_t dosDate;
    } expected[] = {{"Directry", 156, 0x528F, 0x586F},
                    {"Empty_0001", 0, 0x528F, 0x586F},
                    {"Small_0001", 100, 0xBF7D, 0x4F9F},
                    {"Sub/Notes.Txt", 7, 0xBF7D, 0x4F9F},
                    {"Ww_0001", static_cast<std::uint32_t>(records.size()), 0x528F, 0x586F}};
    std::size_t at = Le(bytes, end + 16, 4);
    for (const auto &e : expected) {
        ASSERT_EQ(bytes.substr(at, 4), std::string("PK\x01\x02", 4)) << e.name;
        const std::uint32_t nameLength = Le(bytes, at + 28, 2);
        EXPECT_EQ(bytes.substr(at + 46, nameLength), e.name);
        EXPECT_EQ(Le(bytes, at + 12, 2), e.dosTime) << e.name;
        EXPECT_EQ(Le(bytes, at + 14, 2), e.dosDate) << e.name;
        EXPECT_EQ(Le(bytes, at + 24, 4), e.size) << e.name;
        EXPECT_EQ(Le(bytes, at + 38, 4) >> 16, static_cast<std::uint32_t>(S_IFREG | 0644)) << e.name;
        at += 46 + nameLength + Le(bytes, at + 30, 2) + Le(bytes, at + 32, 2);
    }
    TZipReader reader = TZipReader::OpenFile(archive);
    EXPECT_EQ(reader.ReadEntry(4), records);

    // The backup command writes the same archive.
    ScopedScriptedPrompt prompt;
    fs::create_directories(dir / "Backups");
    ASSERT_TRUE(BackUpFolderToFile((dir / "Backups").string(), "TWK161.BRK", src.string(), "F", *prompt));
    EXPECT_EQ(ReadAllBytes(dir / "Backups" / "TWK161.BRK"), bytes);
}

// A DOS date starts in 1980: an older file is dated that year, its month, day and time kept.
TEST(ZipArchiveTest, FilesFromBefore1980AreDatedIn1980) {
    UtcZone utc;
    for (const int level : {7, 9}) {
        SCOPED_TRACE(level);
        TempDir dir;
        WriteDatedFile(dir / "src" / "Old", "old", 172067696); // 1975-06-15 12:34:56
        TZipCreateOptions options;
        options.CompressionLevel = level;
        CreateZipFromFolder((dir / "A.BRK").string(), (dir / "src").string(), options);
        const std::string bytes = ReadAllBytes(dir / "A.BRK");
        const std::size_t central = bytes.rfind(std::string("PK\x01\x02", 4));
        ASSERT_NE(central, std::string::npos);
        EXPECT_EQ(Le(bytes, central + 12, 2), 0x645Cu); // 12:34:56: 12 << 11 | 34 << 5 | 28
        EXPECT_EQ(Le(bytes, central + 14, 2), 0x00CFu); // 1980-06-15: 0 << 9 | 6 << 5 | 15
    }
}

// Levels 3 to 7 with DOS names take the direct writer; the others and UTF-8 names libzip.
// A level past 9 is taken as 9.
TEST(ZipArchiveTest, ProgramsStayExecutableAndNeverGroupWritable) {
    struct Case {
        int level;
        bool utf8;
    };
    for (const Case c :
         {Case{7, false}, Case{0, false}, Case{2, false}, Case{9, false}, Case{12, false}, Case{7, true}}) {
        SCOPED_TRACE(std::to_string(c.level) + (c.utf8 ? " UTF-8" : ""));
        TempDir dir;
        fs::create_directories(dir / "src");
        WriteAllBytes(dir / "src" / "twk", "program");
        WriteAllBytes(dir / "src" / "Ver.Txt", "161");
        fs::permissions(dir / "src" / "twk", fs::perms::owner_all | fs::perms::group_all);
        TZipCreateOptions options;
        options.CompressionLevel = c.level;
        options.Utf8Names = c.utf8;
        CreateZipFromFolder((dir / "A.Brk").string(), (dir / "src").string(), options);
        TZipReader::OpenFile((dir / "A.Brk").string()).ExtractAll((dir / "out").string());
        const fs::perms program = fs::status(dir / "out" / "twk").permissions();
        EXPECT_NE(program & fs::perms::owner_exec, fs::perms::none);
        EXPECT_NE(program & fs::perms::group_exec, fs::perms::none);
        EXPECT_EQ(program & (fs::perms::group_write | fs::perms::others_write), fs::perms::none);
        EXPECT_EQ(fs::status(dir / "out" / "Ver.Txt").permissions() & fs::perms::owner_exec, fs::perms::none);
        EXPECT_EQ(ReadAllBytes(dir / "out" / "twk"), "program");
    }
}

// Level 0 stores each file as it is, however well it would pack.
TEST(ZipArchiveTest, LevelZeroStoresFilesUnpacked) {
    TempDir dir;
    fs::create_directories(dir / "src");
    WriteAllBytes(dir / "src" / "blanks", std::string(1000, ' '));
    TZipCreateOptions options;
    options.CompressionLevel = 0;
    CreateZipFromFolder((dir / "A.Brk").string(), (dir / "src").string(), options);
    TZipReader reader = TZipReader::OpenFile((dir / "A.Brk").string());
    ASSERT_EQ(reader.Entries().size(), 1u);
    EXPECT_EQ(reader.Entries()[0].Size, 1000u);
    EXPECT_EQ(reader.Entries()[0].PackedSize, 1000u);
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

// Only regular files go in: links (to files or folders) and pipes stay out, as does the
// archive itself when it is written into the folder.
TEST(ZipArchiveTest, OnlyRegularFilesBelowTheFolderAreArchived) {
    for (const int level : {7, 9}) {
        SCOPED_TRACE(level);
        TempDir dir;
        fs::create_directories(dir / "src" / "Sub");
        WriteAllBytes(dir / "src" / "a", "a");
        WriteAllBytes(dir / "src" / "Sub" / "b", "b");
        WriteAllBytes(dir / "src" / "A.BRK", "the old archive");
        fs::create_symlink(dir / "src" / "a", dir / "src" / "LinkToFile");
        fs::create_directory_symlink(dir / "src" / "Sub", dir / "src" / "LinkToFolder");
        ASSERT_EQ(::mkfifo((dir / "src" / "Pipe").c_str(), 0600), 0);
        TZipCreateOptions options;
        options.CompressionLevel = level;
        CreateZipFromFolder((dir / "src" / "A.BRK").string(), (dir / "src").string(), options);
        TZipReader reader = TZipReader::OpenFile((dir / "src" / "A.BRK").string());
        std::vector<std::string> names;
        for (const TZipEntry &entry : reader.Entries())
            names.push_back(entry.Name);
        EXPECT_EQ(names, (std::vector<std::string>{"Sub/b", "a"}));
    }
    TempDir dir;
    EXPECT_THROW(CreateZipFromFolder((dir / "A.BRK").string(), (dir / "missing").string(), {}), TwkError);
    EXPECT_FALSE(fs::exists(dir / "A.BRK"));
}

// A file that another workstation turns into a folder while the files before it are packed
// fails the archive, naming it; the archive is then as it was (here: none).
TEST(ZipArchiveTest, AFileTurnedIntoAFolderMeanwhileFailsTheArchive) {
    TempDir dir;
    fs::create_directories(dir / "src");
    WriteAllBytes(dir / "src" / "A", std::string(1 << 20, 'a'));
    WriteAllBytes(dir / "src" / "B", "b");
    struct FolderForFile : TZipProgress {
        fs::path file;
        void Progress(double) override {
            if (fs::is_regular_file(file)) {
                fs::remove(file);
                fs::create_directory(file);
            }
        }
    } other;
    other.file = dir / "src" / "B";
    try {
        CreateZipFromFolder((dir / "B.BRK").string(), (dir / "src").string(), {}, &other);
        ADD_FAILURE() << "the archive was made";
    } catch (const TwkError &error) {
        EXPECT_NE(std::string(error.what()).find((dir / "src" / "B").string() + ": " + std::strerror(EISDIR)),
                  std::string::npos)
            << error.what();
    }
    EXPECT_FALSE(fs::exists(dir / "B.BRK"));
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
    fs::create_directories(dir / "empty");
    for (const int level : {7, 9}) {
        for (const char *folder : {"src", "empty"}) {
            SCOPED_TRACE(std::to_string(level) + folder);
            fs::create_directories(dir / "dest");
            WriteAllBytes(dir / "dest" / "A.BRK", "old archive");
            StopAtOnce stop;
            TZipCreateOptions options;
            options.CompressionLevel = level;
            EXPECT_THROW(
                CreateZipFromFolder((dir / "dest" / "A.BRK").string(), (dir / folder).string(), options, &stop),
                TwkError);
            EXPECT_EQ(ReadAllBytes(dir / "dest" / "A.BRK"), "old archive");
            EXPECT_EQ(std::distance(fs::directory_iterator(dir / "dest"), fs::directory_iterator()), 1);
            fs::remove_all(dir / "dest");
        }
    }
}

// Every hundredth of the bytes is reported as it goes, from the first, whether the archive
// is written, tested or extracted; files of no bytes report only the end.
TEST(ZipArchiveTest, ProgressIsReportedInHundredthsFromTheFirst) {
    struct Reports : TZipProgress {
        std::vector<double> values;
        void Progress(double fraction) override { values.push_back(fraction); }
    };
    TempDir dir;
    fs::create_directories(dir / "src");
    for (int k = 0; k < 100; ++k)
        WriteAllBytes(dir / "src" / ("F" + std::to_string(1000 + k)), "x");
    const std::string archive = (dir / "A.BRK").string();
    TZipCreateOptions options;
    options.CompressionLevel = 7;
    Reports written;
    CreateZipFromFolder(archive, (dir / "src").string(), options, &written);
    TZipReader reader = TZipReader::OpenFile(archive);
    Reports tested;
    Reports extracted;
    reader.Test(&tested);
    reader.ExtractAll((dir / "out").string(), nullptr, &extracted);
    for (const Reports *reports : {&written, &tested, &extracted}) {
        ASSERT_GE(reports->values.size(), 3u);
        EXPECT_EQ(reports->values[0], 0.01);
        EXPECT_EQ(reports->values[1], 0.02);
        EXPECT_EQ(reports->values.back(), 1.0);
    }

    // libzip's writer (level 9) reports in its own steps, up to the whole.
    Reports libzip;
    options.CompressionLevel = 9;
    CreateZipFromFolder((dir / "L.BRK").string(), (dir / "src").string(), options, &libzip);
    ASSERT_GE(libzip.values.size(), 2u);
    EXPECT_EQ(libzip.values.back(), 1.0);
    options.CompressionLevel = 7;

    fs::create_directories(dir / "empty");
    WriteAllBytes(dir / "empty" / "A", "");
    WriteAllBytes(dir / "empty" / "B", "");
    Reports none;
    CreateZipFromFolder((dir / "E.BRK").string(), (dir / "empty").string(), options, &none);
    EXPECT_EQ(none.values, std::vector<double>{1.0});
}

namespace {

// Files written by this process may grow no further than limit bytes for the object's life,
// as on a full disk.
class FileSizeCap {
public:
    explicit FileSizeCap(rlim_t limit) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit capped = saved_;
        capped.rlim_cur = limit;
        ::setrlimit(RLIMIT_FSIZE, &capped);
    }
    ~FileSizeCap() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    struct rlimit saved_ {};
    void (*oldHandler_)(int) = nullptr;
};

std::string Incompressible(std::size_t size) {
    std::mt19937 random(42);
    std::string bytes(size, '\0');
    for (char &c : bytes)
        c = static_cast<char>(random() & 0xFF);
    return bytes;
}

} // namespace

// A disk that fills while the archive is written fails it and keeps the old archive; one
// that fills during extraction is a fault of the target, not damage, and leaves no part.
TEST(ZipArchiveTest, AFullDiskFailsTheWriteAndKeepsWhatWasThere) {
    TempDir dir;
    fs::create_directories(dir / "src");
    const std::string big = Incompressible(3 << 20);
    WriteAllBytes(dir / "src" / "Big", big);
    for (const int level : {7, 9, 0}) {
        SCOPED_TRACE(level);
        fs::create_directories(dir / "dest");
        WriteAllBytes(dir / "dest" / "A.BRK", "old archive");
        TZipCreateOptions options;
        options.CompressionLevel = level;
        {
            FileSizeCap cap(1 << 16);
            EXPECT_THROW(CreateZipFromFolder((dir / "dest" / "A.BRK").string(), (dir / "src").string(), options),
                         TwkError);
        }
        EXPECT_EQ(ReadAllBytes(dir / "dest" / "A.BRK"), "old archive");
        EXPECT_EQ(std::distance(fs::directory_iterator(dir / "dest"), fs::directory_iterator()), 1);
        fs::remove_all(dir / "dest");
    }

    TZipReader reader = TZipReader::OpenBytes(BuildStoredZip({{"a", "first"}, {"Big", big}}), "big");
    {
        FileSizeCap cap(1 << 16);
        EXPECT_THROW(reader.ExtractAll((dir / "out").string()), TwkError);
    }
    EXPECT_FALSE(reader.DamageFound());
    EXPECT_EQ(ReadAllBytes(dir / "out" / "a"), "first");
    EXPECT_FALSE(fs::exists(dir / "out" / "Big"));
}

// Archives of other tools hold entries of their folders (a name ending in / or \): each
// becomes a folder, empty ones too, and holds no bytes to test.
TEST(ZipArchiveTest, FolderEntriesBecomeFolders) {
    TempDir dir;
    TZipReader reader = TZipReader::OpenBytes(
        BuildStoredZip({{"Sub/", ""}, {"Sub/Deeper/", ""}, {"Sub/f", "x"}, {"Empty\\", ""}, {"g", ""}}), "folders");
    ASSERT_EQ(reader.Entries().size(), 5u);
    const bool folders[] = {true, true, false, true, false};
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(reader.Entries()[i].IsFolder, folders[i]) << reader.Entries()[i].Name;
    EXPECT_NO_THROW(reader.Test());
    reader.ExtractAll((dir / "out").string());
    EXPECT_TRUE(fs::is_directory(dir / "out" / "Sub" / "Deeper"));
    EXPECT_TRUE(fs::is_directory(dir / "out" / "Empty"));
    EXPECT_EQ(ReadAllBytes(dir / "out" / "Sub" / "f"), "x");
    EXPECT_TRUE(fs::is_regular_file(dir / "out" / "g"));
    EXPECT_EQ(std::distance(fs::recursive_directory_iterator(dir / "out"), fs::recursive_directory_iterator()), 5);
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
    EXPECT_EQ(SafeZipEntryParts("1:/x"), (std::vector<std::string>{"1:", "x"})); // no drive letter
    // A drive letter is A to Z in either case before a colon; the characters beside those
    // ranges, a colon elsewhere and a lone letter are plain names.
    for (const char *drive : {"A:/x", "Z:/x", "a:/x", "z:", "c:name"})
        EXPECT_TRUE(SafeZipEntryParts(drive).empty()) << drive;
    for (const char *plain : {"@:", "[:", "`:", "{:", "D", "Dx:", ":"})
        EXPECT_EQ(SafeZipEntryParts(plain), std::vector<std::string>{plain}) << plain;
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

// Archives whose declared sizes pass the limits are refused before any entry is read or
// anything written; the texts name the archive and the bound.
TEST(ZipArchiveTest, ExpansionPastTheLimitsIsRefusedBeforeAnythingIsWritten) {
    const std::string emptyDeflate("\x03\x00", 2);
    const struct {
        const char *name;
        std::vector<test::TRawZipEntry> entries;
        const char *fault;
    } cases[] = {
        {"size",
         {{"a", emptyDeflate, false, true, 0xF0000000}, {"b", emptyDeflate, false, true, 0xF0000000},
          {"c", emptyDeflate, false, true, 0xF0000000}},
         "The archive size was refused: its entries would expand to 12,079,595,520 bytes, more than the "
         "8,589,934,592 allowed."},
        {"ratio",
         {{"ok", "fine"}, {"bomb", emptyDeflate, false, true, 100 << 20}},
         "The archive ratio was refused: its entries would expand to 17,476,267 times their packed size, more "
         "than the 200 times allowed."},
        // An empty file beside the bomb packs to nothing and changes nothing.
        {"ratio",
         {{"ok", "fine"}, {"empty", ""}, {"bomb", emptyDeflate, false, true, 100 << 20}},
         "The archive ratio was refused: its entries would expand to 17,476,267 times their packed size, more "
         "than the 200 times allowed."},
    };
    for (const auto &c : cases) {
        TempDir dir;
        TZipReader reader = TZipReader::OpenBytes(BuildStoredZip(c.entries), c.name);
        EXPECT_EQ(reader.ExpansionLimitFault(), c.fault);
        EXPECT_THROW(reader.Test(), TwkError) << c.name;
        EXPECT_THROW(reader.ExtractAll((dir / "target").string()), TwkError) << c.name;
        EXPECT_THROW(reader.ExtractEntry(0, (dir / "target").string()), TwkError) << c.name;
        EXPECT_FALSE(fs::exists(dir / "target")) << c.name;
    }
    // Up to the ratio-free size (64 MiB) any ratio passes; the entry count has its own bound.
    TZipReader small =
        TZipReader::OpenBytes(BuildStoredZip({{"z", emptyDeflate, false, true, 64 << 20}}), "small");
    EXPECT_EQ(small.ExpansionLimitFault(), "");
    TZipExpansionLimits limits;
    limits.MaxEntries = 2;
    TZipReader three = TZipReader::OpenBytes(BuildStoredZip({{"a", "1"}, {"b", "2"}, {"c", "3"}}), "three");
    EXPECT_EQ(three.ExpansionLimitFault(limits), "The archive three was refused: it holds 3 entries, more than the 2 allowed.");
    EXPECT_EQ(three.ExpansionLimitFault(), "");

    // Each limit passes what reaches it and refuses one more: two stored entries of five
    // bytes, ten bytes in all, packed one to one.
    TZipReader ten = TZipReader::OpenBytes(BuildStoredZip({{"a", "12345"}, {"b", "67890"}}), "ten");
    const struct {
        TZipExpansionLimits limits; // entries, total, ratio, ratio-free size
        std::string fault;
    } bounds[] = {
        {{2, 10, 1, 0}, ""},
        {{1, 10, 1, 0}, "it holds 2 entries, more than the 1 allowed."},
        {{2, 9, 1, 0}, "its entries would expand to 10 bytes, more than the 9 allowed."},
        {{2, 10, 0, 0}, "its entries would expand to 1 times their packed size, more than the 0 times allowed."},
        {{2, 10, 0, 10}, ""},
        {{2, 10, 0, 9}, "its entries would expand to 1 times their packed size, more than the 0 times allowed."},
    };
    for (const auto &b : bounds)
        EXPECT_EQ(ten.ExpansionLimitFault(b.limits), b.fault.empty() ? "" : "The archive ten was refused: " + b.fault)
            << b.limits.MaxEntries << " " << b.limits.MaxTotalSize << " " << b.limits.MaxRatio << " "
            << b.limits.RatioFreeSize;
}

// size bytes, those past the eighth zero.
void PutLittleEndian(std::string &out, std::uint64_t value, int size) {
    for (int i = 0; i < size; ++i)
        out.push_back(i < 8 ? static_cast<char>((value >> (8 * i)) & 0xFF) : '\0');
}

// An archive of that many empty stored entries, with the Zip64 end records its count needs.
std::string ManyEntryZip(std::uint32_t count) {
    std::string local;
    std::string central;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::string name = "f" + std::to_string(i);
        const std::size_t offset = local.size();
        PutLittleEndian(local, 0x04034b50, 4);
        PutLittleEndian(local, 20, 2);
        PutLittleEndian(local, 0, 6);    // flags, method, time
        PutLittleEndian(local, 0x21, 2); // 1 January 1980
        PutLittleEndian(local, 0, 12);   // CRC and sizes
        PutLittleEndian(local, name.size(), 2);
        PutLittleEndian(local, 0, 2);
        local += name;
        PutLittleEndian(central, 0x02014b50, 4);
        PutLittleEndian(central, 20, 2);
        PutLittleEndian(central, 20, 2);
        PutLittleEndian(central, 0, 6);
        PutLittleEndian(central, 0x21, 2);
        PutLittleEndian(central, 0, 12);
        PutLittleEndian(central, name.size(), 2);
        PutLittleEndian(central, 0, 12);
        PutLittleEndian(central, offset, 4);
        central += name;
    }
    std::string bytes = local + central;
    const std::uint64_t record = bytes.size();
    PutLittleEndian(bytes, 0x06064b50, 4);
    PutLittleEndian(bytes, 44, 8);
    PutLittleEndian(bytes, 45, 2);
    PutLittleEndian(bytes, 45, 2);
    PutLittleEndian(bytes, 0, 8);
    PutLittleEndian(bytes, count, 8);
    PutLittleEndian(bytes, count, 8);
    PutLittleEndian(bytes, central.size(), 8);
    PutLittleEndian(bytes, local.size(), 8);
    PutLittleEndian(bytes, 0x07064b50, 4);
    PutLittleEndian(bytes, 0, 4);
    PutLittleEndian(bytes, record, 8);
    PutLittleEndian(bytes, 1, 4);
    PutLittleEndian(bytes, 0x06054b50, 4);
    PutLittleEndian(bytes, 0, 4);
    PutLittleEndian(bytes, 0xFFFFFFFF, 4);
    PutLittleEndian(bytes, 0xFFFFFFFFFFFFFFFF, 8);
    PutLittleEndian(bytes, 0, 2);
    return bytes;
}

// The count in the end record refuses an archive before its central directory is read.
TEST(ZipArchiveTest, AnArchiveOfTooManyEntriesIsRefusedFromItsEndRecord) {
    TempDir dir;
    const std::string path = (dir / "many.BRK").string();
    WriteAllBytes(path, ManyEntryZip(300000));
    const auto start = std::chrono::steady_clock::now();
    TZipReader reader = TZipReader::OpenFile(path);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_TRUE(reader.Entries().empty()); // its central directory was never read
    EXPECT_EQ(reader.ExpansionLimitFault(),
              "The archive " + path +
                  " was refused: it holds 300,000 entries, more than the 100,000 allowed.");
    EXPECT_THROW(reader.Test(), TwkError);
    EXPECT_THROW(reader.ExtractAll((dir / "target").string()), TwkError);
    EXPECT_FALSE(fs::exists(dir / "target"));
    // At the bound the same layout opens and lists its entries, from a file or from memory.
    WriteAllBytes(path, ManyEntryZip(100000));
    const auto expectListed = [](const TZipReader &few) {
        ASSERT_EQ(few.Entries().size(), 100000u);
        EXPECT_EQ(few.Entries().back().Name, "f99999");
        EXPECT_EQ(few.ExpansionLimitFault(), "");
    };
    expectListed(TZipReader::OpenFile(path));
    expectListed(TZipReader::OpenBytes(ReadAllBytes(path), "few"));

    // Only a Zip64 end record gives the count: 40 bytes without its signature where the
    // locator points say nothing, whatever their count field holds.
    std::string unsigned64 = ManyEntryZip(3);
    const std::size_t record = unsigned64.find(std::string("PK\x06\x06", 4));
    ASSERT_NE(record, std::string::npos);
    unsigned64[record + 2] = 'X';
    for (int i = 0; i < 8; ++i)
        unsigned64[record + 32 + static_cast<std::size_t>(i)] =
            static_cast<char>((std::uint64_t{300000} >> (8 * i)) & 0xFF);
    try {
        const TZipReader opened = TZipReader::OpenBytes(unsigned64, "unsigned");
        EXPECT_EQ(opened.ExpansionLimitFault().find("300,000"), std::string::npos) << opened.ExpansionLimitFault();
    } catch (const TwkError &) {
        // libzip finds the archive damaged: as good an answer
    }
    // An end record alone that claims the Zip64 mark of 65,535 entries, with no room before it
    // for a locator: a damaged archive, not a read before its first byte.
    std::string bare = std::string("PK\x05\x06", 4) + std::string(18, '\0');
    for (std::size_t at = 8; at < 12; ++at)
        bare[at] = '\xFF';
    EXPECT_THROW(TZipReader::OpenBytes(bare, "bare"), TwkError);
}

TEST(ZipArchiveTest, EntryYieldingMoreThanItDeclaresIsDamaged) {
    TempDir dir;
    TZipReader reader = TZipReader::OpenBytes(BuildStoredZip({{"f", "0123456789", false, false, 3}}), "long");
    EXPECT_THROW(reader.Test(), TwkError);
    EXPECT_THROW(reader.ExtractAll((dir / "t").string()), TwkError);
    EXPECT_FALSE(fs::exists(dir / "t" / "f"));
}

// An extraction tests as it writes: a fault of the archive itself is told apart from one
// of the target, and the damaged entry leaves no file behind.
TEST(ZipArchiveTest, ExtractionTellsDamageFromFaultsOfTheTarget) {
    std::string flipped = BuildStoredZip({{"a", "first"}, {"b", "The quick brown fox"}});
    flipped[flipped.find("quick")] ^= 0x01;
    const struct {
        const char *name;
        std::string bytes;
        bool damage;
    } cases[] = {
        {"CRC of the second entry", flipped, true},
        {"yields more than declared", BuildStoredZip({{"a", "first"}, {"b", "0123456789", false, false, 3}}), true},
        {"yields less than declared", BuildStoredZip({{"a", "first"}, {"b", "0123456789", false, false, 12}}), true},
        {"outside the folder", BuildStoredZip({{"a", "first"}, {"../b", "x"}}), true},
        {"a file where a folder belongs", BuildStoredZip({{"a", "first"}, {"a/b", "x"}}), false},
    };
    for (const auto &c : cases) {
        TempDir dir;
        TZipReader reader = TZipReader::OpenBytes(c.bytes, c.name);
        EXPECT_FALSE(reader.DamageFound()) << c.name;
        EXPECT_THROW(reader.ExtractAll((dir / "t").string()), TwkError) << c.name;
        EXPECT_EQ(reader.DamageFound(), c.damage) << c.name;
        EXPECT_FALSE(fs::exists(dir / "t" / "b")) << c.name;
        EXPECT_FALSE(fs::exists(dir / "b")) << c.name;
    }
    TempDir dir;
    TZipReader good = TZipReader::OpenBytes(BuildStoredZip({{"a", "first"}, {"b", "second"}}), "good");
    good.ExtractAll((dir / "t").string());
    EXPECT_FALSE(good.DamageFound());
    EXPECT_EQ(ReadAllBytes(dir / "t" / "b"), "second");
}

// A failed extraction over an existing file keeps that file; a whole one replaces it
// (a read-only file too).
TEST(ZipArchiveTest, ExistingFileIsReplacedOnlyByAWholeNewOne) {
    TempDir dir;
    fs::create_directories(dir / "t");
    WriteAllBytes(dir / "t" / "f", "old");
    fs::permissions(dir / "t" / "f", fs::perms::owner_read);
    TZipReader damaged = TZipReader::OpenBytes(BuildStoredZip({{"f", "0123456789", false, false, 3}}), "long");
    EXPECT_THROW(damaged.ExtractAll((dir / "t").string()), TwkError);
    EXPECT_EQ(ReadAllBytes(dir / "t" / "f"), "old");
    TZipReader good = TZipReader::OpenBytes(BuildStoredZip({{"f", "new"}}), "good");
    good.ExtractAll((dir / "t").string());
    EXPECT_EQ(ReadAllBytes(dir / "t" / "f"), "new");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "t"), fs::directory_iterator()), 1);
}

TEST(ZipArchiveTest, GarbageIsRefusedOnOpen) {
    TempDir dir;
    // Short and long files with no end record, and one whose end record is cut short.
    for (const std::string &junk : {std::string("not a zip at all"), std::string(100, 'j'), std::string(100, '\xFF'),
                                    std::string(100, 'j') + std::string("PK\x05\x06", 4) + "cut"}) {
        EXPECT_THROW(TZipReader::OpenBytes(junk, "junk"), TwkError) << junk.size();
        WriteAllBytes(dir / "junk.BRK", junk);
        EXPECT_THROW(TZipReader::OpenFile((dir / "junk.BRK").string()), TwkError) << junk.size();
    }
    EXPECT_THROW(TZipReader::OpenFile((dir / "missing.BRK").string()), TwkError);
}

} // namespace
} // namespace twk
