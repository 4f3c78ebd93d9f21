/*
 * Checks how job folders written by older releases are brought to the current file layouts, mostly
 * by comparing bytes. Small builders turn in-memory items into old item, directory and type files;
 * the fixture places them in a temporary data root, runs UpgradeRestoredFolder with a release
 * number, and compares the folder with EncodeItemFile output or literal bytes. Jobs go in under
 * names ending in a character (WwC for job 3) and come out with a four-digit number (Ww_0003). The
 * tests at the end call the settings converters directly, mostly on byte strings, without a job
 * folder.
 */
#include "core/UpgradeDataStructures.h"

#include "StoredWords.h"
#include "common/FailingJobFileOperations.h"
#include "common/TempDir.h"
#include "core/Files.h"
#include "core/Folders.h"
#include "core/JobFileSets.h"
#include "core/Jobs.h"
#include "core/Restore1.h"
#include "core/UpgradeJobSettings.h"
#include "core/ZipTestSupport.h"
#include "estimating/Shipping.h"
#include "platform/Prompt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace twk {
namespace {

namespace fs = std::filesystem;
using test::ReadAllBytes;
using test::TempDir;
using test::Words;
using test::WriteAllBytes;

// Field widths of an older item record.
struct TOldWidths {
    // Widths are in bytes, and 0 means the layout lacks the field, so nothing is written for it.
    // Suffix is a character count passed to Fixed; the others go through PutSized, which handles
    // 0, 1 or 2. For example, {2, 2, 0, 0, 1} has two-byte Desc1 and Desc2, no Desc3, no suffix
    // and a one-byte camber.
    int Desc1, Desc2, Desc3, Suffix, Camber;
};

// Writes the high byte first: 2400 in two bytes becomes 09 60 hex. Width 0 adds nothing, and width
// 1 drops all but the low eight bits, so the caller must choose a width that holds the value.
void PutSized(std::string &out, int value, int bytes) {
    if (bytes == 2)
        out += static_cast<char>((value >> 8) & 0xFF);
    if (bytes >= 1)
        out += static_cast<char>(value & 0xFF);
}

// Cuts longer text and pads shorter text with blanks, so the result has exactly n characters. With
// n at 0 it is empty, which is how a layout without a grade suffix is written.
std::string Fixed(const std::string &text, std::size_t n) {
    std::string out = text.substr(0, n);
    out.resize(n, ' ');
    return out;
}

// One record written field by field from the older layouts.
std::string OldRecord(const TMaterialItem &item, const TOldWidths &w) {
    // The two leading bytes carry the lengths of the variable parts. Mark A1 with mill mark H1
    // gives 2 * 10 + 2 = 22, and remarks "rem" with a one-byte quantity give 3 + 100 = 103. The
    // packing can be undone only while the mill mark is under 10 characters and the remarks under
    // 100.
    const int quantityWidth = item.Quantity >= 256 ? 2 : 1;
    std::string out;
    out += static_cast<char>(item.PieceMark.size() * 10 + item.MillMark.size());
    out += static_cast<char>(item.Remarks.size() + 100 * quantityWidth);
    out += item.PieceMark;
    PutSized(out, item.Quantity, quantityWidth);
    PutSized(out, item.Desc1, w.Desc1);
    PutSized(out, item.Desc2, w.Desc2);
    PutSized(out, item.Desc3, w.Desc3);
    PutSized(out, item.ItemLength, 2);
    out += item.MillMark;
    out += Fixed(item.Sequence, 4);
    out += item.GradePrefix;
    PutSized(out, item.Grade, 2);
    out += Fixed(item.GradeSuffix, static_cast<std::size_t>(w.Suffix));
    PutSized(out, item.Camber, w.Camber);
    out += item.Remarks;
    PutSized(out, item.WholePrice, 2);
    // These price parts get one byte each, so test items must keep them below 256.
    for (const int b : {item.DecimalPrice, item.WholeShop, item.DecimalShop, item.WholeField, item.DecimalField})
        out += static_cast<char>(b);
    return out;
}

// The record count comes first in two bytes. Records follow without separators, because a record's
// length is known from its two leading bytes and the field widths of its layout.
std::string OldItemFile(const std::vector<std::string> &records) {
    std::string out;
    PutSized(out, static_cast<int>(records.size()), 2);
    for (const std::string &r : records)
        out += r;
    return out;
}

// Items made here differ in type, mark, descriptions and camber; the rest is fixed. The quantity
// of 3 keeps OldRecord on its one-byte form, and fields not set here, such as GradeSuffix, keep
// the defaults of TMaterialItem.
TMaterialItem Item(int type, const std::string &mark, int desc1, int desc2, int camber) {
    TMaterialItem item;
    item.MaterialType = type;
    item.PieceMark = mark;
    item.Quantity = 3;
    item.Desc1 = desc1;
    item.Desc2 = desc2;
    item.ItemLength = 2400;
    item.MillMark = "H1";
    item.Sequence = "S1";
    item.GradePrefix = 'A';
    item.Grade = 572;
    item.Camber = camber;
    item.Remarks = "rem";
    item.WholePrice = 12;
    item.DecimalPrice = 34;
    return item;
}

// Job i owns the 40 characters at (i - 1) * 40, blank when the map has no name for it, so 46 slots
// make 1840 bytes. A name whose number is above slots is left out.
std::string OldDirectory(int slots, const std::map<int, std::string> &names) {
    std::string out;
    for (int i = 1; i <= slots; ++i)
        out += Fixed(names.contains(i) ? names.at(i) : "", 40);
    return out;
}

// Gives each test its own data root. A test writes old files into Folder(n), passes Context() to
// UpgradeRestoredFolder, then inspects the same folder.
class UpgradeTest : public ::testing::Test {
protected:
    fs::path Folder(int f) {
        const fs::path p = DataFolderPath(dir.str(), f);
        fs::create_directories(p);
        return p;
    }
    // SideFolder lies outside the job folder, so files of a job that fails to convert do not mix
    // with converted ones. LiveDataRoot and JobFileOperations keep their defaults; a test that
    // needs them sets them on the returned value.
    TUpgradeContext Context() {
        TUpgradeContext c;
        c.DataRoot = dir.str();
        c.SideFolder = (dir / "Backups" / "F" / "Not converted").string();
        c.FolderName = "F";
        return c;
    }
    // The list is indexed by job number, and the two counts are not used. An empty result means
    // the job has no name in the directory, which is how a test sees that a slot was cleared.
    std::string JobName(int folder, int job) {
        TRecordFile file;
        TJobList jobs;
        int used = 0;
        int free = 0;
        EXPECT_EQ(ReadJobDirectoryFile(file, dir.str(), folder, jobs, used, free, false), kFileOpened);
        return jobs[job].Name;
    }
    TempDir dir;
    ScopedScriptedPrompt prompt;
};

TEST(UpgradeNamesTest, JobCharactersAndOldNames) {
    // The pairs sit at the edges of the ranges: 1 to 26 map to letters, 27 to 36 to digits, and 37
    // to 52 to punctuation.
    const std::pair<int, char> cases[] = {{1, 'A'}, {26, 'Z'}, {27, '0'}, {36, '9'}, {37, '~'}, {44, '{'},
                                          {45, '\''}, {52, '-'}};
    for (const auto &[job, c] : cases)
        EXPECT_EQ(JobNumberToCharacterCode(job, CurrentPrompt()), c) << job;
    // A number past 52 reports an error and still returns X, so the caller gets a character even
    // for bad input. The local prompt lets the test read the message back.
    ScriptedPrompt prompt;
    EXPECT_EQ(JobNumberToCharacterCode(53, prompt), 'X');
    EXPECT_EQ(
        prompt.Texts(PromptKind::Error),
        (std::vector<std::string>{"Incorrect job number passed to integer-to-character conversion module."}));
    // The underscore and four digits give way to the job's character, while the extension stays.
    // The folder part is left alone although Data_0003 has the same ending.
    EXPECT_EQ(OldStyleJobFileName("/r/Data/Data_0003/Ww_0003", 3, CurrentPrompt()), "/r/Data/Data_0003/WwC");
    EXPECT_EQ(OldStyleJobFileName("/r/Data/Data_0003/Plates_0003.Nst", 3, CurrentPrompt()),
              "/r/Data/Data_0003/PlatesC.Nst");
    EXPECT_EQ(OldStyleJobFileName("PlatVals._0052", 52, CurrentPrompt()), "PlatVals.-");
    // The shift is not constant: 15 stays, 16 moves up by one and 20 by two.
    EXPECT_EQ(RenumberPre125Type(15), 15);
    EXPECT_EQ(RenumberPre125Type(16), 17);
    EXPECT_EQ(RenumberPre125Type(20), 22);
    EXPECT_TRUE(IsArchiveVersionBefore130(125));
    EXPECT_FALSE(IsArchiveVersionBefore130(130));
}

TEST_F(UpgradeTest, Release90JobIsRenamedSplitAndRenumbered) {
    const fs::path d = Folder(3);
    WriteAllBytes(d / "Directry", OldDirectory(46, {{3, "Job Three"}}));
    // Old types 1 (W), 7 (Mt) and 16 (round tube).
    WriteAllBytes(d / "TypesC", "E100000100000000100000" + std::string());
    const TOldWidths w1{2, 2, 0, 0, 1};
    const TMaterialItem a = Item(1, "A1", 1200, 260, 5);
    const TMaterialItem b = Item(1, "A2", 1201, 261, 0);
    // OldRecord does not write MaterialType, so the type given here matters for the expected side.
    // The tube already has its current number 17, and misc is changed from 7 to 23 before it is
    // compared.
    TMaterialItem misc = Item(7, "M1", 100, 0, 2);
    TMaterialItem tube = Item(17, "T1", 300, 40, 0);
    WriteAllBytes(d / "WwC", OldItemFile({OldRecord(a, w1), OldRecord(b, w1)}));
    WriteAllBytes(d / "MtC", OldItemFile({OldRecord(misc, w1)}));
    WriteAllBytes(d / "TrC", OldItemFile({OldRecord(tube, {2, 2, 0, 0, 0})}));
    // One type number per item, in entry order. The upgrade turns 07 into 17 hex (23) and 10 hex
    // (16) into 11 hex (17) and keeps the order. The explicit length makes the string exactly four
    // bytes.
    WriteAllBytes(d / "UnsortC", std::string("\x01\x07\x10\x01", 4));
    WriteAllBytes(d / "WwSC", "derived");
    WriteAllBytes(d / "LinnestC", "old nest result");

    TUpgradeContext context = Context();
    UpgradeRestoredFolder(context, 90, 3, *prompt);

    EXPECT_EQ(JobName(3, 3), "Job Three");
    EXPECT_FALSE(fs::exists(d / "WwC"));
    EXPECT_EQ(ReadAllBytes(d / "Ww_0003"), EncodeItemFile(1, std::vector<TMaterialItem>{a, b}));
    misc.MaterialType = 23;
    EXPECT_EQ(ReadAllBytes(d / "Mi_0003"), EncodeItemFile(23, std::vector<TMaterialItem>{misc}));
    EXPECT_FALSE(fs::exists(d / "Mt_0003"));
    EXPECT_EQ(ReadAllBytes(d / "Tr_0003"), EncodeItemFile(17, std::vector<TMaterialItem>{tube}));
    EXPECT_EQ(ReadAllBytes(d / "Unsort_0003"), std::string("\x01\x17\x11\x01", 4));
    // The letter is followed by 24 flags, one per current type, set at 1, 17 and 23. The old file
    // had 21 flags, set at 1, 7 and 16.
    EXPECT_EQ(ReadAllBytes(d / "Types_0003"), "E100000000000000010000010");
    EXPECT_FALSE(fs::exists(d / "WwS_0003")); // derived files of releases before 130 go
    EXPECT_FALSE(fs::exists(d / "Linnest_0003"));
    EXPECT_TRUE(context.SetAside.empty());
}

TEST_F(UpgradeTest, Pre125JobWithoutSequenceKeepsItemsInFileOrder) {
    const fs::path d = Folder(1);
    WriteAllBytes(d / "Directry", OldDirectory(52, {{1, "J"}}));
    WriteAllBytes(d / "TypesA", "E100100000000000000000");
    const TOldWidths w{2, 2, 0, 0, 1};
    const TMaterialItem w1 = Item(1, "W1", 1200, 260, 0);
    // Both records go into the old Hp file as type 4. The upgrade moves this one to Ma as type 24
    // and leaves H1 in Hp.
    TMaterialItem main = Item(4, "MM", 100, 0, 1);
    const TMaterialItem hp = Item(4, "H1", 1000, 200, 0);
    WriteAllBytes(d / "WwA", OldItemFile({OldRecord(w1, w)}));
    WriteAllBytes(d / "HpA", OldItemFile({OldRecord(main, w), OldRecord(hp, w)}));
    TUpgradeContext context = Context();
    // Records the targets of renames. The contents checked below show that the job still converts
    // in full with it in place.
    test::FailingJobFileOperations recording(0);
    context.JobFileOperations = &recording;
    UpgradeRestoredFolder(context, 110, 1, *prompt);
    // The job's conversion commits through the context's operations.
    EXPECT_NE(
        std::find(recording.RenamedTo().begin(), recording.RenamedTo().end(), (d / "Unsort_0001").string()),
        recording.RenamedTo().end());
    // With no UnsortA to convert, the sequence is built from the items: 1 from Ww, 4 from Hp and
    // 24 (18 hex) from Ma. The type 24 item comes last although it stood first in the old Hp file.
    EXPECT_EQ(ReadAllBytes(d / "Unsort_0001"), std::string("\x01\x04\x18", 3));
    EXPECT_EQ(ReadAllBytes(d / "Types_0001"), "E100100000000000000000001");
    main.MaterialType = 24;
    EXPECT_EQ(ReadAllBytes(d / "Ma_0001"), EncodeItemFile(24, std::vector<TMaterialItem>{main}));
    EXPECT_EQ(ReadAllBytes(d / "Hp_0001"), EncodeItemFile(4, std::vector<TMaterialItem>{hp}));
}

// A restore converts a staging tree that goes live later: old printout settings take their
// default output names from the installation's data root, not from the staging tree.
TEST_F(UpgradeTest, OldPrintoutSettingsNameTheirDefaultsInTheLiveDataRoot) {
    const fs::path d = Folder(1);
    WriteAllBytes(d / "Directry", OldDirectory(52, {{1, "J"}}));
    WriteAllBytes(d / "TypesA", "E100000000000000000000");
    WriteAllBytes(d / "WwA", OldItemFile({OldRecord(Item(1, "W1", 1200, 260, 0), {2, 2, 0, 0, 1})}));
    const std::string settings = PrintInfoFileName(dir.str(), 1, 1);
    // The old settings hold nothing but zero bytes, so the output names in the converted file have
    // to be the defaults, which shows the root they were built from.
    WriteAllBytes(settings, std::string(1325, '\0'));
    TUpgradeContext context = Context();
    context.LiveDataRoot = "/live";
    UpgradeRestoredFolder(context, 110, 1, *prompt);
    const std::string text = ReadAllBytes(settings);
    EXPECT_NE(text.find("\r\n/live/TWK.Pdf\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\n/live/Printout.Txt\r\n"), std::string::npos);
    // This searches the whole converted file, so a staging path in any other setting would fail
    // the test too.
    EXPECT_EQ(text.find(dir.str()), std::string::npos);
}

// The same through a whole restore of an old archive, converted in its staging tree.
TEST_F(UpgradeTest, ARestoredOldArchiveNamesItsPrintoutDefaultsInTheLiveDataRoot) {
    const std::string root = dir.str();
    fs::create_directories(dir / "Data");
    ASSERT_TRUE(CreateJobFolder(root, 1, *prompt));
    const std::string archive = (dir / "TWK110.BRK").string();
    WriteAllBytes(archive,
                  test::BuildStoredZip({
                      {"Directry", OldDirectory(52, {{1, "J"}})},
                      {"TypesA", "E100000000000000000000"},
                      {"WwA", OldItemFile({OldRecord(Item(1, "W1", 1200, 260, 0), {2, 2, 0, 0, 1})})},
                      {"PrntInfo._0001", std::string(1325, '\0')},
                  }));
    // The request names just the live root; the restore itself has to hand it to the upgrade that
    // runs in the staging tree.
    TRestoreRequest request;
    request.DataRoot = root;
    request.FolderNumber = 1;
    request.FolderName = "F";
    request.ArchivePath = archive;
    request.Release = 110;
    request.NumericVer = 161;
    ScopedScriptedPrompt prompt;
    ASSERT_TRUE(RestoreFolderFromArchive(request, *prompt));
    // The folder made by CreateJobFolder is displaced by the restored one. Waiting for its removal
    // keeps that work from overlapping with the cleanup of the temporary root.
    WaitForDisplacedFolderRemoval();
    const std::string text = ReadAllBytes(PrintInfoFileName(root, 1, 1));
    EXPECT_NE(text.find("\r\n" + root + "/TWK.Pdf\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\n" + root + "/Printout.Txt\r\n"), std::string::npos);
}

TEST_F(UpgradeTest, Release105MetricBarsBecomeMillimetres) {
    const fs::path d = Folder(1);
    WriteAllBytes(d / "Directry", OldDirectory(52, {{1, "Metric"}, {2, "Inch"}}));
    const TOldWidths bar{2, 1, 0, 0, 0};
    // Both jobs hold the same bar and differ in the first letter of their Types file, M or E, so a
    // difference in the result comes from the units.
    for (const char *job : {"A", "B"}) {
        WriteAllBytes(d / (std::string("Types") + job), std::string(job[0] == 'A' ? "M" : "E") + "00000000000010000000");
        WriteAllBytes(d / (std::string("Bb") + job), OldItemFile({OldRecord(Item(13, "B1", 64, 8, 0), bar)}));
        WriteAllBytes(d / (std::string("Unsort") + job), "\x0D");
    }
    TUpgradeContext context = Context();
    UpgradeRestoredFolder(context, 105, 1, *prompt);
    const auto metric = ReadItemFile((d / "Bb_0001").string(), 13, nullptr);
    const auto inch = ReadItemFile((d / "Bb_0002").string(), 13, nullptr);
    ASSERT_EQ(metric.size(), 1u);
    // Taken as sixteenths of an inch, 64 is 4 inches or 101.6 mm, which rounds to 102. Desc2 stays
    // at 8, and the inch job keeps 64.
    EXPECT_EQ(metric[0].Desc1, 102);
    EXPECT_EQ(metric[0].Desc2, 8);
    EXPECT_EQ(inch[0].Desc1, 64);
    EXPECT_EQ(ReadAllBytes(d / "Types_0001"), "M000000000000100000000000");
}

TEST_F(UpgradeTest, Release140SuffixWidensAndPlatesGainCamber) {
    const fs::path d = Folder(2);
    WriteAllBytes(d / "Directry", OldDirectory(52, {{1, "J"}}));
    WriteAllBytes(d / "TypesA", "E100000000100000000000000");
    TMaterialItem w = Item(1, "W1", 1200, 260, 7);
    w.GradeSuffix = "GR50";
    TMaterialItem plate = Item(10, "P1", 8, 480, 0);
    // This layout stores a ten-character suffix for both items and no camber byte for the plate.
    // Types 1 and 10 keep their numbers, so only the record layout changes.
    WriteAllBytes(d / "WwA", OldItemFile({OldRecord(w, {2, 2, 0, 10, 1})}));
    WriteAllBytes(d / "PlA", OldItemFile({OldRecord(plate, {1, 2, 0, 10, 0})}));
    TUpgradeContext context = Context();
    UpgradeRestoredFolder(context, 140, 2, *prompt);
    EXPECT_EQ(ReadAllBytes(d / "Ww_0001"), EncodeItemFile(1, std::vector<TMaterialItem>{w}));
    EXPECT_EQ(ReadItemFile((d / "Ww_0001").string(), 1, nullptr)[0].GradeSuffix, "GR50");
    EXPECT_EQ(ReadAllBytes(d / "Pl_0001"), EncodeItemFile(10, std::vector<TMaterialItem>{plate}));
}

TEST_F(UpgradeTest, Release155ChangesNothing) {
    const fs::path d = Folder(1);
    ASSERT_EQ(CreateDirectoryFile(dir.str(), 1), kFileOpened);
    WriteAllBytes(d / "Ww_0001", "anything");
    WriteAllBytes(d / "WwS_0001", "derived");
    WriteAllBytes(d / "Shipped_0001", "old?");
    // Mapping names to bytes catches added, removed and rewritten files alike. WwS_0001 matters
    // here, because the same kind of derived file is deleted when the release is 90.
    std::map<std::string, std::string> before;
    for (const auto &e : fs::directory_iterator(d))
        before[e.path().filename().string()] = ReadAllBytes(e.path());
    TUpgradeContext context = Context();
    UpgradeRestoredFolder(context, 155, 1, *prompt);
    std::map<std::string, std::string> after;
    for (const auto &e : fs::directory_iterator(d))
        after[e.path().filename().string()] = ReadAllBytes(e.path());
    EXPECT_EQ(after, before);
}

TEST_F(UpgradeTest, JobThatCannotBeConvertedIsSetAsideNotLost) {
    const fs::path d = Folder(1);
    WriteAllBytes(d / "Directry", OldDirectory(52, {{1, "Broken"}, {2, "Fine"}}));
    WriteAllBytes(d / "TypesA", "E10000000000000000000");
    // The first two bytes claim 5 records, but only five characters follow, so the file cannot be
    // read. The explicit length is needed because the string starts with a zero byte.
    WriteAllBytes(d / "WwA", std::string("\x00\x05short", 7));
    WriteAllBytes(d / "TypesB", "E00000000000000000000");
    TUpgradeContext context = Context();
    UpgradeRestoredFolder(context, 120, 1, *prompt);
    ASSERT_EQ(context.SetAside.size(), 1u);
    EXPECT_EQ(context.SetAside[0].JobName, "Broken");
    // The failed job keeps its original bytes under the new style of name in the side folder,
    // loses its directory entry and leaves no item file behind. Job 2 is kept regardless.
    EXPECT_EQ(ReadAllBytes(fs::path(context.SetAside[0].Folder) / "Ww_0001"), std::string("\x00\x05short", 7));
    EXPECT_EQ(JobName(1, 1), "");
    EXPECT_EQ(JobName(1, 2), "Fine");
    EXPECT_FALSE(fs::exists(d / "Ww_0001"));
    EXPECT_NE(JobsSetAsideText("F", context.SetAside).find("\"Broken\" in " + context.SetAside[0].Folder),
              std::string::npos);
}

TEST_F(UpgradeTest, OldHistoryGainsBlankPaddedMarksAndTails) {
    const fs::path d = Folder(1);
    const std::string history = (d / "Shipped_0001").string();
    // The leading 1 is the number of lines. Values widen from two bytes to four, the six blanks
    // after B12 become sixteen, the 5 keeps its place behind them, and 596 blanks are added at the
    // end.
    WriteAllBytes(history, Words({1, 2020, 3, 4, 'B', '1', '2', 32, 32, 32, 32, 32, 32, 5}, 2));
    ASSERT_TRUE(ConvertShippedHistoryFile(history, d.string(), 1, 120));
    std::vector<int32_t> expected{1, 2020, 3, 4, 'B', '1', '2'};
    expected.insert(expected.end(), 16, 32);
    expected.push_back(5);
    expected.insert(expected.end(), 596, 32);
    EXPECT_EQ(ReadAllBytes(history), Words(expected, 4));

    WriteAllBytes(history, Words({3, 2020, 3, 4, 'B'}, 4)); // claims lines it does not hold
    EXPECT_FALSE(ConvertShippedHistoryFile(history, d.string(), 1, 140));
    EXPECT_FALSE(fs::exists(history));
}

TEST(UpgradeJobSettingsTest, LengthNestingGroupsMapToTheCurrentTypes) {
    // The size is 2 leading bytes, 9 groups of 15 and 7 groups of 14: 2 + 135 + 98 = 235. Each
    // group is filled with its own position number, so the output shows which old group a current
    // one was copied from.
    std::string old(235, '\0');
    old[0] = 40;
    old[1] = 30;
    for (int position = 1; position <= 16; ++position) {
        const std::size_t start = position <= 9 ? 2 + (position - 1) * 15 : 137 + (position - 10) * 14;
        for (std::size_t i = 0; i < 14; ++i)
            old[start + i] = static_cast<char>(position);
        if (position <= 9)
            old[start + 14] = position == 1 ? '0' : 'Y';
    }
    const std::string current = ConvertLengthNestingValuesPre125(old, "LenVals.A");
    // Two more groups of 14 bring 235 to 263. The last byte of the first nine groups is a flag: 0
    // stays 0, and Y becomes 1.
    ASSERT_EQ(current.size(), 263u);
    EXPECT_EQ(current.substr(0, 2), std::string("\x28\x1E", 2));
    EXPECT_EQ(current[2 + 14], '0');
    EXPECT_EQ(current[2 + 15 + 14], '1');
    // Current types 13..21 at positions 10..18: 13, 14, 15 keep theirs (old positions 10,
    // 11, 12); 16 and 18 take old 15's (12); 17 old 16's (13); 19..21 old 17..19's (14..16).
    const int expectedPosition[] = {10, 11, 12, 12, 13, 12, 14, 15, 16};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(current.substr(137 + static_cast<std::size_t>(i) * 14, 14),
                  std::string(14, static_cast<char>(expectedPosition[i])))
            << "type " << 13 + i;
    EXPECT_THROW(ConvertLengthNestingValuesPre125(old.substr(0, 200), "LenVals.A"), TwkError);
}

TEST(UpgradeJobSettingsTest, PlateNestingLayoutsConvert) {
    // Release 90: a grating (with descrip3) and a plate; grade before prefix.
    const std::string old90 = Words({2, 12, 1, 19, 24, 5, 960, 36, 'A', 2, 1, 10, 3, 8, 96, 240, 50, 'B', 4, 0, 300, 200}, 2);
    std::string converted = ConvertPlateNestingValues(old90, "PlatVals.A", true);
    // Each prefix now stands before its grade (A 36, B 50), twelve blanks follow as the suffix,
    // and a 0 is added ahead of the last four values.
    std::vector<int32_t> expected{2, 12, 1, 19, 24, 5, 960, 'A', 36};
    expected.insert(expected.end(), 12, 32);
    expected.insert(expected.end(), {2, 1, 10, 3, 8, 96, 240, 'B', 50});
    expected.insert(expected.end(), 12, 32);
    expected.insert(expected.end(), {0, 4, 0, 300, 200});
    EXPECT_EQ(converted, Words(expected, 2));

    std::vector<int32_t> old140{1, 10, 3, 8, 96, 240, 'B', 50, 'H', 'S', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', 4, 1, 300, 200};
    converted = ConvertPlateNestingValues(Words(old140, 2), "PlatVals.A", false);
    // Here the prefix already precedes the grade, so those two keep their order. The suffix fills
    // twelve values, HS and ten blanks, and the same 0 is added.
    std::vector<int32_t> expected140{1, 10, 3, 8, 96, 240, 'B', 50, 'H', 'S'};
    expected140.insert(expected140.end(), 10, 32);
    expected140.insert(expected140.end(), {0, 4, 1, 300, 200});
    EXPECT_EQ(converted, Words(expected140, 2));
    EXPECT_THROW(ConvertPlateNestingValues(Words({5001}, 2), "PlatVals.A", true), TwkError);
}

TEST(UpgradeJobSettingsTest, PlateNestingFileThatCannotBeReadFallsBackToDefaults) {
    TempDir dir;
    const std::string name = (dir / "PlatVals._0001").string();
    // The first value claims 3 entries, but just one more value follows. The file is removed
    // instead of an error reaching the caller.
    WriteAllBytes(name, Words({3, 10}, 2));
    UpgradeJobPlateNestingFilePre126(name);
    EXPECT_FALSE(fs::exists(name));
    UpgradeJobPlateNestingFilePre126(name); // missing stays missing
    EXPECT_FALSE(fs::exists(name));
}

TEST(UpgradeJobSettingsTest, DefaultGradesOf124GiveHssTheSquareTubeGrade) {
    // Old records are 3 bytes, and the letter and last byte both depend on t, so a converted
    // record reveals its source: 15 gives P and 0F hex.
    std::string old;
    for (int t = 1; t <= 21; ++t) {
        old += static_cast<char>('A' + t);
        old += '\x01';
        old += static_cast<char>(t);
    }
    const std::string current = ConvertDefaultGradesPre126(124, old, "Grades.Def");
    ASSERT_EQ(current.size(), 345u);
    const auto record = [&](int t) { return current.substr(static_cast<std::size_t>(t - 1) * 15, 15); };
    // Current records are 15 bytes, the old 3 plus a 12-character suffix, and 23 of them make 345.
    // Types 16 and 18 repeat 15, while old 16 moves to 17 and old 21 to 23.
    EXPECT_EQ(record(15), std::string("P\x01\x0F", 3) + std::string(12, ' '));
    EXPECT_EQ(record(16), record(15));
    EXPECT_EQ(record(18), record(15));
    EXPECT_EQ(record(17), std::string("Q\x01\x10", 3) + std::string(12, ' '));
    EXPECT_EQ(record(23), std::string("V\x01\x15", 3) + std::string(12, ' '));

    // Release 125 already has 23 records, so type 16 keeps its own Q record instead of taking a
    // copy of 15.
    std::string old125 = old + std::string("Y\x01\x16Z\x01\x17", 6);
    EXPECT_EQ(ConvertDefaultGradesPre126(125, old125, "g").substr(15 * 15, 15), std::string("Q\x01\x10", 3) + std::string(12, ' '));

    // These records already carry a ten-character suffix; conversion pads it to twelve, so 13
    // bytes become 15.
    std::string old140;
    for (int t = 1; t <= 23; ++t)
        old140 += std::string("A\x02\x3C", 3) + "-50       ";
    EXPECT_EQ(ConvertDefaultGrades130To151(old140, "g").substr(0, 15), std::string("A\x02\x3C", 3) + "-50         ");
}

} // namespace
} // namespace twk
