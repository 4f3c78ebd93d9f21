/*
 * Describes the material-item entry form for each material type and fills its fields from an item.
 * MaterialItemEntryLayout picks the size fields by material family and appends the remaining rows,
 * numbering the tab positions as it goes. FillEntryFieldsFromItem builds that same layout again,
 * has ShowMaterialItemInList format the item into a scratch row, strips the unit marks from the
 * texts and writes them to the controls the layout contains. The size texts arrive as Part1 to
 * Part3, so the order of a family's size fields and the assignments in the fill must be changed
 * together.
 */
#include "mainwindow/EnterEditMaterialItemLayout.h"

#include "core/MaterialItemHelpers.h"
#include "core/Strings2.h"
#include "materials/Gages.h"
#include "materials/SizeLookup.h"
#include "platform/Error.h"

#include <algorithm>

namespace twk {

namespace {

using C = TEntryControl;

// Caption2 comes last because only the bar-grating fields pass it; a field that needs it without a
// hint or indicator, such as Mesh, passes empty strings for those two.
TEntryFieldLayout Field(C control, std::string caption, int tab, std::string hint = std::string(),
                        std::string indicator = std::string(), std::string caption2 = std::string()) {
    TEntryFieldLayout field;
    field.Control = control;
    field.Caption = std::move(caption);
    field.Caption2 = std::move(caption2);
    field.TabOrder = tab;
    field.Hint = std::move(hint);
    field.Indicator = std::move(indicator);
    return field;
}

const char kDimensionHint[] = "Examples: 2 1/4, 4, etc.";
const char kThicknessHint[] = "Examples: 1/4, 1/2, etc.";
const char kRoundDiameterHint[] = "Examples: 1 1/4, 2, etc.";

// The length field of the type in this kind of job.
TEntryFieldLayout LengthField(int32_t type, int tab, const TEntryJobSettings &job) {
    // Shop bolts are entered in feet and inches even in a metric job, so they get no "mm" there;
    // only an inches job switches them to plain inches. MetricJob is tested first and wins if both
    // flags are set.
    const bool bolt = type == mtShopBolt;
    if (job.MetricJob)
        return bolt ? Field(C::Length, "Length", tab, "Examples: 0'-1 1/2, 0'-3, etc.")
                    : Field(C::Length, "Length", tab, "Examples: 174, 2000, etc.", "mm");
    if (job.InchesJob)
        return Field(C::Length, "Length", tab,
                     bolt ? "Examples: 1 1/2, 3, etc." : "Examples: 66 11/16, 232, etc.", "in.");
    return Field(C::Length, "Length", tab,
                 bolt ? "Examples: 0'-1 1/2, 0'-3, etc." : "Examples: 5'-6 11/16, 19'-4, etc.");
}

TEntryFieldLayout PriceField(int tab) {
    return Field(C::Price, "Price", tab, "Examples: 54.32, 76.25, etc.");
}

// The rows after the size row of the types that have a length, grade, remarks, mill mark,
// an optional camber, sequence, price and hours, numbered from the length's tab position.
void AppendCommonRows(TEntryFormLayout &layout, int32_t type, int tab, const TEntryJobSettings &job,
                      const char *camberCaption, bool camberSkipsATab) {
    // Each field becomes a row of its own. tab is a by-value copy, so the caller must pass the
    // first free position: 2 plus the number of size fields.
    auto row = [&](TEntryFieldLayout field) { layout.Rows.push_back({std::move(field)}); };
    row(LengthField(type, tab++, job));
    row(Field(C::Grade, "Grade", tab++));
    row(Field(C::Remarks, "Remarks", tab++));
    row(Field(C::MillMark, "Mill Mark", tab++));
    if (camberCaption) {
        // Leaves one tab number unused. A plate starting at 4 has its mill mark at 7, camber at 9
        // and field hours at 13; a rolled shape has camber at 8 and field hours at 12. TabSequence
        // sorts by number, so the gap does not disturb the order.
        if (camberSkipsATab)
            ++tab;
        row(Field(C::Camber, camberCaption, tab++));
    }
    row(Field(C::Sequence, "Sequence", tab++));
    row(PriceField(tab++));
    row(Field(C::ShopHours, "Shop Hours", tab++, "Examples: 2.25, 3.75, etc."));
    row(Field(C::FieldHours, "Field Hours", tab++, "Examples: 1.25, 1.75, etc."));
}

std::string CaptionPrefix(TEnterEditImportMode mode) {
    switch (mode) {
    case TEnterEditImportMode::EditExistingItem:
        return "Edit ";
    case TEnterEditImportMode::ImportExternalItem:
        return "Import New ";
    case TEnterEditImportMode::AddNewItem:
    default:
        return "Enter New ";
    }
}

void RemoveFirstNoCase(std::string &text, const std::string &sought) {
    text = StringReplaceUntilStable(text, sought, "", rfIgnoreCase);
}

// Drops one inch mark, the first, wherever it stands; a foot mark is kept, and a text without an
// inch mark is unchanged.
void RemoveFirstInchMark(std::string &text) {
    const std::size_t at = text.find('"');
    if (at != std::string::npos)
        text.erase(at, 1);
}

// Sub-items of a list row, as ShowMaterialItemInList fills them.
enum RowColumn { rcLength = 4, rcCamber = 7, rcPrice = 9, rcShopHours = 11, rcFieldHours = 12 };

// A row with too few sub-items yields an empty text instead of a read past the end.
std::string RowText(const TListRow &row, RowColumn column) {
    const auto index = static_cast<std::size_t>(column);
    return index < row.SubItems.size() ? TrimBlanks(row.SubItems[index]) : std::string();
}

// Codes 1 to 3 are positions in the strength list, shifted to index 0 to 2, so that list must keep
// at least three entries in this order. Larger values are schedule numbers: 40 gives "Sch. 40".
// Zero and below give an empty text.
std::string PipeStrengthEntryFor(int32_t desc2) {
    const auto &entries = PipeStrengthListEntries();
    if (desc2 >= 1 && desc2 <= 3)
        return entries[static_cast<std::size_t>(desc2 - 1)];
    if (desc2 > 3)
        return "Sch. " + std::to_string(desc2);
    return std::string();
}

// The lookup reports through its arguments; bearing and cross are required by the call but not
// used. An unknown code gives an empty text, whatever the lookup left in text.
std::string MeshTypeEntryFor(int32_t desc3) {
    std::string text;
    int32_t code = desc3;
    double bearing = 0, cross = 0;
    bool found = false;
    LookupGratingType(text, code, false, bearing, cross, found);
    return found ? text : std::string();
}

} // namespace

// Flattens the rows and orders the controls by TabOrder. The stable sort keeps fields with equal
// numbers in row order, left to right.
std::vector<TEntryControl> TEntryFormLayout::TabSequence() const {
    std::vector<const TEntryFieldLayout *> fields;
    for (const auto &row : Rows)
        for (const auto &field : row)
            fields.push_back(&field);
    std::stable_sort(
        fields.begin(), fields.end(),
        [](const TEntryFieldLayout *a, const TEntryFieldLayout *b) { return a->TabOrder < b->TabOrder; });
    std::vector<TEntryControl> sequence;
    for (const auto *field : fields)
        sequence.push_back(field->Control);
    return sequence;
}

// Null means that this type's form lacks the control, which the fill relies on to skip it. The
// pointer leads into Rows, so it ends with the layout or with a change to Rows.
const TEntryFieldLayout *TEntryFormLayout::Find(TEntryControl control) const {
    for (const auto &row : Rows)
        for (const auto &field : row)
            if (field.Control == control)
                return &field;
    return nullptr;
}

TEntryFormLayout MaterialItemEntryLayout(int32_t type, TEnterEditImportMode usageMode,
                                         const TEntryJobSettings &job) {
    // This check has to precede the use of type as an index into job.PriceUnit near the end.
    if (!IsValidMaterialType(type))
        throw TwkError("Material type " + std::to_string(type) + " is outside 1..24.", ErrorKind::Range);
    TEntryFormLayout layout;
    layout.Caption = CaptionPrefix(usageMode) + MaterialTypeDescription(type, false, true, false);
    // These two take tab positions 0 and 1 for every type, so the size fields start at 2. An angle
    // has three of them, 2 to 4, and its common rows therefore start at 5.
    layout.Rows.push_back({Field(C::PieceMark, "Piece Mark", 0), Field(C::Quantity, "Quantity", 1)});
    auto sizeRow = [&](std::vector<TEntryFieldLayout> fields) { layout.Rows.push_back(std::move(fields)); };
    const bool metric = job.MetricJob;

    using F = TMaterialFamily;
    switch (MaterialFamily(type)) {
    case F::RolledShape:
        sizeRow({Field(C::BeamChannelDepth, "Depth", 2, "Examples: 10, 12, etc."),
                 Field(C::BeamChannelWeight, "Weight", 3, "Examples: 54, 58, etc.")});
        AppendCommonRows(layout, type, 4, job, "Camber", false);
        break;
    // In a metric job the width is in millimetres but the thickness stays in inches, hence the two
    // different indicators.
    case F::Plate:
        sizeRow(
            {Field(C::Thickness, "Thickness", 2, kThicknessHint, metric ? "in." : ""),
             Field(C::Width, "Width", 3, metric ? "Examples: 200, 250, etc." : "Examples: 24, 32 1/2, etc.",
                   metric ? "mm" : "in.")});
        AppendCommonRows(layout, type, 4, job, "Camber / MO", true);
        break;
    case F::BarGrating:
        sizeRow({Field(C::BearingBarDepthHeight, "Bearing Bar", 2, "Examples: 3/4, 1 1/2, etc.", "in.",
                       "Depth / Height"),
                 Field(C::BearingBarWidthThickness, "Bearing Bar", 3, "Examples: 1/8, 3/16, etc.", "in.",
                       "Width / Thickness"),
                 Field(C::MeshType, "Mesh", 4, "", "", "Type"),
                 Field(C::GratingWidth, "Grating", 5, "Examples: 12 3/4, 15 11/16, 48, etc.",
                       metric ? "mm" : "in.", "Width")});
        AppendCommonRows(layout, type, 6, job, nullptr, false);
        break;
    // Width comes before thickness here, the reverse of a plate; the fill takes Part1 as the width
    // to match.
    case F::Bar:
        sizeRow({Field(C::Width, "Width", 2, metric ? "Examples: 75, 100, etc." : "Examples: 6, 7 1/2, etc.",
                       metric ? "mm" : "in."),
                 Field(C::Thickness, "Thickness", 3, kThicknessHint, metric ? "in." : "")});
        AppendCommonRows(layout, type, 4, job, nullptr, false);
        break;
    case F::Angle:
        sizeRow({Field(C::Leg1, "Leg 1", 2, kDimensionHint), Field(C::Leg2, "Leg 2", 3, kDimensionHint),
                 Field(C::Thickness, "Thickness", 4, kThicknessHint)});
        AppendCommonRows(layout, type, 5, job, nullptr, false);
        break;
    case F::RectangularTube:
        sizeRow({Field(C::FaceA, "Face A", 2, kDimensionHint), Field(C::FaceB, "Face B", 3, kDimensionHint),
                 Field(C::Thickness, "Thickness", 4, kThicknessHint)});
        AppendCommonRows(layout, type, 5, job, nullptr, false);
        break;
    case F::RoundTube:
        // Round HSS sizes are decimal, round tube sizes fractional.
        if (type == mtRoundHSS)
            sizeRow({Field(C::TubeDiameter, "Diameter", 2, "Examples: 5.563, 4.000, etc."),
                     Field(C::TubeWall, "Wall", 3, "Examples: 0.312, 0.258, etc.")});
        else
            sizeRow({Field(C::TubeDiameter, "Diameter", 2, kRoundDiameterHint),
                     Field(C::TubeWall, "Wall", 3, "Examples: 1/2, .75, etc.")});
        AppendCommonRows(layout, type, 4, job, nullptr, false);
        break;
    case F::Pipe:
        sizeRow({Field(C::PipeDiameter, "Diameter", 2, "Examples: 6, 12, etc."),
                 Field(C::PipeStrength, "Strength", 3)});
        AppendCommonRows(layout, type, 4, job, nullptr, false);
        break;
    case F::Rod:
        sizeRow({Field(C::RodDiameter, "Diameter", 2, kRoundDiameterHint)});
        AppendCommonRows(layout, type, 3, job, nullptr, false);
        break;
    case F::Rebar:
        sizeRow({Field(C::RebarSize, "Size", 2)});
        AppendCommonRows(layout, type, 3, job, nullptr, false);
        break;
    case F::ShopBolt:
        sizeRow({Field(C::BoltDiameter, "Diameter", 2)});
        AppendCommonRows(layout, type, 3, job, nullptr, false);
        break;
    // Laid out by hand because the set differs from the common rows: there is no Remarks or Camber
    // field, and Price Unit shares a row with Price. A new row here means renumbering the
    // positions after it.
    case F::MiscItem:
        sizeRow({Field(C::MiscItemDescription, "Description", 2),
                 Field(C::MiscWeight, "Weight Each", 3, "Examples: 24.75, 1294.43, etc.", "Lbs.")});
        layout.Rows.push_back({LengthField(type, 4, job)});
        layout.Rows.push_back({Field(C::Grade, "Grade", 5)});
        layout.Rows.push_back({Field(C::MillMark, "Mill Mark", 6)});
        layout.Rows.push_back({Field(C::Sequence, "Sequence", 7)});
        layout.Rows.push_back({Field(C::PriceUnit, "Price Unit", 8), PriceField(9)});
        layout.Rows.push_back({Field(C::ShopHours, "Shop Hours", 10, "Examples: 2.25, 3.75, etc.")});
        layout.Rows.push_back({Field(C::FieldHours, "Field Hours", 11, "Examples: 1.25, 1.75, etc.")});
        break;
    case F::MainMember:
        sizeRow({Field(C::MainMemberDescription, "Description", 2)});
        layout.Rows.push_back({Field(C::Sequence, "Sequence", 3)});
        layout.Rows.push_back({Field(C::PriceUnit, "Price Unit", 4), PriceField(5)});
        break;
    case F::None:
        break;
    }

    // The label shows the job's price unit for this type. Misc items and main members have a Price
    // Unit field instead, filled from the item itself.
    if (!IsDescriptionType(type))
        layout.PriceUnitLabel = "per " + TrimBlanks(PriceUnitName(job.PriceUnit[type], false, false));
    return layout;
}

// Decides whether the item holds anything worth showing. An item being edited does by definition;
// a new or imported one needs nonblank Remarks if it is a description type, otherwise a Desc1
// above zero. Without this a blank item would be formatted as if it had a size.
bool ItemIsPrefilled(const TMaterialItem &item, TEnterEditImportMode usageMode) {
    if (usageMode == TEnterEditImportMode::EditExistingItem)
        return true;
    if (IsDescriptionType(item.MaterialType))
        return !TrimBlanks(item.Remarks).empty();
    return item.Desc1 > 0;
}

// Turns the list's size texts into what a user would type: a Part1 of 1 1/4" Dia. loses " Dia."
// and then the inch mark, leaving 1 1/4. Description types return early, so free text keeps its
// inch marks.
TDescriptionParts EntryDescriptionParts(int32_t type, const TDescriptionParts &lineParts) {
    TDescriptionParts parts = lineParts;
    if (IsDescriptionType(type))
        return parts;
    RemoveFirstNoCase(parts.Part1, " Dia.");
    RemoveFirstNoCase(parts.Part1, " mm");
    RemoveFirstNoCase(parts.Part2, " mm");
    RemoveFirstNoCase(parts.Part3, " mm");
    RemoveFirstInchMark(parts.Part2);
    RemoveFirstInchMark(parts.Part3);
    // Rebar and shop bolts keep the mark in Part1, because the fill uses that text to select a
    // list entry rather than to fill a text field.
    if (type != mtRebar && type != mtShopBolt)
        RemoveFirstInchMark(parts.Part1);
    return parts;
}

void FillEntryFieldsFromItem(const TMaterialItem &item, TEnterEditImportMode usageMode,
                             const TEntryJobSettings &job, TMaterialItemEntryFields &fields,
                             TListRow &scratchRow) {
    const int32_t type = item.MaterialType;
    const TEntryFormLayout layout = MaterialItemEntryLayout(type, usageMode, job);
    // Clearing comes first because controls outside this type's layout are skipped below and would
    // otherwise keep what an earlier item left in them.
    fields.ClearTextsAndSelections();

    const bool prefill = ItemIsPrefilled(item, usageMode);
    TDescriptionParts parts;
    scratchRow = TListRow();
    // Going through the list formatter gives texts already in the job's units. When this is
    // skipped, parts and the scratch row stay empty, so the size fields come out blank, while
    // piece mark, quantity, grade and the like are still copied from the item.
    if (prefill) {
        const TDescriptionParts lineParts =
            ShowMaterialItemInList(scratchRow, job.InchesJob, job.MetricJob, 1, job.PriceUnit, item, false,
                                   job.MiscTextInDescriptionColumn);
        parts = EntryDescriptionParts(type, lineParts);
    }
    auto shown = [&](C control) { return layout.Find(control) != nullptr; };
    // Ignores a control the layout lacks, so the assignments below can be written once for all
    // types; a main member, for example, drops Grade and Remarks here.
    auto set = [&](C control, const std::string &text) {
        if (shown(control))
            fields.Text(control) = text;
    };
    auto select = [&](C control, const std::string &text) {
        if (shown(control))
            fields.List(control).SelectText(text);
    };

    set(C::PieceMark, item.PieceMark);
    set(C::Quantity, std::to_string(item.Quantity));
    set(C::Sequence, item.Sequence);
    set(C::MillMark, item.MillMark);
    set(C::Grade, FormatGrade(true, item.GradePrefix, item.Grade, item.GradeSuffix));
    set(C::Remarks, item.Remarks);
    if (prefill) {
        set(C::Price, RowText(scratchRow, rcPrice));
        // The unit is shown by the field's indicator, so it is taken off the text: "2000 mm"
        // becomes 2000. Feet and inches such as 5'-6 11/16 keep their foot mark.
        std::string length = RowText(scratchRow, rcLength);
        RemoveFirstNoCase(length, " mm");
        RemoveFirstInchMark(length);
        set(C::Length, length);
        set(C::ShopHours, RowText(scratchRow, rcShopHours));
        set(C::FieldHours, RowText(scratchRow, rcFieldHours));
        set(C::Camber, RowText(scratchRow, rcCamber));
    }

    using F = TMaterialFamily;
    // Runs even when nothing was prefilled: the parts are then empty, but the mesh type, pipe
    // strength and price unit are still selected from the item's own codes.
    switch (MaterialFamily(type)) {
    case F::RolledShape:
        set(C::BeamChannelDepth, parts.Part1);
        set(C::BeamChannelWeight, parts.Part2);
        break;
    case F::Plate:
        set(C::Thickness, NormalizeGaugeText(parts.Part1));
        set(C::Width, parts.Part2);
        break;
    case F::BarGrating:
        set(C::BearingBarDepthHeight, parts.Part1);
        set(C::BearingBarWidthThickness, parts.Part2);
        set(C::GratingWidth, parts.Part3);
        select(C::MeshType, MeshTypeEntryFor(item.Desc3));
        break;
    case F::Bar:
        set(C::Width, parts.Part1);
        set(C::Thickness, NormalizeGaugeText(parts.Part2));
        break;
    case F::Angle:
        set(C::Leg1, parts.Part1);
        set(C::Leg2, parts.Part2);
        set(C::Thickness, NormalizeGaugeText(parts.Part3));
        break;
    // Only mtTube has its wall passed through NormalizeGaugeText; other types of this family keep
    // the text as formatted.
    case F::RectangularTube:
        set(C::FaceA, parts.Part1);
        set(C::FaceB, parts.Part2);
        set(C::Thickness, type == mtTube ? NormalizeGaugeText(parts.Part3) : parts.Part3);
        break;
    case F::RoundTube:
        set(C::TubeDiameter, parts.Part1);
        set(C::TubeWall, parts.Part2);
        break;
    case F::Pipe:
        set(C::PipeDiameter, parts.Part1);
        // The strength is selected from the code in Desc2, not from Part2, so the text matches the
        // form of the list's entries.
        select(C::PipeStrength, PipeStrengthEntryFor(item.Desc2));
        break;
    case F::Rod:
        set(C::RodDiameter, parts.Part1);
        break;
    case F::Rebar:
        select(C::RebarSize, TrimBlanks(parts.Part1));
        break;
    case F::ShopBolt:
        select(C::BoltDiameter, TrimBlanks(parts.Part1));
        break;
    case F::MiscItem:
        set(C::MiscItemDescription, parts.Part1);
        set(C::MiscWeight, parts.Part2);
        // For this family the low byte of Camber holds the price unit, and the mask drops the
        // higher bits: 259 (0x103) gives unit 3. The layout has no Camber field, so the value is
        // not shown as a camber.
        select(C::PriceUnit,
               TrimBlanks(PriceUnitName(static_cast<TPriceUnitInteger>(item.Camber & 0xFF), false, false)));
        break;
    case F::MainMember:
        set(C::MainMemberDescription, parts.Part1);
        // A main member keeps its price unit in the low byte of Camber as well.
        select(C::PriceUnit,
               TrimBlanks(PriceUnitName(static_cast<TPriceUnitInteger>(item.Camber & 0xFF), false, false)));
        break;
    case F::None:
        break;
    }
}

} // namespace twk
