/*
 * Shows a printout file in a read-only text view that holds only a few pages at a time, and saves
 * the whole file as plain or rich text on a worker thread. After the first showing a timer creates
 * the page index, and FollowIndex polls it, shows the first page and ends the busy state. FillView
 * and FollowScrolling then add pages around the reader and drop those at the far end, with first_
 * and held_ recording which pages the document contains. The two must change together with the
 * text. Saves read the file and not the view, and WatchSave brings their progress and errors back
 * to the window's thread.
 */
#include "reports/ui/TfrmPreviewPrintoutText.h"

#include "core/Files.h"
#include "core/ui/GUI.h"
#include "platform/Ansi.h"
#include "platform/ExceptionGuard.h"
#include "platform/ScopeExit.h"
#include "platform/ui/QtEventPump.h"
#include "reports/PreviewPrintoutText.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <cmath>
#include <exception>
#include <numeric>
#include <utility>

namespace twk {

TfrmPreviewPrintoutText::TfrmPreviewPrintoutText(QWidget *owner) : QDialog(owner) {
    setObjectName("frmPreviewPrintoutText");
    setWindowTitle("Screen Preview of Printout");
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint);

    MainMenu1 = new QMenuBar(this);
    File1 = MainMenu1->addMenu("&File");
    File1->setObjectName("File1");
    SaveAs1 = File1->addMenu("&Save As");
    SaveAs1->setObjectName("SaveAs1");
    SaveAsPlainText = SaveAs1->addAction("Plain Text");
    SaveAsPlainText->setObjectName("SaveAsPlainText");
    SaveAsRichText = SaveAs1->addAction("Rich Text");
    SaveAsRichText->setObjectName("SaveAsRichText");
    File1->addSeparator();
    Print1 = File1->addAction("&Print");
    Print1->setObjectName("Print1");
    File1->addSeparator();
    Exit1 = File1->addAction("E&xit");
    Exit1->setObjectName("Exit1");

    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName("ScrollBox1");
    ScrollBox1->setWidgetResizable(true);
    ScrollBox1->setFrameShape(QFrame::NoFrame);
    auto *inside = new QWidget;
    ScrollBox1->setWidget(inside);
    lblPleaseWait = new QLabel("Please wait while the preview is prepared...", inside);
    lblPleaseWait->setObjectName("lblPleaseWait");
    lblPleaseWait->adjustSize();
    RzProgressStatus1 = new QProgressBar(inside);
    RzProgressStatus1->setObjectName("RzProgressStatus1");
    RzProgressStatus1->setRange(0, 100);
    RzProgressStatus1->setTextVisible(true);
    RichEdit1 = new QTextEdit(inside);
    RichEdit1->setObjectName("RichEdit1");
    RichEdit1->setLineWrapMode(QTextEdit::NoWrap);
    RichEdit1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RichEdit1->setPlainText("No printout data is currently available to view.");
    // The page is paper whatever the display style: dark text on white.
    QPalette paper = RichEdit1->palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        paper.setColor(group, QPalette::Base, Qt::white);
        paper.setColor(group, QPalette::Text, Qt::black);
    }
    RichEdit1->setPalette(paper);
    // The label and the bar are placed by hand over the area; the view fills it once shown.
    auto *insideLayout = new QVBoxLayout(inside);
    insideLayout->setContentsMargins(0, 0, 0, 0);
    insideLayout->addWidget(RichEdit1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setMenuBar(MainMenu1);
    layout->addWidget(ScrollBox1);

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setSingleShot(true);
    followIndex_ = new QTimer(this);
    // Polling keeps all work on the widgets in the window's thread; this timer and saveWatch_ only
    // look at what has been finished elsewhere.
    followIndex_->setInterval(10);
    fill_ = new QTimer(this);
    // A zero interval fires once per pass of the event loop, so painting and input get their turn
    // between two pages.
    fill_->setInterval(0);
    saveWatch_ = new QTimer(this);
    saveWatch_->setInterval(20);
    // The save dialog is made when a save is chosen: making one takes longer than the rest of
    // the window.

    connect(Timer1, &QTimer::timeout, this, Guarded([this] { Timer1Timer(); }));
    connect(followIndex_, &QTimer::timeout, this, Guarded([this] { FollowIndex(); }));
    connect(fill_, &QTimer::timeout, this, Guarded([this] { FillView(); }));
    connect(saveWatch_, &QTimer::timeout, this, Guarded([this] { WatchSave(); }));
    // Changes made by the code move the bar too, not only the user, which is why the methods that
    // add or remove pages set moving_ first.
    connect(RichEdit1->verticalScrollBar(), &QScrollBar::valueChanged, this,
            Guarded([this] { FollowScrolling(); }));
    RichEdit1->installEventFilter(this);
    connect(SaveAsPlainText, &QAction::triggered, this, Guarded([this] { SaveAsPlainTextClick(); }));
    connect(SaveAsRichText, &QAction::triggered, this, Guarded([this] { SaveAsRichTextClick(); }));
    connect(Print1, &QAction::triggered, this, Guarded([this] { Print1Click(); }));
    connect(Exit1, &QAction::triggered, this, Guarded([this] { Exit1Click(); }));
    FormCreate();
}

// A save under way stops, leaving no file, before the form goes.
TfrmPreviewPrintoutText::~TfrmPreviewPrintoutText() {
    // The request to stop comes before the thread object goes. The worker's callbacks use members
    // of this form, so it must have ended before they are destroyed.
    abortSave_ = true;
    saver_.reset();
}

void TfrmPreviewPrintoutText::FormCreate() {
    OnShowEventPreviouslyEncountered = false;
    lastPlainTextFileName_.clear();
    lastRichTextFileName_.clear();
    RichEdit1->setReadOnly(true);
    // This busy state lasts beyond the constructor: EndBusyState lifts it when a first page is
    // ready or the index is complete.
    DisableFormWhileBusy(this, RzProgressStatus1, crHourGlass);
    RichEdit1->hide();
    RichEdit1->clear();
    lblPleaseWait->hide();
    RzProgressStatus1->hide();
    move(0, 0);
    setWindowState(windowState() | Qt::WindowMaximized);
    ProcessPendingEvents();
}

void TfrmPreviewPrintoutText::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    RunGuarded([this] { FormShow(); });
}

// Later show events, such as a restore after minimizing, must not load the file again, so only the
// first starts the timer. The 300 ms let the maximized window appear before the work begins.
void TfrmPreviewPrintoutText::FormShow() {
    if (OnShowEventPreviouslyEncountered)
        return;
    Timer1->start(300);
    OnShowEventPreviouslyEncountered = true;
}

void TfrmPreviewPrintoutText::Timer1Timer() {
    LoadPrintoutPreview();
}

void TfrmPreviewPrintoutText::LoadPrintoutPreview() {
    Timer1->stop();
    PlaceProgressBar();
    RzProgressStatus1->setValue(0);
    lblPleaseWait->show();
    RzProgressStatus1->show();
    ProcessPendingEvents();

    // A read-only view has nothing to undo; the history would only cost time and memory.
    RichEdit1->document()->setUndoRedoEnabled(false);
    RzProgressStatus1->setFormat(QStringLiteral("%v of %m lines"));
    busy_ = true;
    // Made before followIndex_ starts, since FollowIndex does nothing without it.
    pages_ = std::make_unique<TPreviewPages>(PreviewFile, PrintingLabels);
    followIndex_->start();
}

// Centres the label somewhat above the middle and puts a bar of twice its size below. For an area
// of 1000 by 800 and a label of 300 by 16, the label goes to 349, 343 and the 600 by 32 bar to
// 199, 378. It depends on the current viewport size, so it is called anew before each use.
void TfrmPreviewPrintoutText::PlaceProgressBar() {
    const QWidget *area = ScrollBox1->viewport();
    const int labelWidth = lblPleaseWait->width();
    const int labelHeight = lblPleaseWait->height();
    lblPleaseWait->move(area->width() / 2 - labelWidth / 2 - 1,
                        area->height() / 2 - labelHeight / 2 - 3 * labelHeight - 1);
    RzProgressStatus1->resize(2 * labelWidth, 2 * labelHeight);
    RzProgressStatus1->move(lblPleaseWait->x() - labelWidth / 2, lblPleaseWait->geometry().bottom() + 20);
}

namespace {

// Pages the view holds at most, and how near an end of them (in view heights) the next page
// is read.
constexpr std::size_t kPagesHeld = 8;
constexpr int kViewsBeforeAnEnd = 1;

} // namespace

// A complete index is not enough: followIndex_ may still have to act on it, and fill_ may still be
// putting known pages into the view.
bool TfrmPreviewPrintoutText::Loading() const {
    return busy_ || (pages_ && !pages_->Complete()) || followIndex_->isActive() || fill_->isActive();
}

std::int32_t TfrmPreviewPrintoutText::PagesKnown() const {
    return pages_ ? pages_->PagesReady() : 0;
}

void TfrmPreviewPrintoutText::FollowIndex() {
    if (!pages_)
        return;
    // Completion is read before the page count. In the other order, pages added between the two
    // reads could be missed, and the timer would stop on an outdated count.
    const bool complete = pages_->Complete();
    const std::int32_t ready = pages_->PagesReady();
    if (ready > 0 && held_.empty())
        ShowPagesFrom(0);
    else if (held_.size() < kPagesHeld && LastPageHeld() < ready && !fill_->isActive())
        fill_->start(); // pages that became known since
    // A complete index with no pages also ends the busy state, so an empty printout leaves a
    // usable, empty view.
    if (busy_ && (complete || ready > 0))
        EndBusyState();
    if (!complete)
        return;
    const std::int64_t lines = pages_->Lines();
    // The progress bar takes int values, so a larger line count is cut to INT_MAX instead of
    // wrapping.
    RzProgressStatus1->setRange(0, static_cast<int>(std::min<std::int64_t>(lines, INT_MAX)));
    RzProgressStatus1->setValue(static_cast<int>(std::min<std::int64_t>(lines, INT_MAX)));
    // Stopped before the error is raised; otherwise the next tick would report the same error
    // again.
    followIndex_->stop();
    if (const std::exception_ptr error = pages_->Error())
        RunGuarded([&] { std::rethrow_exception(error); });
}

void TfrmPreviewPrintoutText::EndBusyState() {
    busy_ = false;
    lblPleaseWait->hide();
    RzProgressStatus1->hide();
    EnableFormAfterBusy(this, crDefault, nullptr);
    RichEdit1->moveCursor(QTextCursor::Start);
    RichEdit1->show();
    RichEdit1->setFocus();
}

// Rebuilds the view around one page, for the first showing and for jumps to either end of the
// report. A page number outside the known range is brought into it: with 10 pages ready, 12
// becomes 9 and -1 becomes 0. With no page ready the view is left alone.
void TfrmPreviewPrintoutText::ShowPagesFrom(std::int32_t page) {
    if (!pages_)
        return;
    const std::int32_t ready = pages_->PagesReady();
    if (ready == 0)
        return;
    // Clearing and inserting move the scroll bar, and FollowScrolling would otherwise add pages in
    // the middle of the rebuild. The scope exit resets the flag even when reading a page throws.
    moving_ = true;
    const TScopeExit moved([this] { moving_ = false; });
    RichEdit1->clear();
    held_.clear();
    // The page asked for alone at first; the pages around it follow one per turn of the
    // window's events, so that no turn takes long.
    first_ = std::clamp<std::int32_t>(page, 0, ready - 1);
    AppendPage();
    // Its first line, after the breaks it carries from the page before.
    QTextDocument *document = RichEdit1->document();
    // The count includes the separator that ends the last paragraph, so end is the last place a
    // cursor can stand. For a page starting with two breaks, at stops at 2; for a page of breaks
    // alone it stops at end.
    const int end = document->characterCount() - 1;
    int at = 0;
    while (at < end && document->characterAt(at) == QChar::ParagraphSeparator)
        ++at;
    QTextCursor cursor(document);
    cursor.setPosition(at);
    RichEdit1->setTextCursor(cursor);
    RichEdit1->verticalScrollBar()->setValue(HeightBefore(at));
    fill_->start();
}

// Adds one page per call until eight are held or the whole report is in the view. Later pages come
// first, and earlier ones only when no later page is known, so after a jump to the end the view
// fills backwards.
void TfrmPreviewPrintoutText::FillView() {
    if (!pages_ || held_.empty() || held_.size() >= kPagesHeld) {
        fill_->stop();
        return;
    }
    moving_ = true;
    const TScopeExit moved([this] { moving_ = false; });
    if (LastPageHeld() < pages_->PagesReady()) {
        AppendPage();
    } else if (first_ > 0) {
        // Text put in above pushes the visible lines down, so the scroll position has to be
        // corrected; text appended below needs no such step.
        KeepInView(0, [this] { PrependPage(); });
    } else {
        fill_->stop(); // the whole report is held; the index may still add pages
    }
}

// Reads the page at LastPageHeld(), the index just past the last held page, and records how many
// characters it added. If the document's end moves from 5200 to 7700, held_ gets 2500, the amount
// DropLastPage or DropFirstPage will later remove.
void TfrmPreviewPrintoutText::AppendPage() {
    QTextCursor cursor(RichEdit1->document());
    cursor.movePosition(QTextCursor::End);
    const int start = cursor.position();
    for (const TPreviewRun &run : pages_->Read(LastPageHeld(), LastPageHeld() + 1))
        cursor.insertText(run.Text, run.Format);
    held_.push_back(cursor.position() - start);
}

// Needs first_ above 0, which the callers check. The cursor starts at 0, so its position after the
// insertions is the length of the new page.
void TfrmPreviewPrintoutText::PrependPage() {
    --first_;
    QTextCursor cursor(RichEdit1->document());
    cursor.movePosition(QTextCursor::Start);
    for (const TPreviewRun &run : pages_->Read(first_, first_ + 1))
        cursor.insertText(run.Text, run.Format);
    held_.insert(held_.begin(), cursor.position());
}

// Needs a held page. Its length marks the text to remove, and first_ moves up so that the
// remaining entries of held_ still match their page numbers.
void TfrmPreviewPrintoutText::DropFirstPage() {
    QTextCursor cursor(RichEdit1->document());
    cursor.setPosition(0);
    cursor.setPosition(held_.front(), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    held_.erase(held_.begin());
    ++first_;
}

// Here first_ stays as it is; the shorter held_ alone lowers LastPageHeld(), so scrolling down
// reads the page again.
void TfrmPreviewPrintoutText::DropLastPage() {
    QTextCursor cursor(RichEdit1->document());
    cursor.movePosition(QTextCursor::End);
    cursor.setPosition(cursor.position() - held_.back(), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    held_.pop_back();
}

// With a document margin of 4, a first line whose top lies at 4 gives 0, the top of the scroll
// range.
int TfrmPreviewPrintoutText::HeightBefore(int position) const {
    QTextDocument *document = RichEdit1->document();
    const QTextBlock block = document->findBlock(position);
    // Without the margin above the first line: a page put before or taken away moves the
    // view by its own height only.
    return block.isValid()
               ? static_cast<int>(std::lround(document->documentLayout()->blockBoundingRect(block).top() -
                                              document->documentMargin()))
               : 0;
}

// Runs a change above the visible text without letting that text jump. It measures one kept line
// before and after, and moves the bar by the difference. keptFrom is the character position where
// the text that survives the change begins: 0 for a page put before, the first page's length when
// that page is dropped.
void TfrmPreviewPrintoutText::KeepInView(int keptFrom, const std::function<void()> &change) {
    QTextDocument *document = RichEdit1->document();
    QAbstractTextDocumentLayout *layout = document->documentLayout();
    QScrollBar *bar = RichEdit1->verticalScrollBar();
    const int value = bar->value();
    const int blocks = document->blockCount();
    // A line wholly of the kept text: the one after its first, which the change may join to
    // a line before it.
    const int anchor = std::min(document->findBlock(keptFrom).blockNumber() + 1, blocks - 1);
    const double before = layout->blockBoundingRect(document->findBlockByNumber(anchor)).top();
    change();
    // Lines are added or removed above the anchor, so its number shifts by the change in block
    // count. With anchor 1 and 120 blocks growing to 160, the same line is now block 41; if its
    // top went from 20 to 660, the bar moves by 640.
    const double after =
        layout->blockBoundingRect(document->findBlockByNumber(anchor + document->blockCount() - blocks))
            .top();
    bar->setValue(value + static_cast<int>(std::lround(after - before)));
}

// Keeps a view height of text in reserve on either side. With a view of 600 and a bar maximum of
// 5000, a value above 4400 adds the next page and one below 600 the previous one. Only one page is
// added per call, and the bottom is tried first.
void TfrmPreviewPrintoutText::FollowScrolling() {
    if (moving_ || !pages_ || held_.empty())
        return;
    moving_ = true;
    const TScopeExit moved([this] { moving_ = false; });
    QScrollBar *bar = RichEdit1->verticalScrollBar();
    const int near = kViewsBeforeAnEnd * RichEdit1->viewport()->height();
    if (bar->value() > bar->maximum() - near && LastPageHeld() < pages_->PagesReady()) {
        AppendPage();
        // The ninth page is in before the first is dropped, so the reader's text stays in the
        // document throughout. Removing text above the view needs the scroll correction.
        if (held_.size() > kPagesHeld)
            KeepInView(held_.front(), [this] { DropFirstPage(); });
    } else if (bar->value() < near && first_ > 0) {
        KeepInView(0, [this] { PrependPage(); });
        // The page dropped here lies below the reader, so the visible lines do not move and no
        // correction is made.
        if (held_.size() > kPagesHeld)
            DropLastPage();
    }
}

// The text view's own Ctrl+Home and Ctrl+End would reach only the ends of the held pages. These
// keys are taken over to go to the ends of the report, or, while the index is growing, to the last
// page known so far. Returning true keeps the view from handling the key as well.
bool TfrmPreviewPrintoutText::eventFilter(QObject *watched, QEvent *event) {
    if (watched == RichEdit1 && event->type() == QEvent::KeyPress && pages_) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->modifiers() & Qt::ControlModifier) {
            if (key->key() == Qt::Key_Home) {
                RunGuarded([this] { ShowPagesFrom(0); });
                return true;
            }
            if (key->key() == Qt::Key_End) {
                RunGuarded([this] {
                    ShowPagesFrom(pages_->PagesReady() - 1);
                    RichEdit1->moveCursor(QTextCursor::End);
                    RichEdit1->ensureCursorVisible();
                });
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmPreviewPrintoutText::Print1Click() {
    accept();
}

// Escape and the window's close button also arrive here through QDialog, so the window stays open
// until a running save has ended.
void TfrmPreviewPrintoutText::reject() {
    if (!Saving())
        QDialog::reject();
}

void TfrmPreviewPrintoutText::Exit1Click() {
    reject();
}

void TfrmPreviewPrintoutText::NewSaveDialog() {
    SaveDialog1 = new QFileDialog(this);
    SaveDialog1->setObjectName("SaveDialog1");
    SaveDialog1->setOption(QFileDialog::DontUseNativeDialog);
    SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog1->setFileMode(QFileDialog::AnyFile);
}

// Returns an empty name when the user cancels, which the callers take as no save. The dialog opens
// in the folder of the command's last file, or in the home folder the first time.
std::string TfrmPreviewPrintoutText::ChooseSaveFile(const std::string &lastName, const char *extension,
                                                    const QStringList &filters) {
    // A fresh dialog: one that has been used keeps the name typed into it, and no call
    // empties that box when the command has no last name yet.
    delete SaveDialog1;
    NewSaveDialog();
    SaveDialog1->setNameFilters(filters);
    SaveDialog1->setDefaultSuffix(QString::fromLatin1(extension));
    SaveDialog1->setDirectory(lastName.empty() ? QDir::homePath()
                                               : QFileInfo(AnsiToQString(lastName)).absolutePath());
    if (!lastName.empty())
        SaveDialog1->selectFile(QFileInfo(AnsiToQString(lastName)).fileName());
    if (SaveDialog1->exec() != QDialog::Accepted || SaveDialog1->selectedFiles().isEmpty())
        return {};
    return QStringToAnsi(SaveDialog1->selectedFiles().constFirst());
}

void TfrmPreviewPrintoutText::SaveAsPlainTextClick() {
    const std::string name =
        ChooseSaveFile(lastPlainTextFileName_, "Txt", {"Text files (*.Txt)", "All files (*.*)"});
    if (name.empty())
        return;
    // Plain and rich text each remember their own last name, so one command does not offer the
    // other's file.
    lastPlainTextFileName_ = name;
    SavePlainText(name);
}

void TfrmPreviewPrintoutText::SaveAsRichTextClick() {
    const std::string name =
        ChooseSaveFile(lastRichTextFileName_, "Rtf", {"Rich Text files (*.Rtf)", "All files (*.*)"});
    if (name.empty())
        return;
    lastRichTextFileName_ = name;
    SaveRichText(name);
}

void TfrmPreviewPrintoutText::SavePlainText(const std::string &fileName) {
    // File name and label setting are copied into the function, so the worker does not read those
    // members while the window's thread could change them.
    SaveInBackground([file = PreviewFile, labels = PrintingLabels, fileName](const TPreviewSaveProgress &progress) {
        SavePreviewFileAsPlainText(file, labels, fileName, progress);
    });
}

void TfrmPreviewPrintoutText::SaveRichText(const std::string &fileName) {
    SaveInBackground([file = PreviewFile, labels = PrintingLabels, fileName](const TPreviewSaveProgress &progress) {
        SavePreviewFileAsRichText(file, labels, fileName, progress);
    });
}

// Runs the given save on a worker thread, one at a time; a call during a save is ignored. The
// worker touches no widget: it leaves its progress in atomics, which WatchSave turns into bar
// movements.
void TfrmPreviewPrintoutText::SaveInBackground(std::function<void(const TPreviewSaveProgress &)> save) {
    if (Saving())
        return;
    DisableFormWhileBusy(this, RzProgressStatus1, crHourGlass);
    PlaceProgressBar();
    // Loading left the bar counting lines, so range and format are set back to percent.
    RzProgressStatus1->setRange(0, 100);
    RzProgressStatus1->setFormat(QStringLiteral("%p%"));
    RzProgressStatus1->setValue(0);
    RzProgressStatus1->show();
    RzProgressStatus1->raise();
    // All shared values are reset before the thread starts; a later reset could wipe out what the
    // worker had already reported.
    saveDone_ = 0;
    saveTotal_ = 0;
    abortSave_ = false;
    saving_ = true;
    saver_ = std::make_unique<TWorkerThread>();
    saver_->Start([this, save = std::move(save)] {
        TPreviewSaveProgress progress;
        progress.Show = [this](std::int64_t done, std::int64_t total) {
            saveTotal_.store(total, std::memory_order_relaxed);
            saveDone_.store(done, std::memory_order_relaxed);
        };
        progress.Aborted = [this] { return abortSave_.load(std::memory_order_relaxed); };
        try {
            save(progress);
        } catch (...) {
            // An exception leaving a thread would end the program, so it is kept for WatchSave to
            // raise in the window's thread.
            saveError_ = std::current_exception();
        }
        // Must be the worker's last step. The release store pairs with the acquire load in
        // WatchSave, so whoever sees false also sees saveError_ completely written.
        saving_.store(false, std::memory_order_release);
    });
    saveWatch_->start();
}

void TfrmPreviewPrintoutText::WatchSave() {
    // Whether the save is still going is read first: once it has ended, the progress read
    // after it is its last, and the bar ends full rather than at the value read before.
    const bool saving = saving_.load(std::memory_order_acquire);
    const std::int64_t total = saveTotal_.load(std::memory_order_relaxed);
    // The total is 0 until the worker first reports, and the test avoids dividing by it. With 3 of
    // 12 done the bar shows 25.
    if (total > 0)
        RzProgressStatus1->setValue(static_cast<int>(saveDone_.load(std::memory_order_relaxed) * 100 / total));
    if (saving)
        return;
    saveWatch_->stop();
    // The finished thread is released and the window enabled before an error is raised, so a
    // failed save leaves the preview usable and another save can start.
    saver_.reset();
    RzProgressStatus1->hide();
    EnableFormAfterBusy(this, crDefault, RichEdit1);
    // The exchange empties saveError_ as it is taken, so the next save does not report an old
    // failure.
    if (const std::exception_ptr error = std::exchange(saveError_, nullptr))
        std::rethrow_exception(error); // shown by the timer's guard
    RichEdit1->document()->setModified(false);
}

} // namespace twk
