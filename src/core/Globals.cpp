/*
 * Supplies the material-type table and the shared routines that work on item records, item lists
 * and date formats. A material list grows only on a write access through its non-constant index
 * operator or on assignment from a longer list; constant reads past its end get one shared empty
 * item. Growth takes room for the full list at once, and assignment and clearing overwrite
 * elements in place, so references to elements survive all three. The rest classifies type
 * numbers, compares items, derives the format records and words one notice.
 */
#include "core/Globals.h"

#include "core/Strings2.h"
#include "platform/Prompt.h"

#include <algorithm>

namespace twk {

// The row order is the type number, so a row moved or inserted renumbers those after it. Code does
// not identify a type by itself, as types 16 and 18 both have "HSS"; their file codes "H1" and
// "H2" differ.
const std::array<TMaterialTypeInfo, MaterialTypeCount> MaterialTypeTable = {{
    {"W    ", "W Shape", "W Shape", true, "Ww"},
    {"S    ", "S Shape", "S Shape", true, "Ss"},
    {"M    ", "M Shape", "M Shape", true, "Mm"},
    {"HP   ", "HP Shape", "HP Shape", true, "Hp"},
    {"WT   ", "WT Shape", "WT Shape", true, "Wt"},
    {"ST   ", "ST Shape", "ST Shape", true, "St"},
    {"MT   ", "MT Shape", "MT Shape", true, "Mt"},
    {"C    ", "C Shape", "C Shape", true, "Cc"},
    {"MC   ", "MC Shape", "MC Shape", true, "Mc"},
    {"PL   ", "Plate", "Plate", true, "Pl"},
    {"CP   ", "Checkered Plate", "Chk Plate", true, "Cp"},
    {"BG   ", "Bar Grating", "Bar Grating", false, "Bg"},
    {"BAR  ", "Bar", "Bar", true, "Bb"},
    {"L    ", "Angle", "Angle", true, "Ll"},
    {"TS   ", "Square/Rectangular Tube", "Sq/Rect Tube", true, "Tt"},
    {"HSS  ", "Square/Rectangular HSS", "Sq/Rect HSS", false, "H1"},
    {"TR   ", "Round Tube", "Round Tube", true, "Tr"},
    {"HSS  ", "Round HSS", "Round HSS", false, "H2"},
    {"PIPE ", "Pipe", "Pipe", true, "Pp"},
    {"ROD  ", "Rod", "Rod", true, "Rr"},
    {"RB   ", "Rebar", "Rebar", false, "Rb"},
    {"BOLT ", "Bolt", "Bolt", true, "Sb"},
    {"MISC ", "Miscellaneous Item", "Misc Item", true, "Mi"},
    {"MAIN ", "Main Member", "Main Member", true, "Ma"},
}};

std::string MaterialTypeFileCode(int type) {
    // Must come before the subtraction: type 0 would otherwise become a huge unsigned index. Type
    // 12 reads element 11, "Bg".
    if (!IsValidMaterialType(type))
        return {};
    return MaterialTypeTable[static_cast<std::size_t>(type - 1)].FileCode;
}

TMaterialFamily MaterialFamily(int type) {
    using F = TMaterialFamily;
    // Takes out types 1..9, so the switch starts at 10.
    if (IsRolledShapeType(type))
        return F::RolledShape;
    switch (type) {
    case mtPlate:
    case mtCheckeredPlate:
        return F::Plate;
    case mtBarGrating:
        return F::BarGrating;
    case mtBar:
        return F::Bar;
    case mtAngle:
        return F::Angle;
    case mtTube:
    case mtHSS:
        return F::RectangularTube;
    case mtRoundTube:
    case mtRoundHSS:
        return F::RoundTube;
    case mtPipe:
        return F::Pipe;
    case mtRod:
        return F::Rod;
    case mtRebar:
        return F::Rebar;
    case mtShopBolt:
        return F::ShopBolt;
    case mtMiscItem:
        return F::MiscItem;
    case mtMainMember:
        return F::MainMember;
    // Reached only by numbers outside 1..24. A type added to the enumeration also ends here until
    // it gets a case.
    default:
        return F::None;
    }
}

// The list never shrinks: assigning a list of 3 elements to one of 5 leaves 5, the last two empty.
// The copy constructor also runs through here, starting from an empty list.
TMaterialList &TMaterialList::operator=(const TMaterialList &other) {
    if (this == &other)
        return *this;
    // std::copy does not enlarge its target, so the elements must exist before it runs.
    if (other.items_.size() > items_.size())
        Extend(other.items_.size());
    // Element by element, so that references to this list's elements stay good.
    std::copy(other.items_.begin(), other.items_.end(), items_.begin());
    // Elements past the end of the source still hold this list's old items and have to be emptied.
    for (std::size_t k = other.items_.size(); k < items_.size(); ++k)
        items_[k] = TMaterialItem{};
    return *this;
}

// Resets the elements without removing them, so size, room and references stay as they were.
void TMaterialList::Clear() {
    for (auto &item : items_)
        item = TMaterialItem{};
}

// Shared by all lists. A reference obtained from a constant read past the end stays on this
// object, even if the list later gets an element at that index.
const TMaterialItem &TMaterialList::EmptyItem() {
    static const TMaterialItem empty;
    return empty;
}

TLargeBlockRange TMaterialList::ReserveAll() {
    // Reserving can move the block, so the address is taken afterwards. The size in bytes follows
    // the actual capacity, which may exceed the 15,000 asked for.
    items_.reserve(static_cast<std::size_t>(Count));
    return {items_.data(), items_.capacity() * sizeof(TMaterialItem)};
}

// The first growth reserves all 15,000 places, so later ones never move the elements. Writing
// index 100 of a new list makes 100 elements within that room.
void TMaterialList::Extend(std::size_t size) {
    if (items_.capacity() < static_cast<std::size_t>(Count))
        items_.reserve(static_cast<std::size_t>(Count));
    if (size > items_.size())
        items_.resize(size);
}

std::size_t TMaterialList::Offset(int index) {
    // Tested while the index is still signed; index 0 would wrap round after the cast. Valid
    // indexes 1..15,000 become 0..14,999.
    if (index < FirstIndex || index > LastIndex)
        throw TwkError("Item index " + std::to_string(index) + " is outside 1.." +
                           std::to_string(MaxMaterialItems) + ".",
                       ErrorKind::Range);
    return static_cast<std::size_t>(index - FirstIndex);
}

std::string ShortYearDateFormat(const std::string &shortDateFormat) {
    const std::string twoDigits = StringReplaceUntilStable(shortDateFormat, "yyyy", "yy", rfReplaceAll);
    // Catches a run of three that the first pass does not match or leaves behind: "yyyyy" becomes
    // "yyy" there and "yy" here.
    return StringReplaceUntilStable(twoDigits, "yyy", "yy", rfReplaceAll);
}

TFormatRecords MakeFormatRecords(const FormatSettings &current) {
    TFormatRecords records{current, current, current};
    records.DateFormatSettings.shortDateFormat = "m/dd/yyyy";
    records.DateFormatSettings.dateSeparator = '/';
    // Built from the settings passed in, not from the fixed date format above, so the user's own
    // order and separator remain: "dd.MM.yyyy" gives "dd.MM.yy".
    records.ShortYearFormatSettings.shortDateFormat = ShortYearDateFormat(current.shortDateFormat);
    return records;
}

bool MaterialItemsEqual(const TMaterialItem &a, const TMaterialItem &b, bool ignoreQuantity) {
    // Fields are listed by hand, so one added to TMaterialItem must be added here too, or items
    // differing only in it count as equal.
    return a.MaterialType == b.MaterialType && a.Desc1 == b.Desc1 && a.Desc2 == b.Desc2 &&
           a.Desc3 == b.Desc3 && a.ItemLength == b.ItemLength && a.GradePrefix == b.GradePrefix &&
           a.Grade == b.Grade && a.GradeSuffix == b.GradeSuffix && a.WholePrice == b.WholePrice &&
           a.DecimalPrice == b.DecimalPrice && a.WholeShop == b.WholeShop && a.DecimalShop == b.DecimalShop &&
           a.WholeField == b.WholeField && a.DecimalField == b.DecimalField && a.Camber == b.Camber &&
           a.PieceMark == b.PieceMark && a.MillMark == b.MillMark && a.Remarks == b.Remarks &&
           a.Sequence == b.Sequence && (ignoreQuantity || a.Quantity == b.Quantity);
}

// The wording states that another style than "Windows" is in effect; nothing here checks that, so
// the caller must.
std::string ListColourNoticeText(const std::string &styleName) {
    const std::string paragraphBreak = DoubleLineBreak;
    return "The foregound and background colors of the list can take on user-selected values only under "
           "the default display style of \"Windows.\"  If any other style is in effect, the colors "
           "implemented by the style itself will override any user-selected values." +
           paragraphBreak + "Since you currently have the display style set to \"" + styleName +
           ",\" this color-changing function is not available." + paragraphBreak +
           "Most users prefer selecting a display style (as you have done) over specifying the list's "
           "colors.  If, however, you do want to choose specific foreground and background colors, simply "
           "switch the display style to \"Windows,\" and try again.";
}

void ShowListColourNotice(const std::string &styleName, Prompt &prompt) {
    prompt.ShowInformation(ListColourNoticeText(styleName));
}

} // namespace twk
