#pragma once
// The shop limits of plate nesting: the longest stock sheet the shop can handle and the
// longest it prefers (sixteenths in, sixteenths out; Cancel gives back what it was given).
#include "nesting/ui/TShopLimitsDialog.h"

namespace twk {

class TfrmPlateNestingValuesShopLimits : public TShopLimitsDialog {
    Q_OBJECT

public:
    explicit TfrmPlateNestingValuesShopLimits(QWidget *parent = nullptr);

    QLabel *lblAbsoluteLongestStockInstructions = nullptr;
    QLabel *lblPreferredLongestStockInstructions = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
};

// A list left without an entry (a stored limit outside 10'-0..105'-0) keeps OK from closing.
inline constexpr char PlateShopLimitsUnselectedText[] =
    "Please choose both shop limits before the Edit Plate-Nesting Shop Limits dialog is closed.";

} // namespace twk
