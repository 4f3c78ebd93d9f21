/*
 * Builds the shared dialog around two order choices, fits it to its text when shown, and reports
 * the choice through a virtual call. The constructor makes the controls but leaves the
 * instructions empty; showEvent then calls FormShow, which sets the text and adjusts height and
 * position. Standardize passes the checked choice to TakeChoice, which the derived dialog
 * supplies, and clears Canceled; Cancel leaves Canceled true.
 */
#include "mainwindow/ui/TStandardizeDescriptionsDialog.h"

#include "core/Globals.h"
#include "core/ui/DialogKit.h"
#include "mainwindow/StandardizeDescriptions.h"
#include "platform/Ansi.h"
#include "platform/ExceptionGuard.h"
#include "platform/ui/BorderIcons.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace twk {

TStandardizeDescriptionsDialog::TStandardizeDescriptionsDialog(int materialType, bool largerFirstListedFirst,
                                                               QWidget *owner)
    : QDialog(owner), materialType_(materialType) {
    setWindowTitle(
        QString::fromLatin1(materialType == mtBar ? StandardizeBarCaption : StandardizePlateCaption));
    SetBorderIcons(this, TBorderIcons::None);
    resize(560, 470);

    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName("ScrollBox1");
    ScrollBox1->setFrameShape(QFrame::NoFrame);
    // The content follows the width of the viewport, which is what FormShow measures against.
    ScrollBox1->setWidgetResizable(true);
    auto *content = new QWidget(ScrollBox1);
    lblInstructions = new QLabel(content);
    lblInstructions->setObjectName("lblInstructions");
    lblInstructions->setWordWrap(true);
    // Both radio buttons have the same parent, so Qt keeps them exclusive: checking one clears the
    // other.
    rbLargerFirst = new QRadioButton(AnsiToQString(LargerFirstCaption(materialType)), content);
    rbSmallerFirst = new QRadioButton(AnsiToQString(SmallerFirstCaption(materialType)), content);
    lblEffect = new QLabel(AnsiToQString(StandardizeEffectText(materialType)), content);
    lblEffect->setWordWrap(true);
    btnStandardize = new QPushButton(QString::fromLatin1(StandardizeButtonCaption), content);
    btnStandardize->setDefault(true);
    btnCancel = new QPushButton("Cancel", content);

    auto *contentLayout = new QVBoxLayout(content);
    contentLayout->addWidget(lblInstructions);
    contentLayout->addWidget(largerFirstListedFirst ? rbLargerFirst : rbSmallerFirst);
    contentLayout->addWidget(largerFirstListedFirst ? rbSmallerFirst : rbLargerFirst);
    contentLayout->addWidget(lblEffect);
    contentLayout->addStretch();
    contentLayout->addWidget(NewButtonRow(this, {btnStandardize, btnCancel}, true));
    ScrollBox1->setWidget(content);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ScrollBox1);
    (largerFirstListedFirst ? rbLargerFirst : rbSmallerFirst)->setChecked(true);

    connect(btnStandardize, &QPushButton::clicked, this, Guarded([this] { btnStandardizeClick(); }));
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TStandardizeDescriptionsDialog::showEvent(QShowEvent *event) {
    // The base class goes first; FormShow needs the sizes of the shown dialog.
    QDialog::showEvent(event);
    RunGuarded([this] { FormShow(); });
}

void TStandardizeDescriptionsDialog::FormShow() {
    const QMargins margins = ScrollBox1->widget()->layout()->contentsMargins();
    // The wrap width is fixed before the height is asked for, since the height depends on it. With
    // a viewport of 560 and side margins of 9 the label gets 560 - 18 - 6 = 536 pixels.
    lblInstructions->setFixedWidth(ScrollBox1->viewport()->width() - 2 * margins.left() - 6);
    lblInstructions->setText(AnsiToQString(StandardizeInstructionsText(materialType_)).replace("\r\n", "\n"));
    // The dialog closes up under the text now laid out rather than leave a band of empty room
    // above its buttons; a larger font makes it taller, as far as the screen allows.
    int needed = ScrollBox1->widget()->layout()->totalHeightForWidth(ScrollBox1->viewport()->width());
    // On a screen with 1040 available pixels the dialog gets at most 1000; longer content scrolls.
    if (const QScreen *shownOn = screen())
        needed = std::min(needed, shownOn->availableGeometry().height() - 40);
    // Still centred where it was placed at its first height.
    const int placedHeight = height();
    resize(width(), needed);
    // Half the change in height goes to each side: from 470 to 400 the dialog moves down 35, from
    // 470 to 570 it moves up 50. height() is read after the resize, so a minimum size that held it
    // back is counted. A second show at the same height moves nothing.
    move(x(), y() + (placedHeight - height()) / 2);
}

void TStandardizeDescriptionsDialog::btnStandardizeClick() {
    // The choice is stored before accept() lets the caller go on. If TakeChoice raises, Canceled
    // stays true and the dialog is not accepted.
    TakeChoice(rbLargerFirst->isChecked());
    Canceled = false;
    accept();
}

} // namespace twk
