/*
 * Builds the dialog that sets up a TS to HSS or HSS to TS conversion and hands the choices back
 * through public fields. The constructor creates the widgets and resets some of those fields, so
 * the caller fills in SelCount and ConvertingTSToHSS after construction and before the first show.
 * That first show adapts the widgets to the inputs, and Begin Conversion copies the choices out
 * before it closes the dialog.
 */
#include "mainwindow/ui/TfrmTSAndHSSConversionGUI.h"

#include "mainwindow/MaterialTypeConversions.h"
#include "mainwindow/ui/ConversionScopeGroup.h"
#include "platform/Ansi.h"
#include "platform/ExceptionGuard.h"
#include "platform/ui/BorderIcons.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace twk {

TfrmTSAndHSSConversionGUI::TfrmTSAndHSSConversionGUI(QWidget *owner) : QDialog(owner) {
    setObjectName("frmTSAndHSSConversionGUI");
    SetBorderIcons(this, TBorderIcons::Close);
    resize(520, 360);

    grpBarSizeValidityCheck = new QGroupBox(QString::fromLatin1(ValidityCheckGroupCaption), this);
    grpBarSizeValidityCheck->setObjectName("grpBarSizeValidityCheck");
    lblHssSizeValidity = new QLabel(AnsiToQString(HssSizeValidityText()), grpBarSizeValidityCheck);
    lblHssSizeValidity->setWordWrap(true);
    chkCheckHSSForValidSizes =
        new QCheckBox(QString::fromLatin1(CheckHSSForValidSizesCaption), grpBarSizeValidityCheck);
    chkCheckHSSForValidSizes->setObjectName("chkCheckHSSForValidSizes");
    auto *validityLayout = new QVBoxLayout(grpBarSizeValidityCheck);
    validityLayout->addWidget(lblHssSizeValidity);
    validityLayout->addWidget(chkCheckHSSForValidSizes);

    grpConversionScope = new TConversionScopeGroup(this);

    QDialogButtonBox *buttons = ConversionButtonRow(this, btnBeginConversion, btnCancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grpBarSizeValidityCheck);
    layout->addWidget(grpConversionScope);
    layout->addStretch();
    layout->addWidget(buttons);

    connect(btnBeginConversion, &QPushButton::clicked, this, Guarded([this] { btnBeginConversionClick(); }));
    // Comes last because FormCreate ticks chkCheckHSSForValidSizes, which must exist by then.
    FormCreate();
}

void TfrmTSAndHSSConversionGUI::FormCreate() {
    Canceled = true;
    SelCount = 0;
    chkCheckHSSForValidSizes->setChecked(true);
}

void TfrmTSAndHSSConversionGUI::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    if (!OnShowEventPreviouslyEncountered) {
        // Set before FormShow runs, so a failure in there does not bring a second run. Later shows
        // keep the title and scope of the first.
        OnShowEventPreviouslyEncountered = true;
        RunGuarded([this] { FormShow(); });
    }
}

void TfrmTSAndHSSConversionGUI::FormShow() {
    setWindowTitle(QString::fromLatin1(ConvertingTSToHSS ? ConvertTSToHSSCaption : ConvertHSSToTSCaption));
    if (!ConvertingTSToHSS)
        grpBarSizeValidityCheck->setVisible(false);
    grpConversionScope->Prepare(ConversionScopeText(ConvertingTSToHSS ? "TS" : "HSS", false), SelCount);
    // Fitted after the size check group may have been hidden, since a hidden widget takes no room
    // in a Qt layout.
    FitDialogHeight(this);
    btnBeginConversion->setFocus();
}

void TfrmTSAndHSSConversionGUI::btnBeginConversionClick() {
    OnlyConvertSelectedItems = grpConversionScope->OnlySelectedItems();
    // The box stays ticked from FormCreate even while its group is hidden, so the direction is
    // tested too: HSS to TS gives false.
    CheckHSSForValidSizes = ConvertingTSToHSS && chkCheckHSSForValidSizes->isChecked();
    Canceled = false;
    accept();
}

} // namespace twk
