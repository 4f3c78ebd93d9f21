#pragma once
// The shop limits of length nesting: the longest stock the shop can handle and the longest
// it prefers (sixteenths in, sixteenths out; Cancel gives back what it was given).
#include "nesting/ui/TShopLimitsDialog.h"

namespace twk {

class TfrmLengthNestingValuesShopLimits : public TShopLimitsDialog {
    Q_OBJECT

public:
    explicit TfrmLengthNestingValuesShopLimits(QWidget *parent = nullptr);
};

} // namespace twk
