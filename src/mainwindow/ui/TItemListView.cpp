#include "mainwindow/ui/TItemListView.h"

#include "core/UserSettings.h"
#include "mainwindow/DisplayStyles.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>

namespace twk {

TItemListView::TItemListView(QWidget *parent) : QTableView(parent) {
    setObjectName("ListView1");
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(true);
    setWordWrap(false);
    setTabKeyNavigation(false);
    setCornerButtonEnabled(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setToolTip(QString::fromLatin1(HintText));
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    ApplyListColours();
    FitRowHeightToFont();
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { ViewChanged(); });
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { ViewChanged(); });
}

void TItemListView::setModel(QAbstractItemModel *newModel) {
    QTableView::setModel(newModel);
    if (newModel) {
        connect(newModel, &QAbstractItemModel::modelReset, this, [this] { ViewChanged(); });
        connect(newModel, &QAbstractItemModel::rowsInserted, this, [this] { ViewChanged(); });
        connect(newModel, &QAbstractItemModel::rowsRemoved, this, [this] { ViewChanged(); });
    }
}

void TItemListView::SetListForegroundColor(const QColor &color) {
    userForeground_ = color;
    ApplyListColours();
}

void TItemListView::SetListBackgroundColor(const QColor &color) {
    userBackground_ = color;
    ApplyListColours();
}

void TItemListView::ShowUserColours() {
    QPalette colors = palette();
    colors.setColor(QPalette::Text, userForeground_);
    colors.setColor(QPalette::Base, userBackground_);
    setPalette(colors);
}

void TItemListView::TakeUserColoursFromPalette() {
    userForeground_ = palette().color(QPalette::Active, QPalette::Text);
    userBackground_ = palette().color(QPalette::Active, QPalette::Base);
    ApplyListColours();
}

void TItemListView::ApplyListColours() {
    if (UserListColoursApply(DisplayStyles().ActiveStyleName())) {
        ShowUserColours();
        return;
    }
    const QPalette style = QApplication::palette();
    QPalette colors = palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        for (QPalette::ColorRole role : {QPalette::Text, QPalette::Base})
            colors.setBrush(group, role, style.brush(group, role));
    setPalette(colors);
}

void TItemListView::keyPressEvent(QKeyEvent *event) {
    if (OnKeyDown && OnKeyDown(event)) {
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void TItemListView::keyReleaseEvent(QKeyEvent *event) {
    QTableView::keyReleaseEvent(event);
    if (OnKeyUp)
        OnKeyUp(event);
}

void TItemListView::resizeEvent(QResizeEvent *event) {
    QTableView::resizeEvent(event);
    ViewChanged();
}

void TItemListView::changeEvent(QEvent *event) {
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        FitRowHeightToFont();
    if (event->type() == QEvent::ApplicationPaletteChange)
        ApplyListColours();
    if (event->type() == QEvent::PaletteChange) {
        // The selection stays as visible when the list loses the focus.
        QPalette colors = palette();
        const QBrush highlight = colors.brush(QPalette::Active, QPalette::Highlight);
        const QBrush highlighted = colors.brush(QPalette::Active, QPalette::HighlightedText);
        if (colors.brush(QPalette::Inactive, QPalette::Highlight) != highlight ||
            colors.brush(QPalette::Inactive, QPalette::HighlightedText) != highlighted) {
            colors.setBrush(QPalette::Inactive, QPalette::Highlight, highlight);
            colors.setBrush(QPalette::Inactive, QPalette::HighlightedText, highlighted);
            setPalette(colors);
        }
    }
}

void TItemListView::FitRowHeightToFont() {
    verticalHeader()->setDefaultSectionSize(QFontMetrics(font()).height() + 4);
}

void TItemListView::ViewChanged() {
    if (OnViewChanged)
        OnViewChanged();
}

} // namespace twk
