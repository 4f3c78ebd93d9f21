/*
 * Checks how a system tree is packed into one dated zip archive: how the archive is named, which
 * files go in, what the user is asked and told, and which folder is proposed for it. The fixture
 * builds a small tree in a temporary directory, and the backup tests run on it with a scripted
 * prompt that supplies the answers and records the messages. Results are then read back from disk,
 * through the zip reader or as raw bytes, so a test sees both what was said and what was left
 * behind.
 */
#include "setup/WholeSystemBackup.h"

#include "common/TempDir.h"
#include "core/ZipArchive.h"
#include "platform/Prompt.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>

namespace twk {
namespace {

namespace fs = std::filesystem;
using test::ReadAllBytes;
using test::TempDir;
using test::WriteAllBytes;

// tm_year counts from 1900 and tm_mon from 0, so 11 is December. The weekday is set by hand
// because nothing here derives it from the date.
std::tm Monday14December2026(int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 11;
    t.tm_mday = 14;
    t.tm_wday = 1;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

TEST(WholeSystemBackup, ArchiveName) {
    // The dot of the version is dropped (16.1 gives 161) and hour 18 becomes 6 PM, without a
    // leading zero.
    EXPECT_EQ(WholeSystemBackupArchiveName("16.1", Monday14December2026(18, 21, 42)),
              "TWK161BackupMonDec14of2026at6_21_42_PM.Zip");
    // Hour 0 is written as 12 AM, while minutes and seconds are padded to two digits: 5 and 9 give
    // 05_09.
    EXPECT_EQ(WholeSystemBackupArchiveName("15.0", Monday14December2026(0, 5, 9)),
              "TWK150BackupMonDec14of2026at12_05_09_AM.Zip");
    // A version text is never a path.
    EXPECT_EQ(WholeSystemBackupArchiveName("../1.6/x", Monday14December2026(9, 0, 0)),
              "TWK_16_xBackupMonDec14of2026at9_00_00_AM.Zip");
}

// The general-purpose flags of the central-directory record of an entry.
int CentralDirectoryFlags(const std::string &archive, const std::string &entryName) {
    for (std::size_t at = archive.find("PK\x01\x02"); at != std::string::npos;
         at = archive.find("PK\x01\x02", at + 4)) {
        // Zip numbers are stored low byte first: bytes 00 08 give 0x0800. The casts keep bytes
        // from 0x80 up from turning negative and spoiling the OR.
        auto word = [&](std::size_t offset) {
            return static_cast<unsigned char>(archive[at + offset]) |
                   static_cast<unsigned char>(archive[at + offset + 1]) << 8;
        };
        // The name follows the 46 fixed bytes of the record, and its length is at offset 28.
        // Comparing exactly that length rejects an entry whose name merely begins with the wanted
        // one.
        if (archive.compare(at + 46, word(28), entryName) == 0)
            return word(8);
    }
    return -1;
}

// Members initialize in declaration order, so dir must stay ahead of the paths built from it, and
// documents and name ahead of archive.
class WholeSystemBackupTree : public ::testing::Test {
protected:
    TempDir dir;
    fs::path system = dir / "BRK";
    fs::path documents = dir / "Documents";
    std::string name = "TWK161BackupMonDec14of2026at6_21_42_PM.Zip";
    fs::path archive = documents / name;

    void SetUp() override {
        fs::create_directories(system / "Data" / "Data_0001");
        fs::create_directories(documents);
        // Five of these ten files belong in the archive. The others end in .bak or .tmp in some
        // letter case, or begin with Temp; MyTemp.Txt stays in because Temp is not at its start.
        // Each file holds its own relative path as content.
        for (const char *file : {"twk", "Ver.Txt", "Data/Data_0001/Directry", "Data/Data_0001/Jobs.bak",
                                 "Data/Data_0001/Work.TMP", "Data/Data_0001/Temp1qqq.Prn", "Old.Bak",
                                 "TempList", "Data/Stämme.Txt", "Data/MyTemp.Txt"})
            WriteAllBytes(system / file, file);
    }
};

TEST_F(WholeSystemBackupTree, EveryFileButBackupsAndTemporariesWithItsFullPath) {
    ScopedScriptedPrompt prompt;
    ASSERT_TRUE(BackUpEntireSystem(system.string(), documents.string(), name, *prompt));
    TZipReader reader = TZipReader::OpenFile(archive.string());
    std::vector<std::string> names;
    for (const TZipEntry &entry : reader.Entries())
        names.push_back(entry.Name);
    // Sorting makes the check independent of the order in the archive. Comparison is by bytes, so
    // capitals come first and twk ends up last.
    std::sort(names.begin(), names.end());
    // Entry names carry the full path without its leading slash: /tmp/x/BRK gives tmp/x/BRK/.
    const std::string base = system.relative_path().generic_string() + "/";
    EXPECT_EQ(names, (std::vector<std::string>{base + "Data/Data_0001/Directry", base + "Data/MyTemp.Txt",
                                               base + "Data/Stämme.Txt", base + "Ver.Txt", base + "twk"}));
    // The name that is not plain ASCII is flagged as UTF-8 (bit 11).
    EXPECT_EQ(CentralDirectoryFlags(ReadAllBytes(archive), base + "Data/Stämme.Txt") & 0x0800, 0x0800);
    // Must stop the test on failure, since the next line indexes the first message.
    ASSERT_EQ(prompt->Texts(PromptKind::Information).size(), 1u);
    const std::string text = prompt->Texts(PromptKind::Information)[0];
    // rfind from position 0 can only match at the start, so this is a prefix test; the size that
    // ends the message is not fixed and stays unchecked.
    EXPECT_EQ(text.rfind("All files were successfully backed up to the following archive file:\n" + name +
                             "\n\nThe archive file was placed in this folder:\n" + documents.string() +
                             "\n\nAfter compression, the resulting archive file occupies ",
                         0),
              0u);
}

TEST_F(WholeSystemBackupTree, ExistingArchiveIsReplacedOnlyOnYes) {
    // This content is no zip file, so reading five entries after the Yes proves that the archive
    // was written anew.
    WriteAllBytes(archive, "old archive");
    {
        ScopedScriptedPrompt prompt;
        prompt->answers = {PromptAnswer::No};
        EXPECT_FALSE(BackUpEntireSystem(system.string(), documents.string(), name, *prompt));
        EXPECT_EQ(ReadAllBytes(archive), "old archive");
        // Refusing returns false but is reported as information, not as an error. The two spaces
        // before "was" are part of the expected text.
        EXPECT_EQ(prompt->Texts(PromptKind::Information),
                  std::vector<std::string>{"The system located at " + system.string() +
                                           " has NOT been backed up, and the existing " + archive.string() +
                                           " archive  was left undisturbed."});
    }
    ScopedScriptedPrompt prompt;
    prompt->answers = {PromptAnswer::Yes};
    EXPECT_TRUE(BackUpEntireSystem(system.string(), documents.string(), name, *prompt));
    EXPECT_EQ(TZipReader::OpenFile(archive.string()).Entries().size(), 5u);
    EXPECT_EQ(prompt->Texts(PromptKind::ConfirmYesNo)
                  .at(0)
                  .rfind("The system located at " + system.string() + " is about to be backed up", 0),
              0u);
}

TEST_F(WholeSystemBackupTree, UnwritableDestinationLeavesNoFile) {
    ScopedScriptedPrompt prompt;
    const fs::path missing = dir / "NoSuchFolder";
    EXPECT_FALSE(BackUpEntireSystem(system.string(), missing.string(), name, *prompt));
    EXPECT_FALSE(fs::exists(missing));
    // Comparing the whole list also proves that just one error was shown.
    EXPECT_EQ(prompt->Texts(PromptKind::Error),
              std::vector<std::string>{"An error occurred while opening (creating) the archive " +
                                       (missing / name).string() + ".\n\nThe folder " + missing.string() +
                                       " does not exist."});
    // A tree that cannot be read fails while adding and leaves nothing behind either.
    prompt->records.clear();
    EXPECT_FALSE(BackUpEntireSystem((dir / "NoSystem").string(), documents.string(), name, *prompt));
    // Checking the whole folder, not just the archive's name, would also catch a partial file
    // under another name.
    EXPECT_TRUE(fs::is_empty(documents));
    EXPECT_EQ(prompt->Texts(PromptKind::Error),
              std::vector<std::string>{"An error occurred while adding files to the archive " +
                                       archive.string() + ".\n\nThe folder " + (dir / "NoSystem").string() +
                                       " of the system does not exist."});
}

// The error codes are passed in directly, so no read-only disk or forbidden folder has to be set
// up.
TEST(WholeSystemBackup, ArchiveFolderFaultsSayTheirCause) {
    EXPECT_EQ(ArchiveFolderFaultText("/d", ENOENT), "The folder /d does not exist.");
    EXPECT_EQ(ArchiveFolderFaultText("/d", EROFS), "The disk of the folder /d can only be read.");
    EXPECT_EQ(ArchiveFolderFaultText("/d", EACCES), "You are not allowed to write in the folder /d.");
}

// A home without a documents folder gets one; where none can be made, the home folder.
TEST_F(WholeSystemBackupTree, ProposedFolderIsOneThatExists) {
    const fs::path home = dir / "home";
    fs::create_directories(home);
    EXPECT_EQ(ProposedBackupFolder((home / "Documents").string(), home.string()),
              (home / "Documents").string());
    EXPECT_TRUE(fs::is_directory(home / "Documents"));
    EXPECT_EQ(ProposedBackupFolder(documents.string(), home.string()), documents.string());
    // A plain file in the place of the parent folder makes creating Documents fail whatever rights
    // the user has.
    WriteAllBytes(home / "Blocked", "a file");
    EXPECT_EQ(ProposedBackupFolder((home / "Blocked" / "Documents").string(), home.string()), home.string());
    EXPECT_EQ(ReadAllBytes(home / "Blocked"), "a file");
}

} // namespace
} // namespace twk
