#pragma once
// "Screen Preview of Printout": a maximised window that shows a printout work file as rich
// text (LoadPreviewLines of reports/PreviewPrintoutText.h) in a read-only view without
// wrapping, loaded 300 ms after the first showing while the form is busy and a progress bar
// counts the lines taken in. The view is paged: a worker reads the file once and notes
// where its pages start (TPreviewPages), the view holds the few pages around what is shown
// and reads the next ones as it is scrolled to them, so the first page shows at once and
// memory does not grow with the report; Ctrl+Home and Ctrl+End go to the report's first
// and last page. A jump shows its page alone and puts the pages around it in one per turn
// of the window's events. The saves read the work file and write as they read, on a worker
// while the form is busy and its bar counts the bytes. Its File menu saves the
// view as plain text or rich text (each command proposes the name it saved under last, remembered across
// previews until a new preview form is created), prints (the form closes accepted: FinishPrintout then sends
// the work file to the printer), or exits. Any other close is not a print.
#include "platform/WorkerThread.h"

#include <QDialog>

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QFileDialog;
class QLabel;
class QMenu;
class QMenuBar;
class QProgressBar;
class QScrollArea;
class QTextEdit;
class QTimer;

namespace twk {

class TPreviewPages;
struct TPreviewSaveProgress;

class TfrmPreviewPrintoutText : public QDialog {
    Q_OBJECT

public:
    explicit TfrmPreviewPrintoutText(QWidget *owner = nullptr);
    ~TfrmPreviewPrintoutText() override;

    std::string PreviewFile;
    bool PrintingLabels = false;

    QMenuBar *MainMenu1 = nullptr;
    QMenu *File1 = nullptr;
    QMenu *SaveAs1 = nullptr;
    QAction *SaveAsPlainText = nullptr;
    QAction *SaveAsRichText = nullptr;
    QAction *Print1 = nullptr;
    QAction *Exit1 = nullptr;
    QScrollArea *ScrollBox1 = nullptr;
    QLabel *lblPleaseWait = nullptr;
    QProgressBar *RzProgressStatus1 = nullptr;
    QTextEdit *RichEdit1 = nullptr;
    QTimer *Timer1 = nullptr;
    QFileDialog *SaveDialog1 = nullptr; // made afresh for each save command

    void FormCreate();
    void FormShow();
    void Timer1Timer();
    // Starts the load; it goes on from the window's events until Loading answers false.
    void LoadPrintoutPreview();
    bool Loading() const;
    // The view from that page on (the pages known so far; the last ones when it is past them).
    void ShowPagesFrom(std::int32_t page);
    // The pages the view holds: first to last (excluded), and how many are known.
    std::int32_t FirstPageHeld() const { return first_; }
    std::int32_t LastPageHeld() const { return first_ + static_cast<std::int32_t>(held_.size()); }
    std::int32_t PagesKnown() const;
    // The two saves once the name is chosen: on a worker, the work file read and written a
    // block at a time, while the form is busy and its bar shows how far the save has come.
    void SavePlainText(const std::string &fileName);
    void SaveRichText(const std::string &fileName);
    // A save under way (the form is busy until it ends).
    bool Saving() const { return saver_ != nullptr; }
    void Print1Click();
    void Exit1Click();
    void SaveAsPlainTextClick();
    void SaveAsRichTextClick();

public Q_SLOTS:
    // Not while a save is under way (its file is read to the end first).
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void NewSaveDialog();
    // The save dialog set up for one kind; the chosen name, or empty when cancelled.
    std::string ChooseSaveFile(const std::string &lastName, const char *extension,
                               const QStringList &filters);

    // The first pages shown once known, the view kept filled, the load ended with the file.
    void FollowIndex();
    // One more page around those held, until the view holds its pages.
    void FillView();
    void EndBusyState();
    // The bar below the label, both centred on the area.
    void PlaceProgressBar();
    // The view's pages follow its scroll bar: the next or the one before are read when it
    // nears an end, and as many at the other end are let go.
    void FollowScrolling();
    void AppendPage();
    void PrependPage();
    void DropFirstPage();
    void DropLastPage();
    // The height in the view of the text before that character.
    int HeightBefore(int position) const;
    // The change made to the text before keptFrom, the view moved with the text after it, so
    // that what is shown stays in place.
    void KeepInView(int keptFrom, const std::function<void()> &change);
    // The save on its worker; its end (or its error) once it has ended.
    void SaveInBackground(std::function<void(const TPreviewSaveProgress &)> save);
    void WatchSave();

    bool OnShowEventPreviouslyEncountered = false;
    std::unique_ptr<TPreviewPages> pages_;
    QTimer *followIndex_ = nullptr;
    QTimer *fill_ = nullptr;
    bool busy_ = false;
    bool moving_ = false; // the view's pages are being changed
    std::int32_t first_ = 0;
    // The length of each page held, in the document's characters.
    std::vector<int> held_;
    std::unique_ptr<TWorkerThread> saver_;
    std::atomic<bool> saving_{false};
    std::atomic<bool> abortSave_{false};
    std::atomic<std::int64_t> saveDone_{0};
    std::atomic<std::int64_t> saveTotal_{0};
    std::exception_ptr saveError_;
    QTimer *saveWatch_ = nullptr;
    // The names the two save commands used last.
    std::string lastPlainTextFileName_;
    std::string lastRichTextFileName_;
};

} // namespace twk
