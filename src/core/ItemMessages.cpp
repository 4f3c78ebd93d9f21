/*
 * Turns numeric item error codes into sentences and shows them through the Prompt passed in; a
 * second path adds restart and support advice to a message of the caller's. A code goes from
 * ShowMaterialItemError to MaterialItemErrorText, which searches a constant table and falls back
 * to a general sentence when the table lacks the code. The two Text functions only build strings,
 * so the wording can be had without showing a box. The table is the only data here, and its order
 * is checked at compile time because the search depends on it.
 */
#include "core/ItemMessages.h"

#include "core/Globals.h"
#include "core/Strings2.h"
#include "platform/Prompt.h"

#include <algorithm>
#include <iterator>

namespace twk {
namespace {

// One row of the table. text points to a string literal, which lives as long as the program, so
// FindErrorText can hand the pointer out without copying.
struct ErrorEntry {
    int32_t code;
    const char *text;
};

// Sorted by code.
constexpr ErrorEntry ErrorTexts[] = {
    {2, "Invalid camber or mid-ordinate rise value."},
    {3, "Quantity is 0."},
    {4, "Length is 0."},
    {5, "Item size or description is unknown."},
    {7, "Invalid item thickness."},
    {8, "The Piece Mark is blank.  Main Members must always have a major shipping mark."},
    {9,
     "The Piece Mark has no upper-case letters.  Main Members must always have a major shipping mark.  "
     "Under the Piece Mark scheme which is in effect for this job, major marks are comprised of upper-case "
     "letters and may also have numbers (1B1, C2, etc.)."},
    {10, "The Piece Mark contains one or more lower-case letters.  Main Members must always have a major "
         "shipping mark.  Under the Piece Mark scheme which is in effect for this job, major marks are "
         "comprised of upper-case letters and may also have numbers (1B1, C2, etc.) but cannot have "
         "lower-case letters."},
    {11, "Bar width exceeds maximum allowable value."},
    {12, "This Piece Mark already exists in the Production-Control History file.  Adding it again would "
         "corrupt that history."},
    {13, "The original Piece Mark exists in the Production-Control History file.  Changing it would corrupt "
         "that history."},
    {14, "This item exists in the Production-Control History.  The new quantity is less than the quantity "
         "already shipped according to that history.  The quantity can only be changed to value greater "
         "than or equal to the number previously shipped."},
    {16, "Rod diameter exceeds maximum allowable value."},
    {51, "Length exceeds maximum allowable value."},
    {52, "Invalid Miscellaneous Item weight."},
    {55, "Invalid material grade."},
    {98, "The Piece Mark has been changed.  Since the new mark already exists in the Production-Control "
         "History file, changing the Piece Mark to this value would corrupt the history."},
    {99, "The Piece Mark does not start with a letter.  Main Members must always have a major shipping "
         "mark.  Under the Piece Mark scheme which is in effect for this job, major marks begin with "
         "letters (A1, D55, etc.)."},
    {102, "Camber or mid-ordinate rise exceeds maximum allowable value."},
    {103, "Invalid item quantity."},
    {104, "Invalid item length."},
    {107, "Thickness too large or gage value too high."},
    {150, "Invalid price."},
    {151, "Whole-number portion of price exceeds maximum allowable value."},
    {152, "Price contains more than 2 digits after decimal point."},
    {160, "Invalid shop hours value."},
    {161, "Whole-number portion of shop hours exceeds maximum allowable value."},
    {162, "Shop hours value contains more than 2 digits after decimal point."},
    {170, "Invalid field hours value."},
    {171, "Whole-number portion of field hours exceeds maximum allowable value."},
    {172, "Field hours value contains more than 2 digits after decimal point."},
    {203, "Item quantity exceeds maximum allowable value."},
    {204, "Quantity is negative."},
    {205, "Quantity contains a decimal part (must be a whole number)."},
    {251, "Whole-number portion of Miscellaneous Item weight exceeds maximum allowable value."},
    {252, "Miscellaneous Item weight contains more than 2 digits after decimal point."},
    // The limits in 300..305 are fixed texts; they do not follow MiscTextInDescriptionColumn.
    {300, "Piece Mark contains more than 19 characters."},
    {301, "Mill Mark contains more than 8 characters."},
    {302, "Sequence field contains more than 4 characters."},
    {303, "Remarks field contains more than 30 characters."},
    {304, "Miscellaneous Item desription contains more than 24 characters."},
    {305, "Main Member desription contains more than 30 characters."},
    {400, "Invalid item width."},
    {401, "Plate width is 0."},
    {402, "Plate width exceeds maximum allowable value."},
    {409, "Bar width is 0."},
    {410, "Invalid cutting clearance (\"kerf\")."},
    {412, "Cutting clearance (\"kerf\") exceeds maximum allowable value."},
    {425, "Invalid Angle leg."},
    {444, "Invalid Bar Grating mesh type."},
    {445, "Invalid Bar Grating bearing bar depth or height."},
    {446, "Invalid Bar Grating bearing bar width or thickness."},
    {447, "Invalid Bar Grating width."},
    {448, "Bar Grating width is 0."},
    {449, "Bar Grating width exceeds maximum allowable value."},
    {450, "Invalid Tube face."},
    {451, "Invalid HSS face."},
    {473, "Invalid Round Tube diameter."},
    {474, "Invalid Round Tube wall thickness."},
    {475, "Invalid Round HSS diameter."},
    {476, "Invalid Round HSS wall thickness."},
    {478, "Invalid Pipe diameter."},
    {479, "Pipe diameter exceeds maximum allowable value."},
    {480, "Invalid Pipe strength."},
    {485, "Invalid Rod diameter."},
    {486, "Rod diameter exceeds maximum allowable value."},
    {490, "Invalid Rebar size."},
    {495, "Invalid Bolt diameter."},
    {496, "Bolt diameter exceeds maximum allowable value."},
    {500, "Invalid price unit."},
    {501, "The Miscellaneous Item's description is blank."},
    {502, "The Main Member's description is blank."},
    {998, "The import line is blank."},
    {999, "The import line contains an invalid material type code."},
};

// Compares each code with the one before it. Equal neighbours fail as well as falling ones, so a
// duplicate code is caught too: putting a second 16 after {16, ...}, or a 15 after it, makes this
// false.
constexpr bool SortedByCode() {
    for (std::size_t i = 1; i < std::size(ErrorTexts); ++i)
        if (ErrorTexts[i - 1].code >= ErrorTexts[i].code)
            return false;
    return true;
}
// A new entry in the wrong place stops the build here. Without this check the binary search could
// miss codes that are in the table, and the user would get the general sentence instead.
static_assert(SortedByCode(), "the lookup relies on the codes being in order");

// Binary search for the exact code, with null when the table has no such entry. lower_bound
// answers the first entry whose code is not below the one asked for, which need not be a match:
// code 6 lands on the entry for 7.
const char *FindErrorText(int32_t code) {
    const auto at = std::lower_bound(std::begin(ErrorTexts), std::end(ErrorTexts), code,
                                     [](const ErrorEntry &entry, int32_t c) { return entry.code < c; });
    // The end test must come first, since a code above the last entry, such as 1000, gives an
    // iterator that may not be read. The second test turns a landing on the next higher code into
    // "not found".
    if (at != std::end(ErrorTexts) && at->code == code)
        return at->text;
    return nullptr;
}

} // namespace

// Code 3 gives "Error: Quantity is 0."; code 6, which has no entry, gives the sentence with the
// number in it, so that the user can still report which error it was.
std::string MaterialItemErrorText(int32_t errorCode) {
    if (const char *text = FindErrorText(errorCode))
        return std::string("Error: ") + text;
    return "Error " + std::to_string(errorCode) + " occurred.  No description of this error is available.";
}

// No code is filtered out, not even 0, which would show "Error 0 occurred." and the rest; callers
// therefore call this only when there is an error to show.
void ShowMaterialItemError(int32_t errorCode, Prompt &prompt) {
    prompt.ShowError(MaterialItemErrorText(errorCode));
}

// The message goes in unchanged, with a double line break setting it apart from the advice. The
// chain of + starts from message, a std::string, so every later literal is appended to a string;
// two bare literals could not be added.
std::string RestartAdviceText(const std::string &message) {
    return message + DoubleLineBreak +
           "Close the Tarnwick program as well as all other applications.  Once this is done, shut down and "
           "re-start the PC.  You should then re-try the operation that failed." +
           DoubleLineBreak +
           "If re-starting the PC did not solve the problem, please contact Brennick Industries Technical "
           "Support at " +
           SupportTelephoneNumber + ", extension 2.";
}

// The beep is requested before the box, so it is not held up if showing the box waits for the
// user. The text itself comes from RestartAdviceText, whether or not there is a beep.
void ErrorWithRestartAdvice(const std::string &message, bool beep, Prompt &prompt) {
    if (beep)
        prompt.Beep();
    prompt.ShowError(RestartAdviceText(message));
}

} // namespace twk
