#pragma once
// The main window's item list (ListView1): a read-only table of whole-row, multiple
// selection with grid lines and column headers, rows of one fixed height in the list's
// font, the selection kept visible when the list loses the focus. Its owner handles keys
// and follows resizing and scrolling through the hooks.
#include <QColor>
#include <QTableView>
#include <functional>

namespace twk {

class TItemListView : public QTableView {
    Q_OBJECT

public:
    static constexpr const char *HintText =
        "Multiple selections can be made with Shift-Click and Ctrl-Click.";
    // $FFFFEB in the stored blue-green-red order: red 235, green 255, blue 255.
    static QColor DefaultBackgroundColor() { return QColor(235, 255, 255); }
    // Until a stored colour replaces it.
    static QColor DefaultForegroundColor() { return QColor(Qt::black); }

    explicit TItemListView(QWidget *parent = nullptr);

    // Answers true when the key was handled (it then goes no further).
    std::function<bool(QKeyEvent *)> OnKeyDown;
    std::function<void(QKeyEvent *)> OnKeyUp;
    // The rows in view may have changed: resized, scrolled, rows added or removed.
    std::function<void()> OnViewChanged;

    // The colours the user chose. They show under the style "Windows" only; every other
    // display style draws the list in its own colours, which follow the style when it changes.
    QColor ListForegroundColor() const { return userForeground_; }
    void SetListForegroundColor(const QColor &color);
    QColor ListBackgroundColor() const { return userBackground_; }
    void SetListBackgroundColor(const QColor &color);
    // The settings store and restore the colours the list shows: ShowUserColours shows the
    // user's whatever the style (before storing or restoring), TakeUserColoursFromPalette
    // takes what is shown as the user's (after restoring) and shows the style's again.
    void ShowUserColours();
    void TakeUserColoursFromPalette();

    void setModel(QAbstractItemModel *model) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FitRowHeightToFont();
    void ApplyListColours();
    void SetListColours(const QColor &text, const QColor &base);
    void ViewChanged();

    QColor userForeground_ = DefaultForegroundColor();
    QColor userBackground_ = DefaultBackgroundColor();
};

} // namespace twk
