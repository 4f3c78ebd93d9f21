/*
 * Prints small jobs, written as lines of text, through the sorted and the unsorted list report
 * bodies and checks the status, the messages and the work file. A typical test writes its job,
 * sets the printout's options and then prints; 10 means that the report was written and 9 that it
 * was refused, in which case no work file may be left. The shipping kinds also fill a
 * TShippingState, which the fixture owns and hands to the calls. Tests that print more than once
 * clear the prompt and the cancel flag between runs, so that one outcome can't pass for the next.
 */
#include "reports/ListReportBodies.h"
#include "FakePrinterSystem.h"
#include "common/DamagedItemFiles.h"
#include "common/ListReportJob.h"
#include "common/TempDir.h"
#include "core/Math2.h"
#include "estimating/EstimatingValues.h"
#include "reports/PageRenderer.h"
#include "reports/Printers2.h"
#include "reports/PrintoutStartFinish.h"
#include "reports/PseudoCodes.h"
#include "reports/SortedFamilyReport.h"
#include "reports/UnsortedFamilyReport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace twk {
namespace {

using test::ListReportJob;

class ListReportBodies : public ::testing::Test {
protected:
    ListReportJob job;
    // Megabytes: on the heap.
    std::unique_ptr<TShippingState> state = std::make_unique<TShippingState>();
    // Members are built in the order of their declaration, so job and state must stay above this
    // line, whose initializer uses both. The shipping tests pass this reference in and read their
    // results from it afterwards.
    TShippingState &shipping = job.HandJobTo(*state);
};

// Reads name=value lines, split at the first '=', so a value may hold further ones. Lines without
// one are skipped, and a repeated name keeps its last value.
std::map<std::string, std::string> CaseSettings(const std::filesystem::path &file) {
    std::map<std::string, std::string> settings;
    for (const std::string &line : test::SplitText(test::ReadAllBytes(file), '\n'))
        if (const auto eq = line.find('='); eq != std::string::npos)
            settings[line.substr(0, eq)] = line.substr(eq + 1);
    return settings;
}

// Each folder of tests/data/reports/lists holds case.txt (the body, its kind and the
// settings), items.txt (the job) and expected.txt (the work file the body leaves).
TEST(ListReportGoldenCases, EveryCaseWritesItsWorkFileByteForByte) {
    const std::filesystem::path root = std::filesystem::path(TWK_TEST_DATA_DIR) / "reports" / "lists";
    for (const auto &entry : std::filesystem::directory_iterator(root)) {
        SCOPED_TRACE(entry.path().filename().string());
        // A new job for each folder, so that no setting is carried from one case to the next,
        // whatever order the folders are listed in.
        ListReportJob job;
        std::map<std::string, std::string> c = CaseSettings(entry.path() / "case.txt");
        // A name missing from case.txt reads as empty, so its flag is off. The lookup also adds
        // the name to the map, so count can no longer tell whether the file held a name that went
        // through here.
        auto flag = [&](const char *name) { return c[name] == "1"; };
        TPrintoutInfo &info = job.info;
        if (c.count("DecimalPlaces"))
            info.DecimalPlaces = static_cast<std::uint16_t>(std::stoi(c["DecimalPlaces"]));
        if (c.count("LinesPerPage"))
            info.LinesPerPage = static_cast<std::uint16_t>(std::stoi(c["LinesPerPage"]));
        info.ForceRoundUp = flag("ForceRoundUp");
        info.WantExtraSummaryInfo = flag("WantExtraSummaryInfo");
        info.SortedReportSeparateSequenceSummaries = flag("SeparateSequenceSummaries");
        info.SortedReportSummaryOnly = flag("SummaryOnly");
        if (flag("Estimating"))
            info.NormalWidthCharsPerLine = 202;
        if (c.count("NotPrinted"))
            info.SortedReportTypesToPrint[std::stoi(c["NotPrinted"])] = false;
        job.WriteJob(test::ReadAllBytes(entry.path() / "items.txt"));
        const bool labels = flag("Labels");
        // Each case.txt must give a Kind, because stoi throws on an empty text. Any Body other
        // than "sorted" runs the unsorted report, the only one of the two that takes UnitPricing.
        const int kind = std::stoi(c["Kind"]);
        const std::int32_t status = c["Body"] == "sorted"
                                        ? PrintSortedFamilyReport(job.printout, kind, labels, NoEventPump())
                                        : PrintUnsortedFamilyReport(job.printout, kind, flag("UnitPricing"),
                                                                    labels, false, NoEventPump());
        EXPECT_EQ(status, 10);
        EXPECT_TRUE(job.prompt->AllTexts().empty());
        EXPECT_EQ(test::ReadAllBytes(job.WorkFileName()), test::ReadAllBytes(entry.path() / "expected.txt"));
    }
}

TEST(SortedOrder, WordsAreCheckedAgainstTheRecordCount) {
    const auto words = [](std::initializer_list<int> values) {
        std::string bytes;
        for (int v : values)
            AppendSmallIntWord(bytes, v);
        return bytes;
    };
    // A positive word is a record by itself and gets the quantity -1; a negative one is a record
    // with its sign turned, followed by its quantity. So 3, -12, 5, 1 gives three entries: record
    // 3, record 12 with quantity 5, and record 1. Record 12 is also the highest that a count of 12
    // allows.
    const std::string good = words({3, -12, 5, 1});
    const std::vector<TSortedOrderEntry> order = ParseSortedOrder(good, "WwS_0007", 12);
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0].Record, 3);
    EXPECT_EQ(order[0].Quantity, -1);
    EXPECT_EQ(order[1].Record, 12);
    EXPECT_EQ(order[1].Quantity, 5);
    EXPECT_EQ(order[2].Record, 1);
    // A type of 10,000 records: its last record is as good as its first.
    EXPECT_EQ(ParseSortedOrder(words({10000}), "WwS_0007", 10000).at(0).Record, 10000);

    // With 5 records the valid numbers are 1 to 5, negated or not, so 0, 6 and -6 are refused. In
    // the last case the words end at -2, where its quantity should follow.
    struct Bad {
        const char *name;
        std::string bytes;
        std::int32_t records;
    } bad[] = {
        {"record 0", words({0}), 5},
        {"past the records", words({6}), 5},
        {"folded past the records", words({-6, 2}), 5},
        {"folded without its quantity", words({1, -2}), 5},
    };
    for (const Bad &b : bad) {
        // Getting as far as ADD_FAILURE means that nothing was thrown. The error must carry the
        // file name that was handed to the parser.
        try {
            ParseSortedOrder(b.bytes, "WwS_0007", b.records);
            ADD_FAILURE() << b.name;
        } catch (const TwkError &error) {
            EXPECT_NE(std::string(error.what()).find("WwS_0007"), std::string::npos) << b.name;
        }
    }
}

TEST_F(ListReportBodies, AnEmptyJobPrintsNothingAndSaysSo) {
    // Body 0 is the unsorted report and 1 the sorted one; both must refuse in the same words. The
    // cancel flag is cleared each time, since one left set by the first body could end the second
    // for the wrong reason.
    for (int body = 0; body < 2; ++body) {
        job.prompt->records.clear();
        job.printout.PrintoutCanceled = false;
        const std::int32_t status =
            body == 0 ? PrintUnsortedFamilyReport(job.printout, 0, false, false, false, NoEventPump())
                      : PrintSortedFamilyReport(job.printout, 0, false, NoEventPump());
        EXPECT_EQ(status, 9);
        EXPECT_EQ(job.prompt->Texts(PromptKind::Error),
                  std::vector<std::string>{"Sorry...this job is empty; it does not yet contain any material "
                                           "items.  Thus, the report is not available."});
        EXPECT_FALSE(std::filesystem::exists(job.WorkFileName()));
    }
}

// A mark with a capital letter is a major one and a small letter makes a detail, so b1 ahead of A1
// has no major mark to belong to. An item with no mark at all is refused with the same message.
TEST_F(ListReportBodies, ShippingRefusalsCancelWithTheirMessage) {
    struct Case {
        const char *name;
        std::string items;
        std::string message;
    } cases[] = {
        {"first item a detail", "type=23|mark=b1|qty=1|camber=1\ntype=23|mark=A1|qty=1|camber=1\n",
         "The first material item does not contain a major piece mark.  Your request to print this shipping "
         "report has been canceled."},
        {"first item without a mark", "type=23|qty=1|camber=1\n",
         "The first material item does not contain a major piece mark.  Your request to print this shipping "
         "report has been canceled."},
    };
    for (const Case &c : cases) {
        job.prompt->records.clear();
        job.printout.PrintoutCanceled = false;
        job.WriteJob(c.items);
        EXPECT_EQ(PrintUnsortedFamilyReportOn(job.printout, ShippingListKind, false, false, false, shipping,
                                              NoEventPump()),
                  9)
            << c.name;
        EXPECT_EQ(job.prompt->Texts(PromptKind::Error), std::vector<std::string>{c.message}) << c.name;
        EXPECT_FALSE(std::filesystem::exists(job.WorkFileName())) << c.name;
    }
}

TEST_F(ListReportBodies, TheMajorMarkPastTheLimitCancels) {
    std::string items;
    // One mark more than the 7500 allowed. The count has to stand at 7500 afterwards, which shows
    // that the last mark was refused before it was counted.
    for (int mark = 1; mark <= 7501; ++mark)
        items += "type=23|mark=M" + std::to_string(mark) + "|qty=1|camber=1\n";
    job.WriteJob(items);
    EXPECT_EQ(PrintUnsortedFamilyReportOn(job.printout, ShippingTicketKind, false, false, false, shipping,
                                          NoEventPump()),
              9);
    EXPECT_EQ(job.prompt->Texts(PromptKind::Error),
              std::vector<std::string>{"Tarnwick cannot process jobs containing more than 7500 major piece marks, "
                                       "and this job exeeds that limit.\r\nThe printout must be canceled."});
    EXPECT_EQ(shipping.num_main_marks, 7500);
    EXPECT_FALSE(std::filesystem::exists(job.WorkFileName()));
}

TEST_F(ListReportBodies, TheShippingPassFillsTheMajorMarkList) {
    // Two groups: A1 (2 main members over 3 details: bad), B1 of quantity 0 (bad, never divided).
    job.WriteJob("type=24|mark=A1|qty=2|rem=Frame A|camber=1\n"
                 "type=1|mark=a1|qty=3|d1=1200|d2=260|len=3840\n"
                 "type=23|mark=B1|qty=0|rem=Stair                   001000|camber=1\n"
                 "type=23|mark=b2|qty=4|rem=Bolt kit                000025|camber=1\n");
    EXPECT_EQ(PrintUnsortedFamilyReportOn(job.printout, ShippingStatusKind, false, false, false, shipping,
                                          NoEventPump()),
              10);
    ASSERT_EQ(shipping.num_main_marks, 2);
    const shipping_ticket_record &a = shipping.shipping_ticket_info[1];
    EXPECT_EQ(FixedTextToString(a.major_mark), "A1                 ");
    // Three details can't be shared evenly between two main members, which makes the group bad.
    // The report is printed all the same, with status 10.
    EXPECT_TRUE(a.detail_item_error);
    EXPECT_EQ(a.main_member_quantity, 2);
    EXPECT_EQ(a.main_member_type, 24);
    // The length 3840 is 240 inches or 20 feet, and d2=260 stands for 26 lb/ft. The main member A1
    // adds no weight of its own to the 1560.
    EXPECT_DOUBLE_EQ(a.weight_of_all, 1560.0); // 3 x 20 ft x 26 lb/ft
    EXPECT_EQ(a.index_of_misc_or_main_desc, 1);
    const shipping_ticket_record &b = shipping.shipping_ticket_info[2];
    EXPECT_TRUE(b.detail_item_error);
    // The six digits at the end of a remark are a weight in hundredths of a pound, so 000025 is
    // 0.25 lb. B1's own 001000 adds nothing, because its quantity is 0.
    EXPECT_DOUBLE_EQ(b.weight_of_all, 1.0); // 4 x 0.25 lb
    EXPECT_EQ(b.index_of_misc_or_main_desc, 2);
    // The list keeps the remarks of the two major items, and each ticket record points into it by
    // an index that starts at 1. Bolt kit belongs to a detail and gets no entry.
    EXPECT_EQ(shipping.num_misc_or_main_desc, 2);
    EXPECT_EQ(FixedTextToString(shipping.misc_or_main_desc[2]), "Stair                   001000");
}

TEST_F(ListReportBodies, AnUnreadableEstimatingValuesFileEndsThePrintout) {
    job.WriteJob("type=23|mark=A1|qty=1|camber=1\n");
    // Text where numbers are expected. Both bodies must stop with one error that names this file,
    // rather than print without the estimating values.
    test::WriteAllBytes(ExtendedEstimatingFilePath(job.dataRoot, 1, 7), "not a number\r\n");
    for (int body = 0; body < 2; ++body) {
        job.prompt->records.clear();
        job.printout.PrintoutCanceled = false;
        EXPECT_EQ(body == 0 ? PrintUnsortedFamilyReport(job.printout, 1, false, false, false, NoEventPump())
                            : PrintSortedFamilyReport(job.printout, 1, false, NoEventPump()),
                  9);
        ASSERT_EQ(job.prompt->Texts(PromptKind::Error).size(), 1u);
        EXPECT_NE(job.prompt->Texts(PromptKind::Error)[0].find("ExtdEst._0007"), std::string::npos);
        EXPECT_FALSE(std::filesystem::exists(job.WorkFileName()));
    }
}

// The boxes of reading the job go to the prompt the printout was given, even when another
// one is installed (the printout runs on its own thread).
TEST_F(ListReportBodies, AMissingPriceUnitFileIsReportedToThePrintoutsPrompt) {
    job.WriteJob("type=23|mark=A1|qty=1\n");
    std::filesystem::remove(std::filesystem::path(job.dataRoot) / "Estimate.Def");
    ScriptedPrompt given;
    TListReportJob read;
    // The read still succeeds: a missing price unit file costs a message, not the job. The
    // installed prompt is checked at the end to show that nothing went there instead.
    EXPECT_TRUE(ReadListReportJob(job.dataRoot, job.slot, read, given));
    EXPECT_EQ(given.Texts(PromptKind::Error),
              std::vector<std::string>{"Some problem occurred in opening the stream to read the following file: "
                                       "\r\n\r\n" +
                                       job.dataRoot + "/Estimate.Def"});
    EXPECT_TRUE(job.prompt->AllTexts().empty());
}

// Marks A1, B1 and C1 with a plate between; their file missing, cut inside B1's record,
// zero-filled or unopenable. Each read of the job for a list printout, done twice, gives the
// same lines after one message and leaves the file as it is.
TEST_F(ListReportBodies, EachDamagedItemFileReadsTheSameLinesTwiceAndStaysAsItIs) {
    const std::string misc = MaterialTypeFileName(mtMiscItem, job.dataRoot, 1, 7);
    struct Case {
        test::ItemFileDamage damage;
        std::vector<std::string> lines; // mark, "!" for the read-error line
        std::string message;
    };
    // A file that is missing or can't be opened loses its three lines, and only the plate is left.
    // A cut file still gives A1 and the mark of B1, and the records that can't be read become
    // error lines, so the job keeps its four lines and the plate its place. A zero-filled file
    // gives three error lines around the plate.
    const Case cases[] = {
        {test::ItemFileDamage::Missing, {"P1"}, test::MissingText("Miscellaneous Items", misc, "3 lines")},
        {test::ItemFileDamage::CutShort,
         {"A1", "P1", "B1!", "!"},
         test::DamagedRecordText("Miscellaneous Items", "B1", misc)},
        {test::ItemFileDamage::ZeroFilled,
         {"!", "P1", "!", "!"},
         test::DamagedRecordText("Miscellaneous Items", "", misc)},
        {test::ItemFileDamage::Unreadable,
         {"P1"},
         test::UnreadableText("Miscellaneous Items", misc, "3 lines")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(test::DamageName(c.damage));
        job.WriteJob("type=23|mark=A1|qty=1|camber=1\ntype=10|mark=P1|qty=1|d1=8|d2=3000|len=480\n"
                     "type=23|mark=B1|qty=1|camber=1\ntype=23|mark=C1|qty=1|camber=1\n");
        // Past the count, A1's record (its size from its header bytes), B1's header and mark.
        const std::string bytes = test::ReadAllBytes(misc);
        const auto header =
            ItemRecordHeaderOf(static_cast<unsigned char>(bytes[2]), static_cast<unsigned char>(bytes[3]));
        // The cut comes just after B1's mark, so the mark can still be read and the rest of the
        // record can't; that gives the line "B1!" and lets the message name it. A1's size is
        // worked out from its header because the record size depends on it.
        const std::size_t cutAt = 2 + std::size_t(ItemRecordSize(mtMiscItem, header)) + 4;
        test::RefusingPolicy refusing;
        const std::string onDisk = test::DamageItemFile(misc, c.damage, cutAt, refusing);
        for (int read = 1; read <= 2; ++read) {
            ScriptedPrompt given;
            TListReportJob listed;
            EXPECT_TRUE(ReadListReportJob(job.dataRoot, job.slot, listed, given, refusing));
            EXPECT_EQ(given.Texts(PromptKind::Error), std::vector<std::string>{c.message}) << read;
            // TypeSequence holds one type number for each line of the job, while the items lie in
            // a separate list for each type. next counts the items already taken from each list:
            // 23, 10, 23, 23 takes item 0 of type 23, item 0 of type 10, then items 1 and 2 of
            // type 23. The extra slot lets a type number be used as the index directly.
            std::array<std::size_t, MaterialTypeCount + 1> next{};
            std::vector<std::string> lines;
            for (const char byte : listed.Items.TypeSequence) {
                // The step through unsigned char keeps a byte above 127 from becoming a huge index
                // where char is signed.
                const auto t = static_cast<std::size_t>(static_cast<unsigned char>(byte));
                const TMaterialItem &item = listed.Items.Types[t].Items[next[t]++];
                lines.push_back(item.PieceMark + (item.Remarks == "*** DATA READ ERROR! ***" ? "!" : ""));
            }
            EXPECT_EQ(lines, c.lines) << read;
            // A missing file has no bytes to compare. The others must be unchanged after each
            // read, so that the second one meets the same damage as the first.
            if (c.damage != test::ItemFileDamage::Missing) {
                EXPECT_EQ(test::ReadAllBytes(misc), onDisk);
            }
            EXPECT_FALSE(std::filesystem::exists(misc + ".Damaged"));
        }
    }
}

TEST_F(ListReportBodies, ADamagedIndexFileIsRefusedWithTheFileError) {
    // The order names records 1 and 2 but the type has a single item, so the 2 lies past the
    // records. The message must name the sorted file, not the item file.
    job.WriteJob("type=1|mark=A1|qty=1|d1=1200|d2=260|len=3840\norder 1 2\n");
    EXPECT_EQ(PrintSortedFamilyReport(job.printout, 0, false, NoEventPump()), 9);
    ASSERT_EQ(job.prompt->Texts(PromptKind::Error).size(), 1u);
    EXPECT_NE(job.prompt->Texts(PromptKind::Error)[0].find(SortedTypeFileName(1, job.dataRoot, 1, 7)),
              std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(job.WorkFileName()));
}

TEST_F(ListReportBodies, ATypeOfTenThousandItemsIsSummarisedWhole) {
    std::string items;
    for (int i = 0; i < 10000; ++i)
        items += "type=23|mark=M|qty=1|rem=Clip                    000100|camber=1\n";
    job.WriteJob(items);
    job.info.SortedReportSummaryOnly = true;
    EXPECT_EQ(PrintSortedFamilyReport(job.printout, 0, false, NoEventPump()), 10);
    const std::string text = test::ReadAllBytes(job.WorkFileName());
    // 10,000 clips of 1 lb: the misc row (the last, underlined) and the job total.
    EXPECT_NE(text.find(PseudoCodes.StartUnderline + "   10000" + PseudoCodes.StopUnderline), std::string::npos);
    EXPECT_NE(text.find(PseudoCodes.StopUnderline + "     10000.00 LBS."), std::string::npos);
    EXPECT_EQ(text.find("GROUP"), std::string::npos);
}

TEST_F(ListReportBodies, TheSequencePastTheLimitDropsTheSequenceSummaries) {
    std::string items;
    for (int sequence = 1; sequence <= 251; ++sequence)
        items += "type=23|mark=M|qty=1|rem=Clip                    000100|camber=1|seq=" + std::to_string(sequence) + "\n";
    job.WriteJob(items);
    job.info.SortedReportSeparateSequenceSummaries = true;
    job.info.SortedReportSummaryOnly = true;
    // Too many sequences is no refusal: the status is 10 and the job summary is still printed. The
    // report switches the option off in the info it was given, so the caller finds it changed
    // afterwards.
    EXPECT_EQ(PrintSortedFamilyReport(job.printout, 0, false, NoEventPump()), 10);
    EXPECT_EQ(job.prompt->Texts(PromptKind::Error),
              std::vector<std::string>{"This job contains more sequences than can be individually summarized.  "
                                       "Internal memory limitations within the program impose this limit.  \r\nThe "
                                       "report will continue as normal, but the sequenced summaries that were "
                                       "requested will not be printed."});
    EXPECT_FALSE(job.info.SortedReportSeparateSequenceSummaries);
    const std::string text = test::ReadAllBytes(job.WorkFileName());
    EXPECT_EQ(text.find("SEQUENCE"), std::string::npos);
    EXPECT_NE(text.find("*** JOB SUMMARY ***"), std::string::npos);
}

// A job whose plates file is missing prints as the job without its plates, after one message
// naming the file.
TEST_F(ListReportBodies, AMissingPlatesFileLeavesThePlatesOutOfEitherBody) {
    const std::string w =
        "type=1|mark=A1|qty=2|d1=1200|d2=260|len=3840\ntype=1|mark=A2|qty=1|d1=1200|d2=260|len=1920\n";
    const std::string plate = "type=10|mark=P1|qty=4|d1=8|d2=3000|len=480\n";
    const std::string plates = MaterialTypeFileName(10, job.dataRoot, 1, 7);
    for (int body = 0; body < 2; ++body) {
        SCOPED_TRACE(body);
        // Clears what the last run left, prints with the body of this round and returns the work
        // file's text. The prompt then holds the messages of that run alone, so they have to be
        // checked before the next call.
        const auto print = [&] {
            job.prompt->records.clear();
            job.printout.PrintoutCanceled = false;
            EXPECT_EQ(body == 0
                          ? PrintUnsortedFamilyReport(job.printout, 1, false, false, false, NoEventPump())
                          : PrintSortedFamilyReport(job.printout, 1, false, NoEventPump()),
                      10);
            return test::ReadAllBytes(job.WorkFileName());
        };
        // The job to compare with has the line "present 10" in place of a plate. Its plates file
        // is removed too, yet no message is expected, as there is no plate line to lose.
        job.WriteJob(w + "present 10\n");
        std::filesystem::remove(plates);
        const std::string without = print();
        EXPECT_TRUE(job.prompt->AllTexts().empty());

        job.WriteJob("type=1|mark=A1|qty=2|d1=1200|d2=260|len=3840\n" + plate +
                     "type=1|mark=A2|qty=1|d1=1200|d2=260|len=1920\n");
        std::filesystem::remove(plates);
        const std::string text = print();
        EXPECT_EQ(
            job.prompt->Texts(PromptKind::Error),
            std::vector<std::string>{"The job's Plates cannot be shown: their item file " + plates +
                                     " is missing.  The job's other lines have been opened; its 1 line of "
                                     "Plates is left out."});
        // A2 comes after the plate in the job, so finding it shows that the lines behind the one
        // left out are still printed.
        EXPECT_EQ(text, without);
        EXPECT_NE(text.find("A2"), std::string::npos);
        EXPECT_EQ(text.find("P1"), std::string::npos);
    }
}

TEST_F(ListReportBodies, SortedLabelsOfThreeBoltsGoRawAsThreeLabels) {
    test::FakePrinters printers{{test::PrinterNamed("Epson LQ-590")}, "Epson LQ-590"};
    auto owned = std::make_unique<test::FakeRawSpooler>();
    // A plain pointer, because the next line gives the ownership to printers while the bytes are
    // read at the end of the test.
    test::FakeRawSpooler *spooler = owned.get();
    std::unique_ptr<TRawPrintSpooler> previous = printers.InstallRawPrintSpooler(std::move(owned));
    job.WriteJob("type=22|qty=3|d1=12|len=48|grade=325\n");
    EXPECT_EQ(PrintSortedFamilyReport(job.printout, SortedReportKind, true, NoEventPump()), 10);
    TUnwatchedRendering unwatched;
    // Reads the work file that the sorted body has just left, so the report has to be printed
    // first.
    SendWorkFileLabelsRaw(printers, job.WorkFileName(), "", 1, unwatched);
    // Taking ours back keeps it alive for the checks.
    const std::unique_ptr<TRawPrintSpooler> ours = printers.InstallRawPrintSpooler(std::move(previous));
    const std::string expected = test::ReadAllBytes(std::filesystem::path(TWK_TEST_DATA_DIR) / "reports" /
                                                    "sorted-labels-raw" / "expected.raw");
    EXPECT_EQ(spooler->Bytes, expected);
    std::size_t labels = 0;
    // Counts the labels by their weight text, moving on one character after a match so that the
    // same one isn't found again. One job line with a quantity of 3 gives three labels, each with
    // the same 0.76 lb.
    for (std::size_t at = 0; (at = spooler->Bytes.find("WEIGHT:      0.76 LBS.", at)) != std::string::npos; ++at)
        ++labels;
    EXPECT_EQ(labels, 3u);
}

} // namespace
} // namespace twk
