/*
 * Collects the settings for converting plates to bars or bars to plates and leaves them in public
 * fields; the conversion itself is done elsewhere. The caller constructs the dialog, then sets the
 * direction, the unit system and the selection count, and only then shows it. The first show turns
 * those inputs into captions, list entries and defaults. Begin Conversion copies the widgets into
 * the output fields and clears Canceled, which the caller should test before using the rest.
 */
#include "mainwindow/ui/TfrmPlateAndBarConversionGUI.h"

#include "mainwindow/MaterialTypeConversions.h"
#include "mainwindow/ui/ConversionScopeGroup.h"
#include "platform/Ansi.h"
#include "platform/ExceptionGuard.h"
#include "platform/ui/BorderIcons.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace twk {

// Only what does not depend on direction or units is filled in here, because the caller has not
// set those fields yet. FormShow supplies the rest.
TfrmPlateAndBarConversionGUI::TfrmPlateAndBarConversionGUI(QWidget *owner) : QDialog(owner) {
    setObjectName("frmPlateAndBarConversionGUI");
    SetBorderIcons(this, TBorderIcons::None);
    resize(560, 560);

    lblIntroduction = new QLabel(this);
    lblIntroduction->setObjectName("lblIntroduction");
    lblIntroduction->setWordWrap(true);

    grpThresholdWidth = new QGroupBox(QString::fromLatin1(ThresholdGroupCaption), this);
    lblThresholdDescription = new QLabel(grpThresholdWidth);
    lblThresholdDescription->setWordWrap(true);
    lblThresholdWidth = new QLabel(QString::fromLatin1(ThresholdWidthLabel), grpThresholdWidth);
    cbThresholdWidth = new QComboBox(grpThresholdWidth);
    cbThresholdWidth->setObjectName("cbThresholdWidth");
    cbThresholdWidth->setMaxVisibleItems(16);
    lblThresholdWidth->setBuddy(cbThresholdWidth);
    lblThresholdUnits = new QLabel(grpThresholdWidth);
    auto *thresholdRow = new QHBoxLayout;
    thresholdRow->addWidget(lblThresholdWidth);
    thresholdRow->addWidget(cbThresholdWidth);
    thresholdRow->addWidget(lblThresholdUnits);
    thresholdRow->addStretch();
    auto *thresholdLayout = new QVBoxLayout(grpThresholdWidth);
    thresholdLayout->addWidget(lblThresholdDescription);
    thresholdLayout->addLayout(thresholdRow);

    grpBarSizeValidityCheck = new QGroupBox(QString::fromLatin1(ValidityCheckGroupCaption), this);
    grpBarSizeValidityCheck->setObjectName("grpBarSizeValidityCheck");
    lblBarSizeValidity = new QLabel(AnsiToQString(BarSizeValidityText()), grpBarSizeValidityCheck);
    lblBarSizeValidity->setWordWrap(true);
    chkCheckBarsForValidSizes =
        new QCheckBox(QString::fromLatin1(CheckBarsForValidSizesCaption), grpBarSizeValidityCheck);
    chkCheckBarsForValidSizes->setObjectName("chkCheckBarsForValidSizes");
    chkSwapLengthAndWidth =
        new QCheckBox(QString::fromLatin1(SwapLengthAndWidthCaption), grpBarSizeValidityCheck);
    chkSwapLengthAndWidth->setObjectName("chkSwapLengthAndWidth");
    auto *validityLayout = new QVBoxLayout(grpBarSizeValidityCheck);
    validityLayout->addWidget(lblBarSizeValidity);
    validityLayout->addWidget(chkCheckBarsForValidSizes);
    auto *swapRow = new QHBoxLayout;
    // The indent shows that swapping is a sub-option of the check above it.
    swapRow->addSpacing(20);
    swapRow->addWidget(chkSwapLengthAndWidth);
    validityLayout->addLayout(swapRow);

    grpConversionScope = new TConversionScopeGroup(this);

    // Both button pointers are null until this call fills them in, so it has to come before the
    // connect on btnBeginConversion.
    QDialogButtonBox *buttons = ConversionButtonRow(this, btnBeginConversion, btnCancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblIntroduction);
    layout->addWidget(grpThresholdWidth);
    layout->addWidget(grpBarSizeValidityCheck);
    layout->addWidget(grpConversionScope);
    layout->addStretch();
    layout->addWidget(buttons);

    cbThresholdWidth->installEventFilter(this);
    // toggled also fires when code changes the box, which clicked would not.
    connect(chkCheckBarsForValidSizes, &QCheckBox::toggled, this,
            Guarded([this] { chkCheckBarsForValidSizesClick(); }));
    connect(btnBeginConversion, &QPushButton::clicked, this, Guarded([this] { btnBeginConversionClick(); }));
    FormCreate();
}

// Runs at the end of the constructor and resets SelCount, so a caller must set its inputs after
// construction. ConvertingPlatesToBars and MetricJob are not touched and keep their initial
// values.
void TfrmPlateAndBarConversionGUI::FormCreate() {
    Canceled = true;
    SelCount = 0;
    ThresholdWidth = 0;
    OnlyConvertSelectedItems = true;
    CheckBarsForValidSizes = true;
}

void TfrmPlateAndBarConversionGUI::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // Qt sends a show event each time the dialog is shown again, and a second FormShow would reset
    // the user's choices. The flag is set before the call, so a FormShow that throws is not
    // repeated either.
    if (!OnShowEventPreviouslyEncountered) {
        OnShowEventPreviouslyEncountered = true;
        RunGuarded([this] { FormShow(); });
    }
}

void TfrmPlateAndBarConversionGUI::FormShow() {
    setWindowTitle(QString::fromLatin1(ConvertingPlatesToBars ? ConvertPlatesToBarsCaption
                                                              : ConvertBarsToPlatesCaption));
    // Hiding the group frees its space in the layout. Its check boxes are still set below and read
    // on Begin Conversion, so both validity flags come back true when converting bars to plates.
    if (!ConvertingPlatesToBars)
        grpBarSizeValidityCheck->setVisible(false);
    lblIntroduction->setText(AnsiToQString(PlateAndBarIntroductionText(ConvertingPlatesToBars)));
    lblThresholdDescription->setText(
        AnsiToQString(ThresholdDescriptionText(ConvertingPlatesToBars, MetricJob)));
    lblThresholdUnits->setText(AnsiToQString(ThresholdUnitText(MetricJob)));
    // The order of the entries carries meaning: btnBeginConversionClick works out the width from
    // the position, not from the text.
    cbThresholdWidth->clear();
    for (const std::string &text : ThresholdWidthTexts(MetricJob))
        cbThresholdWidth->addItem(AnsiToQString(text));
    cbThresholdWidth->setCurrentIndex(DefaultThresholdPosition(MetricJob, ConvertingPlatesToBars));
    grpConversionScope->Prepare(ConversionScopeText(ConvertingPlatesToBars ? "Plates" : "Bars", true),
                                SelCount);
    chkCheckBarsForValidSizes->setChecked(true);
    chkSwapLengthAndWidth->setChecked(true);
    // Called directly so that the swap box's enabled state is right even when setChecked changed
    // nothing and sent no signal.
    chkCheckBarsForValidSizesClick();
    // Has to follow the texts and the hiding of the group, since both affect the height needed.
    FitDialogHeight(this);
    cbThresholdWidth->setFocus();
}

// Disabling the swap box does not clear it. Its tick returns with the check, and the swap flag can
// be true while CheckBarsForValidSizes is false.
void TfrmPlateAndBarConversionGUI::chkCheckBarsForValidSizesClick() {
    chkSwapLengthAndWidth->setEnabled(chkCheckBarsForValidSizes->isChecked());
}

void TfrmPlateAndBarConversionGUI::btnBeginConversionClick() {
    // Positions count from 0 and widths from 1, so the third entry, index 2, gives 3: three
    // sixteenths, or 3 mm in a metric job. The list must therefore start at 1 and rise in steps of
    // one. With nothing selected, index -1 gives 0.
    ThresholdWidth = cbThresholdWidth->currentIndex() + 1;
    OnlyConvertSelectedItems = grpConversionScope->OnlySelectedItems();
    CheckBarsForValidSizes = chkCheckBarsForValidSizes->isChecked();
    SwapLengthAndWidthToMakeValidBarSize = chkSwapLengthAndWidth->isChecked();
    // Cleared only after every output has been copied, so a false Canceled means the other fields
    // are complete.
    Canceled = false;
    accept();
}

bool TfrmPlateAndBarConversionGUI::eventFilter(QObject *watched, QEvent *event) {
    // Enter in the threshold list moves on, as Tab does, instead of beginning the conversion.
    if (watched == cbThresholdWidth && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // While the drop-down is open, Enter has to reach it to pick the highlighted entry, so
        // only a closed list treats the key as Tab. Returning true keeps the key from travelling
        // on to the dialog.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            !cbThresholdWidth->view()->isVisible()) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace twk
