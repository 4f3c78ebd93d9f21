/*
 * Backs the entry form's plain-value record: one text per control, found by enum value, plus five
 * lists that begin with standard entries alone. LastStandardIndex marks where those entries end,
 * so an entry appended later can be selected and shown yet still be told apart by its higher
 * index. The transfer code refuses such a selection, and RemoveExtraDropDownItems takes the entry
 * out again. The order and wording of the standard entries matter beyond display, because the
 * transfer code derives stored values from an entry's position or its text.
 */
#include "materials/EnterEditMaterialItemFields.h"

#include "platform/Error.h"

namespace twk {

namespace {

// Indexed by the enum value, so the order must match TEntryControl exactly. A name left out would
// shift the later ones and leave a null pointer in the last place.
const char *const kControlNames[EntryControlCount] = {
    "edtPieceMark",
    "edtQuantity",
    "edtBeamChannelDepth",
    "edtBeamChannelWeight",
    "edtLength",
    "edtGrade",
    "edtRemarks",
    "edtMillMark",
    "edtCamber",
    "edtSequence",
    "cbPriceUnit",
    "edtPrice",
    "edtShopHours",
    "edtFieldHours",
    "edtThickness",
    "edtWidth",
    "edtBearingBarDepthHeight",
    "edtBearingBarWidthThickness",
    "cbMeshType",
    "edtGratingWidth",
    "edtLeg1",
    "edtLeg2",
    "edtFaceA",
    "edtFaceB",
    "edtTubeDiameter",
    "edtTubeWall",
    "edtPipeDiameter",
    "cbPipeStrength",
    "edtRodDiameter",
    "cbRebarSize",
    "cbBoltDiameter",
    "edtMiscItemDescription",
    "edtMiscWeight",
    "edtMainMemberDescription",
};

// The five price units, for example, give a LastStandardIndex of 4, so the first appended entry
// sits at 5 and counts as beyond the standard ones.
TDropDownList StandardList(const std::vector<std::string> &entries) {
    TDropDownList list;
    list.Items = entries;
    list.LastStandardIndex = static_cast<int>(entries.size()) - 1;
    return list;
}

} // namespace

const char *EntryControlName(TEntryControl control) {
    return kControlNames[static_cast<int>(control)];
}

bool IsDropDownList(TEntryControl control) {
    // These five controls are the ones List() has a case for; a control added to one switch must
    // be added to the other, or List() throws for it.
    switch (control) {
    case TEntryControl::PriceUnit:
    case TEntryControl::MeshType:
    case TEntryControl::PipeStrength:
    case TEntryControl::RebarSize:
    case TEntryControl::BoltDiameter:
        return true;
    default:
        return false;
    }
}

std::string TDropDownList::SelectedText() const {
    // Covers both no selection (-1) and an index past the end, so neither can read outside Items.
    if (ItemIndex < 0 || ItemIndex >= static_cast<int>(Items.size()))
        return std::string();
    return Items[static_cast<std::size_t>(ItemIndex)];
}

void TDropDownList::SelectText(const std::string &text) {
    // Cleared before the search so that a text without a match doesn't leave the former selection
    // standing. The comparison is exact, including case and blanks.
    ItemIndex = -1;
    for (std::size_t i = 0; i < Items.size(); ++i)
        if (Items[i] == text) {
            ItemIndex = static_cast<int>(i);
            return;
        }
}

void TDropDownList::RemoveExtraItem() {
    const int extra = LastStandardIndex + 1;
    if (extra < 0 || extra >= static_cast<int>(Items.size()))
        return;
    Items.erase(Items.begin() + extra);
    // Entries after the erased one move down a place, so the index must follow. In the bolt list
    // the extra entry is at 11: a selection of 11 becomes -1, while 12 becomes 11 and still names
    // the same entry.
    if (ItemIndex == extra)
        ItemIndex = -1;
    else if (ItemIndex > extra)
        --ItemIndex;
}

const std::vector<std::string> &PriceUnitListEntries() {
    // TransferPriceUnit stores position + 1, so "Lb." is stored as 3; reordering would change what
    // stored numbers mean.
    static const std::vector<std::string> entries = {"Each", "100", "Lb.", "CWT", "Foot"};
    return entries;
}

const std::vector<std::string> &MeshTypeListEntries() {
    // Built once, on the first call. The letter varies slowest and the cross bar digit fastest,
    // giving 4 * 11 * 2 = 88 entries.
    static const std::vector<std::string> entries = [] {
        std::vector<std::string> list;
        for (const char *letter : {"W", "S", "P", "H"})
            for (int spacing : {7, 8, 10, 11, 12, 13, 15, 19, 22, 30, 38})
                for (const char *crossBars : {"2", "4"})
                    list.push_back(std::to_string(spacing) + letter + crossBars);
        return list;
    }();
    return entries;
}

const std::vector<std::string> &PipeStrengthListEntries() {
    // TransferPipe stores the first three by position (1 to 3) and the others by the number after
    // "Sch. ". The lowest of those is 5, so the two kinds don't collide.
    static const std::vector<std::string> entries = {
        "Standard", "Extra Strong (XS)", "Double Extra Strong (XXS)",
        "Sch. 5",   "Sch. 10",           "Sch. 20",
        "Sch. 30",  "Sch. 40",           "Sch. 60",
        "Sch. 80",  "Sch. 100",          "Sch. 120",
        "Sch. 140", "Sch. 160",
    };
    return entries;
}

const std::vector<std::string> &RebarSizeListEntries() {
    // TransferRebar handles the first entry by its position and reads the number after '#' from
    // the others.
    static const std::vector<std::string> entries = {"1/4\" Plain", "#3", "#4",  "#5",  "#6",  "#7",
                                                     "#8",          "#9", "#10", "#11", "#14", "#18"};
    return entries;
}

const std::vector<std::string> &BoltDiameterListEntries() {
    static const std::vector<std::string> entries = {"1/4\"",   "3/8\"",   "1/2\"",  "5/8\"",
                                                     "3/4\"",   "7/8\"",   "1\"",    "1 1/8\"",
                                                     "1 1/4\"", "1 3/8\"", "1 1/2\""};
    return entries;
}

int EntryControlMaxLength(TEntryControl control, bool miscTextInDescriptionColumn) {
    switch (control) {
    case TEntryControl::PieceMark:
        return PieceMarkLength;
    case TEntryControl::MillMark:
        return MillMarkLength;
    case TEntryControl::Remarks:
        return RemarksLength;
    case TEntryControl::Sequence:
        return SequenceLength;
    case TEntryControl::MiscItemDescription:
        return miscTextInDescriptionColumn ? MiscItemDescriptionShortLength : MiscItemDescriptionLength;
    case TEntryControl::MainMemberDescription:
        return miscTextInDescriptionColumn ? MainMemberDescriptionShortLength : MainMemberDescriptionLength;
    default:
        return 0;
    }
}

// Each list receives its own copy of the standard entries, so appending to one record's list
// leaves the shared static lists and other records unchanged.
TMaterialItemEntryFields::TMaterialItemEntryFields()
    : PriceUnitList(StandardList(PriceUnitListEntries())), MeshTypeList(StandardList(MeshTypeListEntries())),
      PipeStrengthList(StandardList(PipeStrengthListEntries())),
      RebarSizeList(StandardList(RebarSizeListEntries())),
      BoltDiameterList(StandardList(BoltDiameterListEntries())) {}

TDropDownList &TMaterialItemEntryFields::List(TEntryControl control) {
    // Casting const away is valid because this overload runs on a non-const object; it keeps the
    // switch in one place.
    return const_cast<TDropDownList &>(static_cast<const TMaterialItemEntryFields &>(*this).List(control));
}

const TDropDownList &TMaterialItemEntryFields::List(TEntryControl control) const {
    switch (control) {
    case TEntryControl::PriceUnit:
        return PriceUnitList;
    case TEntryControl::MeshType:
        return MeshTypeList;
    case TEntryControl::PipeStrength:
        return PipeStrengthList;
    case TEntryControl::RebarSize:
        return RebarSizeList;
    case TEntryControl::BoltDiameter:
        return BoltDiameterList;
    default:
        throw TwkError(std::string(EntryControlName(control)) + " is not a drop-down list.",
                       ErrorKind::Range);
    }
}

void TMaterialItemEntryFields::ClearTextsAndSelections() {
    for (std::string &text : texts)
        text.clear();
    // An appended entry stays in its list here; RemoveExtraDropDownItems is what deletes it.
    for (TDropDownList *list :
         {&PriceUnitList, &MeshTypeList, &PipeStrengthList, &RebarSizeList, &BoltDiameterList})
        list->ItemIndex = -1;
}

void RemoveExtraDropDownItems(TMaterialItemEntryFields &fields) {
    for (TDropDownList *list : {&fields.BoltDiameterList, &fields.MeshTypeList, &fields.PipeStrengthList,
                                &fields.PriceUnitList, &fields.RebarSizeList})
        list->RemoveExtraItem();
}

} // namespace twk
