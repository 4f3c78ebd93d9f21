/*
 * Asks how an import should treat a Main Member heading line and the item below it when both carry
 * the same major mark. Each radio button writes its mode to SDS2MajorMarkCorrectionMode as soon as
 * it is checked, so the field is current at any moment and Ok merely closes the dialog. The
 * constructor builds the controls and sizes the window to the widest caption. The two long labels
 * are limited in width and given their text when the dialog is shown.
 */
#include "mainwindow/ui/TfrmSDS2ImportOptions.h"

#include "core/ui/DialogKit.h"
#include "mainwindow/ui/ImportDialogParts.h"
#include "platform/ExceptionGuard.h"
#include "platform/ui/BorderIcons.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace twk {

TfrmSDS2ImportOptions::TfrmSDS2ImportOptions(QWidget *owner) : QDialog(owner) {
    setObjectName("frmSDS2ImportOptions");
    setWindowTitle("SDS/2 Import Options");
    SetBorderIcons(this, TBorderIcons::None);
    // Set before the children are created and measured, because the width worked out below depends
    // on the caption font.
    QFont font("Tahoma");
    font.setPointSize(12);
    setFont(font);

    ScrollBox1 = new QScrollArea(this);
    // Lets the content follow the size of the box, so scroll bars appear only when it cannot
    // shrink far enough to fit.
    ScrollBox1->setWidgetResizable(true);
    auto *content = new QWidget(ScrollBox1);
    auto *inner = new QVBoxLayout(content);
    Label1 = new QLabel(content);
    Label1->setObjectName("Label1");
    Label1->setWordWrap(true);
    Label2 = new QLabel(content);
    Label2->setObjectName("Label2");
    Label2->setWordWrap(true);
    rbDeleteMainMember = new QRadioButton("Delete the Main Member heading line while retaining the actual item "
                                          "beneath it as long as both lines have the exact same quantity.",
                                          content);
    rbDeleteMainMember->setObjectName("rbDeleteMainMember");
    rbChangeActualItemToLowerCase = new QRadioButton("Keep both the Main Member heading line and the actual item "
                                                     "beneath it, but change the second piece mark to lower case.",
                                                     content);
    rbChangeActualItemToLowerCase->setObjectName("rbChangeActualItemToLowerCase");
    rbDoNothing = new QRadioButton("Make no adjustments; import the material list as-is.", content);
    rbDoNothing->setObjectName("rbDoNothing");
    inner->addWidget(Label1);
    // The three buttons share content as their parent, which is what makes them mutually
    // exclusive.
    for (QRadioButton *button : {rbDeleteMainMember, rbChangeActualItemToLowerCase, rbDoNothing})
        inner->addWidget(button);
    inner->addWidget(Label2);
    inner->addStretch();
    ScrollBox1->setWidget(content);

    btnOk = new QPushButton("Ok", this);
    btnOk->setObjectName("btnOk");
    btnOk->setDefault(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ScrollBox1);
    layout->addWidget(NewButtonRow(this, {btnOk}, true));
    // Radio captions do not wrap: the dialog opens wide enough to show them whole, as far as
    // the screen allows.
    const int captions = content->sizeHint().width() + 2 * ScrollBox1->frameWidth() +
                         ScrollBox1->verticalScrollBar()->sizeHint().width() + layout->contentsMargins().left() +
                         layout->contentsMargins().right();
    // The minimum of 640 is applied first and the screen limit second, so the screen wins.
    // Captions needing 900 give 800 on a screen 800 wide; captions needing 500 give 640, or 600 on
    // a screen 600 wide. Without a screen there is no upper limit.
    int width = std::max(640, captions);
    if (const QScreen *shownOn = screen())
        width = std::min(width, shownOn->availableGeometry().width());
    resize(width, 520);

    // Builds the toggled handler for one mode. A change of selection sends two signals, one from
    // the button going off and one from the button going on; the test on checked lets only the
    // second set the mode. mode is captured by value because choose has returned long before the
    // handler runs.
    auto choose = [this](TSDS2MajorMarkCorrectionMode mode) {
        return [this, mode](bool checked) {
            if (checked)
                SDS2MajorMarkCorrectionMode = mode;
        };
    };
    connect(rbDeleteMainMember, &QRadioButton::toggled, this,
            choose(TSDS2MajorMarkCorrectionMode::DeleteMajorMarkIfQuantitiesMatch));
    connect(rbChangeActualItemToLowerCase, &QRadioButton::toggled, this,
            choose(TSDS2MajorMarkCorrectionMode::ConvertMarkOfActualMarkToLowerCase));
    connect(rbDoNothing, &QRadioButton::toggled, this, choose(TSDS2MajorMarkCorrectionMode::DoNothing));
    connect(btnOk, &QPushButton::clicked, this, Guarded([this] { btnOkClick(); }));
    // Must follow the connects: the toggled signal from this call is what sets the starting mode
    // to DeleteMajorMarkIfQuantitiesMatch.
    rbDeleteMainMember->setChecked(true);
}

// Runs FormShow on every show, not just the first. That is harmless to the user's choice, since
// FormShow touches only the two labels.
void TfrmSDS2ImportOptions::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    RunGuarded([this] { FormShow(); });
}

void TfrmSDS2ImportOptions::FormShow() {
    // The labels wrap inside the visible part of the box, even when a radio caption runs wider.
    for (QLabel *label : {Label1, Label2}) {
        // Both widths leave equal margins left and right, taken from the label's x. With a box 600
        // wide, a viewport of 580 and x at 9, designed is 576 and visible 562, so the label gets
        // 562. With a viewport of 598, visible is 580 and designed wins at 576. The lower bound of
        // 0 covers a box narrower than its margins, as a maximum width may not be negative.
        const int designed = ScrollBox1->width() - 2 * label->x() - 6;
        const int visible = ScrollBox1->viewport()->width() - 2 * label->x();
        label->setMaximumWidth(std::max(0, std::min(designed, visible)));
    }
    // Because the text arrives only now, both labels were empty when the constructor measured the
    // content, and the radio captions alone set the window's width.
    Label1->setText(QString::fromLatin1(
        "Some detailing systems such as Design Data's SDS/2 can be configured to use identical major marks for the "
        "Main Member and the first \"real\" item below it.  The first line is a Main Member; it is nothing more than "
        "a textual heading.  The second line represents an actual item.  Both marks are identical, and both are "
        "major marks.  That causes a problem for systems such as Tarnwick which expect only detail marks to follow a "
        "Main Member, and it prevents Tarnwick's Production-Control Module from being able to produce Shipping "
        "Lists, Shipping Tickets, etc.\n\nThis situation is discussed in the Production-Control chapter of the Help "
        "menu.  It has been detected during the current import, and you can now choose the proper course of action "
        "to automatically take for the remainder of this import:"));
    Label2->setText(QString::fromLatin1(
        "Most fabricating companies will probably opt for the first choice since it allows shop personnel to see the "
        "major piece mark as belonging to an actual item.  Although probably a less common choice, some users might "
        "want the second option so as to not jettison the Main Member heading line.  Either of those first two "
        "options automatically puts the material list into a Tarnwick-compatible format as the items are "
        "imported."));
}

// Nothing needs saving here, as the toggled handlers have already stored the mode. It also keeps
// its value if the dialog is closed in another way.
void TfrmSDS2ImportOptions::btnOkClick() {
    accept();
}

} // namespace twk
