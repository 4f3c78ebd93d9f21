#pragma once
// "Apply Material Prices": how prices from the master price list are confirmed and whether
// changed prices go back into the list. Cancel stays true unless the user applies.
#include "estimating/PriceJobItems.h"

#include <QDialog>

class QButtonGroup;
class QGroupBox;
class QPushButton;

namespace twk {

class TApplyPricesForm : public QDialog {
    Q_OBJECT

public:
    explicit TApplyPricesForm(QWidget *owner = nullptr);

    bool Cancel = true;
    TPriceConfirmationMode PriceConfirmationMode = TPriceConfirmationMode::OncePerSession;
    bool UpdateExistingMasterPriceListPrices = false;

    QGroupBox *rgPriceConfirmationMode = nullptr;
    QButtonGroup *PriceConfirmationModeItems = nullptr;
    QGroupBox *rgMasterPriceListUpdate = nullptr;
    QButtonGroup *MasterPriceListUpdateItems = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *bCancel = nullptr;

    void FormCreate();
    void bCancelClick();
    void Button1Click();
};

} // namespace twk
