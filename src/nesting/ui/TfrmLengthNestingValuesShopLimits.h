#pragma once
// The shop limits of length nesting: the longest stock the shop can handle and the longest
// it prefers (sixteenths in, sixteenths out; Cancel gives back what it was given).
#include "mainwindow/EnterEditMaterialItemKeys.h"

#include <QDialog>

#include <cstdint>

class QComboBox;
class QLabel;
class QPushButton;

namespace twk {

class TfrmLengthNestingValuesShopLimits : public QDialog {
    Q_OBJECT

public:
    explicit TfrmLengthNestingValuesShopLimits(QWidget *parent = nullptr);

    int32_t AbsoluteLongestStock = 0;
    int32_t PreferredLongestStock = 0;

    QLabel *lblAbsoluteInstructions = nullptr;
    QLabel *lblPreferredInstructions = nullptr;
    QComboBox *cbAbsoluteLongestLength = nullptr;
    QComboBox *cbPreferredLongestLength = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;

    void btnOkClick();
    void btnCancelClick();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void reject() override { btnCancelClick(); }

private:
    void FormShow();

    bool OnShowEventPreviouslyEncountered = false;
    int32_t OriginalAbsoluteLongestStock = 0;
    int32_t OriginalPreferredLongestStock = 0;
    TDropDownKeyState keys_;
};

// Feeds a pick-only list's Tab and Enter keys to the key state and moves the focus as it
// answers; true when the key was handled.
bool HandleDropDownListKey(QWidget *form, QObject *watched, QEvent *event, TDropDownKeyState &keys);

} // namespace twk
