/*
 * Lets the user try display styles live and then keep or undo the choice. Selecting a name
 * activates that style at once through the shared DisplayStyles() object, so the constructor
 * records the active style first. OK compares the active style with that record and sets flags for
 * the caller, which does the saving. Cancel, Escape and the close button reactivate the recorded
 * style. A short timer started by the first show reveals the check box when the dialog was opened
 * automatically.
 */
#include "mainwindow/ui/TfrmStyleEntireApplication.h"

#include "core/UserSettings.h"
#include "platform/Ansi.h"
#include "platform/ExceptionGuard.h"
#include "platform/ui/BorderIcons.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace twk {

TfrmStyleEntireApplication::TfrmStyleEntireApplication(QWidget *parent) : QDialog(parent) {
    setObjectName("frmStyleEntireApplication");
    setWindowTitle("Set the Entire Application's Display Style");
    SetBorderIcons(this, TBorderIcons::Close);

    lblIntroduction = new QLabel(this);
    lblIntroduction->setObjectName("lblIntroduction");
    lblIntroduction->setWordWrap(true);
    lblIntroduction->setFixedWidth(480);
    lblStyle = new QLabel("Style:", this);
    lblStyle->setObjectName("lblStyle");
    cbxVclStyles = new QComboBox(this);
    cbxVclStyles->setObjectName("cbxVclStyles");
    cbxVclStyles->setEditable(false);
    lblStyle->setBuddy(cbxVclStyles);
    btnOk = new QPushButton("OK", this);
    btnOk->setObjectName("btnOk");
    btnOk->setDefault(true);
    btnCancel = new QPushButton("Cancel", this);
    btnCancel->setObjectName("btnCancel");
    cbDoNotAutomaticallyShowAgain = new QCheckBox("Do not automatically display this dialog again", this);
    cbDoNotAutomaticallyShowAgain->setObjectName("cbDoNotAutomaticallyShowAgain");
    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setSingleShot(true);

    auto *styleRow = new QHBoxLayout;
    styleRow->addWidget(lblStyle);
    styleRow->addWidget(cbxVclStyles, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cbDoNotAutomaticallyShowAgain);
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblIntroduction);
    layout->addSpacing(8);
    layout->addLayout(styleRow);
    layout->addSpacing(8);
    layout->addLayout(buttons);

    // FormCreate.
    Timer1->stop();
    cbDoNotAutomaticallyShowAgain->setChecked(false);
    // Hidden at first; Timer1Timer() shows it only for an automatic opening. CalledAutomatically
    // is read there and not here, so the caller can set it after construction.
    cbDoNotAutomaticallyShowAgain->setVisible(false);
    StyleNameAtOpening = DisplayStyles().ActiveStyleName();
    std::vector<std::string> names = DisplayStyles().StyleNames();
    // Sorting the names first makes the list alphabetical; the combo box itself keeps insertion
    // order.
    std::sort(names.begin(), names.end());
    for (const std::string &name : names)
        cbxVclStyles->addItem(AnsiToQString(name));
    // If the active style is not in the list, findText() gives -1 and the box shows no selection.
    cbxVclStyles->setCurrentIndex(cbxVclStyles->findText(AnsiToQString(StyleNameAtOpening)));

    // Connected only after the list is filled. The first item added to an empty combo box becomes
    // current and emits this signal, which would activate the alphabetically first style just by
    // opening the dialog.
    connect(cbxVclStyles, &QComboBox::currentIndexChanged, this, Guarded([this] { cbxVclStylesChange(); }));
    connect(btnOk, &QPushButton::clicked, this, Guarded([this] { btnOkClick(); }));
    connect(btnCancel, &QPushButton::clicked, this, Guarded([this] { btnCancelClick(); }));
    connect(Timer1, &QTimer::timeout, this, Guarded([this] { Timer1Timer(); }));
}

std::string TfrmStyleEntireApplication::IntroductionText() {
    // Windows-1252 curly quotes, as the stored texts have them.
    const std::string open = "\x93", close = "\x94";
    // The chain begins with a literal plus a std::string, so each following + joins strings; two
    // literals meeting first would not compile. The default style's name comes from the constant,
    // so the text follows a change to it.
    return "Tarnwick supports many different display styles.  These styles are sometimes referred to as " +
           open + "themes," + close +
           " but they are actually more closely related to a concept often called " + open + "skins." +
           close + "\r\n\r\n" + "The default style that the Windows operating system uses is named, " +
           "appropriately enough, " + open + "Windows." + close + "  Under " +
           "that particular style, all user-interface controls will take on their normal colors and "
           "appearances." +
           "\r\n\r\n" + "Since the " + open + "Windows" + close +
           " style appears rather bland under modern versions of the Windows operating system, " +
           "Tarnwick uses " + open + kDefaultAppStyle + close + " unless you have chosen another style." +
           "\r\n\r\n" + "All styles other than " + open + "Windows" + close +
           " present user-interface elements in some out-of-the-norm manner.  Several " +
           "of the styles make only subtle changes to colors and appearances whereas most others provide "
           "dramatic " +
           "flare." + "\r\n\r\n" +
           "You should experiment with the styles listed in the drop-down list to see which " +
           "best fits your " + "personal taste and individual eyesight.";
}

void TfrmStyleEntireApplication::showEvent(QShowEvent *event) {
    // Text, timer and position are set up once, so showing the dialog again does not move a window
    // the user has placed.
    if (!OnShowEventPreviouslyEncountered) {
        OnShowEventPreviouslyEncountered = true;
        Timer1->start(300);
        lblIntroduction->setText(
            AnsiToQString(IntroductionText()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        // The size must be settled before centering, which uses half of it. For an owner centered
        // at (800, 450) and a 500 x 300 dialog, rect().center() is (249, 149), giving a position
        // of (551, 301).
        adjustSize();
        if (QWidget *owner = parentWidget())
            move(owner->window()->frameGeometry().center() - rect().center());
    }
    QDialog::showEvent(event);
}

void TfrmStyleEntireApplication::Timer1Timer() {
    Timer1->stop();
    if (CalledAutomatically) {
        cbDoNotAutomaticallyShowAgain->setChecked(false);
        cbDoNotAutomaticallyShowAgain->setVisible(true);
    }
}

void TfrmStyleEntireApplication::cbxVclStylesChange() {
    // An index of -1 means no selection, and there is then no style name to activate.
    if (cbxVclStyles->currentIndex() >= 0)
        DisplayStyles().ActivateStyle(QStringToAnsi(cbxVclStyles->currentText()));
}

void TfrmStyleEntireApplication::btnOkClick() {
    // Compares names rather than counting selections, so trying several styles and returning to
    // the first counts as no change.
    StyleChanged = DisplayStyles().ActiveStyleName() != StyleNameAtOpening;
    if (StyleChanged)
        CallerNeedsToSaveStyle = true;
    else if (CalledAutomatically && !cbDoNotAutomaticallyShowAgain->isChecked())
        CallerNeedsToSaveStyle = true;
    accept();
}

void TfrmStyleEntireApplication::btnCancelClick() {
    // The trial style is already active throughout the application, so cancelling has to switch
    // back; if nothing differs, the reactivation is skipped.
    if (DisplayStyles().ActiveStyleName() != StyleNameAtOpening)
        DisplayStyles().ActivateStyle(StyleNameAtOpening);
    StyleChanged = false;
    // The base version is named explicitly, since the override below calls this method and a plain
    // reject() would recurse endlessly.
    QDialog::reject();
}

void TfrmStyleEntireApplication::reject() {
    btnCancelClick(); // Escape and the window's close button cancel as well
}

} // namespace twk
