/*
 * Installs from a made-up setup folder into a temporary target and compares the resulting files
 * byte for byte. RunInstallation gets 0 for a new system and CurrentRelease for one that is there
 * already, and in the second case the user's own files have to survive. Tests of a reinstallation
 * therefore install once with sound archives and then run again over that result. Refusals are
 * checked from two sides: by the error shown and by a target that has not changed.
 */
#include "setup/Installation.h"

#include "common/TempDir.h"
#include "setup/SetupFixtures.h"
#include "core/Files.h"
#include "core/Folders.h"
#include "core/Version.h"
#include "core/ZipArchive.h"
#include "core/ZipTestSupport.h"
#include "platform/Prompt.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>

namespace twk {
namespace {

namespace fs = std::filesystem;
using test::ReadAllBytes;
using test::TempDir;
using test::WriteAllBytes;
using test::RecordingProgress;
using test::SetupFolder;

TEST(Installation, NewSystemGetsTheDataTreeTheTemplatesAndTheSamples) {
    SetupFolder setup;
    setup.Complete();
    TempDir target;
    // Old help and temporary files are cleared from the top level only; a help file in a subfolder
    // stays.
    WriteAllBytes(target / "OLD.HLP", "help");
    WriteAllBytes(target / "TempQ1.x", "q");
    fs::create_directories(target / "Sub");
    WriteAllBytes(target / "Sub" / "Keep.Hlp", "kept");
    ScopedScriptedPrompt prompt;
    RecordingProgress progress;

    ASSERT_TRUE(RunInstallation(0, setup.source.str(), target.str(), progress, *prompt));
    EXPECT_TRUE(prompt->records.empty());

    EXPECT_FALSE(fs::exists(target / "OLD.HLP"));
    EXPECT_FALSE(fs::exists(target / "TempQ1.x"));
    EXPECT_TRUE(fs::exists(target / "Sub" / "Keep.Hlp"));
    EXPECT_EQ(ReadAllBytes(target / "Estimate.Def"),
              std::string("\x04\x04\x04\x04\x04\x04\x04\x04\x04\x04\x04\x06\x04\x04\x05\x05\x05\x05\x05\x04\x04"
                          "\x02\x01\x03",
                          24));
    EXPECT_EQ(ReadAllBytes(target / "Nestvals.Len"), "len");
    EXPECT_EQ(ReadAllBytes(target / "Nestvals.Plt"), "plt");
    EXPECT_EQ(ReadAllBytes(target / "MkScheme.Def"), "N");
    for (const auto &entry : fs::directory_iterator(target.path()))
        EXPECT_NE(entry.path().extension(), ".Tmp") << entry.path();
    // All 52 data folders need a directory file, not just 9 and 19, which get theirs from the
    // samples.
    for (int folder = 1; folder <= 52; ++folder)
        EXPECT_TRUE(fs::is_regular_file(JobDirectoryFileName(target.str(), folder))) << folder;
    EXPECT_EQ(ReadAllBytes(JobDirectoryFileName(target.str(), 9)), "inventory");
    EXPECT_EQ(ReadAllBytes(JobDirectoryFileName(target.str(), 19)), "samples");
    EXPECT_EQ(ReadAllBytes(fs::path(DataFolderPath(target.str(), 9)) / "Job_0001" / "Items"), "i");
    EXPECT_EQ(ReadAllBytes(target / "Ver.Txt"), "161\r\n16.1\r\n2026-12-01\r\n");
    EXPECT_TRUE(fs::is_directory(target / "TWKUsers"));
    EXPECT_EQ(ReadAllBytes(target / "Document" / "UserGuide.Htm"), "<html></html>");
    // One program is placed three times: at the top, in TWK64 and under Shadow.
    EXPECT_EQ(ReadAllBytes(target / "twk"), "program");
    EXPECT_EQ(ReadAllBytes(target / "TWK64" / "twk"), "program");
    EXPECT_EQ(ReadAllBytes(target / "Shadow" / "TWK64" / "twk"), "program");
    EXPECT_FALSE(fs::exists(target / "TWK32"));
    EXPECT_EQ(progress.overall.back(), 100);
    // The gauge never runs backwards.
    for (std::size_t i = 1; i < progress.overall.size(); ++i)
        EXPECT_LE(progress.overall[i - 1], progress.overall[i]) << i;
}

TEST(Installation, ReinstallationKeepsDataAndAsksPerFile) {
    SetupFolder setup;
    setup.Complete();
    TempDir target;
    {
        ScopedScriptedPrompt prompt;
        RecordingProgress progress;
        ASSERT_TRUE(RunInstallation(0, setup.source.str(), target.str(), progress, *prompt));
    }
    // Two.Txt leads to an overwrite question, while the template Nestvals.Len is kept without one.
    WriteAllBytes(target / "Two.Txt", "changed");
    WriteAllBytes(target / "Nestvals.Len", "mine");
    // Taken after the first installation, so it shows whether the second changes the file.
    const std::string folders = ReadAllBytes(target / "folders.txt");
    ScopedScriptedPrompt prompt;
    prompt->overwriteAnswers = {OverwriteAnswer::NoToAll};
    RecordingProgress progress;
    ASSERT_TRUE(RunInstallation(CurrentRelease, setup.source.str(), target.str(), progress, *prompt));
    EXPECT_EQ(ReadAllBytes(target / "Nestvals.Len"), "mine");
    EXPECT_EQ(ReadAllBytes(target / "folders.txt"), folders);
    EXPECT_EQ(ReadAllBytes(target / "Two.Txt"), "changed");
    // The program was removed first, so only "Two.Txt" was asked about... and No to All held.
    EXPECT_EQ(prompt->Texts(PromptKind::ConfirmOverwrite).size(), 1u);
    EXPECT_EQ(ReadAllBytes(target / "twk"), "program");
}

TEST(Installation, RequiredArchivesAndTheVersionFileFailTheInstallation) {
    // Each is left out alone from a complete setup, so the error can be put down to the missing
    // file.
    for (const std::string missing : {"One.Brk", "Two.Brk", "Sample-S.Brk", "Ver.Txt"}) {
        SetupFolder setup;
        setup.Complete();
        fs::remove(setup.source / missing);
        TempDir target;
        ScopedScriptedPrompt prompt;
        RecordingProgress progress;
        EXPECT_FALSE(RunInstallation(0, setup.source.str(), target.str(), progress, *prompt)) << missing;
        EXPECT_FALSE(prompt->Texts(PromptKind::Error).empty()) << missing;
        // Checked before anything of the target is touched.
        EXPECT_TRUE(fs::is_empty(target.path())) << missing;
    }
    // A damaged primary archive writes nothing.
    SetupFolder setup;
    setup.Complete();
    // Begins like a zip entry but holds no archive. The space after \x04 matters: the escape would
    // take a following d as one more hex digit.
    WriteAllBytes(setup.source / "One.Brk", "PK\x03\x04 damaged");
    TempDir target;
    ScopedScriptedPrompt prompt;
    RecordingProgress progress;
    EXPECT_FALSE(RunInstallation(0, setup.source.str(), target.str(), progress, *prompt));
    // at(0) throws if no error was shown, where [0] would read past the end.
    EXPECT_EQ(prompt->Texts(PromptKind::Error).at(0),
              "An error occurred while opening the archive " + (setup.source / "One.Brk").string() + ".");
    EXPECT_TRUE(fs::is_empty(target.path()));
}

TEST(Installation, DataWithoutVersionFileIsNeverLaidOverWithANewSystem) {
    SetupFolder setup;
    setup.Complete();
    TempDir target;
    // The upper-case name must count as data too, although the installation writes folders.txt;
    // version 0 alone is not taken as proof of an empty target.
    WriteAllBytes(target / "FOLDERS.TXT", "mine");
    WriteAllBytes(target / "OLD.HLP", "help");
    ScopedScriptedPrompt prompt;
    RecordingProgress progress;
    EXPECT_FALSE(RunInstallation(0, setup.source.str(), target.str(), progress, *prompt));
    EXPECT_EQ(prompt->Texts(PromptKind::Error).size(), 1u);
    EXPECT_EQ(ReadAllBytes(target / "FOLDERS.TXT"), "mine");
    EXPECT_TRUE(fs::exists(target / "OLD.HLP"));
    // Tells the two spellings apart, so it needs a file system that respects case.
    EXPECT_FALSE(fs::exists(target / "folders.txt"));
}

TEST(Installation, OptionalArchivesAreSkippedSilentlyAndExtractedWhenPresent) {
    SetupFolder setup;
    setup.Complete();
    setup.Archive("Styles.Brk", {{"Yellow Graphite.Pal", "pal"}});
    TempDir target;
    ScopedScriptedPrompt prompt;
    RecordingProgress progress;
    ASSERT_TRUE(RunInstallation(0, setup.source.str(), target.str(), progress, *prompt));
    // Optional archives that are not in the setup folder bring up no message.
    EXPECT_TRUE(prompt->records.empty());
    EXPECT_EQ(ReadAllBytes(target / "Styles" / "Yellow Graphite.Pal"), "pal");
    EXPECT_TRUE(fs::is_directory(target / "Fonts"));
    EXPECT_FALSE(fs::exists(target / "OpenSSL"));
}

// Maps each relative path to the bytes of the file, so two snapshots compare whole with ==. Empty
// folders leave no entry and are not compared.
std::map<std::string, std::string> TreeBytes(const fs::path &folder) {
    std::map<std::string, std::string> files;
    for (const auto &entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), folder).string()] = ReadAllBytes(entry.path());
    return files;
}

// An archive of one 1 GiB entry packed into the two bytes of an empty deflate stream.
std::string OversizedArchive(const std::string &name) {
    // The length 2 is needed because the string ends in a zero byte. 1 << 30 is 1,073,741,824
    // bytes, and over 2 packed bytes that is 536,870,912 times, far above the limit of 200.
    return test::BuildStoredZip({{name, std::string("\x03\x00", 2), false, true, 1 << 30}});
}

// A local zip header is 30 bytes, followed by the name and the extra field, whose lengths stand
// low byte first at 26 and 28. With a 13-byte name and no extra field the data starts at 43. The
// archive must begin with an entry that has data, or the flip hits whatever comes next. The size
// stays the same, so only a check of the contents can find the damage.
void FlipFirstDataByte(const fs::path &archive) {
    std::string bytes = ReadAllBytes(archive);
    // The casts keep a byte of 0x80 or more from turning negative and spoiling the sum; << binds
    // tighter than |.
    const std::size_t nameLength = static_cast<unsigned char>(bytes[26]) | static_cast<unsigned char>(bytes[27]) << 8;
    const std::size_t extraLength = static_cast<unsigned char>(bytes[28]) | static_cast<unsigned char>(bytes[29]) << 8;
    bytes[30 + nameLength + extraLength] ^= 0x5A;
    WriteAllBytes(archive, bytes);
}

// Every archive is checked before anything of the target is touched: one bad archive of
// any kind over an installed system ends the installation with every file as it was.
TEST(Installation, DamagedOrOversizedArchiveOverAnInstalledSystemLeavesEveryFileAsItWas) {
    const struct {
        const char *archive;
        const char *damage;
    } cases[] = {{"Document.Brk", "flipped"}, {"Styles.Brk", "truncated"}, {"Fonts.Brk", "oversized"},
                 {"OpenSSL.Brk", "flipped"},  {"Two.Brk", "oversized"},    {"One.Brk", "flipped"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.archive) + " " + c.damage);
        SetupFolder setup;
        setup.Complete();
        // Added so that each archive named in the table exists and is sound for the first
        // installation.
        setup.Archive("Styles.Brk", {{"Yellow Graphite.Pal", "pal"}});
        setup.Archive("Fonts.Brk", {{"Fonts.Txt", "LiberationMono-Regular.ttf\r\n"}});
        setup.Archive("OpenSSL.Brk", {{"Win64/ssleay32.Dll", "ssl"}});
        TempDir target;
        {
            ScopedScriptedPrompt prompt;
            RecordingProgress progress;
            ASSERT_TRUE(RunInstallation(0, setup.source.str(), target.str(), progress, *prompt));
        }
        const fs::path archive = setup.source / c.archive;
        const std::string damage = c.damage;
        // Cutting at 40 bytes loses the directory, which a zip keeps at its end.
        if (damage == "flipped")
            FlipFirstDataByte(archive);
        else if (damage == "truncated")
            WriteAllBytes(archive, ReadAllBytes(archive).substr(0, 40));
        else
            WriteAllBytes(archive, OversizedArchive("f"));
        const auto before = TreeBytes(target.path());

        ScopedScriptedPrompt prompt;
        // Agrees to overwriting, so an unchanged target cannot be due to a refused question.
        prompt->overwriteAnswers = {OverwriteAnswer::YesToAll};
        RecordingProgress progress;
        EXPECT_FALSE(RunInstallation(CurrentRelease, setup.source.str(), target.str(), progress, *prompt));
        const std::string expected =
            damage == "oversized"
                ? "The archive " + archive.string() +
                      " was refused: its entries would expand to 536,870,912 times their packed size, more than "
                      "the 200 times allowed."
                : "An error occurred while opening the archive " + archive.string() + ".";
        EXPECT_EQ(prompt->Texts(PromptKind::Error), (std::vector<std::string>{expected}));
        EXPECT_EQ(TreeBytes(target.path()), before);
    }
}

// An archive that fails its test or the limits is never extracted, not even its sound
// entries before the bad one.
TEST(Installation, DecompressZipWritesNothingFromAnArchiveThatFailsItsTest) {
    for (const bool oversized : {false, true}) {
        TempDir source;
        TempDir destination;
        WriteAllBytes(destination / "Keep.Txt", "mine");
        // A.Txt comes first and is sound, so extracting entry by entry would leave it behind
        // before the bad one was met.
        std::string bytes = oversized ? OversizedArchive("Keep.Txt")
                                      : test::BuildStoredZip({{"A.Txt", "new a"}, {"Keep.Txt", "new keep"}});
        // The entries are stored uncompressed, so their text can be found in the archive. The n
        // becomes o: the length holds and the checksum does not.
        if (!oversized)
            bytes[bytes.find("new keep")] ^= 0x01;
        WriteAllBytes(source / "X.Brk", bytes);
        ScopedScriptedPrompt prompt;
        RecordingProgress progress;
        EXPECT_FALSE(
            DecompressZip("X.Brk", source.str(), destination.str(), true, false, 50, progress, *prompt))
            << oversized;
        EXPECT_EQ(prompt->Texts(PromptKind::Error).size(), 1u) << oversized;
        EXPECT_EQ(TreeBytes(destination.path()), (std::map<std::string, std::string>{{"Keep.Txt", "mine"}}))
            << oversized;
    }
}

TEST(Installation, DeleteTemporaryPrintFilesTakesOnlyTheNinePrintFiles) {
    TempDir target;
    for (const char *name : {"Temp1qqq.Prn", "Temp9qqq.Prn", "Temp0qqq.Prn"})
        WriteAllBytes(target / name, "x");
    // Digits 1 and 9 are the ends of the range that goes; 0 lies just outside it.
    DeleteTemporaryPrintFiles(target.str());
    EXPECT_FALSE(fs::exists(target / "Temp1qqq.Prn"));
    EXPECT_FALSE(fs::exists(target / "Temp9qqq.Prn"));
    EXPECT_TRUE(fs::exists(target / "Temp0qqq.Prn"));
}

} // namespace
} // namespace twk
