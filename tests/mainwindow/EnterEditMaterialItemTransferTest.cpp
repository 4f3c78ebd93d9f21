// Typed texts of the entry form -> stored item fields or the error code of the first failed
// check, per material type family; and the further checks of OK.
#include "core/ItemMessages.h"
#include "materials/EnterEditMaterialItemTransfer.h"
#include "materials/SizeLookup.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace twk {
namespace {

using C = TEntryControl;

// A single choice in place of two flags, so a test cannot ask for inches and metric at once.
enum class JobUnits { FeetInches, Inches, Metric };

// Feet and inches is the state where neither flag is set. Grades are given for types 1 to 23 and
// price units for 1 to 24.
TEntryJobSettings JobSettings(JobUnits kind) {
    TEntryJobSettings job;
    job.InchesJob = kind == JobUnits::Inches;
    job.MetricJob = kind == JobUnits::Metric;
    job.DefaultSequence = ToSequenceType("S1");
    for (int t = 1; t <= 23; ++t) {
        job.DefaultGradePrefix[t] = 'A';
        job.DefaultGrade[t] = 36;
    }
    for (int t = 1; t <= 24; ++t)
        job.PriceUnit[t] = puCWT;
    return job;
}

// Texts that pass every check of the type, so that a case changes one field only.
TMaterialItemEntryFields ValidFields(int type, JobUnits kind) {
    // The piece mark and sequence are typed in lower case on purpose: the transfer keeps the mark
    // as b1 but turns the sequence into S2.
    TMaterialItemEntryFields f;
    f.Text(C::PieceMark) = "b1";
    f.Text(C::Quantity) = "2";
    // In a metric job the plain number is taken as millimetres, in an inches job as inches, and
    // otherwise the text is 10'-0, stored as 1920 sixteenths. Bolts are kept out of the metric
    // branch, and their own case below replaces the text anyway.
    f.Text(C::Length) = kind == JobUnits::Metric && type != mtShopBolt
                            ? "3000"
                            : (kind == JobUnits::Inches ? "120" : "10'-0");
    f.Text(C::Grade) = "A36";
    f.Text(C::Sequence) = "s2";
    // A type without a case gets just the common texts and no sizes. Such a type needs its own
    // case here before it can serve as a valid starting point.
    switch (type) {
    case mtW:
    case mtS:
    case mtC:
    case mtWT:
        // For mtW, 14 with 22 has to remain a size the weight check knows, because the OK tests
        // start from these texts and expect code 0. Weight 26.5 at the same depth is refused
        // there.
        f.Text(C::BeamChannelDepth) = "14";
        f.Text(C::BeamChannelWeight) = "22";
        break;
    case mtPlate:
        f.Text(C::Thickness) = "1/2";
        // Width follows the units of the job while thickness stays in inches, so just the width
        // needs a metric text.
        f.Text(C::Width) = kind == JobUnits::Metric ? "600" : "12";
        break;
    case mtBarGrating:
        f.Text(C::BearingBarDepthHeight) = "1 1/4";
        f.Text(C::BearingBarWidthThickness) = "3/16";
        f.Text(C::GratingWidth) = kind == JobUnits::Metric ? "900" : "36";
        // Drop-down controls are set by selecting an entry and not by writing a text, so the
        // wording must match the list exactly.
        f.MeshTypeList.SelectText("19W4");
        break;
    case mtBar:
        f.Text(C::Width) = kind == JobUnits::Metric ? "100" : "4";
        f.Text(C::Thickness) = "1/2";
        break;
    case mtAngle:
        f.Text(C::Leg1) = "4";
        f.Text(C::Leg2) = "3";
        f.Text(C::Thickness) = "3/8";
        break;
    case mtTube:
    case mtHSS:
        f.Text(C::FaceA) = "6";
        f.Text(C::FaceB) = "4";
        f.Text(C::Thickness) = "1/4";
        break;
    case mtRoundTube:
        f.Text(C::TubeDiameter) = "2";
        // A wall given as a wire gauge is accepted for this type. The round HSS below refuses
        // gauges for both diameter and wall, so it uses decimal inches.
        f.Text(C::TubeWall) = "16G";
        break;
    case mtRoundHSS:
        f.Text(C::TubeDiameter) = "5.563";
        f.Text(C::TubeWall) = "0.258";
        break;
    case mtPipe:
        f.Text(C::PipeDiameter) = "6";
        f.PipeStrengthList.SelectText("Standard");
        break;
    case mtRod:
        f.Text(C::RodDiameter) = "3/4";
        break;
    case mtRebar:
        f.RebarSizeList.SelectText("#5");
        break;
    case mtShopBolt:
        f.BoltDiameterList.SelectText("3/4\"");
        // The inch mark makes this 2 1/2 inches in every job, also in a feet-inches job, where a
        // bare number would be read as feet.
        f.Text(C::Length) = "2 1/2\"";
        break;
    case mtMiscItem:
        f.Text(C::MiscItemDescription) = "Clip plate";
        f.Text(C::MiscWeight) = "12.05";
        f.PriceUnitList.SelectText("Lb.");
        break;
    case mtMainMember:
        // Capital letter needed: the normal mark scheme refuses b1 for a main member with code 9,
        // so the common text set above would not do.
        f.Text(C::PieceMark) = "B1";
        f.Text(C::MainMemberDescription) = "Beam on line 4";
        f.PriceUnitList.SelectText("Each");
        break;
    default:
        break;
    }
    return f;
}

// Keeps the fields beside the item because the transfer may rewrite the typed texts, as it does
// when it swaps the legs of an angle. The error starts at -1, so a code that is never written does
// not look like success.
struct Transfer {
    TMaterialItem item;
    int32_t error = -1;
    TMaterialItemEntryFields fields;
};

// Starts from valid texts, applies the change of the test and then runs the transfer. With one
// field altered, the resulting code can be put down to that field.
Transfer Enter(int type, JobUnits kind, const std::function<void(TMaterialItemEntryFields &)> &change = {}) {
    Transfer t;
    t.fields = ValidFields(type, kind);
    // Calling an empty std::function throws, so the default argument has to be tested first.
    if (change)
        change(t.fields);
    // The type is an input of the transfer: it decides which controls are read and which checks
    // apply, so it must be set before the call.
    t.item.MaterialType = type;
    TransferGUIDataToMaterialItem(t.fields, JobSettings(kind), t.item, t.error);
    return t;
}

// Captures control and text by value, because the returned function runs after these parameters
// are gone.
std::function<void(TMaterialItemEntryFields &)> Set(C control, std::string text) {
    return [control, text](TMaterialItemEntryFields &f) { f.Text(control) = text; };
}

// One typed text and what it must give: an error code, or (code 0) a stored value.
struct Case {
    const char *name;
    int type;
    JobUnits job;
    // The control that receives the text. All other fields keep their valid texts for the type.
    C control;
    std::string text;
    int32_t error;
    // Reads the value to compare from the item. Error rows leave it empty, and their expected
    // value is then not looked at.
    std::function<int32_t(const TMaterialItem &)> stored;
    int32_t expected;
};

// These small getters keep the rows of the table short. Rows that need a computed value, such as a
// text size or whole times 100 plus decimals, use a lambda instead.
int32_t Quantity(const TMaterialItem &i) {
    return i.Quantity;
}
// Sixteenths of an inch in feet-inches and inches jobs, millimetres in a metric job. A bolt is the
// exception and stays in sixteenths in a metric job as well.
int32_t Length(const TMaterialItem &i) {
    return i.ItemLength;
}
int32_t D1(const TMaterialItem &i) {
    return i.Desc1;
}
int32_t D2(const TMaterialItem &i) {
    return i.Desc2;
}
int32_t D3(const TMaterialItem &i) {
    return i.Desc3;
}
// For miscellaneous items and main members this field holds the price unit code. Their rows
// therefore expect 3 for Lb. and 1 for Each, and the typed control in those rows just keeps the
// entry valid.
int32_t Camber(const TMaterialItem &i) {
    return i.Camber;
}

// The rows come in pairs around each limit, the last accepted value next to the first refused one.
// Quantity has a code per fault: 103 for no number, 204 for negative, 3 for zero, 203 for more
// than 32767 and 205 for a decimal part.
TEST(EntryTransfer, TypedTextsGiveStoredFieldsOrErrorCodes) {
    // The same limit is tested in each unit. 169'-11 15/16 is 2039 15/16 inches, times 16 gives
    // 32639, the largest accepted length; 170'-0 and 2040 inches both fail with 51. A metric
    // length may go up to 29999.
    const JobUnits FI = JobUnits::FeetInches, IN = JobUnits::Inches, MM = JobUnits::Metric;
    // Stored scales differ by field. Camber 15 15/16 becomes 255 sixteenths and 16 is refused.
    // Weight is kept in tenths for W, so 26.5 gives 265 and 26.55 fails, but in hundredths for C,
    // so 13.75 gives 1375. A bar may be 24 inches wide, stored as 384, or 609 mm.
    const std::vector<Case> cases = {
        // quantity
        {"quantity 2", mtW, FI, C::Quantity, "2", 0, Quantity, 2},
        {"quantity 2.5", mtW, FI, C::Quantity, "2.5", 205, {}, 0},
        {"quantity -1", mtW, FI, C::Quantity, "-1", 204, {}, 0},
        {"quantity 0", mtW, FI, C::Quantity, "0", 3, {}, 0},
        {"quantity 32767", mtW, FI, C::Quantity, "32767", 0, Quantity, 32767},
        {"quantity 32768", mtW, FI, C::Quantity, "32768", 203, {}, 0},
        {"quantity abc", mtW, FI, C::Quantity, "abc", 103, {}, 0},
        {"quantity empty", mtW, FI, C::Quantity, "", 103, {}, 0},
        {"quantity 3.0", mtW, FI, C::Quantity, " 3.0 ", 0, Quantity, 3},
        // texts too long
        {"piece mark 19", mtW, FI, C::PieceMark, "1234567890123456789", 0,
         [](auto &i) { return static_cast<int32_t>(i.PieceMark.size()); }, 19},
        {"piece mark 20", mtW, FI, C::PieceMark, "12345678901234567890", 300, {}, 0},
        {"mill mark 8", mtW, FI, C::MillMark, "12345678", 0,
         [](auto &i) { return static_cast<int32_t>(i.MillMark.size()); }, 8},
        {"mill mark 9", mtW, FI, C::MillMark, "123456789", 301, {}, 0},
        {"sequence 5", mtW, FI, C::Sequence, "ABCDE", 302, {}, 0},
        {"sequence 4", mtW, FI, C::Sequence, "ABCD", 0,
         [](auto &i) { return static_cast<int32_t>(i.Sequence.size()); }, 4},
        {"remarks 30", mtW, FI, C::Remarks, std::string(30, 'r'), 0,
         [](auto &i) { return static_cast<int32_t>(i.Remarks.size()); }, 30},
        {"remarks 31", mtW, FI, C::Remarks, std::string(31, 'r'), 303, {}, 0},
        // price and hours
        {"price 12.5", mtW, FI, C::Price, "12.5", 0,
         [](auto &i) { return i.WholePrice * 100 + i.DecimalPrice; }, 1250},
        {"price x", mtW, FI, C::Price, "x", 150, {}, 0},
        {"price 10000", mtW, FI, C::Price, "10000", 151, {}, 0},
        {"price 1.234", mtW, FI, C::Price, "1.234", 152, {}, 0},
        {"shop 100", mtW, FI, C::ShopHours, "100", 161, {}, 0},
        {"shop 1.125", mtW, FI, C::ShopHours, "1.125", 162, {}, 0},
        {"field x", mtW, FI, C::FieldHours, "x", 170, {}, 0},
        {"field 99.75", mtW, FI, C::FieldHours, "99.75", 0,
         [](auto &i) { return i.WholeField * 100 + i.DecimalField; }, 9975},
        {"grade bad", mtW, FI, C::Grade, "12345", 55, {}, 0},
        {"grade blank", mtW, FI, C::Grade, "", 55, {}, 0},
        // lengths
        {"feet-inches 10'-6 1/2", mtW, FI, C::Length, "10'-6 1/2", 0, Length, 2024},
        {"feet-inches 36\" is inches", mtW, FI, C::Length, "36\"", 0, Length, 576},
        {"feet-inches 169'-11 15/16", mtW, FI, C::Length, "169'-11 15/16", 0, Length, 32639},
        {"feet-inches 170'-0", mtW, FI, C::Length, "170'-0", 51, {}, 0},
        {"feet-inches 2.5' decimal feet", mtW, FI, C::Length, "2.5'", 0, Length, 480},
        {"inches 36", mtW, IN, C::Length, "36", 0, Length, 576},
        {"inches 3'-0 is feet-inches", mtW, IN, C::Length, "3'-0", 0, Length, 576},
        {"inches 3-0 1/2 is feet-inches", mtW, IN, C::Length, "3-0 1/2", 0, Length, 584},
        {"inches 12.5 decimal", mtW, IN, C::Length, "12.5", 0, Length, 200},
        {"inches 2039 15/16", mtW, IN, C::Length, "2039 15/16", 0, Length, 32639},
        {"inches 2040", mtW, IN, C::Length, "2040", 51, {}, 0},
        {"metric 29999", mtW, MM, C::Length, "29999", 0, Length, 29999},
        {"metric 30000", mtW, MM, C::Length, "30000", 51, {}, 0},
        {"metric 1200 mm", mtW, MM, C::Length, "1200 mm", 0, Length, 1200},
        {"metric bolt in inches", mtShopBolt, MM, C::Length, "2 1/2\"", 0, Length, 40},
        {"length empty", mtW, FI, C::Length, "", 104, {}, 0},
        {"length zero", mtW, FI, C::Length, "0'-0", 4, {}, 0},
        {"length letters", mtW, FI, C::Length, "ten", 104, {}, 0},
        {"misc length empty", mtMiscItem, FI, C::Length, "", 0, Length, 0},
        {"main member needs no length", mtMainMember, FI, C::Length, "junk", 0, Length, 0},
        // rolled shapes
        {"W weight 26.5", mtW, FI, C::BeamChannelWeight, "26.5", 0, D2, 265},
        {"W weight 26.55", mtW, FI, C::BeamChannelWeight, "26.55", 5, {}, 0},
        {"WT weight 13.5", mtWT, FI, C::BeamChannelWeight, "13.5", 0, D2, 135},
        {"C weight 13.75", mtC, FI, C::BeamChannelWeight, "13.75", 0, D2, 1375},
        {"depth 12.05", mtW, FI, C::BeamChannelDepth, "12.05", 0, D1, 1205},
        {"depth 100", mtW, FI, C::BeamChannelDepth, "100", 5, {}, 0},
        {"depth empty", mtW, FI, C::BeamChannelDepth, "", 5, {}, 0},
        {"camber 15 15/16", mtW, FI, C::Camber, "15 15/16", 0, Camber, 255},
        {"camber 16", mtW, FI, C::Camber, "16", 102, {}, 0},
        {"camber x", mtW, FI, C::Camber, "x", 2, {}, 0},
        {"camber .5", mtW, FI, C::Camber, "0.5", 0, Camber, 8},
        // plates
        {"plate thickness 16 ga.", mtPlate, FI, C::Thickness, "16 ga.", 0, D1, 225},
        {"plate thickness x", mtPlate, FI, C::Thickness, "x", 7, {}, 0},
        {"plate thickness 14", mtPlate, FI, C::Thickness, "14", 107, {}, 0},
        {"plate width 2'-0 is feet-inches", mtPlate, FI, C::Width, "2'-0", 0, D2, 384},
        {"plate width 24 inches in a feet-inches job", mtPlate, FI, C::Width, "24", 0, D2, 384},
        {"plate width 0", mtPlate, FI, C::Width, "0", 401, {}, 0},
        {"plate width x", mtPlate, FI, C::Width, "x", 400, {}, 0},
        {"plate width 625", mtPlate, FI, C::Width, "625", 402, {}, 0},
        {"plate width metric 600", mtPlate, MM, C::Width, "600", 0, D2, 600},
        {"plate width metric 10000", mtPlate, MM, C::Width, "10000", 402, {}, 0},
        {"plate camber 16", mtPlate, FI, C::Camber, "16", 102, {}, 0},
        // grating
        {"grating bearing bars", mtBarGrating, FI, C::BearingBarDepthHeight, "1 1/4", 0, D1, 2003},
        {"grating depth x", mtBarGrating, FI, C::BearingBarDepthHeight, "x", 445, {}, 0},
        {"grating thickness x", mtBarGrating, FI, C::BearingBarWidthThickness, "x", 446, {}, 0},
        {"grating width x", mtBarGrating, FI, C::GratingWidth, "x", 447, {}, 0},
        {"grating width 0", mtBarGrating, FI, C::GratingWidth, "0", 448, {}, 0},
        {"grating width 625", mtBarGrating, FI, C::GratingWidth, "625", 449, {}, 0},
        // bar
        {"bar width 24", mtBar, FI, C::Width, "24", 0, D1, 384},
        {"bar width 24 1/16", mtBar, FI, C::Width, "24 1/16", 11, {}, 0},
        {"bar width 0", mtBar, FI, C::Width, "0", 409, {}, 0},
        {"bar width x", mtBar, FI, C::Width, "x", 400, {}, 0},
        {"bar width metric 609", mtBar, MM, C::Width, "609", 0, D1, 609},
        {"bar width metric 610", mtBar, MM, C::Width, "610", 11, {}, 0},
        {"bar thickness 1/2", mtBar, FI, C::Thickness, "1/2", 0, D2, 8},
        {"bar thickness 16 ga", mtBar, FI, C::Thickness, "39 ga", 107, {}, 0},
        // angles, tubes, HSS
        {"angle thickness", mtAngle, FI, C::Thickness, "3/8", 0, D3, 6},
        {"angle leg x", mtAngle, FI, C::Leg2, "x", 425, {}, 0},
        {"angle thickness x", mtAngle, FI, C::Thickness, "", 7, {}, 0},
        {"tube face x", mtTube, FI, C::FaceA, "x", 450, {}, 0},
        {"HSS face x", mtHSS, FI, C::FaceB, "x", 451, {}, 0},
        // round tube, round HSS, pipe, rod
        {"round tube wall x", mtRoundTube, FI, C::TubeWall, "x", 474, {}, 0},
        {"round tube diameter x", mtRoundTube, FI, C::TubeDiameter, "x", 473, {}, 0},
        {"round HSS diameter gauge", mtRoundHSS, FI, C::TubeDiameter, "16G", 475, {}, 0},
        {"round HSS wall gauge", mtRoundHSS, FI, C::TubeWall, "16G", 476, {}, 0},
        {"pipe diameter 72", mtPipe, FI, C::PipeDiameter, "72", 0, D1, 1152},
        {"pipe diameter 72 1/16", mtPipe, FI, C::PipeDiameter, "72 1/16", 479, {}, 0},
        {"pipe diameter x", mtPipe, FI, C::PipeDiameter, "x", 478, {}, 0},
        {"rod 15 15/16", mtRod, FI, C::RodDiameter, "15 15/16", 0, D1, 255},
        {"rod 16", mtRod, FI, C::RodDiameter, "16", 16, {}, 0},
        {"rod x", mtRod, FI, C::RodDiameter, "x", 485, {}, 0},
        // misc items and main members
        {"misc weight 10000", mtMiscItem, FI, C::MiscWeight, "10000", 251, {}, 0},
        {"misc weight 1.005", mtMiscItem, FI, C::MiscWeight, "1.005", 252, {}, 0},
        {"misc weight x", mtMiscItem, FI, C::MiscWeight, "x", 52, {}, 0},
        {"misc description blank", mtMiscItem, FI, C::MiscItemDescription, "  ", 501, {}, 0},
        {"misc description 25", mtMiscItem, FI, C::MiscItemDescription, std::string(25, 'd'), 304, {}, 0},
        {"misc grade blank", mtMiscItem, FI, C::Grade, "", 0, [](auto &i) { return i.Grade; }, 0},
        {"misc price unit", mtMiscItem, FI, C::Quantity, "1", 0, Camber, 3},
        {"main description blank", mtMainMember, FI, C::MainMemberDescription, "", 502, {}, 0},
        {"main description 31", mtMainMember, FI, C::MainMemberDescription, std::string(31, 'd'), 305, {}, 0},
        {"main mill mark ignored", mtMainMember, FI, C::MillMark, "123456789", 0, Camber, 1},
    };
    // Taken by reference, since each row carries a string and a std::function that would otherwise
    // be copied.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Transfer t = Enter(c.type, c.job, Set(c.control, c.text));
        EXPECT_EQ(t.error, c.error);
        // After a failure the item's contents are not part of what is tested, so values are
        // compared for code 0 alone.
        if (c.error == 0 && c.stored) {
            EXPECT_EQ(c.stored(t.item), c.expected);
        }
    }
}

// Samples of codes from the transfer and their messages, compared as whole strings, so any change
// of wording has to be made here as well.
TEST(EntryTransfer, ErrorCodesHaveTheirTextsInTheOneTable) {
    EXPECT_EQ(MaterialItemErrorText(205),
              "Error: Quantity contains a decimal part (must be a whole number).");
    EXPECT_EQ(MaterialItemErrorText(51), "Error: Length exceeds maximum allowable value.");
    EXPECT_EQ(MaterialItemErrorText(501), "Error: The Miscellaneous Item's description is blank.");
    EXPECT_EQ(MaterialItemErrorText(304),
              "Error: Miscellaneous Item desription contains more than 24 characters.");
}

// Each entry below contains two faults, and the code shows which check ran first. The order
// decides which message the user sees, so moving a check in the transfer can break this.
TEST(EntryTransfer, TheFirstFailedCheckWins) {
    // Quantity comes before length, piece mark before quantity, length before the sizes.
    Transfer t = Enter(mtW, JobUnits::FeetInches, [](auto &f) {
        // Alone, the zero quantity gives 3 and the unreadable length 104; 3 must win.
        f.Text(C::Quantity) = "0";
        f.Text(C::Length) = "junk";
    });
    EXPECT_EQ(t.error, 3);
    t = Enter(mtW, JobUnits::FeetInches, [](auto &f) {
        // Twenty characters exceed the limit of 19 and give 300 before the unreadable quantity
        // could give 103.
        f.Text(C::PieceMark) = std::string(20, 'A');
        f.Text(C::Quantity) = "x";
    });
    EXPECT_EQ(t.error, 300);
    t = Enter(mtW, JobUnits::FeetInches, [](auto &f) {
        // The empty length gives 104 before the unreadable depth could give 5.
        f.Text(C::Length) = "";
        f.Text(C::BeamChannelDepth) = "x";
    });
    EXPECT_EQ(t.error, 104);
}

// Follows one complete entry into the item, including the clean-up of typed text: outer blanks are
// cut from the mark, and the grade and sequence are raised to capitals.
TEST(EntryTransfer, StoresEveryFieldOfAGoodItem) {
    Transfer t = Enter(mtW, JobUnits::FeetInches, [](auto &f) {
        f.Text(C::PieceMark) = "  b1  ";
        f.Text(C::MillMark) = "HT42";
        f.Text(C::Remarks) = "Galv.";
        // Is split into three stored parts: prefix A, number 572 and suffix -50.
        f.Text(C::Grade) = "a572-50";
        f.Text(C::Price) = "54.32";
        f.Text(C::ShopHours) = "2.25";
    });
    // Stops here on an error, since the value checks below would then just add misleading
    // failures.
    ASSERT_EQ(t.error, 0);
    const TMaterialItem &i = t.item;
    EXPECT_EQ(i.MaterialType, mtW);
    EXPECT_EQ(i.PieceMark, "b1");
    EXPECT_EQ(i.Quantity, 2);
    // Depth 14 in hundredths is 1400 and weight 22 in tenths is 220. The length 10'-0 is 120
    // inches times 16, so 1920.
    EXPECT_EQ(i.Desc1, 1400);
    EXPECT_EQ(i.Desc2, 220);
    EXPECT_EQ(i.ItemLength, 1920);
    EXPECT_EQ(i.MillMark, "HT42");
    EXPECT_EQ(i.Remarks, "Galv.");
    EXPECT_EQ(i.Sequence, "S2");
    EXPECT_EQ(i.GradePrefix, 'A');
    EXPECT_EQ(i.Grade, 572);
    EXPECT_EQ(i.GradeSuffix, "-50");
    EXPECT_EQ(i.WholePrice, 54);
    EXPECT_EQ(i.DecimalPrice, 32);
    EXPECT_EQ(i.WholeShop, 2);
    EXPECT_EQ(i.DecimalShop, 25);
    // No field hours were typed. An empty text is accepted and stored as zero.
    EXPECT_EQ(i.WholeField, 0);
}

// The larger size must end up in Desc1 whichever box it was typed in. The texts are swapped along
// with the values, so the form shows the same order as the stored item.
TEST(EntryTransfer, AnglesTubesAndHssPutTheLargerSizeFirstInValuesAndTexts) {
    Transfer t = Enter(mtAngle, JobUnits::FeetInches, [](auto &f) {
        // Typed as 3 and 4, stored as 64 and 48 sixteenths, and shown afterwards as 4 and 3.
        f.Text(C::Leg1) = "3";
        f.Text(C::Leg2) = "4";
    });
    ASSERT_EQ(t.error, 0);
    EXPECT_EQ(t.item.Desc1, 64);
    EXPECT_EQ(t.item.Desc2, 48);
    EXPECT_EQ(t.fields.Text(C::Leg1), "4");
    EXPECT_EQ(t.fields.Text(C::Leg2), "3");

    t = Enter(mtHSS, JobUnits::FeetInches, [](auto &f) {
        f.Text(C::FaceA) = "4";
        f.Text(C::FaceB) = "6 1/2";
    });
    ASSERT_EQ(t.error, 0);
    // 6 1/2 inches times 16 is 104. The fraction also shows that the text moves to the first box
    // unchanged.
    EXPECT_EQ(t.item.Desc1, 104);
    EXPECT_EQ(t.item.Desc2, 64);
    EXPECT_EQ(t.fields.Text(C::FaceA), "6 1/2");
}

TEST(EntryTransfer, RoundTubeAndPipeStoreListCodesAndStrengths) {
    Transfer t = Enter(mtRoundTube, JobUnits::FeetInches);
    ASSERT_EQ(t.error, 0);
    std::string text = "2";
    int32_t code = 0;
    double inches = 0;
    bool found = false;
    // The expected codes come from the same lookup, so the test stays right if the codes are
    // renumbered. Diameter is looked up without gauges and wall with wire gauges, as the transfer
    // must do.
    LookupSizeListEntry(text, code, inches, true, NoGauges, found);
    EXPECT_EQ(t.item.Desc1, code);
    text = "16G";
    LookupSizeListEntry(text, code, inches, true, WireGauges, found);
    EXPECT_EQ(t.item.Desc2, code);

    // The three named strengths are stored as 1 to 3 and a schedule as its own number. A pipe
    // without a chosen strength is stored as 0 and is no error, unlike a missing rebar size or
    // bolt diameter.
    struct {
        const char *entry;
        int32_t desc2;
    } strengths[] = {{"Standard", 1}, {"Extra Strong (XS)", 2}, {"Double Extra Strong (XXS)", 3},
                     {"Sch. 40", 40}, {"Sch. 160", 160},        {"", 0}};
    for (auto s : strengths) {
        SCOPED_TRACE(s.entry);
        // Capturing by reference is fine here, because Enter runs the function before it returns.
        t = Enter(mtPipe, JobUnits::FeetInches, [&](auto &f) { f.PipeStrengthList.SelectText(s.entry); });
        ASSERT_EQ(t.error, 0);
        EXPECT_EQ(t.item.Desc2, s.desc2);
    }
}

TEST(EntryTransfer, RebarBoltsAndGratingMeshFromTheirLists) {
    // The stored size is in sixteenths where the entry is a fraction: 1/4 inch gives 4 and the 1
    // 1/2 inch bolt below gives 24. The #18 bar gives 36.
    EXPECT_EQ(Enter(mtRebar, JobUnits::FeetInches, [](auto &f) { f.RebarSizeList.SelectText("1/4\" Plain"); })
                  .item.Desc1,
              4);
    EXPECT_EQ(
        Enter(mtRebar, JobUnits::FeetInches, [](auto &f) { f.RebarSizeList.SelectText("#18"); }).item.Desc1,
        36);
    // An index of -1 means nothing is selected. For rebar, and for bolts below, a size is
    // required, so this is an error.
    EXPECT_EQ(Enter(mtRebar, JobUnits::FeetInches, [](auto &f) { f.RebarSizeList.ItemIndex = -1; }).error,
              490);
    EXPECT_EQ(
        Enter(mtShopBolt, JobUnits::FeetInches, [](auto &f) { f.BoltDiameterList.SelectText("1 1/2\""); })
            .item.Desc1,
        24);
    EXPECT_EQ(
        Enter(mtShopBolt, JobUnits::FeetInches, [](auto &f) { f.BoltDiameterList.ItemIndex = -1; }).error,
        495);

    Transfer t = Enter(mtBarGrating, JobUnits::FeetInches);
    ASSERT_EQ(t.error, 0);
    std::string mesh = "19W4";
    int32_t code = 0;
    double bearing = 0, cross = 0;
    bool found = false;
    // Desc3 must hold the code of the mesh type selected in ValidFields. The width of 36 inches is
    // checked below as 576 sixteenths.
    LookupGratingType(mesh, code, true, bearing, cross, found);
    EXPECT_EQ(t.item.Desc3, code);
    EXPECT_EQ(t.item.Desc2, 576);
}

// An import can append a text it could not match to the end of a list, so the user sees it. Such
// an entry may be selected, but the transfer must refuse it until a standard one is chosen.
TEST(EntryTransfer, ImportedEntriesBeyondTheStandardListsAreRefused) {
    auto invalid = [](C control) {
        return [control](TMaterialItemEntryFields &f) {
            // Has to be a reference, or the entry would be added to a copy and the transfer would
            // still see the valid selection.
            TDropDownList &list = f.List(control);
            list.Items.push_back("zz; invalid");
            // Selects the entry just appended, whose index is one past the last standard index.
            list.ItemIndex = static_cast<int>(list.Items.size()) - 1;
        };
    };
    EXPECT_EQ(Enter(mtBarGrating, JobUnits::FeetInches, invalid(C::MeshType)).error, 444);
    EXPECT_EQ(Enter(mtPipe, JobUnits::FeetInches, invalid(C::PipeStrength)).error, 480);
    EXPECT_EQ(Enter(mtRebar, JobUnits::FeetInches, invalid(C::RebarSize)).error, 490);
    EXPECT_EQ(Enter(mtShopBolt, JobUnits::FeetInches, invalid(C::BoltDiameter)).error, 495);
    // Both types that choose their own price unit share code 500.
    EXPECT_EQ(Enter(mtMiscItem, JobUnits::FeetInches, invalid(C::PriceUnit)).error, 500);
    EXPECT_EQ(Enter(mtMainMember, JobUnits::FeetInches, invalid(C::PriceUnit)).error, 500);

    TMaterialItemEntryFields f;
    // Spoils all five lists of one fields object, so a single call has to restore each of them.
    for (C c : {C::MeshType, C::PipeStrength, C::RebarSize, C::BoltDiameter, C::PriceUnit})
        invalid(c)(f);
    RemoveExtraDropDownItems(f);
    EXPECT_EQ(f.MeshTypeList.Items.size(), 88u);
    EXPECT_EQ(f.PipeStrengthList.Items.size(), 14u);
    EXPECT_EQ(f.RebarSizeList.Items.size(), 12u);
    EXPECT_EQ(f.BoltDiameterList.Items.size(), 11u);
    EXPECT_EQ(f.PriceUnitList.Items.size(), 5u);
    // The selected entry has been removed, so the selection must be cleared. Left as it was, the
    // index would point past the end of the list.
    EXPECT_EQ(f.PriceUnitList.ItemIndex, -1);
}

// Remarks serves as a fixed layout for this type: the description padded to 24 characters, then
// six weight digits. 12.05 becomes 001205, four whole digits and two decimals, which is why the
// transfer refuses 10000 and 1.005.
TEST(EntryTransfer, MiscItemKeepsDescriptionAndWeightDigitsInRemarks) {
    Transfer t = Enter(mtMiscItem, JobUnits::FeetInches);
    ASSERT_EQ(t.error, 0);
    EXPECT_EQ(t.item.Remarks, "Clip plate              001205");
    // Both sizes are set to the fixed value 100, as no size control exists for this type. The
    // pre-fill tests use the same pair.
    EXPECT_EQ(t.item.Desc1, 100);
    EXPECT_EQ(t.item.Desc2, 100);
    EXPECT_EQ(t.item.Camber, puLb);
    t = Enter(mtMiscItem, JobUnits::FeetInches, Set(C::MiscWeight, ""));
    // The digits begin at index 24. An empty weight is written as zeros, so the digits are present
    // even then.
    EXPECT_EQ(t.item.Remarks.substr(24), "000000");
    // Without a selection the price unit is stored as 0, one below the code 1 of the first list
    // entry.
    t = Enter(mtMiscItem, JobUnits::FeetInches, [](auto &f) { f.PriceUnitList.ItemIndex = -1; });
    EXPECT_EQ(t.item.Camber, 0);

    t = Enter(mtMainMember, JobUnits::FeetInches);
    ASSERT_EQ(t.error, 0);
    // A main member stores its description alone, without padding or weight digits.
    EXPECT_EQ(t.item.Remarks, "Beam on line 4");
    EXPECT_EQ(t.item.Camber, puEach);
    // The grade A36 was among the typed texts, but this type does not use the control, so nothing
    // is stored from it.
    EXPECT_EQ(t.item.Grade, 0);
}

// Decides how a length text is read when the job has a default unit. With inches as default, a
// foot mark or a leading part like 3-0 switches to feet-inches, but a closing inch mark keeps
// inches. With feet-inches as default, an inch mark after a number switches to inches unless a
// foot mark is present. So 3'-0" gives opposite answers under the two defaults.
TEST(EntryTransfer, LengthTextRule) {
    struct {
        const char *text;
        bool inchesByDefault;
        bool feetInches;
    } cases[] = {
        {"36", true, false},     {"3'-0", true, true},    {"3-0 1/2", true, true}, {"3'", true, true},
        {"3'-0\"", true, false}, {"12 1/2", true, false}, {"0 1-2", true, false},  {"3", false, true},
        {"36\"", false, false},  {"3'-0\"", false, true}, {"\"", false, true},     {"36", false, true},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(LengthTextIsFeetInches(c.text, c.inchesByDefault), c.feetInches);
    }
}

// --- OK ---------------------------------------------------------------------------------

TEntryOkOutcome Ok(int type, const TEntryOkContext &context,
                   const std::function<void(TMaterialItemEntryFields &)> &change = {}) {
    // Runs the complete check of the OK button on valid texts with one change, in a feet-inches
    // job.
    TMaterialItemEntryFields f = ValidFields(type, JobUnits::FeetInches);
    if (change)
        change(f);
    // Copied so the type can be set while the caller keeps using one context for several types.
    TEntryOkContext c = context;
    c.MaterialType = type;
    return CheckMaterialItemEntry(f, JobSettings(JobUnits::FeetInches), c);
}

TEST(EntryOk, UnknownSizeIsRefusedByTheWeightCheck) {
    TEntryOkContext context;
    // The text itself is good, since the transfer stores 26.5 as 265. It is the weight check that
    // finds no such shape, and it reports 5, the code also used for an unreadable weight.
    EXPECT_EQ(Ok(mtW, context, Set(C::BeamChannelWeight, "26.5")).ErrorCode, 5);
    EXPECT_EQ(Ok(mtW, context).ErrorCode, 0);
    // The weight of this type is typed in, so no size table has to know the item.
    EXPECT_EQ(Ok(mtMiscItem, context).ErrorCode, 0);
}

// The scheme decides which marks are allowed: b1 fails the normal scheme with 9 but passes the
// other, which in turn refuses 1B with 99. An empty mark gives 8 under both.
TEST(EntryOk, MainMemberMarksUnderBothSchemes) {
    struct {
        const char *mark;
        bool normal;
        int32_t error;
    } cases[] = {{"", true, 8},     {"b1", true, 9},  {"B1a", true, 10}, {"1B1", true, 0},
                 {"1B", false, 99}, {"b1", false, 0}, {"", false, 8},    {"C2", false, 0}};
    for (auto c : cases) {
        SCOPED_TRACE(c.mark);
        TEntryOkContext context;
        context.NormalMarkScheme = c.normal;
        EXPECT_EQ(Ok(mtMainMember, context, Set(C::PieceMark, c.mark)).ErrorCode, c.error);
    }
    // Any other type takes any mark.
    TEntryOkContext context;
    EXPECT_EQ(Ok(mtW, context, Set(C::PieceMark, "b1")).ErrorCode, 0);
}

// Marks with shipping history limit what may be entered. Adding or importing may not reuse such a
// mark; editing may neither rename it nor lower its quantity below what was shipped.
TEST(EntryOk, ProductionControlHistory) {
    // The second mark is padded with blanks and must still match a typed B2, so trailing blanks do
    // not count in the comparison.
    const std::vector<std::string> marks = {"A1", "B2                 "};
    // Runs parallel to the marks: A1 has 5 shipped and B2 has 3. The context stores pointers to
    // both vectors, so they must outlive the calls.
    const std::vector<int32_t> quantities = {5, 3};
    TEntryOkContext context;
    context.ShippedMarkCount = 2;
    context.ShippedMarks = &marks;
    context.ShippedQuantities = &quantities;

    context.UsageMode = TEnterEditImportMode::AddNewItem;
    EXPECT_EQ(Ok(mtW, context, Set(C::PieceMark, "B2")).ErrorCode, 12);
    EXPECT_EQ(Ok(mtW, context, Set(C::PieceMark, "C3")).ErrorCode, 0);
    context.UsageMode = TEnterEditImportMode::ImportExternalItem;
    EXPECT_EQ(Ok(mtW, context, Set(C::PieceMark, "A1")).ErrorCode, 12);

    context.UsageMode = TEnterEditImportMode::EditExistingItem;
    // The item being edited carries a shipped mark, so a change to A9 is refused with 13 although
    // A9 itself has no history.
    context.MarkBeforeEditing = "A1";
    EXPECT_EQ(Ok(mtW, context, Set(C::PieceMark, "A9")).ErrorCode, 13);
    // The trailing blank in the typed mark must not count as a renaming. With 5 pieces shipped, 4
    // is refused with 14, while 5 and 6 pass.
    auto markA1 = [](const char *quantity) {
        return [quantity](TMaterialItemEntryFields &f) {
            f.Text(C::PieceMark) = "A1 ";
            f.Text(C::Quantity) = quantity;
        };
    };
    EXPECT_EQ(Ok(mtW, context, markA1("4")).ErrorCode, 14);
    EXPECT_EQ(Ok(mtW, context, markA1("5")).ErrorCode, 0);
    EXPECT_EQ(Ok(mtW, context, markA1("6")).ErrorCode, 0);
    // Now the old mark has no history. Renaming to the shipped B2 is refused with 98, and renaming
    // to the unused Z2 is allowed.
    context.MarkBeforeEditing = "Z1";
    EXPECT_EQ(Ok(mtW, context, Set(C::PieceMark, "B2")).ErrorCode, 98);
    EXPECT_EQ(Ok(mtW, context, Set(C::PieceMark, "Z2")).ErrorCode, 0);

    // Marks without known quantities still guard the mark itself.
    const std::vector<int32_t> none;
    // The count still says 2 while this list is empty, so a quantity may be read only after
    // checking that it exists. Quantity 1 passes here, though it would fall below the 5 known
    // before.
    context.ShippedQuantities = &none;
    context.MarkBeforeEditing = "A1";
    EXPECT_EQ(Ok(mtW, context,
                 [](auto &f) {
                     f.Text(C::PieceMark) = "A1";
                     f.Text(C::Quantity) = "1";
                 })
                  .ErrorCode,
              0);
    // A failed transfer is reported before the history.
    EXPECT_EQ(Ok(mtW, context, Set(C::PieceMark, "A9")).ErrorCode, 13);
    // Both faults are present: quantity 0 gives 3 and the renamed mark would give 13.
    EXPECT_EQ(Ok(mtW, context,
                 [](auto &f) {
                     f.Text(C::PieceMark) = "A9";
                     f.Text(C::Quantity) = "0";
                 })
                  .ErrorCode,
              3);
}

// The flag is raised when the mark and the quantity both equal the watched ones and the correction
// mode asks for it. ValidFields supplies b1 and 2, so the first call matches, and each later call
// breaks one of the three conditions.
TEST(EntryOk, ImportedItemRepeatingTheMainMemberAboveMarksItForDeletion) {
    TEntryOkContext context;
    context.UsageMode = TEnterEditImportMode::ImportExternalItem;
    context.RedundantMajorPieceMarkToWatchFor = "b1";
    context.RedundantMajorMarkQuantityToWatchFor = 2;
    context.SDS2MajorMarkCorrectionMode = TSDS2MajorMarkCorrectionMode::DeleteMajorMarkIfQuantitiesMatch;
    EXPECT_TRUE(Ok(mtW, context).MarkPreviousItemForDeletion);
    EXPECT_FALSE(Ok(mtW, context, Set(C::Quantity, "3")).MarkPreviousItemForDeletion);
    EXPECT_FALSE(Ok(mtW, context, Set(C::PieceMark, "b2")).MarkPreviousItemForDeletion);
    // Mark and quantity match again, so the mode alone must keep the flag down.
    context.SDS2MajorMarkCorrectionMode = TSDS2MajorMarkCorrectionMode::DoNothing;
    EXPECT_FALSE(Ok(mtW, context).MarkPreviousItemForDeletion);
}

} // namespace
} // namespace twk
