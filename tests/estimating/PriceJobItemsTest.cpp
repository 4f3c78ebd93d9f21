#include "estimating/PriceJobItems.h"
#include "estimating/PricingRun.h"

#include "common/DamagedItemFiles.h"
#include "common/TempDir.h"
#include "core/Files.h"
#include "core/Folders.h"
#include "core/Jobs.h"
#include "platform/Prompt.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <thread>

#include <sys/stat.h>

namespace twk {
namespace {

using test::ReadAllBytes;
using test::WriteAllBytes;

constexpr int kFolder = 3, kJob = 12, kMaster = 40;

TMaterialItem Item(int type, int32_t desc1, int32_t desc2, int32_t length, int32_t whole = 0, int32_t cents = 0) {
    TMaterialItem item;
    item.MaterialType = type;
    item.Quantity = 1;
    item.Desc1 = desc1;
    item.Desc2 = desc2;
    item.ItemLength = length;
    item.GradePrefix = 'A';
    item.Grade = 36;
    item.WholePrice = whole;
    item.DecimalPrice = cents;
    return item;
}

master_price_list_record Record(const TMaterialItem &item, char status = '0') {
    master_price_list_record r = PriceRecordOfItem(item);
    r.status = status;
    return r;
}

constexpr int32_t Ft(int feet) { return feet * 12 * 16; }
constexpr int32_t In(int inches) { return inches * 16; }

// ---- Matching ----

// Plates, checkered plates and grating alike.
TEST(FindMasterPriceListMatch, PlateTakesTheSmallestRecordThatCoversIt) {
    for (const int t : {mtPlate, mtCheckeredPlate, mtBarGrating}) {
        SCOPED_TRACE(t);
        const TMaterialItem plate = Item(t, 8, In(48), In(96));
        const std::vector<master_price_list_record> bigFirst = {Record(Item(t, 8, In(60), In(120))),
                                                                Record(Item(t, 8, In(48), In(96)))};
        EXPECT_EQ(FindMasterPriceListMatch(bigFirst, plate, 0, true, false), 1);
        const std::vector<master_price_list_record> longFirst = {Record(Item(t, 8, In(48), In(120))),
                                                                 Record(Item(t, 8, In(60), In(96)))};
        EXPECT_EQ(FindMasterPriceListMatch(longFirst, plate, 0, true, false), 0);
        // Manual mode ignores width and length; an added record must be equal.
        EXPECT_EQ(FindMasterPriceListMatch(longFirst, plate, 0, false, false), 1);
        const std::vector<master_price_list_record> added = {Record(Item(t, 8, In(60), In(120)), '3')};
        EXPECT_EQ(FindMasterPriceListMatch(added, plate, 0, true, false), -1);
        // An added record of the item's width but another length is no match either.
        EXPECT_EQ(FindMasterPriceListMatch({Record(Item(t, 8, In(48), In(120)), '3')}, plate, 0, true, false),
                  -1);
        // Nor one of its length but another width; one of its own size is.
        EXPECT_EQ(FindMasterPriceListMatch({Record(Item(t, 8, In(60), In(96)), '3')}, plate, 0, true, false),
                  -1);
        EXPECT_EQ(FindMasterPriceListMatch({Record(Item(t, 8, In(48), In(96)), '3')}, plate, 0, true, false), 0);
        // Of equal records the last.
        EXPECT_EQ(FindMasterPriceListMatch(
                      {Record(Item(t, 8, In(48), In(96), 5)), Record(Item(t, 8, In(48), In(96), 6))}, plate,
                      0, true, false),
                  1);
    }
    // The lineal types beside them match their second size exactly, in manual mode too.
    for (const int t : {mtMC, mtBar}) {
        const std::vector<master_price_list_record> longFirst = {Record(Item(t, 8, In(48), In(120))),
                                                                 Record(Item(t, 8, In(60), In(96)))};
        EXPECT_EQ(FindMasterPriceListMatch(longFirst, Item(t, 8, In(48), In(96)), 0, false, false), 0) << t;
    }
}

TEST(FindMasterPriceListMatch, LinealItemsAndTheirFields) {
    const TMaterialItem w20 = Item(1, 8, 10, Ft(20));
    const std::vector<master_price_list_record> list = {Record(Item(1, 8, 10, Ft(40))),
                                                        Record(Item(1, 8, 10, Ft(30)))};
    EXPECT_EQ(FindMasterPriceListMatch(list, w20, 0, true, false), 1);
    EXPECT_EQ(FindMasterPriceListMatch({Record(Item(1, 8, 10, Ft(30), 5)), Record(Item(1, 8, 10, Ft(30), 6))}, w20, 0,
                                       true, false),
              1); // of equal records the last
    EXPECT_EQ(FindMasterPriceListMatch({Record(Item(1, 8, 10, Ft(16)))}, w20, 0, true, false), -1);
    // Manual mode: another length of the same section and grade.
    EXPECT_EQ(FindMasterPriceListMatch({Record(Item(1, 8, 10, Ft(16)))}, w20, 0, false, false), 0);

    TMaterialItem suffix = w20;
    suffix.GradeSuffix = "-50";
    EXPECT_EQ(FindMasterPriceListMatch(list, suffix, 0, true, false), -1);
    EXPECT_EQ(FindMasterPriceListMatch(list, suffix, 0, false, false), -1);
    TMaterialItem cambered = w20;
    cambered.Camber = 2;
    EXPECT_EQ(FindMasterPriceListMatch(list, cambered, 0, false, false), -1);
    // Each other field of the section and grade on its own.
    for (const auto &change : std::vector<std::function<void(TMaterialItem &)>>{
             [](TMaterialItem &i) { i.Desc1 = 9; }, [](TMaterialItem &i) { i.Desc3 = 1; },
             [](TMaterialItem &i) { i.GradePrefix = 'B'; }, [](TMaterialItem &i) { i.Grade = 50; }}) {
        TMaterialItem other = w20;
        change(other);
        EXPECT_EQ(FindMasterPriceListMatch(list, other, 0, false, false), -1);
    }

    // A metric job's 6096 mm is 20 ft.
    TMaterialItem metric = Item(1, 8, 10, 6096);
    EXPECT_EQ(FindMasterPriceListMatch({Record(Item(1, 8, 10, Ft(20)), '3')}, metric, 0, true, true), 0);

    // Bolts: the length must be equal in both modes.
    const TMaterialItem bolt = Item(22, 12, 0, In(2));
    EXPECT_EQ(FindMasterPriceListMatch({Record(Item(22, 12, 0, In(3)))}, bolt, 0, false, false), -1);
    EXPECT_EQ(FindMasterPriceListMatch({Record(Item(22, 12, 0, In(2)))}, bolt, 0, false, false), 0);
    // A metric job keeps bolt lengths in sixteenths too: 32 is 2 in, not 32 mm.
    EXPECT_EQ(FindMasterPriceListMatch({Record(Item(22, 12, 0, In(2)))}, bolt, 0, false, true), 0);
}

TEST(FindMasterPriceListMatch, MiscItemsCompareRemarksIgnoringLetterCase) {
    TMaterialItem misc = Item(23, 0, 0, In(10));
    misc.Remarks = "Anchor Plate            001250";
    TMaterialItem record = misc;
    record.Remarks = "ANCHOR PLATE            001250";
    EXPECT_EQ(FindMasterPriceListMatch({Record(record)}, misc, 0, true, false), 0);
    record.Remarks = "ANCHOR PLATE            001251"; // another weight
    EXPECT_EQ(FindMasterPriceListMatch({Record(record)}, misc, 0, true, false), -1);
    record.Remarks = "ANCHOR PLATE            001250";
    record.ItemLength = In(11);
    EXPECT_EQ(FindMasterPriceListMatch({Record(record)}, misc, 0, false, false), -1);
    // A metric job's misc length is in mm: 254 mm is the record's 10 in.
    record.ItemLength = In(10);
    misc.ItemLength = 254;
    EXPECT_EQ(FindMasterPriceListMatch({Record(record)}, misc, 0, false, true), 0);

    // Only the letters A to Z fold: the signs beside them in the code table stay apart.
    const struct {
        const char *item, *record;
        bool match;
    } texts[] = {{"Azimuth Zone", "aZIMUTH zONE", true},
                 {"Bracket [2", "Bracket {2", false},
                 {"Clip @ end", "Clip ` end", false},
                 {"Clip", "Clip end", false}};
    misc.ItemLength = record.ItemLength = In(10);
    for (const auto &t : texts) {
        misc.Remarks = (t.item + std::string(24, ' ')).substr(0, 24) + "001250";
        record.Remarks = (t.record + std::string(24, ' ')).substr(0, 24) + "001250";
        EXPECT_EQ(FindMasterPriceListMatch({Record(record)}, misc, 0, true, false), t.match ? 0 : -1)
            << t.item;
    }
}

// ---- Typed prices ----

TEST(PriceText, DollarsAndTwoDigitsOfCents) {
    EXPECT_EQ(PriceText(12, 5), "$12.05");
    EXPECT_EQ(PriceText(12, 10), "$12.10");
    EXPECT_EQ(PriceText(0, 99), "$0.99");
}

// The prompt's line: type code, size, length and grade; a misc item's own text wherever the
// line puts it.
TEST(PricingItemDescription, FieldsOfTheItemLine) {
    TPriceUnitArray units{};
    TMaterialItem misc = Item(23, 0, 0, 0);
    misc.Remarks = "Anchor Plate            001250";
    for (const bool miscInDescription : {false, true}) {
        EXPECT_EQ(PricingItemDescription(Item(10, 8, 384, Ft(10)), false, false, miscInDescription, units),
                  "PL 1/2 x 24 X 10'- 0  A36");
        EXPECT_EQ(PricingItemDescription(misc, false, false, miscInDescription, units), "Anchor Plate  A36")
            << miscInDescription;
    }
}

// The waiting text stands eight lines down the prompt's box.
TEST(PricingWaitText, EightLineBreaksThenTheType) {
    EXPECT_EQ(PricingWaitText(mtW), std::string("\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n") +
                                        "Please wait while material prices are applied to W Shapes...");
}

TEST(ParsePrice, ErrorsAndZero) {
    struct Case {
        const char *text;
        const char *error;
    };
    for (const Case c : {Case{"abc", "Error: Invalid price."},
                         Case{"1.234", "Error: Price contains more than 2 digits after decimal point."},
                         Case{"10000", "Error: Whole-number portion of price exceeds maximum allowable value."}}) {
        ScopedScriptedPrompt prompt;
        int32_t whole = 7;
        uint8_t cents = 7;
        EXPECT_FALSE(ParsePrice(c.text, whole, cents, CurrentPrompt())) << c.text;
        EXPECT_EQ(prompt->Texts(PromptKind::Error), std::vector<std::string>{c.error});
        EXPECT_EQ(whole, 0);
    }
    // Only a price of nothing at all asks first: whole dollars or cents alone do not.
    const struct {
        const char *text;
        int32_t whole;
        int cents;
    } accepted[] = {{" $12.5 ", 12, 50}, {"7", 7, 0}, {"$0.05", 0, 5}, {"9999.99", 9999, 99}};
    for (const auto &c : accepted) {
        ScopedScriptedPrompt prompt;
        int32_t whole = 0;
        uint8_t cents = 0;
        EXPECT_TRUE(ParsePrice(c.text, whole, cents, CurrentPrompt())) << c.text;
        EXPECT_EQ(whole, c.whole) << c.text;
        EXPECT_EQ(cents, c.cents) << c.text;
        EXPECT_TRUE(prompt->AllTexts().empty()) << c.text;
    }
    for (PromptAnswer answer : {PromptAnswer::No, PromptAnswer::Yes}) {
        ScopedScriptedPrompt prompt;
        prompt->answers = {answer};
        int32_t whole = 0;
        uint8_t cents = 0;
        EXPECT_EQ(ParsePrice("$0.00", whole, cents, CurrentPrompt()), answer == PromptAnswer::Yes);
        EXPECT_EQ(prompt->Texts(PromptKind::ConfirmYesNo),
                  std::vector<std::string>{
                      "A price of $0.00 has been entered.  Are you sure you want to use a $0.00 price?"});
    }
}

// ---- The walk ----

// Answers from a script; records every item it was asked about.
class ScriptedPricing : public TPricingPrompter {
public:
    std::deque<TPricingAnswer> answers;
    std::vector<TPricingRequest> asked;
    void ShowWaiting(const std::string &) override {}
    TPricingAnswer AskPrice(const TPricingRequest &request) override {
        asked.push_back(request);
        if (answers.empty())
            return {TPricingAction::Cancel, 0, 0};
        TPricingAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::vector<int> Items() const {
        std::vector<int> out;
        for (const TPricingRequest &r : asked)
            out.push_back(r.MaterialType * 100 + r.ItemNumber);
        return out;
    }
};

TPricingAnswer Accept(int32_t whole, int32_t cents = 0) { return {TPricingAction::Accept, whole, cents}; }
TPricingAnswer GoBack() { return {TPricingAction::GoBack, 0, 0}; }

class PricingWalk : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(DataFolderPath(Root(), kFolder));
        WriteAllBytes(std::filesystem::path(Root()) / "Estimate.Def", std::string(24, '\x05'));
    }
    std::string Root() const { return dir_.str(); }
    std::string File(int job, int type) const { return MaterialTypeFileName(type, Root(), kFolder, job); }
    void WriteJob(int job, char dimension, const std::vector<std::vector<TMaterialItem>> &types) {
        TTypesPresent present{};
        for (int t = 1; t <= MaterialTypeCount; ++t)
            present[t] = false;
        std::string sequence;
        for (const auto &items : types) {
            const int t = items.front().MaterialType;
            present[t] = true;
            WriteItemFile(File(job, t), t, items);
            sequence.append(items.size(), static_cast<char>(t));
        }
        WriteTypesFile(Root(), kFolder, job, dimension, present);
        WriteUnsortFile(Root(), kFolder, job, sequence);
    }
    std::vector<TMaterialItem> Read(int job, int type) const { return ReadItemFile(File(job, type), type, nullptr); }
    TPricingOutcome Run(bool automatic, TPriceConfirmationMode mode, bool update, ScriptedPricing &prompter) {
        TPricingSettings settings;
        settings.PriceConfirmationMode = mode;
        settings.UpdateExistingMasterPriceListPrices = update;
        TPricingOutcome outcome;
        std::optional<TPricingJob> master;
        if (automatic)
            master = TPricingJob{Root(), kFolder, kMaster};
        ScriptedPrompt prompt;
        ApplyPrices(TPricingJob{Root(), kFolder, kJob}, master, settings, prompter, outcome, prompt);
        return outcome;
    }
    // Three W8x10 at 20 ft (one record), a W10x12 without a record, and a channel.
    void WriteShapes() {
        WriteJob(kJob, 'E',
                 {{Item(1, 8, 10, Ft(20)), Item(1, 10, 12, Ft(20)), Item(1, 8, 10, Ft(20)),
                   Item(1, 8, 10, Ft(18))},
                  {Item(2, 6, 8, Ft(10))}});
        WriteJob(kMaster, 'E',
                 {{Item(1, 8, 10, Ft(40), 50), Item(1, 8, 10, Ft(20), 40)}, {Item(2, 6, 8, Ft(20), 30)}});
    }

    test::TempDir dir_;
};

TEST_F(PricingWalk, ConfirmationModesDecideWhatIsAsked) {
    struct Case {
        TPriceConfirmationMode mode;
        std::vector<int> asked;
    };
    for (const Case &c : {Case{TPriceConfirmationMode::Never, {102}},
                          Case{TPriceConfirmationMode::OncePerSession, {101, 102, 201}},
                          Case{TPriceConfirmationMode::Always, {101, 102, 103, 104, 201}}}) {
        WriteShapes();
        ScriptedPricing prompter;
        for (int code : c.asked)
            prompter.answers.push_back(code == 102 ? Accept(61) : code == 201 ? Accept(30) : Accept(40));
        const TPricingOutcome outcome = Run(true, c.mode, false, prompter);
        EXPECT_EQ(prompter.Items(), c.asked);
        EXPECT_FALSE(outcome.Canceled);
        EXPECT_TRUE(outcome.JobWasChanged);
        const auto shapes = Read(kJob, 1);
        EXPECT_EQ(shapes[0].WholePrice, 40);
        EXPECT_EQ(shapes[1].WholePrice, 61);
        EXPECT_EQ(shapes[2].WholePrice, 40);
        EXPECT_EQ(shapes[3].WholePrice, 40); // 18 ft takes the 20 ft record
        EXPECT_EQ(Read(kJob, 2)[0].WholePrice, 30);
    }
}

TEST_F(PricingWalk, GoBackReturnsToTheLastItemTheUserPricedWithinTheType) {
    WriteShapes();
    ScriptedPricing prompter;
    // 101 accepted; 102 goes back to 101, which is asked again (flag set) and repriced; 102
    // again; then the channel.
    prompter.answers = {Accept(40), GoBack(), Accept(45), Accept(61), Accept(30)};
    const TPricingOutcome outcome = Run(true, TPriceConfirmationMode::OncePerSession, false, prompter);
    EXPECT_EQ(prompter.Items(), (std::vector<int>{101, 102, 101, 102, 201}));
    EXPECT_FALSE(prompter.asked[0].CanGoBack);
    EXPECT_TRUE(prompter.asked[1].CanGoBack);
    EXPECT_FALSE(prompter.asked[4].CanGoBack); // never into the previous type
    EXPECT_TRUE(outcome.PriceListWasChanged);
    const auto shapes = Read(kJob, 1);
    EXPECT_EQ(shapes[0].WholePrice, 45);
    EXPECT_EQ(shapes[2].WholePrice, 45);

    // Back from the type's first item: nothing to go back to, the same item is asked again.
    WriteShapes();
    ScriptedPricing first;
    first.answers = {GoBack(), Accept(40), Accept(61), Accept(30)};
    Run(true, TPriceConfirmationMode::OncePerSession, false, first);
    EXPECT_EQ(first.Items(), (std::vector<int>{101, 101, 102, 201}));
    EXPECT_EQ(Read(kJob, 1)[1].WholePrice, 61);
}

TEST_F(PricingWalk, OnlyThePriceBytesOfChangedRecordsAreWritten) {
    for (bool update : {false, true}) {
        WriteShapes();
        WriteJob(kJob, 'E',
                 {{Item(1, 8, 10, Ft(20)), Item(1, 8, 10, Ft(30), 9, 99)}, {Item(24, 0, 0, 0, 77, 7)}});
        const std::string masterBefore = ReadAllBytes(File(kMaster, 1));
        const std::string jobBefore = ReadAllBytes(File(kJob, 1));
        const std::string mainMembersBefore = ReadAllBytes(File(kJob, 24));
        ScriptedPricing prompter;
        prompter.answers = {Accept(300, 5), Accept(50)};
        const TPricingOutcome outcome = Run(true, TPriceConfirmationMode::OncePerSession, update, prompter);
        EXPECT_EQ(prompter.Items(), (std::vector<int>{101, 102}));
        EXPECT_TRUE(outcome.PriceListWasChanged);
        const std::string masterAfter = ReadAllBytes(File(kMaster, 1));
        ASSERT_EQ(masterAfter.size(), masterBefore.size());
        std::vector<std::size_t> differing;
        for (std::size_t k = 0; k < masterAfter.size(); ++k)
            if (masterAfter[k] != masterBefore[k])
                differing.push_back(k);
        if (!update) {
            EXPECT_TRUE(differing.empty());
        } else {
            // Record 2 (20 ft, $40.00) became $300.05: bytes 1, 44 and 5 at its end - 7.
            ASSERT_EQ(differing.size(), 3u);
            const std::size_t at = differing[0];
            EXPECT_EQ(masterAfter.substr(at, 3), std::string("\x01\x2C\x05", 3));
            EXPECT_EQ(at + 7, masterAfter.size()); // the last record's price
            EXPECT_EQ(Read(kMaster, 1)[1].WholePrice, 300);
        }
        const std::string jobAfter = ReadAllBytes(File(kJob, 1));
        ASSERT_EQ(jobAfter.size(), jobBefore.size());
        int jobDiffs = 0;
        for (std::size_t k = 0; k < jobAfter.size(); ++k)
            jobDiffs += jobAfter[k] != jobBefore[k];
        EXPECT_EQ(jobDiffs, 5); // item 1: $0.00 to $300.05 (3 bytes); item 2: $9.99 to $50.00 (2)
        EXPECT_EQ(ReadAllBytes(File(kJob, 24)), mainMembersBefore);
    }
}

// Replacing a file whose prices all stay would only move its date and its identity.
TEST_F(PricingWalk, AFileWhosePricesAllStayIsNotReplaced) {
    const std::string file = File(kJob, 1);
    const std::vector<TMaterialItem> items = {Item(1, 8, 10, Ft(20), 40), Item(1, 8, 10, Ft(30), 9, 99)};
    WriteItemFile(file, 1, items);
    const auto identity = [&file] {
        struct stat st {};
        EXPECT_EQ(::stat(file.c_str(), &st), 0);
        return st.st_ino;
    };
    const ino_t before = identity();
    RewriteItemFilePrices(file, 1, {std::pair{40, 0}, std::pair{9, 99}});
    EXPECT_EQ(identity(), before);
    RewriteItemFilePrices(file, 1, {std::pair{40, 0}, std::pair{9, 98}});
    EXPECT_NE(identity(), before);
    EXPECT_EQ(Read(kJob, 1)[1].DecimalPrice, 98);
}

// No item file of a job reaches 64 MiB: a longer one is refused before it is read whole.
TEST_F(PricingWalk, AnItemFileBeyondItsFormatIsRefused) {
    const std::string file = File(kJob, 1);
    const std::vector<TMaterialItem> items = {Item(1, 8, 10, Ft(20), 40)};
    WriteItemFile(file, 1, items);
    std::filesystem::resize_file(file, (std::uintmax_t{1} << 26) + 1); // sparse: nothing is written
    try {
        RewriteItemFilePrices(file, 1, {std::pair{41, 0}});
        ADD_FAILURE() << "the file was rewritten";
    } catch (const TwkError &error) {
        EXPECT_NE(
            error.message().find("The file is 67108865 bytes long; its format allows at most 67108864."),
            std::string::npos)
            << error.message();
    }
    EXPECT_EQ(std::filesystem::file_size(file), 67108865u);
}

TEST_F(PricingWalk, CancelInTheSecondTypeKeepsTheFirstPriced) {
    WriteShapes();
    ScriptedPricing prompter;
    prompter.answers = {Accept(40), Accept(61)}; // then the channel is cancelled
    const TPricingOutcome outcome = Run(true, TPriceConfirmationMode::OncePerSession, false, prompter);
    EXPECT_TRUE(outcome.Canceled);
    EXPECT_TRUE(outcome.JobWasChanged);
    const auto shapes = Read(kJob, 1);
    for (int k : {0, 2, 3})
        EXPECT_EQ(shapes[static_cast<std::size_t>(k)].WholePrice, 40);
    EXPECT_EQ(shapes[1].WholePrice, 61);
    EXPECT_EQ(Read(kJob, 2)[0].WholePrice, 0);
}

TEST_F(PricingWalk, ManualPricesAreReusedWithinTheType) {
    WriteJob(kJob, 'E',
             {{Item(1, 8, 10, Ft(20)), Item(1, 8, 10, Ft(12)), Item(1, 10, 12, Ft(12)), Item(1, 10, 12, Ft(12))},
              {Item(22, 12, 0, In(2)), Item(22, 12, 0, In(3))}});
    ScriptedPricing prompter;
    // The W10x12 takes $0.00 (answered Yes by the dialog) and is asked again.
    prompter.answers = {Accept(40), Accept(0), Accept(0), Accept(1), Accept(2)};
    const TPricingOutcome outcome = Run(false, TPriceConfirmationMode::OncePerSession, false, prompter);
    EXPECT_EQ(prompter.Items(), (std::vector<int>{101, 103, 104, 2201, 2202}));
    EXPECT_FALSE(outcome.PriceListWasChanged);
    EXPECT_NE(prompter.asked[0].Instructions.find(
                  "NOTE: No price has been specified for this item during this pricing session."),
              std::string::npos);
    // A beam's price holds whatever its length; a bolt's only for its length.
    EXPECT_NE(prompter.asked[0].Instructions.find("items of this same description and grade (regardless of length)."),
              std::string::npos);
    EXPECT_NE(prompter.asked[3].Instructions.find("items of this same description, length and grade."),
              std::string::npos);
    const auto shapes = Read(kJob, 1);
    EXPECT_EQ(shapes[1].WholePrice, 40);
}

// A new price also goes to every record after the one shown that covers the item, not to
// those before it.
TEST_F(PricingWalk, ANewPriceGoesToTheLaterRecordsThatCoverTheItem) {
    WriteJob(kJob, 'E', {{Item(1, 8, 10, Ft(20))}});
    WriteJob(kMaster, 'E',
             {{Item(1, 8, 10, Ft(40), 60), Item(1, 8, 10, Ft(20), 40), Item(1, 8, 10, Ft(30), 50),
               Item(1, 8, 10, Ft(16), 30)}});
    ScriptedPricing prompter;
    prompter.answers = {Accept(45)};
    const TPricingOutcome outcome = Run(true, TPriceConfirmationMode::Always, true, prompter);
    EXPECT_TRUE(outcome.PriceListWasChanged);
    const auto master = Read(kMaster, 1);
    ASSERT_EQ(master.size(), 4u);
    const int32_t expected[] = {60, 45, 45, 30};
    for (std::size_t k = 0; k < 4; ++k)
        EXPECT_EQ(master[k].WholePrice, expected[k]) << k;
    EXPECT_EQ(Read(kJob, 1)[0].WholePrice, 45);
}

// Asked again about an item priced in the session, the user is told of that price, unless
// it was set back to nothing; dollars alone and cents alone both count.
TEST_F(PricingWalk, ManualRepricingNamesThePriceOfTheSession) {
    const TMaterialItem w = Item(1, 8, 10, Ft(20));
    WriteJob(kJob, 'E', {{w, w, w, w}});
    ScriptedPricing prompter;
    prompter.answers = {Accept(40), Accept(0), Accept(0, 50), Accept(1)};
    Run(false, TPriceConfirmationMode::Always, false, prompter);
    ASSERT_EQ(prompter.asked.size(), 4u);
    const std::string priced = "NOTE: You have already priced this item during this session.";
    const std::string none = "NOTE: No price has been specified for this item during this pricing session.";
    for (const auto &[asked, note] :
         {std::pair{0, none}, std::pair{1, priced}, std::pair{2, none}, std::pair{3, priced}})
        EXPECT_NE(prompter.asked[static_cast<std::size_t>(asked)].Instructions.find(note), std::string::npos)
            << asked;
    const auto items = Read(kJob, 1);
    EXPECT_EQ(items[2].DecimalPrice, 50);
    EXPECT_EQ(items[3].WholePrice, 1);
}

// An inches-only job's item is described with its length in inches: 20' is 240". The master
// list's record is described by the list's own setting, not the job's.
TEST_F(PricingWalk, AnInchesOnlyJobShowsLengthsInInches) {
    WriteJob(kJob, 'I', {{Item(1, 8, 10, Ft(20))}});
    ScriptedPricing prompter;
    prompter.answers = {Accept(40)};
    Run(false, TPriceConfirmationMode::OncePerSession, false, prompter);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_NE(prompter.asked[0].Instructions.find(" X 240\"  A36"), std::string::npos)
        << prompter.asked[0].Instructions;

    const std::string feet = " X 20'- 0  A36", inches = " X 240\"  A36";
    for (const auto &[jobDimension, masterDimension] : {std::pair{'I', 'E'}, std::pair{'E', 'I'}}) {
        WriteJob(kJob, jobDimension, {{Item(1, 8, 10, Ft(20))}});
        WriteJob(kMaster, masterDimension, {{Item(1, 8, 10, Ft(20), 40)}});
        ScriptedPricing automatic;
        automatic.answers = {Accept(40)};
        Run(true, TPriceConfirmationMode::OncePerSession, false, automatic);
        ASSERT_EQ(automatic.asked.size(), 1u);
        const std::string &text = automatic.asked[0].Instructions;
        const std::size_t master = text.find("Corresponding Master Price List Item:");
        ASSERT_NE(master, std::string::npos) << text;
        const std::string jobPart = text.substr(0, master), masterPart = text.substr(master);
        EXPECT_NE(jobPart.find(jobDimension == 'I' ? inches : feet), std::string::npos) << text;
        EXPECT_NE(masterPart.find(masterDimension == 'I' ? inches : feet), std::string::npos) << text;
    }
}

TEST_F(PricingWalk, MetricRecordsAddedInTheSessionMatchLaterEqualItems) {
    TMaterialItem misc = Item(23, 0, 0, 500);
    misc.Remarks = "Anchor Plate            001250";
    misc.Camber = puEach;
    WriteJob(kJob, 'M', {{misc, misc}});
    ScriptedPricing prompter;
    prompter.answers = {Accept(12)};
    Run(false, TPriceConfirmationMode::OncePerSession, false, prompter);
    EXPECT_EQ(prompter.Items(), (std::vector<int>{2301}));
    EXPECT_EQ(Read(kJob, 23)[1].WholePrice, 12);

    // A misc item is priced in its own unit, whatever the type's.
    misc.Camber = puCWT;
    WriteJob(kJob, 'M', {{misc}});
    ScriptedPricing own;
    own.answers = {Accept(12)};
    Run(false, TPriceConfirmationMode::OncePerSession, false, own);
    ASSERT_EQ(own.asked.size(), 1u);
    EXPECT_EQ(own.asked[0].Unit, puCWT);
}

// A price given in the session joins the list only while the list has room: at 10,000
// records the next equal item is asked again.
TEST_F(PricingWalk, SessionRecordsStopAtTheListsLimit) {
    for (const auto &[records, asked] :
         {std::pair<std::size_t, std::vector<int>>{9999, {101}}, {10000, {101, 102}}}) {
        WriteJob(kJob, 'E', {{Item(1, 10, 12, Ft(20)), Item(1, 10, 12, Ft(20))}});
        WriteJob(kMaster, 'E', {std::vector<TMaterialItem>(records, Item(1, 8, 10, Ft(40), 50))});
        ScriptedPricing prompter;
        prompter.answers = {Accept(45), Accept(45)};
        Run(true, TPriceConfirmationMode::OncePerSession, false, prompter);
        EXPECT_EQ(prompter.Items(), asked) << records;
        EXPECT_EQ(Read(kJob, 1)[1].WholePrice, 45) << records;
    }
}

TEST_F(PricingWalk, NoMasterRecordPromptAndEmptyType) {
    WriteJob(kJob, 'E', {{Item(1, 8, 10, Ft(20))}});
    WriteAllBytes(File(kJob, 2), std::string("\0\0", 2)); // listed with 0 records
    TTypesPresent present{};
    for (int t = 1; t <= MaterialTypeCount; ++t)
        present[t] = t <= 2;
    WriteTypesFile(Root(), kFolder, kJob, 'E', present);
    WriteJob(kMaster, 'E', {{Item(1, 8, 10, Ft(16), 50)}});
    ScriptedPricing prompter;
    prompter.answers = {Accept(40)};
    const TPricingOutcome outcome = Run(true, TPriceConfirmationMode::OncePerSession, true, prompter);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_NE(prompter.asked[0].Instructions.find(
                  "NOTE: The Master Price List does not contain a price for this item."),
              std::string::npos);
    EXPECT_FALSE(outcome.PriceListWasChanged);
    EXPECT_EQ(Read(kMaster, 1)[0].WholePrice, 50); // added records never go to the list
}

// Adjacent records that cover the item all take the new price, the one right after each
// match included.
TEST_F(PricingWalk, ANewPriceGoesToEachOfAdjacentRecordsThatCoverTheItem) {
    WriteJob(kJob, 'E', {{Item(1, 8, 10, Ft(20))}});
    WriteJob(kMaster, 'E',
             {{Item(1, 8, 10, Ft(20), 40), Item(1, 8, 10, Ft(25), 41), Item(1, 8, 10, Ft(30), 42),
               Item(1, 8, 10, Ft(35), 43)}});
    ScriptedPricing prompter;
    prompter.answers = {Accept(45)};
    Run(true, TPriceConfirmationMode::Always, true, prompter);
    const auto master = Read(kMaster, 1);
    ASSERT_EQ(master.size(), 4u);
    const int32_t expected[] = {45, 45, 45, 45};
    for (std::size_t k = 0; k < 4; ++k)
        EXPECT_EQ(master[k].WholePrice, expected[k]) << k;
}

// ---- A damaged item file of the priced job ----

using Damage = test::ItemFileDamage;

class DamagedPricingWalk : public PricingWalk {
protected:
    // W8x10 at 20 ft (a record of $40.00), W10x12 at 20 ft (none: asked), W8x10 at 18 ft, and
    // a channel ($30.00); the W file damaged. Answers the W file's bytes after the damage.
    std::string WriteDamagedJob(Damage damage) {
        WriteJob(kJob, 'E',
                 {{Item(1, 8, 10, Ft(20)), Item(1, 10, 12, Ft(20)), Item(1, 8, 10, Ft(18))},
                  {Item(2, 6, 8, Ft(10))}});
        WriteJob(kMaster, 'E', {{Item(1, 8, 10, Ft(20), 40)}, {Item(2, 6, 8, Ft(20), 30)}});
        const std::string file = File(kJob, 1);
        const std::size_t record = EncodeUnsortedItemRecord(1, Item(1, 8, 10, Ft(20))).size();
        return test::DamageItemFileOnDisk(file, damage, 2 + 2 * record + 9); // inside the third record
    }

    // The prices of the W file's first records, each of the one W record size.
    std::vector<int32_t> PricesBefore(std::size_t records) const {
        const std::string bytes = ReadAllBytes(File(kJob, 1));
        std::vector<int32_t> prices;
        std::size_t at = 2;
        for (std::size_t k = 0; k < records; ++k) {
            TMaterialItem item;
            const std::size_t size = EncodeUnsortedItemRecord(1, Item(1, 8, 10, Ft(20))).size();
            EXPECT_TRUE(DecodeItemRecord(bytes.substr(at, size), 1, item));
            prices.push_back(item.WholePrice);
            at += size;
        }
        return prices;
    }

    TPricingOutcome RunWithoutConfirming(ScriptedPricing &prompter, ScriptedPrompt &prompt) {
        TPricingSettings settings;
        settings.PriceConfirmationMode = TPriceConfirmationMode::Never;
        TPricingOutcome outcome;
        ApplyPrices(TPricingJob{Root(), kFolder, kJob}, TPricingJob{Root(), kFolder, kMaster}, settings, prompter,
                    outcome, prompt);
        return outcome;
    }
};

const char kPricingReadError[] =
    "An error occurred while reading an item from an unsorted material file.\r\n\r\n"
    "The affected item is of this material type: W Shapes\r\n\r\n"
    "Later, look for a special item remark of \"*** DATA READ ERROR! ***\", and delete that item.\r\n\r\n"
    "The item file ";
const char kPricingDamagedFrom[] =
    " is damaged from that item on.  It is left as it is, and a copy of it is kept before anything writes "
    "over it; the job's other lines have been opened.";

// Each damage read twice: the same message both times, the readable records priced (and
// only their price bytes written, after a copy of the damaged file is kept), nothing written
// over a file that cannot be read, and the other type priced.
TEST_F(DamagedPricingWalk, ADamagedItemFileIsPricedUpToItsFirstUnreadableRecord) {
    struct Case {
        Damage damage;
        std::string message;
        std::vector<int> asked;
        std::size_t pricedRecords;
    };
    const std::string file = File(kJob, 1);
    const Case cases[] = {
        {Damage::Missing,
         "The job's W Shapes cannot be shown: their item file " + file +
             " is missing.  The job's other lines have been opened; its 3 lines of W Shapes are left out.",
         {}, 0},
        {Damage::CutShort, kPricingReadError + file + kPricingDamagedFrom, {102}, 2},
        {Damage::ZeroFilled, kPricingReadError + file + kPricingDamagedFrom, {}, 0},
        {Damage::Unreadable,
         "The job's W Shapes cannot be shown: their item file " + file +
             " cannot be opened.  Is a directory.  The job's other lines have been opened; its 3 lines of W "
             "Shapes are left out.  Nothing is written over that file while it cannot be read.",
         {}, 0},
    };
    for (const Case &c : cases) {
        std::filesystem::remove(file + ".Damaged");
        const std::string before = WriteDamagedJob(c.damage);
        for (int read = 1; read <= 2; ++read) {
            const std::string why =
                "damage " + std::to_string(static_cast<int>(c.damage)) + ", read " + std::to_string(read);
            ScriptedPricing prompter;
            prompter.answers = {Accept(61)};
            ScriptedPrompt prompt;
            const TPricingOutcome outcome = RunWithoutConfirming(prompter, prompt);
            EXPECT_FALSE(outcome.Canceled) << why;
            EXPECT_EQ(prompt.AllTexts(), std::vector<std::string>{c.message}) << why;
            EXPECT_EQ(prompter.Items(), c.asked) << why;
            EXPECT_EQ(Read(kJob, 2)[0].WholePrice, 30) << why;
            switch (c.damage) {
            case Damage::Missing:
                EXPECT_FALSE(std::filesystem::exists(file)) << why;
                break;
            case Damage::Unreadable:
                EXPECT_TRUE(std::filesystem::is_directory(file)) << why;
                break;
            case Damage::ZeroFilled:
                EXPECT_EQ(ReadAllBytes(file), before) << why;
                break;
            case Damage::CutShort: {
                EXPECT_EQ(PricesBefore(2), (std::vector<int32_t>{40, 61})) << why;
                const std::string after = ReadAllBytes(file);
                ASSERT_EQ(after.size(), before.size()) << why;
                EXPECT_EQ(after.substr(after.size() - 9), before.substr(before.size() - 9)) << why;
                // The copy is kept by the first run, which wrote; the second changes nothing.
                EXPECT_EQ(ReadAllBytes(file + ".Damaged"), before) << why;
                break;
            }
            }
            EXPECT_EQ(std::filesystem::exists(file + ".Damaged"), c.damage == Damage::CutShort) << why;
            EXPECT_FALSE(std::filesystem::exists(file + ".Damaged2")) << why;
        }
    }
}

// The walk on its worker: the item it waits on is handed over and the answer taken back;
// a cancel answers the item waiting and ends the walk with what was priced so far.
TEST_F(PricingWalk, ARunAwayFromTheWindowWaitsForTheAnswer) {
    for (const bool cancel : {false, true}) {
        WriteShapes();
        TPricingSettings settings;
        settings.PriceConfirmationMode = TPriceConfirmationMode::Never;
        ScriptedPrompt prompt;
        TPricingRun run(TPricingJob{Root(), kFolder, kJob}, TPricingJob{Root(), kFolder, kMaster}, settings,
                        prompt);
        run.Start();
        std::optional<TPricingRequest> item;
        while (!item && run.Running()) {
            item = run.Take().Item;
            std::this_thread::yield();
        }
        ASSERT_TRUE(item) << cancel;
        EXPECT_EQ(item->MaterialType * 100 + item->ItemNumber, 102);
        EXPECT_FALSE(run.Take().Item); // handed over once
        if (cancel)
            run.Cancel();
        else
            run.Answer(Accept(61));
        while (run.Running())
            std::this_thread::yield();
        run.Finish();
        EXPECT_EQ(run.Outcome().Canceled, cancel);
        EXPECT_EQ(Read(kJob, 1)[0].WholePrice, 40);
        EXPECT_EQ(Read(kJob, 1)[1].WholePrice, cancel ? 0 : 61);
        EXPECT_EQ(Read(kJob, 2)[0].WholePrice, cancel ? 0 : 30);
    }
}

// A run dropped while its item waits is cancelled, not waited on for ever.
TEST_F(PricingWalk, ARunDroppedWhileAnItemWaitsEnds) {
    WriteShapes();
    TPricingSettings settings;
    settings.PriceConfirmationMode = TPriceConfirmationMode::Always;
    ScriptedPrompt prompt;
    auto run =
        std::make_unique<TPricingRun>(TPricingJob{Root(), kFolder, kJob}, std::nullopt, settings, prompt);
    run->Start();
    while (run->Running() && !run->Take().Item)
        std::this_thread::yield();
    run.reset();
    EXPECT_EQ(Read(kJob, 1)[0].WholePrice, 0);
}

// The walk's boxes are asked on the thread that looks in; a run dropped before it looks in
// ends without them.
TEST_F(PricingWalk, TheWalksBoxesWaitForTheWindow) {
    WriteShapes();
    std::filesystem::remove(std::filesystem::path(Root()) / "Estimate.Def");
    for (const bool dropped : {false, true}) {
        ScriptedPrompt prompt;
        auto run = std::make_unique<TPricingRun>(TPricingJob{Root(), kFolder, kJob}, std::nullopt,
                                                 TPricingSettings{}, prompt);
        run->Start();
        if (dropped) {
            run.reset();
            EXPECT_TRUE(prompt.records.empty());
            continue;
        }
        while (!run->AnswerWaiting())
            std::this_thread::yield();
        ASSERT_EQ(prompt.Texts(PromptKind::Error).size(), 1u);
        EXPECT_EQ(prompt.Texts(PromptKind::Error)[0].rfind(
                      "Some problem occurred in opening the stream to read the following file: ", 0),
                  0u);
        run->Cancel();
        while (run->Running())
            run->AnswerWaiting();
        run->Finish();
    }
}

} // namespace
} // namespace twk
