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

    QColor ListForegroundColor() const;
    void SetListForegroundColor(const QColor &color);
    QColor ListBackgroundColor() const;
    void SetListBackgroundColor(const QColor &color);

    void setModel(QAbstractItemModel *model) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void FitRowHeightToFont();
    void ViewChanged();
};

} // namespace twk
