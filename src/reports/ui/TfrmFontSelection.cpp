/*
 * Lets the user choose a printer face and line spacing, working on controls that stay apart from
 * the public result fields. The constructor builds the form, the first showing starts a short
 * timer, and its handler lists the faces and loads FontFace and LinesPerInch into the controls.
 * The caller must therefore set both fields before that timer fires. Only OK copies the controls
 * back, so after Cancel the fields still hold what the caller put there.
 */
#include "reports/ui/TfrmFontSelection.h"

#include "core/ui/DialogKit.h"
#include "core/ui/GUI.h"
#include "platform/Ansi.h"
#include "platform/ExceptionGuard.h"
#include "platform/Prompt.h"
#include "platform/ui/BorderIcons.h"
#include "platform/ui/QtEventPump.h"
#include "reports/PrinterFontDefault.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

namespace twk {

TfrmFontSelection::TfrmFontSelection(QWidget *owner) : QDialog(owner) {
    setObjectName("frmFontSelection");
    setWindowTitle("Default Printer Font");
    SetBorderIcons(this, TBorderIcons::Close);

    grpbxFontFace = new QGroupBox("Font Face", this);
    Label1 = new QLabel("A fixed-pitch font is required for Tarnwick's reports.  Courier New is the default and is "
                        "available on nearly all systems.  You may wish to experiment with some of the",
                        grpbxFontFace);
    Label2 = new QLabel("other font faces listed in the box below.  Only fixed-pitch, \"TrueType\" fonts are listed.",
                        grpbxFontFace);
    Label1->setWordWrap(true);
    Label2->setWordWrap(true);
    Label3 = new QLabel("Fixed-Pitch Font Face:", grpbxFontFace);
    cbFontFace = new QComboBox(grpbxFontFace);
    cbFontFace->setObjectName("cbFontFace");
    cbFontFace->setMinimumWidth(260);
    Label3->setBuddy(cbFontFace);
    auto *faceRow = new QHBoxLayout;
    faceRow->addWidget(Label3);
    faceRow->addWidget(cbFontFace, 1);
    // The two labels are one paragraph: the second goes on right under the first, also when the
    // group is taller than their lines need.
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto *paragraph = new QVBoxLayout;
    paragraph->setSpacing(0);
    paragraph->addWidget(Label1);
    paragraph->addWidget(Label2);
    auto *faceLayout = new QVBoxLayout(grpbxFontFace);
    faceLayout->addLayout(paragraph);
    faceLayout->addLayout(faceRow);

    grpbxLineSpacing = new QGroupBox("Line Spacing", this);
    Label4 = new QLabel("A vertical line spacing of 6 lines-per-inch is fairly standard and makes good use of the "
                        "available paper.  Some users, however, prefer 5 lines-per-inch in order to produce a "
                        "slightly larger font.",
                        grpbxLineSpacing);
    Label4->setWordWrap(true);
    Label5 = new QLabel("Lines-Per-Inch Vertical Spacing:", grpbxLineSpacing);
    spnedtLinesPerInch = new QSpinBox(grpbxLineSpacing);
    spnedtLinesPerInch->setObjectName("spnedtLinesPerInch");
    // The spin box holds values to this range, so a LinesPerInch of 8 would show as 6, and OK
    // would then store 6.
    spnedtLinesPerInch->setRange(5, 6);
    spnedtLinesPerInch->setValue(6);
    Label5->setBuddy(spnedtLinesPerInch);
    auto *spacingRow = new QHBoxLayout;
    spacingRow->addWidget(Label5);
    spacingRow->addWidget(spnedtLinesPerInch);
    spacingRow->addStretch();
    auto *spacingLayout = new QVBoxLayout(grpbxLineSpacing);
    spacingLayout->addWidget(Label4);
    spacingLayout->addLayout(spacingRow);

    btnOk = new QPushButton("Ok", this);
    btnOk->setDefault(true);
    btnCancel = new QPushButton("Cancel", this);
    btnDefault = new QPushButton("Default", this);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grpbxFontFace);
    layout->addWidget(grpbxLineSpacing);
    layout->addWidget(NewButtonRow(this, {btnOk, btnCancel, btnDefault}, true));
    resize(560, 330);

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    // Guarded keeps an exception inside the handler, since Qt does not support one passing through
    // its signal delivery.
    connect(Timer1, &QTimer::timeout, this, Guarded([this] { Timer1Timer(); }));
    connect(btnOk, &QPushButton::clicked, this, Guarded([this] { btnOkClick(); }));
    connect(btnCancel, &QPushButton::clicked, this, Guarded([this] { btnCancelClick(); }));
    connect(btnDefault, &QPushButton::clicked, this, Guarded([this] { btnDefaultClick(); }));
    FormCreate();
}

void TfrmFontSelection::FormCreate() {
    OnShowEventPreviouslyEncountered = false;
    Timer1->stop();
}

void TfrmFontSelection::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    RunGuarded([this] { FormShow(); });
}

// A window can get further show events, for example when restored after being minimized. The flag
// lets only the first one start the listing, so a later one can't reset what the user has chosen.
void TfrmFontSelection::FormShow() {
    if (OnShowEventPreviouslyEncountered)
        return;
    Timer1->setSingleShot(true);
    // The delay gives the window time to paint before the listing occupies the event loop.
    Timer1->start(250);
    OnShowEventPreviouslyEncountered = true;
    // Paired with EnableFormAfterBusy at the end of Timer1Timer, which gives the controls back
    // once they are filled.
    DisableFormWhileBusy(this, nullptr, crHourGlass);
}

void TfrmFontSelection::Timer1Timer() {
    Timer1->stop();
    const std::vector<std::string> faces = FontSelectionFaces(this);
    cbFontFace->clear();
    for (const std::string &face : faces)
        cbFontFace->addItem(AnsiToQString(face));
    ProcessPendingEvents();
    if (!faces.empty()) {
        // The index refers to faces but is used on the combo box. This works because the box was
        // cleared and filled in the same order; sorting the box would break it.
        cbFontFace->setCurrentIndex(InitialFontFaceIndex(faces, FontFace));
    } else {
        // With no face found, the default name still goes into the box, so OK returns a usable
        // name instead of an empty one.
        cbFontFace->addItem(QString::fromLatin1(DefaultPrinterFontFace));
        cbFontFace->setCurrentIndex(0);
        ShowWarningBox(NoFixedPitchFontWarning());
    }
    spnedtLinesPerInch->setValue(LinesPerInch);
    EnableFormAfterBusy(this, crDefault, btnOk);
}

void TfrmFontSelection::btnOkClick() {
    FontFace = QStringToAnsi(cbFontFace->currentText());
    LinesPerInch = spnedtLinesPerInch->value();
    accept();
}

void TfrmFontSelection::btnCancelClick() {
    reject();
}

// Changes the controls only. FontFace and LinesPerInch stay as they were until OK, so Default
// followed by Cancel has no effect.
void TfrmFontSelection::btnDefaultClick() {
    cbFontFace->setCurrentIndex(cbFontFace->findText(QString::fromLatin1(DefaultPrinterFontFace)));
    spnedtLinesPerInch->setValue(5);
}

} // namespace twk
