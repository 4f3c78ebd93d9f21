/*
 * Supplies the wording and the window size with which length nesting fills the shared shop-limits
 * dialog. The class adds no behaviour of its own: its constructor passes one set of texts to
 * TShopLimitsDialog, which does the rest.
 */
#include "nesting/ui/TfrmLengthNestingValuesShopLimits.h"

namespace twk {

namespace {

// The values are matched to the fields of TShopLimitsDialogTexts by position alone. Two
// neighbouring strings that change places still compile, and the dialog then shows them in the
// wrong places.
TShopLimitsDialogTexts LengthShopLimitsTexts() {
    // The long text starts as a std::string because C++ cannot add two string literals with +;
    // literals that merely stand side by side are joined by the compiler.
    return {
        "frmLengthNestingValuesShopLimits",
        "Edit Length-Nesting Shop Limits",
        470,
        400,
        "Absolute longest stock length that shop can handle",
        "Longest stock length that shop prefers to handle",
        std::string(
            "This value sets the maximum stock length that your shop can handle.  No stocks longer than "
            "this will be selected unless longer items are present in the material list; the shortest "
            "stock that can accept the length will be chosen in this case.  By specifying a value lower "
            "than ") +
            "105" +
            "'-0, you are informing the system that manageable stock lengths are more important to you than "
            "the " +
            "possible efficiency improvements that may be gained by nesting into longer stocks.",
        "This value indicates the longest length you would like items to be nested into, but does not "
        "exclude "
        "the use of other stocks.  The system will attempt to use stocks of this length or less whenever "
        "possible, but never at the expense of efficiency.\n\nNote that the preferred longest stock length "
        "is "
        "always less than or equal to the absolute longest stock that you specify above.",
        "The absolute longest stock length is currently set to a value less than the preferred stock length. "
        " "
        "Before the Edit Length-Nesting Shop Limits dialog can be closed, this must be corrected.",
        "Please choose both shop limits before the Edit Length-Nesting Shop Limits dialog is closed."};
}

} // namespace

// The texts come from a free function because the base is constructed before this object can be
// used.
TfrmLengthNestingValuesShopLimits::TfrmLengthNestingValuesShopLimits(QWidget *parent)
    : TShopLimitsDialog(LengthShopLimitsTexts(), parent) {}

} // namespace twk
