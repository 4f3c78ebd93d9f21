#pragma once
// What the material item entry form shows for one material type: its caption, its rows of
// fields with their captions, tab positions, hints and unit indicators, and the texts and
// selections the fields start with (from the item being edited, repeated or pasted). The
// form places the controls by this description; nothing here touches a widget.
#include "core/Globals.h"
#include "materials/EnterEditMaterialItemFields.h"
#include "materials/ItemLine.h"

#include <cstdint>
#include <string>
#include <vector>

namespace twk {

struct TEntryFieldLayout {
    TEntryControl Control = TEntryControl::PieceMark;
    std::string Caption;  // the label ("Depth"); the upper line of a two-line caption
    std::string Caption2; // the lower line ("Depth / Height"), or empty
    int TabOrder = 0;
    std::string Hint;      // tool tip, or empty
    std::string Indicator; // unit shown after the field ("in.", "mm", "Lbs."), or empty
};

struct TEntryFormLayout {
    std::string Caption; // "Enter New W Shape", "Edit Angle", "Import New Bar Grating"
    // Top to bottom; row 0 holds the piece mark and the quantity.
    std::vector<std::vector<TEntryFieldLayout>> Rows;
    // The label after the price: "per " and the job's price unit of the type ("per CWT");
    // empty for misc items and main members, whose unit is a field of their own.
    std::string PriceUnitLabel;

    // The fields in tab order.
    std::vector<TEntryControl> TabSequence() const;
    // The field of a control, or nullptr when the type does not show it.
    const TEntryFieldLayout *Find(TEntryControl control) const;
};

// The form's layout for an item of the type (1..24) in this kind of job. A type outside
// 1..24 raises a range error.
TEntryFormLayout MaterialItemEntryLayout(int32_t materialType, TEnterEditImportMode usageMode,
                                         const TEntryJobSettings &job);

// Whether the form starts from the item's values: always when editing; otherwise for misc
// items and main members whose remarks are not blank and for the others when Desc1 is above
// 0 (a repeated or pasted item; a blank new item starts empty).
bool ItemIsPrefilled(const TMaterialItem &item, TEnterEditImportMode usageMode);

// The three description parts as the fields show them: the item line's dimension texts
// without " Dia.", " mm" and the inch mark (rebar and bolt sizes keep the inch mark of part
// 1, which their list entries carry).
TDescriptionParts EntryDescriptionParts(int32_t materialType, const TDescriptionParts &lineParts);

// Sets every field the type shows from the item: piece mark, quantity, sequence, mill
// mark, grade and remarks always; sizes, length, camber, price and hours from the item's
// formatted line when it is pre-filled (empty otherwise). scratchRow receives that line.
// Fields the type does not show are left empty and every list without a selection.
void FillEntryFieldsFromItem(const TMaterialItem &item, TEnterEditImportMode usageMode,
                             const TEntryJobSettings &job, TMaterialItemEntryFields &fields,
                             TListRow &scratchRow);

} // namespace twk
