#pragma once
// The fields of the material item entry form as plain values: the text of every edit and
// the entries and selection of every drop-down list. The form copies its controls into
// one of these, the checks read it (and may exchange leg and face texts), and the form
// copies it back; import fills one the same way. No widget is involved.
#include "core/Globals.h"
#include "core/PriceUnit.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace twk {

// Every data-entry control of the form.
enum class TEntryControl : int {
    PieceMark,
    Quantity,
    BeamChannelDepth,
    BeamChannelWeight,
    Length,
    Grade,
    Remarks,
    MillMark,
    Camber,
    Sequence,
    PriceUnit, // drop-down list
    Price,
    ShopHours,
    FieldHours,
    Thickness,
    Width,
    BearingBarDepthHeight,
    BearingBarWidthThickness,
    MeshType, // drop-down list
    GratingWidth,
    Leg1,
    Leg2,
    FaceA,
    FaceB,
    TubeDiameter,
    TubeWall,
    PipeDiameter,
    PipeStrength, // drop-down list
    RodDiameter,
    RebarSize,    // drop-down list
    BoltDiameter, // drop-down list
    MiscItemDescription,
    MiscWeight,
    MainMemberDescription,
};
inline constexpr int EntryControlCount = static_cast<int>(TEntryControl::MainMemberDescription) + 1;

// The control's name on the form ("edtPieceMark", "cbMeshType").
const char *EntryControlName(TEntryControl control);
bool IsDropDownList(TEntryControl control);

// A drop-down list: its entries, the selected one (-1 none) and the last of its standard
// entries. Import appends an entry for a value it cannot place; such an entry can never be
// accepted.
struct TDropDownList {
    std::vector<std::string> Items;
    int ItemIndex = -1;
    int LastStandardIndex = -1;

    // The selected entry's text; empty when none is selected.
    std::string SelectedText() const;
    // True when the selected entry lies beyond the standard ones.
    bool SelectionIsBeyondStandard() const { return ItemIndex > LastStandardIndex; }
    // Selects the first entry equal to the text; no selection when there is none.
    void SelectText(const std::string &text);
    // Deletes the one entry just after the standard ones, if there is one (the selection
    // goes when it was that entry).
    void RemoveExtraItem();
};

// The standard entries of the five lists, in their order.
const std::vector<std::string> &PriceUnitListEntries();    // "Each" .. "Foot", position + 1 = unit
const std::vector<std::string> &MeshTypeListEntries();     // "7W2", "7W4", "8W2" .. "38H4"
const std::vector<std::string> &PipeStrengthListEntries(); // "Standard" .. "Sch. 160"
const std::vector<std::string> &RebarSizeListEntries();    // 1/4" Plain, "#3" .. "#18"
const std::vector<std::string> &BoltDiameterListEntries(); // 1/4" .. 1 1/2"

// The edit limits of typing (the checks refuse longer texts set any other way).
inline constexpr int MiscItemDescriptionShortLength = 19;
inline constexpr int MainMemberDescriptionShortLength = 25;
// Characters an edit accepts from the keyboard; 0 for no limit. The two descriptions are
// shorter with the installation's MiscTextInDescriptionColumn.
int EntryControlMaxLength(TEntryControl control, bool miscTextInDescriptionColumn);

struct TMaterialItemEntryFields {
    TMaterialItemEntryFields(); // empty texts, the standard lists, nothing selected

    std::string &Text(TEntryControl control) { return texts[static_cast<int>(control)]; }
    const std::string &Text(TEntryControl control) const { return texts[static_cast<int>(control)]; }
    // Raises a range error for a control that is not a drop-down list.
    TDropDownList &List(TEntryControl control);
    const TDropDownList &List(TEntryControl control) const;

    // Empties every text and selection; the lists keep their entries.
    void ClearTextsAndSelections();

    std::array<std::string, EntryControlCount> texts;
    TDropDownList PriceUnitList, MeshTypeList, PipeStrengthList, RebarSizeList, BoltDiameterList;
};

// For each of the five lists, deletes the entry just after its standard ones (import adds
// at most one per list and line).
void RemoveExtraDropDownItems(TMaterialItemEntryFields &fields);

// The job's settings that the form is given once: the dimension system, and the defaults
// a new item record starts from.
struct TEntryJobSettings {
    bool InchesJob = false;
    bool MetricJob = false;
    sequence_type DefaultSequence = ToSequenceType("");
    TDefaultGradePrefixList DefaultGradePrefix;
    TDefaultGradeList DefaultGrade;
    TDefaultGradeSuffixList DefaultGradeSuffix;
    TPriceUnitArray PriceUnit;
    // The installation's switches of those names.
    bool MiscTextInDescriptionColumn = false;
    bool CustomAluminumIBeamSizes = false;
};

} // namespace twk
