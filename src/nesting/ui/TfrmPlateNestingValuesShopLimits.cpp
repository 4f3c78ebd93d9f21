/*
 * Adapts a general shop-limits dialog to plate stock sheets by giving it its wording. One function
 * gathers the texts, the constructor passes them to the base class, and its body then gives four
 * of the base's members a second name.
 */
#include "nesting/ui/TfrmPlateNestingValuesShopLimits.h"

namespace twk {

namespace {

TShopLimitsDialogTexts PlateShopLimitsTexts() {
    // Values are matched by position, so two strings swapped would still compile and show under
    // the wrong limit; the absolute limit's text comes before the preferred one's in both pairs.
    // The std::string around the first literal of each long text makes + work, since two plain
    // literals can't be added.
    return {"frmPlateNestingValuesShopLimits",
            "Edit Plate-Nesting Shop Limits",
            784,
            430,
            "Absolute longest stock sheet that shop can handle",
            "Longest stock sheet that shop prefers to handle",
            std::string(
                "This value sets the maximum stock sheet length that your shop can handle.  No stock sheet "
                "longer than this will be selected unless longer items are present in the material list; "
                "the shortest stock sheet that can accept the length will be chosen in this case.  By "
                "specifying a value lower than ") +
                "105" +
                "'-0, you are informing the system that manageable stock sheet lengths are more important " +
                "to you than the possible efficiency improvements that may be gained by nesting into longer "
                "stocks.",
            std::string(
                "This value indicates the longest stock sheet length you would like items to be nested into, "
                "but does not exclude the use of other stocks.  The system will attempt to use stock sheets "
                "of this length or less whenever possible, but never at the expense of efficiency.") +
                "\n\n" +
                "Note that the preferred longest stock sheet length is always less than or equal to the " +
                "absolute longest stock sheet that you " + "specify above.",
            "The absolute longest stock length is currently set to a value less than the preferred stock "
            "length.  "
            "Before the Edit Length-Nesting Shop Limits dialog can be closed, this must be corrected.",
            PlateShopLimitsUnselectedText};
}

} // namespace

TfrmPlateNestingValuesShopLimits::TfrmPlateNestingValuesShopLimits(QWidget *parent)
    : TShopLimitsDialog(PlateShopLimitsTexts(), parent) {
    // These copy what the base's members hold now, so they must follow the base constructor; a
    // later change to a base member would not reach its alias.
    lblAbsoluteLongestStockInstructions = lblAbsoluteInstructions;
    lblPreferredLongestStockInstructions = lblPreferredInstructions;
    // Label1 goes with the absolute limit and Label2 with the preferred one.
    Label1 = lblAbsoluteCurrentValue;
    Label2 = lblPreferredCurrentValue;
}

} // namespace twk
