#pragma once
// The shop-limits dialog of the nesting values editors: the longest stock the shop can
// handle and the longest it prefers, each picked from 10'-0 to 105'-0 (sixteenths in,
// sixteenths out; Cancel gives back what it was given). Each editor names its own texts.
#include "materials/EnterEditMaterialItemKeys.h"

#include <QDialog>
#include <QString>

#include <cstdint>
#include <string>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace twk {

struct TShopLimitsDialogTexts {
    const char *ObjectName;
    const char *Caption;
    int ClientWidth, ClientHeight;
    const char *AbsoluteGroup, *PreferredGroup;
    std::string AbsoluteInstructions, PreferredInstructions;
    std::string AbsoluteBelowPreferredError, UnselectedError;
};

class TShopLimitsDialog : public QDialog {
    Q_OBJECT

public:
    TShopLimitsDialog(TShopLimitsDialogTexts texts, QWidget *parent);

    int32_t AbsoluteLongestStock = 0;
    int32_t PreferredLongestStock = 0;

    QGroupBox *grpAbsolute = nullptr;
    QGroupBox *grpPreferred = nullptr;
    QLabel *lblAbsoluteInstructions = nullptr;
    QLabel *lblPreferredInstructions = nullptr;
    QLabel *lblAbsoluteCurrentValue = nullptr;
    QLabel *lblPreferredCurrentValue = nullptr;
    QComboBox *cbAbsoluteLongestLength = nullptr;
    QComboBox *cbPreferredLongestLength = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;

    void FormCreate();
    // Every key the form sees first: remembers whether Shift is held.
    void FormKeyDown(TShiftState Shift);
    void btnOkClick();
    void btnCancelClick();
    // The lists' Enter and Tab convention (the event filter feeds them).
    void DropDownListComboBoxOnEnterHandler(QObject *Sender);
    void DropDownListComboBoxOnKeyPressHandler(QObject *Sender, char &Key);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void reject() override { btnCancelClick(); }

private:
    void FormShow();

    TShopLimitsDialogTexts texts_;
    bool OnShowEventPreviouslyEncountered = false;
    int32_t OriginalAbsoluteLongestStock = 0;
    int32_t OriginalPreferredLongestStock = 0;
    TDropDownKeyState keys_;
};

// The "Shop Limits" group of the nesting values editors: the two limits in whole feet beside
// their captions, and the button that opens the dialog above.
struct TShopLimitsGroupNames {
    const char *AbsoluteCaption, *PreferredCaption; // object names, may be empty
    QString AbsoluteText, PreferredText;
    const char *AbsoluteValue, *PreferredValue;
};
struct TShopLimitsGroup {
    QGroupBox *Group;
    QLabel *AbsoluteValue, *PreferredValue;
    QPushButton *EditShopLimits;
};
TShopLimitsGroup NewShopLimitsGroup(QWidget *parent, const TShopLimitsGroupNames &names);

// Feeds a pick-only list's Tab and Enter keys to the key state and moves the focus as it
// answers; true when the key was handled.
bool HandleDropDownListKey(QWidget *form, QObject *watched, QEvent *event, TDropDownKeyState &keys);

} // namespace twk
