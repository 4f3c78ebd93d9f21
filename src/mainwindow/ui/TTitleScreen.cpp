/*
 * Shows a drawn beam beside the program's title, version and release date, and stays above other
 * windows until it is closed. The constructor builds the labels, then restores the display style
 * and fills in the version texts under one guard. The picture and the final position wait for
 * showEvent, when the size of the dialog and the visibility of its owner are known.
 */
#include "mainwindow/ui/TTitleScreen.h"

#include "core/UserSettings.h"
#include "core/Version.h"
#include "mainwindow/Main.h"
#include "platform/Ansi.h"
#include "platform/ExceptionGuard.h"
#include "platform/ui/BorderIcons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace twk {
namespace {

// The picture: a wide-flange beam seen from its end, in steel blue.
QPixmap BeamPicture(int size) {
    QPixmap pixmap(size, size);
    // A new pixmap has undefined content, so it is cleared before anything is drawn.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const double s = size;
    QPainterPath beam;
    // All measures are fractions of the size, and the three parts meet edge to edge: 0.14 + 0.12 =
    // 0.26 starts the web, and 0.26 + 0.48 = 0.74 starts the bottom flange. At size 128 the top
    // flange runs from about y 17.9 to 33.3.
    beam.addRect(0.12 * s, 0.14 * s, 0.76 * s, 0.12 * s); // top flange
    beam.addRect(0.43 * s, 0.26 * s, 0.14 * s, 0.48 * s); // web
    beam.addRect(0.12 * s, 0.74 * s, 0.76 * s, 0.12 * s); // bottom flange
    QLinearGradient steel(0, 0, s, s);
    steel.setColorAt(0, QColor("#9fb6c8"));
    steel.setColorAt(1, QColor("#3f5f78"));
    // simplified() merges the three rectangles into one outline; otherwise the pen below would
    // also draw the joints between web and flanges.
    painter.fillPath(beam.simplified(), steel);
    painter.setPen(QPen(QColor("#24384a"), s / 60));
    painter.drawPath(beam.simplified());
    return pixmap;
}

} // namespace

TTitleScreen::TTitleScreen(const TSettingsList &settings, const std::string &programFolder, QWidget *parent)
    : QDialog(parent), settings_(settings) {
    setObjectName("TitleScreen");
    setWindowTitle(ApplicationTitle);
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    SetBorderIcons(this, TBorderIcons::Close);

    imgPicture = new QLabel(this);
    imgPicture->setObjectName("imgPicture");
    // The picture is painted when the screen is first shown; until then it holds its room.
    imgPicture->setFixedSize(128, 128);
    lblTitle = new QLabel(ApplicationTitle, this);
    lblTitle->setObjectName("lblTitle");
    QFont titleFont = lblTitle->font();
    // Scaled from the default font, so the title follows the user's settings: 9 points become 27.
    titleFont.setPointSize(titleFont.pointSize() * 3);
    titleFont.setBold(true);
    lblTitle->setFont(titleFont);
    lblBy = new QLabel("by", this);
    lblBy->setObjectName("lblBy");
    lblMaker = new QLabel("Brennick Industries, Inc.", this);
    lblMaker->setObjectName("lblMaker");
    QFont makerFont = lblMaker->font();
    makerFont.setPointSize(makerFont.pointSize() + 4);
    lblMaker->setFont(makerFont);
    lblVersion = new QLabel(this);
    lblVersion->setObjectName("lblVersion");
    lblReleaseDate = new QLabel(this);
    lblReleaseDate->setObjectName("lblReleaseDate");
    btnOk = new QPushButton("Ok", this);
    btnOk->setObjectName("btnOk");
    btnOk->setDefault(true);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);

    auto *texts = new QVBoxLayout;
    texts->addWidget(lblTitle, 0, Qt::AlignHCenter);
    texts->addWidget(lblBy, 0, Qt::AlignHCenter);
    texts->addWidget(lblMaker, 0, Qt::AlignHCenter);
    texts->addSpacing(12);
    texts->addWidget(lblVersion, 0, Qt::AlignHCenter);
    texts->addWidget(lblReleaseDate, 0, Qt::AlignHCenter);
    auto *top = new QHBoxLayout;
    top->addWidget(imgPicture, 0, Qt::AlignVCenter);
    top->addSpacing(16);
    top->addLayout(texts, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 16);
    layout->addLayout(top);
    layout->addSpacing(12);
    layout->addWidget(btnOk, 0, Qt::AlignHCenter);

    // The steps share one guard, so a raise in one skips those after it: if the style or the
    // release lookup fails, the version and date labels stay empty. The lambda may hold
    // programFolder by reference because it runs before the constructor returns.
    RunGuarded([this, &programFolder] {
        RestoreAppStyle(ApplicationTitle, settings_, kDefaultAppStyle);
        int32_t release = 0;
        std::string version, date;
        IdentifyInstalledRelease(programFolder, release, version, date);
        lblVersion->setText(AnsiToQString("64-bit Version " + version));
        lblReleaseDate->setText(AnsiToQString("Released " + date));
    });
}

void TTitleScreen::showEvent(QShowEvent *event) {
    // Drawn once; later shows find the pixmap already set.
    if (imgPicture->pixmap().isNull())
        imgPicture->setPixmap(BeamPicture(128));
    QDialog::showEvent(event);
    // Centred on the main window, or on the screen while that is not shown yet.
    QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr;
    // move() takes the top-left corner, so half the dialog's size is taken off the centre: around
    // (960, 540) a 400 by 300 dialog has its own centre at (199, 149) and goes to (761, 391). With
    // neither a visible owner nor a screen it stays where it is.
    if (owner && owner->isVisible())
        move(owner->frameGeometry().center() - rect().center());
    else if (QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

} // namespace twk
