/*
 * Carries window placement, column widths and colours between live widgets and a TSettingsList.
 * Each save and its restore build the same key from the object names of the form and the control,
 * so renaming either, or changing a column's caption, cuts the widget off from its stored value.
 * For placement, the code gathers the rectangles of the form, screen, work area and main form,
 * leaves the arithmetic to ComputeRestoredPlacement and applies the result. A column or colour
 * with no stored value is left as the widget has it.
 */
#include "core/ui/FormSettings.h"

#include "core/Strings2.h"
#include "platform/Ansi.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QScreen>
#include <QTableView>
#include <QTreeView>
#include <QWidget>

namespace twk {
namespace {

std::string ObjectName(const QObject *object) {
    return object ? QStringToAnsi(object->objectName()) : std::string();
}

TPlacementRect ToRect(const QRect &r) {
    return {r.x(), r.y(), r.width(), r.height()};
}

// Null for a view that is neither a tree nor a table; the column width functions then save or
// restore nothing.
QHeaderView *HorizontalHeader(const QAbstractItemView *view) {
    if (auto *tree = qobject_cast<const QTreeView *>(view))
        return tree->header();
    if (auto *table = qobject_cast<const QTableView *>(view))
        return table->horizontalHeader();
    return nullptr;
}

// The caption is part of the settings key, so saving and restoring must both go through here to
// trim it the same way.
std::string ColumnCaption(const QAbstractItemView *view, int column) {
    if (!view->model())
        return {};
    return TrimBlanks(
        QStringToAnsi(view->model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString()));
}

// The role that holds a control's own colour: the text area of lists and edits, the
// window of anything else.
QPalette::ColorRole BackgroundRole(const QWidget *control) {
    if (qobject_cast<const QAbstractScrollArea *>(control) || qobject_cast<const QLineEdit *>(control))
        return QPalette::Base;
    return QPalette::Window;
}

// Red is the lowest byte: red 255, green 128, blue 0 gives 255 + 128 * 256 = 33023.
long long ToWindowsColour(const QColor &colour) {
    return colour.red() + colour.green() * 256LL + colour.blue() * 65536LL;
}

// The reverse of ToWindowsColour: 33023 is 0x80FF, so red is 0xFF = 255, green 0x80 = 128 and blue
// 0. Bits above the lowest 24 are dropped, and going through unsigned keeps a negative stored
// value from being shifted as a signed number.
QColor FromWindowsColour(int value) {
    const auto v = static_cast<unsigned>(value);
    return QColor(static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF),
                  static_cast<int>((v >> 16) & 0xFF));
}

void SaveColour(TSettingsList &list, const std::string &key, const QWidget *control,
                QPalette::ColorRole role) {
    // An inherited colour written here would be pinned to the control by the next restore.
    if (!control->palette().isBrushSet(QPalette::Active, role))
        return;
    SaveIntegerValue(list, key, ToWindowsColour(control->palette().color(QPalette::Active, role)));
}

void RestoreColour(const TSettingsList &list, const std::string &key, QWidget *control,
                   QPalette::ColorRole role) {
    const auto value = ReadIntegerValue(list, key);
    if (!value)
        return;
    // Works on a copy of the control's palette so that its other roles survive. setColor without a
    // group sets the role for the active, inactive and disabled states alike, although only the
    // active colour was stored.
    QPalette palette = control->palette();
    palette.setColor(role, FromWindowsColour(*value));
    control->setPalette(palette);
}

// The form itself is skipped, so the main form is not centred on its own rectangle when its
// placement is restored; the answer is then null unless another top-level window has that name.
const QWidget *MainFormForCentring(const QWidget *form) {
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top != form && top->objectName() == QLatin1String("frmMain"))
            return top;
    return nullptr;
}

} // namespace

std::string FormPrefix(const QWidget *form) {
    return FormPrefix(ObjectName(form));
}

void SaveFormPlacement(const QWidget *form, TSettingsList &list) {
    const Qt::WindowStates states = form->windowState();
    const bool notNormal = states & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen);
    // The size on screen of a maximised or full-screen form is not the one to return to, so the
    // normal geometry is taken, unless Qt holds no valid one.
    const QRect bounds =
        notNormal && form->normalGeometry().isValid() ? form->normalGeometry() : form->geometry();
    TStoredWindowState state = TStoredWindowState::Normal;
    // Minimised is tested first because Qt can have both flags set on one window; such a form is
    // stored as minimised. A form that is only full screen is stored as Normal, with its normal
    // geometry.
    if (states & Qt::WindowMinimized)
        state = TStoredWindowState::Minimized;
    else if (states & Qt::WindowMaximized)
        state = TStoredWindowState::Maximized;
    StorePlacement(ObjectName(form), ToRect(bounds), state, list);
}

void RestoreFormPlacement(QWidget *form, const TSettingsList &list, bool restoreSize,
                          bool maximiseWhenMissing, bool centreWhenMissing, bool allowMinimised,
                          bool allowMaximised) {
    const TStoredPlacement stored = ReadStoredPlacement(ObjectName(form), list);
    QScreen *screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
    // With no screen at all, a 1024 by 768 rectangle stands for both the screen and the work area.
    const QRect screenRect = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    const QRect workArea = screen ? screen->availableGeometry() : screenRect;
    const QWidget *mainForm = MainFormForCentring(form);
    TPlacementRect mainRect;
    if (mainForm)
        mainRect = ToRect(mainForm->geometry());
    TPlacementRestoreOptions options;
    options.RestoreSize = restoreSize;
    options.MaximiseWhenMissing = maximiseWhenMissing;
    options.CentreWhenMissing = centreWhenMissing;
    options.AllowMinimised = allowMinimised;
    options.AllowMaximised = allowMaximised;
    // The form's geometry at this moment is one of the inputs, so the result depends on what size
    // and position the form was given before the call. A missing main form is passed as null, not
    // as an empty rectangle.
    const TRestoredPlacement placed =
        ComputeRestoredPlacement(stored, ToRect(form->geometry()), ToRect(screenRect), ToRect(workArea),
                                 mainForm ? &mainRect : nullptr, options);
    // The bounds go in before the state, so that a form maximised below has them as the normal
    // geometry it returns to.
    form->setGeometry(placed.Bounds.Left, placed.Bounds.Top, placed.Bounds.Width, placed.Bounds.Height);
    // Without a state in the result the window state stays as it is.
    if (placed.State) {
        switch (*placed.State) {
        case TStoredWindowState::Normal:
            form->setWindowState(form->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
            break;
        case TStoredWindowState::Minimized:
            // The maximised flag is kept, so a form that had it comes back maximised when the user
            // opens it from the task bar.
            form->setWindowState(form->windowState() | Qt::WindowMinimized);
            break;
        case TStoredWindowState::Maximized:
            // The minimised flag has to go, or the form would stay minimised despite being marked
            // maximised.
            form->setWindowState((form->windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
            break;
        }
    }
}

void SaveListViewColumnWidths(const QWidget *form, const QAbstractItemView *listView, TSettingsList &list) {
    QHeaderView *header = HorizontalHeader(listView);
    if (!header || !listView->model())
        return;
    const std::string prefix = FormPrefix(form) + "-" + ObjectName(listView) + "-";
    // Columns are counted by their logical index in both the model and the header, so a column the
    // user has dragged elsewhere still gets its own width.
    for (int column = 0; column < listView->model()->columnCount(); ++column)
        SaveIntegerValue(list, prefix + ColumnCaption(listView, column), header->sectionSize(column));
}

// The model must be in place with its captions before this is called, since the keys are made from
// them. A column whose width is missing or negative keeps its present width.
void RestoreListViewColumnWidths(const QWidget *form, QAbstractItemView *listView,
                                 const TSettingsList &list) {
    QHeaderView *header = HorizontalHeader(listView);
    if (!header || !listView->model())
        return;
    const std::string prefix = FormPrefix(form) + "-" + ObjectName(listView) + "-";
    for (int column = 0; column < listView->model()->columnCount(); ++column)
        if (const auto width = ReadIntegerValue(list, prefix + ColumnCaption(listView, column));
            width && *width >= 0)
            header->resizeSection(column, *width);
}

void SaveListViewForegroundColor(const QWidget *form, const QAbstractItemView *listView,
                                 TSettingsList &list) {
    SaveColour(list, FormPrefix(form) + "-" + ObjectName(listView) + "-ForegroundColor", listView,
               QPalette::Text);
}

void RestoreListViewForegroundColor(const QWidget *form, QAbstractItemView *listView,
                                    const TSettingsList &list) {
    RestoreColour(list, FormPrefix(form) + "-" + ObjectName(listView) + "-ForegroundColor", listView,
                  QPalette::Text);
}

// Saving and restoring both ask BackgroundRole, so a colour read from an edit's text area goes
// back to the text area and not to its window role.
void SaveControlBackgroundColor(const QWidget *form, const QWidget *control, TSettingsList &list) {
    SaveColour(list, FormPrefix(form) + "-" + ObjectName(control) + "-BackgroundColor", control,
               BackgroundRole(control));
}

void RestoreControlBackgroundColor(const QWidget *form, QWidget *control, const TSettingsList &list) {
    RestoreColour(list, FormPrefix(form) + "-" + ObjectName(control) + "-BackgroundColor", control,
                  BackgroundRole(control));
}

} // namespace twk
