#pragma once
// "Rounding Options": the decimal places and the rounding action of the printout under
// way. ShowRoundingOptions (every print dialog's "Rounding Options" button) passes the two
// values of the dialog's printout settings in and takes them back on OK; Cancel changes
// nothing.
#include <QDialog>

#include <cstdint>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace twk {

struct TPrintoutInfo;

class TRoundingOptions : public QDialog {
    Q_OBJECT

public:
    explicit TRoundingOptions(QWidget *owner = nullptr);

    std::uint16_t DecimalPlaces = 2;
    bool ForceRoundUp = false;

    QLabel *Label1 = nullptr;
    QSpinBox *seDecimalPlaces = nullptr;
    QGroupBox *rgRoundingAction = nullptr;
    QButtonGroup *rgRoundingActionButtons = nullptr;
    QPushButton *bOk = nullptr;
    QPushButton *bCancel = nullptr;
    QPushButton *bDefault = nullptr;

    int RoundingActionIndex() const;
    void SetRoundingActionIndex(int index);

    void FormActivate();
    void bOkClick();
    void bCancelClick();
    void bDefaultClick();

protected:
    void showEvent(QShowEvent *event) override;
};

// The dialog on DecimalPlaces and ForceRoundUp of info, centred on owner.
void ShowRoundingOptions(TPrintoutInfo &info, QWidget *owner);

} // namespace twk
