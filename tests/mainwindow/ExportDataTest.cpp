// ASCII-delimited export: the golden cases of tests/data/export-*/ (a job described line by
// line, the method and layout, and the exact bytes expected), the refusal of a damaged job,
// cancel, and the customer raw-material list.
#include "mainwindow/ExportData.h"
#include "mainwindow/ExportDataRun.h"

#include "common/ActingPrompt.h"
#include "common/DamagedItemFiles.h"
#include "common/TempDir.h"
#include "core/Files.h"
#include "core/Globals.h"
#include "core/Jobs.h"
#include "core/Strings2.h"
#include "core/Version.h"
#include "mainwindow/JobFixture.h"
#include "materials/PriceUnits.h"
#include "platform/Error.h"
#include "platform/Prompt.h"
#include "reports/Printout.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <thread>

namespace twk {
namespace {

namespace fs = std::filesystem;
constexpr int kExportFolder = 1;
constexpr int kExportJob = 3;

int ToInt(const std::string &text) {
    return text.empty() ? 0 : std::stoi(text);
}

// items.txt: one item per line, fields separated by "|": type, mark, quantity, desc1..3,
// length, mill mark, grade prefix, grade, grade suffix, camber, remarks, sequence, whole
// and decimal price, whole and decimal shop hours, whole and decimal field hours.
std::vector<TMaterialItem> ReadItems(const fs::path &file) {
    std::vector<TMaterialItem> items;
    std::istringstream lines(test::ReadAllBytes(file));
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> f;
        std::size_t start = 0;
        for (;;) {
            const std::size_t bar = line.find('|', start);
            f.push_back(line.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
            if (bar == std::string::npos)
                break;
            start = bar + 1;
        }
        f.resize(20);
        TMaterialItem item;
        item.MaterialType = ToInt(f[0]);
        item.PieceMark = f[1];
        item.Quantity = ToInt(f[2]);
        item.Desc1 = ToInt(f[3]);
        item.Desc2 = ToInt(f[4]);
        item.Desc3 = ToInt(f[5]);
        item.ItemLength = ToInt(f[6]);
        item.MillMark = f[7];
        item.GradePrefix = f[8].empty() ? ' ' : f[8][0];
        item.Grade = ToInt(f[9]);
        item.GradeSuffix = f[10];
        item.Camber = ToInt(f[11]);
        item.Remarks = f[12];
        item.Sequence = f[13];
        item.WholePrice = ToInt(f[14]);
        item.DecimalPrice = ToInt(f[15]);
        item.WholeShop = ToInt(f[16]);
        item.DecimalShop = ToInt(f[17]);
        item.WholeField = ToInt(f[18]);
        item.DecimalField = ToInt(f[19]);
        items.push_back(item);
    }
    return items;
}

std::map<std::string, std::string> ReadCase(const fs::path &file) {
    std::map<std::string, std::string> values;
    std::istringstream lines(test::ReadAllBytes(file));
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t eq = line.find('=');
        if (eq != std::string::npos)
            values[line.substr(0, eq)] = TrimControlsAndBlanks(line.substr(eq + 1));
    }
    return values;
}

// Writes the items as job kExportJob of folder kExportFolder, in list order, with the types file and the
// system's price units.
void WriteJobFiles(const test::JobTree &tree, const std::vector<TMaterialItem> &items, char dimension,
                   const std::string &units) {
    std::string types;
    TTypesPresent present{};
    for (int t = 1; t <= MaterialTypeCount; ++t) {
        std::vector<TMaterialItem> ofType;
        for (const TMaterialItem &item : items)
            if (item.MaterialType == t)
                ofType.push_back(item);
        if (!ofType.empty()) {
            present[t] = true;
            WriteItemFile(MaterialTypeFileName(t, tree.Root(), kExportFolder, kExportJob), t, ofType);
        }
    }
    for (const TMaterialItem &item : items)
        types += static_cast<char>(item.MaterialType);
    WriteUnsortFile(tree.Root(), kExportFolder, kExportJob, types);
    WriteTypesFile(tree.Root(), kExportFolder, kExportJob, dimension, present);
    TPriceUnitArray priceUnits{};
    for (int t = 1; t <= MaterialTypeCount; ++t)
        priceUnits[t] = static_cast<TPriceUnitInteger>(
            units.size() >= static_cast<std::size_t>(t) ? units[t - 1] - '0' : 1);
    ASSERT_TRUE(WriteEstimatingDefaults(tree.Root(), priceUnits, CurrentPrompt()));
}

class Export : public ::testing::Test {
protected:
    void SetUp() override { test::JobTree::Name(slots, 1, kExportFolder, kExportJob, "Shop", "JOB 3"); }
    std::string Output() const { return (out / "export.txt").string(); }

    test::JobTree tree;
    TJobSlots slots; // 1: the job exported
    test::TempDir out;
    TExportProgress progress; // stops nothing
    ScopedScriptedPrompt prompt;
    TCustomerLayoutExport customer;
};

TEST_F(Export, GoldenCases) {
    int cases = 0;
    for (const fs::directory_entry &entry : fs::directory_iterator(TWK_TEST_DATA_DIR)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_directory() || name.rfind("export-", 0) != 0)
            continue;
        ++cases;
        SCOPED_TRACE(name);
        const auto settings = ReadCase(entry.path() / "case.ini");
        WriteJobFiles(tree, ReadItems(entry.path() / "items.txt"),
                      settings.count("dimension") ? settings.at("dimension")[0] : 'E',
                      settings.count("units") ? settings.at("units") : "");
        customer = TCustomerLayoutExport();
        customer.ExportInCustomerLayout = settings.count("customer") && settings.at("customer") == "1";
        if (fs::exists(entry.path() / "Halvor.Txt"))
            LoadHalvorList((entry.path() / "Halvor.Txt").string(), customer.RawMaterialList);
        prompt->records.clear();
        const auto method = static_cast<TExportDelimitingMethod>(ToInt(settings.at("method")));
        EXPECT_FALSE(ExportJobToDelimitedFile(tree.Root(), slots[1], Output(), method, customer, false,
                                              progress, *prompt));
        EXPECT_EQ(prompt->AllTexts(), std::vector<std::string>{ExportSucceededMessage});
        EXPECT_EQ(test::ReadAllBytes(Output()), test::ReadAllBytes(entry.path() / "expected.txt"));
        if (fs::exists(entry.path() / "unmatched.txt")) {
            std::string listed;
            for (const std::string &key : customer.UnmatchedRawMaterialStocks)
                listed += key + "\n";
            EXPECT_EQ(listed, test::ReadAllBytes(entry.path() / "unmatched.txt"));
        }
        for (const fs::directory_entry &left : fs::directory_iterator(out.path()))
            EXPECT_EQ(left.path().filename(), "export.txt") << "a temporary file was left behind";
    }
    EXPECT_GE(cases, 8);
}

TEST_F(Export, DelimitersAndQualifiers) {
    struct Case {
        TExportDelimitingMethod method;
        char delimiter;
        const char *encapsulator;
        bool doubling;
        const char *stripped;
    };
    using M = TExportDelimitingMethod;
    const Case cases[] = {
        {M::TabDelimitedNoEncapsulator, '\t', "", false, ""},
        {M::TildeDelimitedNoEncapsulator, '~', "", false, ""},
        {M::CommaDelimitedQuoteEncapsulatorWithQuoteDoubling, ',', "\"", true, ""},
        {M::CommaDelimitedQuoteEncapsulatorWithoutQuoteDoubling, ',', "\"", false, ""},
        {M::CommaDelimitedQuoteEncapsulatorWithoutQuoteDoublingStripDelimiterAndEncapsulator, ',', "\"",
         false, ",\""},
        {M::CommaDelimitedNoEncapsulatorStripDelimiter, ',', "", false, ","},
        {M::SemicolonDelimitedNoEncapsulatorStripDelimiter, ';', "", false, ";"},
        {static_cast<M>(9), '\t', "", false, ""},
    };
    for (const Case &c : cases) {
        char delimiter = 0;
        std::string encapsulator = "x";
        bool doubling = true;
        GetDelimiterAndEncapsulator(c.method, delimiter, encapsulator, doubling);
        EXPECT_EQ(delimiter, c.delimiter);
        EXPECT_EQ(encapsulator, c.encapsulator);
        EXPECT_EQ(doubling, c.doubling);
        EXPECT_EQ(ExportStrippedCharacters(c.method), c.stripped);
    }
}

// A W14x22 of 10 feet, and a plate, as job lines.
std::vector<TMaterialItem> TwoLines() {
    TMaterialItem w;
    w.MaterialType = mtW;
    w.PieceMark = "B1";
    w.Quantity = 2;
    w.Desc1 = 1400;
    w.Desc2 = 2200;
    w.ItemLength = 1920;
    w.Grade = 36;
    TMaterialItem plate = w;
    plate.MaterialType = mtPlate;
    plate.PieceMark = "P1";
    plate.Desc1 = 8;
    plate.Desc2 = 768;
    return {w, plate, w};
}

// Counts the items reported and asks the test whether to stop.
class TestProgress : public TExportProgress {
public:
    void Progress(std::size_t done, std::size_t total) override {
        ++reported;
        if (onProgress)
            onProgress(done, total);
    }
    bool StopRequested() override {
        ++asked;
        return stop;
    }
    std::function<void(std::size_t done, std::size_t total)> onProgress;
    int reported = 0;
    int asked = 0;
    bool stop = false;
};

int FilesIn(const fs::path &folder) {
    int files = 0;
    for ([[maybe_unused]] const fs::directory_entry &left : fs::directory_iterator(folder))
        ++files;
    return files;
}

TEST_F(Export, CancelLeavesNoFileAndKeepsAnExistingOne) {
    WriteJobFiles(tree, TwoLines(), 'E', "");
    test::WriteAllBytes(Output(), "old contents");
    std::vector<std::pair<std::size_t, std::size_t>> seen;
    TestProgress cancel;
    cancel.onProgress = [&](std::size_t done, std::size_t total) {
        seen.emplace_back(done, total);
        cancel.stop = true; // the user's Cancel once the first item is written
    };
    EXPECT_TRUE(ExportJobToDelimitedFile(tree.Root(), slots[1], Output(),
                                         TExportDelimitingMethod::TabDelimitedNoEncapsulator, customer, false,
                                         cancel, *prompt));
    EXPECT_EQ(seen, (std::vector<std::pair<std::size_t, std::size_t>>{{1, 3}}))
        << "it stops before the next item";
    EXPECT_EQ(cancel.asked, 2);
    EXPECT_EQ(test::ReadAllBytes(Output()), "old contents");
    EXPECT_EQ(prompt->AllTexts(), std::vector<std::string>{ExportCanceledMessage(Output())});
    EXPECT_EQ(FilesIn(out.path()), 1);
}

// A long export goes to the disk as it is written, not held whole in memory: by the last of
// 2,000 lines of at least 40 bytes (80 KB), the first block of 64 KB is in the file.
TEST_F(Export, ALongExportReachesTheDiskAsItGoes) {
    WriteJobFiles(tree, std::vector<TMaterialItem>(2000, TwoLines()[0]), 'E', "");
    std::uintmax_t onDisk = 0;
    TestProgress look;
    look.onProgress = [&](std::size_t done, std::size_t total) {
        EXPECT_EQ(total, 2000u);
        if (done < 2000)
            return;
        for (const fs::directory_entry &entry : fs::directory_iterator(out.path()))
            onDisk += entry.file_size();
    };
    EXPECT_FALSE(ExportJobToDelimitedFile(tree.Root(), slots[1], Output(),
                                          TExportDelimitingMethod::TabDelimitedNoEncapsulator, customer,
                                          false, look, *prompt));
    EXPECT_EQ(look.reported, 2000);
    EXPECT_GE(onDisk, 65536u);
    EXPECT_GE(fs::file_size(Output()), 80000u);
}

// Lines from the 1,000th on export their piece mark as short ones do: the display line's
// item number has no column of the export and must not run into the piece mark.
TEST_F(Export, PieceMarksOfLinesFromTheThousandthOn) {
    TMaterialItem unmarked = TwoLines()[0];
    unmarked.PieceMark = "";
    TMaterialItem plate = TwoLines()[1];
    plate.PieceMark = "P";
    std::vector<TMaterialItem> items(9999, unmarked);
    items.push_back(plate); // line 10,000
    WriteJobFiles(tree, items, 'E', "");
    EXPECT_FALSE(ExportJobToDelimitedFile(tree.Root(), slots[1], Output(),
                                          TExportDelimitingMethod::TildeDelimitedNoEncapsulator, customer,
                                          false, progress, *prompt));
    std::vector<std::string> lines;
    std::istringstream text(test::ReadAllBytes(Output()));
    for (std::string line; std::getline(text, line);)
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 10001u);
    for (const std::size_t line : {1u, 999u, 1000u, 9999u})
        EXPECT_EQ(lines[line].substr(0, 3), "~2~") << "line " << line;
    EXPECT_EQ(lines[10000].substr(0, 4), "P~2~");
}

// Every box of the export goes to the prompt it was given, even when another one is
// installed.
TEST_F(Export, AMissingPriceUnitFileIsReportedToTheGivenPrompt) {
    WriteJobFiles(tree, TwoLines(), 'E', "");
    fs::remove(fs::path(tree.Root()) / "Estimate.Def");
    ScriptedPrompt given;
    EXPECT_FALSE(ExportJobToDelimitedFile(tree.Root(), slots[1], Output(),
                                          TExportDelimitingMethod::TabDelimitedNoEncapsulator, customer,
                                          false, progress, given));
    EXPECT_EQ(given.AllTexts(),
              (std::vector<std::string>{"Some problem occurred in opening the stream to read the "
                                        "following file: \r\n\r\n" +
                                            tree.Root() + "/Estimate.Def",
                                        ExportSucceededMessage}));
    EXPECT_TRUE(prompt->AllTexts().empty());
}

// W shapes B1, B2 and B3 and the plate PL1; the W file missing, cut inside B2's record,
// zero-filled or unopenable. Each export, done twice, holds the lines read and the
// placeholders after one message, and leaves the W file as it is.
TEST_F(Export, EachDamagedItemFileExportsTheSameLinesTwiceAndStaysAsItIs) {
    const std::string wFile = MaterialTypeFileName(mtW, tree.Root(), kExportFolder, kExportJob);
    std::vector<TMaterialItem> items = TwoLines(); // B1, the plate, then a W renamed B2
    items[1].PieceMark = "PL1";
    items[2].PieceMark = "B2";
    items.push_back(items[0]);
    items.back().PieceMark = "B3";
    const std::size_t cutAt = 2 + EncodeUnsortedItemRecord(mtW, items[0]).size() + 4;
    const std::string error = "|*** DATA READ ERROR! ***";
    struct Case {
        test::ItemFileDamage damage;
        std::vector<std::string> lines; // mark|remarks of each line exported
        std::string message;
    };
    const Case cases[] = {
        {test::ItemFileDamage::Missing, {"PL1|"}, test::MissingText("W Shapes", wFile, "3 lines")},
        {test::ItemFileDamage::CutShort,
         {"B1|", "PL1|", "B2" + error, error},
         test::DamagedRecordText("W Shapes", "B2", wFile)},
        {test::ItemFileDamage::ZeroFilled,
         {error, "PL1|", error, error},
         test::DamagedRecordText("W Shapes", "", wFile)},
        {test::ItemFileDamage::Unreadable, {"PL1|"}, test::UnreadableText("W Shapes", wFile, "3 lines")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(test::DamageName(c.damage));
        WriteJobFiles(tree, items, 'E', "");
        test::RefusingPolicy refusing;
        const std::string onDisk = test::DamageItemFile(wFile, c.damage, cutAt, refusing);
        for (int run = 1; run <= 2; ++run) {
            prompt->records.clear();
            ExportJobToDelimitedFile(tree.Root(), slots[1], Output(),
                                     TExportDelimitingMethod::TabDelimitedNoEncapsulator, customer, false,
                                     progress, *prompt, refusing);
            EXPECT_EQ(prompt->Texts(PromptKind::Error), std::vector<std::string>{c.message}) << run;
            std::vector<std::string> exported;
            const std::string text = test::ReadAllBytes(Output());
            for (std::size_t at = text.find("\r\n") + 2; at < text.size();) {
                const std::size_t end = text.find("\r\n", at);
                std::vector<std::string> fields;
                for (std::size_t f = at; f <= end;) {
                    const std::size_t tab = std::min(text.find('\t', f), end);
                    fields.push_back(text.substr(f, tab - f));
                    f = tab + 1;
                }
                exported.push_back(fields.at(0) + "|" + fields.at(8));
                at = end + 2;
            }
            EXPECT_EQ(exported, c.lines) << run;
            EXPECT_EQ(fs::exists(wFile), c.damage != test::ItemFileDamage::Missing);
            if (c.damage != test::ItemFileDamage::Missing) {
                EXPECT_EQ(test::ReadAllBytes(wFile), onDisk);
            }
            EXPECT_FALSE(fs::exists(wFile + ".Damaged"));
            fs::remove(Output());
        }
    }
}

TEST_F(Export, DamagedJobIsRefusedWithTheFileError) {
    struct Case {
        const char *name;
        std::function<void()> damage;
        const char *fileNamed;
    };
    const std::string root = tree.Root();
    const Case cases[] = {
        {"type byte 25",
         [&] { WriteUnsortFile(root, kExportFolder, kExportJob, std::string("\x01\x19", 2)); }, "Unsort"},
        {"type byte 0", [&] { WriteUnsortFile(root, kExportFolder, kExportJob, std::string("\x01\x00", 2)); },
         "Unsort"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WriteJobFiles(tree, TwoLines(), 'E', "");
        c.damage();
        try {
            ExportJobToDelimitedFile(tree.Root(), slots[1], Output(),
                                     TExportDelimitingMethod::TabDelimitedNoEncapsulator, customer, false,
                                     progress, *prompt);
            ADD_FAILURE() << "the damaged job was exported";
        } catch (const TwkError &error) {
            EXPECT_NE(std::string(error.what()).find(c.fileNamed), std::string::npos) << error.what();
        }
        EXPECT_FALSE(fs::exists(Output()));
        int files = 0;
        for ([[maybe_unused]] const fs::directory_entry &left : fs::directory_iterator(out.path()))
            ++files;
        EXPECT_EQ(files, 0) << "a partial file was left behind";
    }
}

TEST_F(Export, QuantityZeroPricesOneItemAtZero) {
    TMaterialItem item;
    item.MaterialType = mtW;
    item.Quantity = 0;
    item.Desc1 = 1400;
    item.Desc2 = 2200;
    item.ItemLength = 1920;
    item.WholePrice = 12;
    TPriceUnitArray units{};
    for (int t = 1; t <= MaterialTypeCount; ++t)
        units[t] = puEach;
    double one = -1;
    EXPECT_EQ(ComputeExportItemCost(item, units, false, 0, one), 0.0);
    EXPECT_EQ(one, 0.0);
}

// Each field is exactly its columns of the display line: with every position of the line a
// different character (0-9, A-Z, a-z, over and over), a column too many or too few on either
// side of any field shows.
// The run on its worker, the test's thread standing for the window: it answers the boxes
// the export hands over until the export has ended.
void AnswerUntilEnded(TExportDataRun &run) {
    while (run.Running())
        if (!run.AnswerWaiting())
            std::this_thread::yield();
}

TEST_F(Export, TheRunWritesTheFileOnItsWorkerAndAsksThroughTheWindow) {
    const fs::path golden = fs::path(TWK_TEST_DATA_DIR) / "export-method-1-tilde";
    const auto settings = ReadCase(golden / "case.ini");
    const std::vector<TMaterialItem> items = ReadItems(golden / "items.txt");
    WriteJobFiles(tree, items, settings.at("dimension")[0], settings.at("units"));
    ScriptedPrompt window;
    TExportDataRun run(window);
    run.Start({tree.Root(), slots[1], Output(),
               static_cast<TExportDelimitingMethod>(ToInt(settings.at("method"))), false, customer});
    AnswerUntilEnded(run);
    EXPECT_FALSE(run.Finish());
    EXPECT_EQ(test::ReadAllBytes(Output()), test::ReadAllBytes(golden / "expected.txt"));
    EXPECT_EQ(window.AllTexts(), std::vector<std::string>{ExportSucceededMessage});
    EXPECT_TRUE(prompt->AllTexts().empty()) << "the worker asks only the window's prompt";
    EXPECT_EQ(run.Done(), items.size());
    EXPECT_EQ(run.Total(), items.size());
}

// Cancel while the export waits on a box (its price units missing): it stops before its
// first item, keeps the existing file and says so; the customer's keys come back.
TEST_F(Export, CancelDuringTheRunKeepsTheExistingFile) {
    WriteJobFiles(tree, TwoLines(), 'E', "");
    fs::remove(fs::path(tree.Root()) / "Estimate.Def");
    test::WriteAllBytes(Output(), "old contents");
    test::ActingPrompt window; // the user clicks Cancel while a box of the export is up
    TExportDataRun run(window);
    window.onError = [&run] { run.Cancel(); };
    run.Start({tree.Root(), slots[1], Output(), TExportDelimitingMethod::TabDelimitedNoEncapsulator, false,
               customer});
    AnswerUntilEnded(run);
    EXPECT_TRUE(run.Finish());
    EXPECT_EQ(test::ReadAllBytes(Output()), "old contents");
    EXPECT_EQ(window.AllTexts(),
              (std::vector<std::string>{"Some problem occurred in opening the stream to read the "
                                        "following file: \r\n\r\n" +
                                            tree.Root() + "/Estimate.Def",
                                        ExportCanceledMessage(Output())}));
    EXPECT_EQ(run.Done(), 0u);
    EXPECT_EQ(FilesIn(out.path()), 1);
}

// The export's failure comes out of Finish; a run dropped while its box waits is stopped and
// waited for, its box answered as by a prompt that cannot ask.
TEST_F(Export, TheRunRaisesItsFailureAndStopsWhenDropped) {
    WriteJobFiles(tree, TwoLines(), 'E', "");
    WriteUnsortFile(tree.Root(), kExportFolder, kExportJob, std::string("\x01\x19", 2));
    ScriptedPrompt window;
    {
        TExportDataRun run(window);
        run.Start({tree.Root(), slots[1], Output(), TExportDelimitingMethod::TabDelimitedNoEncapsulator,
                   false, customer});
        AnswerUntilEnded(run);
        EXPECT_THROW(run.Finish(), TwkError);
    }
    WriteJobFiles(tree, TwoLines(), 'E', "");
    fs::remove(fs::path(tree.Root()) / "Estimate.Def");
    {
        TExportDataRun run(window);
        run.Start({tree.Root(), slots[1], Output(), TExportDelimitingMethod::TabDelimitedNoEncapsulator,
                   false, customer});
    }
    EXPECT_FALSE(fs::exists(Output()));
    EXPECT_TRUE(window.AllTexts().empty()) << "no box of a dropped run reaches the window";
    EXPECT_EQ(FilesIn(out.path()), 0);
}

TEST(ExportItemLine, EachFieldIsExactlyItsColumns) {
    const std::string cycle = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    TExportRun run;
    for (int position = 1; position <= DisplayBufferLength; ++position)
        run.Line.Put(position, cycle[static_cast<std::size_t>(position - 1) % cycle.size()]);
    TMemoryPrintoutSink sink;
    run.Output = &sink;
    TCustomerLayoutExport customer;
    run.Customer = &customer;
    const std::string tail =
        "\tFGHIJKLM\tOPQRSTUVWXYZabcde\tghijklmn\tqrstuvwxyz0123456789ABCDEFGHIJ\tLMNOPQR\tTUVWX"
        "\tZabcd\tfghij\tlmno\t1.50\t3.00\t2.25\t4.50\r\n";
    const struct {
        int type;
        bool customerLayout;
        std::string line;
        const char *key; // the unmatched key of the customer layout
    } cases[] = {
        {mtW, false, "456789ABCDEFGHIJKLM\tOPQRS\tUVWX\tZabcdefghijklmnopqrstuvwxyz\t123456789ABCD" + tail,
         ""},
        {mtMiscItem, false,
         "456789ABCDEFGHIJKLM\tOPQRS\tMISC\tUVWXYZabcdefghijklmnopqrstuvwxyz\t123456789ABCD" + tail, ""},
        {mtMainMember, false,
         "456789ABCDEFGHIJKLM\tOPQRS\tMAIN\tUVWXYZabcdefghijklmnopqrstuvwxyz0123456789ABCD\t" + tail, ""},
        {mtW, true,
         "OPQRS\tUVWX\tZabcdefghijklmnopqrstuvwxyz\t123456789ABCD\tOPQRSTUVWXYZabcde\t*** NOT FOUND! ***\r\n",
         "UVWX Zabcdefghijklmnopqrstuvwxyz x 123456789ABCD"},
        {mtPlate, true,
         "OPQRS\tUVWX\tZabcdefghijklmnopqrstuvwxyz\t123456789ABCD\tOPQRSTUVWXYZabcde\t*** NOT FOUND! ***\r\n",
         "UVWX Zabcdefghijklmnopqrstuvwxyz x 123456789ABCD OPQRSTUVWXYZabcde"},
        {mtMiscItem, true,
         "OPQRS\tMISC\tUVWXYZabcdefghijklmnopqrstuvwxyz\t123456789ABCD\tOPQRSTUVWXYZabcde\t*** NOT FOUND! "
         "***\r\n",
         "MISC Zabcdefghijklmnopqrstuvwxyz0123456789ABCD"},
    };
    for (const auto &c : cases) {
        sink.Text.clear();
        customer.UnmatchedRawMaterialStocks.clear();
        run.CustomerLayout = c.customerLayout;
        TMaterialItem item;
        item.MaterialType = c.type;
        bool canceled = false;
        WriteExportItemLine(run, item, 1.5, 3, 2.25, 4.5, canceled);
        EXPECT_EQ(sink.Text, c.line) << c.type << " " << c.customerLayout;
        EXPECT_EQ(customer.UnmatchedRawMaterialStocks,
                  c.customerLayout ? std::vector<std::string>{c.key} : std::vector<std::string>{})
            << c.type;
    }
}

TEST(HalvorList, EntriesOfTheTabDelimitedList) {
    // Lines after an LF and after a lone CR begin with an empty field: no character of theirs is lost.
    const std::string text =
        "a\tb\tc\tW 14 x 22 x 20'-0\tRM-100\r\n"
        "short line\tb\tc\tW 12 x 26\tRM-200\n" // name of 9 characters
        "\tb\tc\tw14x22x20'-0 A36\tRM-300\r"    // another name
        "\t2\t3\tPL 1/2 x 48 x 10'\tRM-400\t6\t7\t8\t9\t10\t11\t12\tBar 1 x 4 x 20'\tRM-500\n"
        "a\tb\tc\tW14X22X20'-0\tRM-999\n" // the first entry of a name wins
        "a\tb\tc\tC 12 x 207\tRM-600\n"   // a name of 10 characters
        "a\tb\tc\td\n";                   // too few fields
    TRawMaterialList list;
    ParseHalvorList(text, list);
    EXPECT_EQ(list.Entries(),
              (std::vector<std::string>{"W14X22X20'-0=RM-100", "W14X22X20'-0A36=RM-300",
                                        "PL1/2X48X10'=RM-400", "BAR1X4X20'=RM-500", "C12X207=RM-600"}));
    std::string number;
    EXPECT_TRUE(list.Find("w14x22x20'-0", number));
    EXPECT_EQ(number, "RM-100");
    EXPECT_FALSE(list.Find("W12X26", number));

    // A list that ends in a lone CR: its last line counts and nothing past the end is read.
    TRawMaterialList ending;
    ParseHalvorList(std::string_view("a\tb\tc\tW 14 x 22 x 20'-0\tRM-100\r"), ending);
    EXPECT_EQ(ending.Entries(), std::vector<std::string>{"W14X22X20'-0=RM-100"});
}

TEST(HalvorList, UnmatchedKeysListOnceWithoutRegardToCase) {
    std::vector<std::string> unmatched;
    AddUnmatchedStock(unmatched, "W    W14x22 x 20'-0");
    AddUnmatchedStock(unmatched, "PL   1/2 x 48");
    AddUnmatchedStock(unmatched, "w    w14X22 x 20'-0");
    EXPECT_EQ(unmatched, (std::vector<std::string>{"W    W14x22 x 20'-0", "PL   1/2 x 48"}));
}

} // namespace
} // namespace twk
