// The entry form's per-type layout and its pre-fill from an item.
#include "mainwindow/EnterEditMaterialItemLayout.h"
#include "core/SystemOptions.h"
#include "materials/EnterEditMaterialItemTransfer.h"
#include "materials/SizeLookup.h"

#include <gtest/gtest.h>

namespace twk {
namespace {

using C = TEntryControl;
using M = TEnterEditImportMode;

// Builds the settings shared by the layout and pre-fill tests. With both flags false the job is in
// feet and inches. The type arrays are filled from index 1, since material types are numbered from
// 1. Type 24 gets a price unit but no default grade, because the grade loop stops at 23.
TEntryJobSettings Job(bool inches, bool metric) {
    TEntryJobSettings job;
    job.InchesJob = inches;
    job.MetricJob = metric;
    for (int t = 1; t <= 23; ++t) {
        job.DefaultGradePrefix[t] = 'A';
        job.DefaultGrade[t] = 36;
    }
    for (int t = 1; t <= 24; ++t)
        job.PriceUnit[t] = puCWT;
    // Has to follow the loop, which would otherwise overwrite it. The differing unit lets the
    // caption test see that the price label is taken per type and not from one setting for the
    // whole job.
    job.PriceUnit[mtPlate] = puLb;
    return job;
}

// Puts the piece mark and quantity in front, then the size controls, then the common remainder, so
// each row of the expected table states just what differs between types.
std::vector<C> Tail(std::initializer_list<C> sizes, std::initializer_list<C> rest) {
    std::vector<C> v = {C::PieceMark, C::Quantity};
    v.insert(v.end(), sizes);
    v.insert(v.end(), rest);
    return v;
}

// Compares whole vectors, so a missing, additional or misplaced control fails the test, not just a
// wrong first or last one.
TEST(EntryLayout, TabOrderOfEveryType) {
    // A named initializer_list keeps its backing array alive as long as the variable itself, so
    // this list can be handed to Tail again and again.
    const std::initializer_list<C> withCamber = {C::Length,   C::Grade, C::Remarks,   C::MillMark,  C::Camber,
                                                 C::Sequence, C::Price, C::ShopHours, C::FieldHours};
    const std::initializer_list<C> common = {C::Length,   C::Grade, C::Remarks,   C::MillMark,
                                             C::Sequence, C::Price, C::ShopHours, C::FieldHours};
    // Reading expected[t] for a type that has no row creates an empty list, which no layout with
    // controls can match. A type left out of the table therefore fails instead of being skipped.
    std::map<int, std::vector<C>> expected;
    // Relies on the rolled shapes having consecutive numbers from mtW to mtMC. A type inserted
    // between them would be expected to have depth, weight and camber too.
    for (int t = mtW; t <= mtMC; ++t)
        expected[t] = Tail({C::BeamChannelDepth, C::BeamChannelWeight}, withCamber);
    expected[mtPlate] = expected[mtCheckeredPlate] = Tail({C::Thickness, C::Width}, withCamber);
    expected[mtBarGrating] =
        Tail({C::BearingBarDepthHeight, C::BearingBarWidthThickness, C::MeshType, C::GratingWidth}, common);
    // Width comes before thickness here, the reverse of the plates above. The order matters to a
    // user who tabs through the form.
    expected[mtBar] = Tail({C::Width, C::Thickness}, common);
    expected[mtAngle] = Tail({C::Leg1, C::Leg2, C::Thickness}, common);
    expected[mtTube] = expected[mtHSS] = Tail({C::FaceA, C::FaceB, C::Thickness}, common);
    expected[mtRoundTube] = expected[mtRoundHSS] = Tail({C::TubeDiameter, C::TubeWall}, common);
    expected[mtPipe] = Tail({C::PipeDiameter, C::PipeStrength}, common);
    expected[mtRod] = Tail({C::RodDiameter}, common);
    expected[mtRebar] = Tail({C::RebarSize}, common);
    expected[mtShopBolt] = Tail({C::BoltDiameter}, common);
    // There is no Remarks control for this type, because the item's Remarks field stores the
    // description and the weight digits. The price unit is chosen per item, so its list stands
    // directly before the price.
    expected[mtMiscItem] =
        Tail({C::MiscItemDescription, C::MiscWeight}, {C::Length, C::Grade, C::MillMark, C::Sequence,
                                                       C::PriceUnit, C::Price, C::ShopHours, C::FieldHours});
    // A main member has no length, grade, mill mark or hours on the form. The round-trip test
    // further down blanks the same values for this reason.
    expected[mtMainMember] = Tail({C::MainMemberDescription}, {C::Sequence, C::PriceUnit, C::Price});
    for (int t = 1; t <= 24; ++t) {
        SCOPED_TRACE(t);
        // TabSequence yields the controls in order but not their position numbers, so a gap in the
        // numbering cannot show up here and needs its own check afterwards.
        EXPECT_EQ(MaterialItemEntryLayout(t, M::AddNewItem, Job(false, false)).TabSequence(), expected[t]);
    }
    // Plates skip tab position 8 before the camber.
    EXPECT_EQ(MaterialItemEntryLayout(mtPlate, M::AddNewItem, Job(false, false)).Find(C::Camber)->TabOrder,
              9);
    // 25 is one past the last type. An unknown type must raise an error and not come back as an
    // empty form.
    EXPECT_THROW(MaterialItemEntryLayout(25, M::AddNewItem, Job(false, false)), TwkError);
}

// The form caption joins a prefix chosen by the usage mode with the name of the type. The field
// texts depend on the type, the control and the units of the job.
TEST(EntryLayout, CaptionsHintsAndIndicators) {
    // The cases below hold pointers to these three jobs, so the jobs must stay alive until the
    // loop has finished.
    const TEntryJobSettings feet = Job(false, false), inches = Job(true, false), metric = Job(false, true);
    EXPECT_EQ(MaterialItemEntryLayout(mtW, M::AddNewItem, feet).Caption, "Enter New W Shape");
    EXPECT_EQ(MaterialItemEntryLayout(mtTube, M::EditExistingItem, feet).Caption,
              "Edit Square/Rectangular Tube");
    EXPECT_EQ(MaterialItemEntryLayout(mtMiscItem, M::ImportExternalItem, feet).Caption,
              "Import New Miscellaneous Item");
    EXPECT_EQ(MaterialItemEntryLayout(mtW, M::AddNewItem, feet).PriceUnitLabel, "per CWT");
    EXPECT_EQ(MaterialItemEntryLayout(mtPlate, M::AddNewItem, feet).PriceUnitLabel, "per Lb.");
    // The settings do hold a price unit for this type, yet the fixed label stays empty, because
    // the form offers a price unit list instead.
    EXPECT_EQ(MaterialItemEntryLayout(mtMiscItem, M::AddNewItem, feet).PriceUnitLabel, "");

    // One row gives the full set of texts for one control. The second caption is filled for the
    // grating controls, whose captions take two parts. Three rows deserve attention: a bolt length
    // in a metric job keeps the feet-inches hint and shows no unit, plate thickness stays in
    // inches in a metric job, and plate width does change to mm.
    struct {
        int type;
        const TEntryJobSettings *job;
        C control;
        const char *caption;
        const char *caption2;
        const char *hint;
        const char *indicator;
    } cases[] = {
        {mtW, &feet, C::Length, "Length", "", "Examples: 5'-6 11/16, 19'-4, etc.", ""},
        {mtW, &inches, C::Length, "Length", "", "Examples: 66 11/16, 232, etc.", "in."},
        {mtW, &metric, C::Length, "Length", "", "Examples: 174, 2000, etc.", "mm"},
        {mtShopBolt, &feet, C::Length, "Length", "", "Examples: 0'-1 1/2, 0'-3, etc.", ""},
        {mtShopBolt, &inches, C::Length, "Length", "", "Examples: 1 1/2, 3, etc.", "in."},
        {mtShopBolt, &metric, C::Length, "Length", "", "Examples: 0'-1 1/2, 0'-3, etc.", ""},
        {mtW, &feet, C::BeamChannelDepth, "Depth", "", "Examples: 10, 12, etc.", ""},
        {mtW, &feet, C::BeamChannelWeight, "Weight", "", "Examples: 54, 58, etc.", ""},
        {mtW, &feet, C::Camber, "Camber", "", "", ""},
        {mtW, &feet, C::Price, "Price", "", "Examples: 54.32, 76.25, etc.", ""},
        {mtW, &feet, C::ShopHours, "Shop Hours", "", "Examples: 2.25, 3.75, etc.", ""},
        {mtW, &feet, C::FieldHours, "Field Hours", "", "Examples: 1.25, 1.75, etc.", ""},
        {mtPlate, &feet, C::Camber, "Camber / MO", "", "", ""},
        {mtPlate, &feet, C::Thickness, "Thickness", "", "Examples: 1/4, 1/2, etc.", ""},
        {mtPlate, &metric, C::Thickness, "Thickness", "", "Examples: 1/4, 1/2, etc.", "in."},
        {mtPlate, &feet, C::Width, "Width", "", "Examples: 24, 32 1/2, etc.", "in."},
        {mtPlate, &metric, C::Width, "Width", "", "Examples: 200, 250, etc.", "mm"},
        {mtBarGrating, &metric, C::BearingBarDepthHeight, "Bearing Bar", "Depth / Height",
         "Examples: 3/4, 1 1/2, etc.", "in."},
        {mtBarGrating, &metric, C::BearingBarWidthThickness, "Bearing Bar", "Width / Thickness",
         "Examples: 1/8, 3/16, etc.", "in."},
        {mtBarGrating, &feet, C::MeshType, "Mesh", "Type", "", ""},
        {mtBarGrating, &feet, C::GratingWidth, "Grating", "Width", "Examples: 12 3/4, 15 11/16, 48, etc.",
         "in."},
        {mtBarGrating, &metric, C::GratingWidth, "Grating", "Width", "Examples: 12 3/4, 15 11/16, 48, etc.",
         "mm"},
        {mtBar, &feet, C::Width, "Width", "", "Examples: 6, 7 1/2, etc.", "in."},
        {mtBar, &metric, C::Width, "Width", "", "Examples: 75, 100, etc.", "mm"},
        {mtBar, &metric, C::Thickness, "Thickness", "", "Examples: 1/4, 1/2, etc.", "in."},
        {mtAngle, &feet, C::Leg1, "Leg 1", "", "Examples: 2 1/4, 4, etc.", ""},
        {mtHSS, &feet, C::FaceB, "Face B", "", "Examples: 2 1/4, 4, etc.", ""},
        {mtRoundTube, &feet, C::TubeWall, "Wall", "", "Examples: 1/2, .75, etc.", ""},
        {mtRoundHSS, &feet, C::TubeDiameter, "Diameter", "", "Examples: 5.563, 4.000, etc.", ""},
        {mtRoundHSS, &feet, C::TubeWall, "Wall", "", "Examples: 0.312, 0.258, etc.", ""},
        {mtPipe, &feet, C::PipeDiameter, "Diameter", "", "Examples: 6, 12, etc.", ""},
        {mtPipe, &feet, C::PipeStrength, "Strength", "", "", ""},
        {mtRod, &feet, C::RodDiameter, "Diameter", "", "Examples: 1 1/4, 2, etc.", ""},
        {mtRebar, &feet, C::RebarSize, "Size", "", "", ""},
        {mtShopBolt, &feet, C::BoltDiameter, "Diameter", "", "", ""},
        {mtMiscItem, &feet, C::MiscWeight, "Weight Each", "", "Examples: 24.75, 1294.43, etc.", "Lbs."},
        {mtMiscItem, &feet, C::PriceUnit, "Price Unit", "", "", ""},
        {mtMainMember, &feet, C::MainMemberDescription, "Description", "", "", ""},
    };
    for (auto c : cases) {
        // Many rows share a type, so the trace needs the control name as well to identify the
        // failing row.
        SCOPED_TRACE(std::to_string(c.type) + " " + EntryControlName(c.control));
        // Kept in a variable so that the pointer from Find is used while the layout still exists.
        const TEntryFormLayout layout = MaterialItemEntryLayout(c.type, M::AddNewItem, *c.job);
        const TEntryFieldLayout *field = layout.Find(c.control);
        // ASSERT leaves the whole test at a missing control, since the checks after it would
        // dereference a null pointer.
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->Caption, c.caption);
        EXPECT_EQ(field->Caption2, c.caption2);
        EXPECT_EQ(field->Hint, c.hint);
        EXPECT_EQ(field->Indicator, c.indicator);
    }
}

// Fixes the size, the order and selected entries of the drop-down lists. Order counts because a
// selection is held as an index into the list.
TEST(EntryLayout, DropDownListsHoldTheirExactEntries) {
    const auto &mesh = MeshTypeListEntries();
    // Must be an ASSERT: the checks below index up to 87, which would run past the end of a
    // shorter list.
    ASSERT_EQ(mesh.size(), 88u);
    EXPECT_EQ(mesh[0], "7W2");
    EXPECT_EQ(mesh[1], "7W4");
    EXPECT_EQ(mesh[2], "8W2");
    // Index 21 ends the W entries and index 22 starts again at the smallest spacing with S. That
    // makes a block of 22 entries, and 88 is four times 22.
    EXPECT_EQ(mesh[21], "38W4");
    EXPECT_EQ(mesh[22], "7S2");
    EXPECT_EQ(mesh[87], "38H4");
    // Each mesh entry offered to the user must also be known to the lookup, or a selected entry
    // could not be turned into a code. The lookup gets a copy because the list entries are const.
    for (const std::string &entry : mesh) {
        std::string text = entry;
        int32_t code = 0;
        double bearing = 0, cross = 0;
        bool found = false;
        LookupGratingType(text, code, true, bearing, cross, found);
        EXPECT_TRUE(found) << entry;
    }
    // The position is tied to the stored unit code. Lb. at index 2 is stored as 3 and Each at
    // index 0 as 1, as the transfer tests show, so reordering this list would change what a
    // selection means.
    EXPECT_EQ(PriceUnitListEntries(), (std::vector<std::string>{"Each", "100", "Lb.", "CWT", "Foot"}));
    EXPECT_EQ(PipeStrengthListEntries().size(), 14u);
    EXPECT_EQ(PipeStrengthListEntries()[2], "Double Extra Strong (XXS)");
    EXPECT_EQ(PipeStrengthListEntries()[13], "Sch. 160");
    EXPECT_EQ(RebarSizeListEntries().front(), "1/4\" Plain");
    EXPECT_EQ(RebarSizeListEntries().back(), "#18");
    EXPECT_EQ(RebarSizeListEntries().size(), 12u);
    EXPECT_EQ(BoltDiameterListEntries().front(), "1/4\"");
    EXPECT_EQ(BoltDiameterListEntries()[7], "1 1/8\"");
    EXPECT_EQ(BoltDiameterListEntries().size(), 11u);
    // Freshly built fields hold just the standard entries, so the last standard index is the size
    // minus one, for example 87 for 88 mesh types. Entries that an import appends come after it
    // and are refused by the transfer.
    TMaterialItemEntryFields fields;
    EXPECT_EQ(fields.PriceUnitList.LastStandardIndex, 4);
    EXPECT_EQ(fields.MeshTypeList.LastStandardIndex, 87);
    EXPECT_EQ(fields.PipeStrengthList.LastStandardIndex, 13);
    EXPECT_EQ(fields.RebarSizeList.LastStandardIndex, 11);
    EXPECT_EQ(fields.BoltDiameterList.LastStandardIndex, 10);
}

// The flag shortens both descriptions by five characters, 24 to 19 and 30 to 25. The normal limits
// agree with the transfer, which refuses a description of 25 or 31 characters, a piece mark of 20
// and a sequence of 5.
TEST(EntryLayout, ShortMiscDescriptionModeLimitsTyping) {
    EXPECT_EQ(EntryControlMaxLength(C::MiscItemDescription, false), 24);
    EXPECT_EQ(EntryControlMaxLength(C::MainMemberDescription, false), 30);
    EXPECT_EQ(EntryControlMaxLength(C::MiscItemDescription, true), 19);
    EXPECT_EQ(EntryControlMaxLength(C::MainMemberDescription, true), 25);
    EXPECT_EQ(EntryControlMaxLength(C::PieceMark, false), 19);
    EXPECT_EQ(EntryControlMaxLength(C::Sequence, false), 4);
}

// --- pre-fill ---------------------------------------------------------------------------

TMaterialItem Item(int type) {
    // Fills the values common to the types and leaves the sizes to the caller. Lengths are in
    // sixteenths of an inch, so 2024 is 126 1/2 inches or 10'-6 1/2; in a metric job the same
    // number means 2024 mm.
    TMaterialItem item;
    item.MaterialType = type;
    item.PieceMark = "B12";
    item.Quantity = 3;
    item.ItemLength = 2024;
    item.GradePrefix = 'A';
    item.Grade = 572;
    item.GradeSuffix = "-50";
    item.MillMark = "HT1";
    item.Remarks = "Galv.";
    item.Sequence = "S1";
    item.WholePrice = 54;
    item.DecimalPrice = 32;
    item.WholeShop = 2;
    item.DecimalShop = 25;
    item.WholeField = 1;
    // The decimal part counts hundredths, so 5 means .05 and has to appear as 1.05, not 1.5.
    item.DecimalField = 5;
    return item;
}

// When adding, a first size of 0 marks an angle as blank. Mark, quantity and grade are still
// carried over, while sizes, length and price stay empty although the item holds a length and a
// price.
TEST(EntryPrefill, NewBlankItemStartsEmptyRepeatedItemStartsFilled) {
    const TEntryJobSettings job = Job(false, false);
    TMaterialItem item = Item(mtAngle);
    item.Desc1 = 0;
    TMaterialItemEntryFields fields;
    TListRow row;
    EXPECT_FALSE(ItemIsPrefilled(item, M::AddNewItem));
    FillEntryFieldsFromItem(item, M::AddNewItem, job, fields, row);
    EXPECT_EQ(fields.Text(C::Quantity), "3");
    EXPECT_EQ(fields.Text(C::PieceMark), "B12");
    EXPECT_EQ(fields.Text(C::Grade), "A572-50");
    EXPECT_EQ(fields.Text(C::Leg1), "");
    EXPECT_EQ(fields.Text(C::Length), "");
    EXPECT_EQ(fields.Text(C::Price), "");

    // In sixteenths, 64 is 4, 48 is 3 and 6 is 3/8. The same fields object is filled again, so the
    // empty texts of the first pass must be replaced.
    item.Desc1 = 64;
    item.Desc2 = 48;
    item.Desc3 = 6;
    EXPECT_TRUE(ItemIsPrefilled(item, M::AddNewItem));
    FillEntryFieldsFromItem(item, M::AddNewItem, job, fields, row);
    EXPECT_EQ(fields.Text(C::Leg1), "4");
    EXPECT_EQ(fields.Text(C::Leg2), "3");
    EXPECT_EQ(fields.Text(C::Thickness), "3/8");
    EXPECT_EQ(fields.Text(C::Length), "10'- 6 1/2"); // the line's column alignment
    EXPECT_EQ(fields.Text(C::Price), "54.32");
    EXPECT_EQ(fields.Text(C::ShopHours), "2.25");
    EXPECT_EQ(fields.Text(C::FieldHours), "1.05");

    // This item has no description, so it counts as blank when added but as filled when edited.
    // Its Camber field holds the price unit, which is selected in the list even for a blank item.
    TMaterialItem misc = Item(mtMiscItem);
    misc.Remarks = "";
    misc.Camber = puLb;
    EXPECT_FALSE(ItemIsPrefilled(misc, M::AddNewItem));
    EXPECT_TRUE(ItemIsPrefilled(misc, M::EditExistingItem));
    FillEntryFieldsFromItem(misc, M::AddNewItem, job, fields, row);
    EXPECT_EQ(fields.Text(C::MiscItemDescription), "");
    EXPECT_EQ(fields.PriceUnitList.SelectedText(), "Lb.");
}

// Checks the way from stored strength code to list entry. Codes 45 and 0 have no entry and must
// leave nothing selected; as the fields are reused, 45 also shows that the earlier selection of
// Sch. 40 is cleared.
TEST(EntryPrefill, PipeStrengthSelection) {
    const TEntryJobSettings job = Job(false, false);
    TMaterialItem pipe = Item(mtPipe);
    pipe.Desc1 = 96;
    TMaterialItemEntryFields fields;
    TListRow row;
    for (auto [desc2, entry] : std::vector<std::pair<int, std::string>>{
             {1, "Standard"}, {3, "Double Extra Strong (XXS)"}, {40, "Sch. 40"}, {45, ""}, {0, ""}}) {
        pipe.Desc2 = desc2;
        FillEntryFieldsFromItem(pipe, M::EditExistingItem, job, fields, row);
        EXPECT_EQ(fields.PipeStrengthList.SelectedText(), entry) << desc2;
    }
    EXPECT_EQ(fields.Text(C::PipeDiameter), "6");
}

// A good item of each type, edited without change, comes back unchanged: the pre-fill texts
// read back to the same values in every kind of job.
TEST(EntryPrefill, EditingWithoutChangeGivesTheSameItem) {
    // The meaning of the numbers depends on the type. For mtW, 1400 is depth 14 in hundredths and
    // 220 is weight 22 in tenths, while mtC keeps its weight in hundredths. For grating, 2003
    // combines 20 sixteenths (1 1/4) times 100 with 3 sixteenths (3/16).
    struct Sizes {
        int type;
        int32_t desc1, desc2, desc3, camber;
        const char *remarks;
    };
    std::string gratingType = "19W4";
    int32_t gratingCode = 0;
    double bearing = 0, cross = 0;
    bool found = false;
    // The mesh code is taken from the lookup and not written as a number, so the test does not
    // depend on how the codes are assigned.
    LookupGratingType(gratingType, gratingCode, true, bearing, cross, found);
    // Turns a size text into its stored code. The gauge argument states which gauge entries may
    // match: the round tube wall is a wire gauge, the diameters are plain sizes.
    auto sizeCode = [](const char *text, uint8_t gauges) {
        std::string t = text;
        int32_t code = 0;
        double inches = 0;
        bool ok = false;
        LookupSizeListEntry(t, code, inches, true, gauges, ok);
        return code;
    };
    const Sizes sizes[] = {
        {mtW, 1400, 220, 0, 24, "Galv."},
        {mtWT, 700, 135, 0, 0, ""},
        {mtC, 1200, 2070, 0, 0, ""},
        {mtPlate, 8, 600, 0, 3, ""},
        {mtPlate, 225, 48, 0, 0, ""},
        {mtCheckeredPlate, 4, 480, 0, 0, ""},
        {mtBarGrating, 2003, 576, gratingCode, 0, ""},
        {mtBar, 64, 8, 0, 0, ""},
        {mtAngle, 64, 48, 6, 0, ""},
        {mtTube, 96, 64, 4, 0, ""},
        {mtHSS, 96, 64, 4, 0, ""},
        {mtRoundTube, sizeCode("2", NoGauges), sizeCode("16G", WireGauges), 0, 0, ""},
        {mtRoundHSS, sizeCode("5.563", NoGauges), sizeCode("0.258", NoGauges), 0, 0, ""},
        {mtPipe, 40, 2, 0, 0, ""},
        {mtPipe, 96, 80, 0, 0, ""},
        {mtRod, 12, 0, 0, 0, ""},
        {mtRebar, 10, 0, 0, 0, ""},
        {mtRebar, 4, 0, 0, 0, ""},
        {mtShopBolt, 12, 0, 0, 0, ""},
        {mtShopBolt, 16, 0, 0, 0, ""},
        {mtMiscItem, 100, 100, 0, puLb, "Clip angle              001205"},
        {mtMainMember, 100, 100, 0, puEach, "Beam on line 4"},
    };
    for (bool inches : {false, true})
        for (bool metric : {false, true}) {
            // A job uses one unit system, so the combination of both flags is left out. Three jobs
            // times 22 rows make 66 round trips.
            if (inches && metric)
                continue;
            const TEntryJobSettings job = Job(inches, metric);
            for (const Sizes &s : sizes) {
                SCOPED_TRACE(std::to_string(s.type) + (inches   ? " inches"
                                                       : metric ? " metric"
                                                                : " feet-inches"));
                TMaterialItem item = Item(s.type);
                item.Desc1 = s.desc1;
                item.Desc2 = s.desc2;
                item.Desc3 = s.desc3;
                item.Camber = s.camber;
                // Description types keep their description in Remarks, so the row's text must be
                // used even if it were empty. Other types keep the text from Item unless the row
                // brings its own.
                if (IsDescriptionType(s.type) || s.remarks[0])
                    item.Remarks = s.remarks;
                // A blank grade is allowed for this type and comes back as 0 with a blank prefix,
                // so the item has to start with the same values.
                if (s.type == mtMiscItem) {
                    item.Grade = 0;
                    item.GradePrefix = ' ';
                    item.GradeSuffix = "";
                }
                // The form has no controls for these values, so nothing could bring them back.
                // They must already equal what a transfer leaves, or the comparison would fail.
                if (s.type == mtMainMember) {
                    item.ItemLength = 0;
                    item.MillMark = "";
                    item.Grade = 0;
                    item.GradePrefix = ' ';
                    item.GradeSuffix = "";
                    item.WholeShop = item.DecimalShop = item.WholeField = item.DecimalField = 0;
                }
                // 40 sixteenths is 2 1/2 inches. Bolt lengths are read in inches even in a metric
                // job, so one value serves all three jobs.
                if (s.type == mtShopBolt)
                    item.ItemLength = 40;
                TMaterialItemEntryFields fields;
                TListRow row;
                FillEntryFieldsFromItem(item, M::EditExistingItem, job, fields, row);
                // Starts with nothing but the type, so a match proves that the values travelled
                // through the texts.
                TMaterialItem back;
                back.MaterialType = s.type;
                // Starts at a value that is not success, so a transfer that never writes the code
                // cannot pass.
                int32_t error = -1;
                TransferGUIDataToMaterialItem(fields, job, back, error);
                EXPECT_EQ(error, 0);
                EXPECT_TRUE(MaterialItemsEqual(item, back, false))
                    << back.Desc1 << " " << back.Desc2 << " " << back.Desc3 << " " << back.ItemLength << " "
                    << back.Camber << " [" << back.Remarks << "] " << back.Grade;
            }
        }
}

} // namespace
} // namespace twk
