/*
 * Shows the job's items as a table and tells its owner, through optional hooks, about keys and
 * about changes of the rows in view. Resizing, scrolling and model changes all meet in
 * ViewChanged. The user's two colours are kept apart from the palette: ApplyListColours decides
 * whether they or the active style's are shown, and SetListColours writes the choice. A filter on
 * the application repeats that decision when the style changes.
 */
#include "mainwindow/ui/TItemListView.h"

#include "core/DisplayStyles.h"
#include "core/UserSettings.h"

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
    // The application object receives the palette change of a new style. A filter there also sees
    // the events of other objects, which is why eventFilter tests the receiver first.
    QCoreApplication::instance()->installEventFilter(this);
    FitRowHeightToFont();
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { ViewChanged(); });
    // Adding or removing rows can change the range while the scroll position stays the same, so
    // valueChanged alone would miss it.
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { ViewChanged(); });
}

// The base class connects its own slots first, so the view has already taken in a change when
// OnViewChanged runs. A null model is allowed and gets no connections.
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
    SetListColours(userForeground_, userBackground_);
}

// Works as the second half of a pair with ShowUserColours. Without that call first, the palette
// may hold the style's colours, and these would replace the user's.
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
    // Taken from the application, because the list's own palette already carries the colours set
    // by an earlier call.
    const QPalette style = QApplication::palette();
    SetListColours(style.color(QPalette::Active, QPalette::Text), style.color(QPalette::Active, QPalette::Base));
}

void TItemListView::SetListColours(const QColor &text, const QColor &base) {
    QPalette colors = palette();
    colors.setColor(QPalette::Text, text);
    colors.setColor(QPalette::Base, base);
    // The selection stays as visible when the list loses the focus. Its colours come from the
    // style now active: this runs before the list's own palette follows a new style.
    const QPalette style = QApplication::palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        colors.setBrush(group, QPalette::Highlight, style.brush(QPalette::Active, QPalette::Highlight));
        colors.setBrush(group, QPalette::HighlightedText, style.brush(QPalette::Active, QPalette::HighlightedText));
    }
    // Setting an equal palette would only announce another change.
    if (colors != palette() || colors.resolveMask() != palette().resolveMask())
        setPalette(colors);
}

// The owner sees a key press before the table does and can withhold it; a key release reaches the
// owner afterwards and cannot be withheld.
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
}

bool TItemListView::eventFilter(QObject *watched, QEvent *event) {
    // Another display style: the list's colours follow it, or stay the user's.
    if (watched == QCoreApplication::instance() && event->type() == QEvent::ApplicationPaletteChange)
        ApplyListColours();
    // The event is passed on in either case, so other receivers still get the palette change.
    return QTableView::eventFilter(watched, event);
}

// A font 16 pixels high gives rows of 20. The height is not tracked by the header, so changeEvent
// calls this again for each new font.
void TItemListView::FitRowHeightToFont() {
    verticalHeader()->setDefaultSectionSize(QFontMetrics(font()).height() + 4);
}

// Events can arrive before the owner has set the hook, and calling an empty std::function throws.
void TItemListView::ViewChanged() {
    if (OnViewChanged)
        OnViewChanged();
}

} // namespace twk
