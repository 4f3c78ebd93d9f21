#include "reports/ui/TfrmPreviewPrintoutText.h"

#include "core/Files.h"
#include "core/ui/GUI.h"
#include "platform/Ansi.h"
#include "platform/ExceptionGuard.h"
#include "platform/ui/QtEventPump.h"
#include "reports/PreviewPrintoutText.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QProgressBar>
#include <QScrollArea>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <climits>
#include <exception>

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
    takeIn_ = new QTimer(this);
    takeIn_->setInterval(0);
    NewSaveDialog();

    connect(Timer1, &QTimer::timeout, this, Guarded([this] { Timer1Timer(); }));
    connect(takeIn_, &QTimer::timeout, this, Guarded([this] { TakeInLoadedText(); }));
    connect(SaveAsPlainText, &QAction::triggered, this, Guarded([this] { SaveAsPlainTextClick(); }));
    connect(SaveAsRichText, &QAction::triggered, this, Guarded([this] { SaveAsRichTextClick(); }));
    connect(Print1, &QAction::triggered, this, Guarded([this] { Print1Click(); }));
    connect(Exit1, &QAction::triggered, this, Guarded([this] { Exit1Click(); }));
    FormCreate();
}

TfrmPreviewPrintoutText::~TfrmPreviewPrintoutText() = default;

void TfrmPreviewPrintoutText::FormCreate() {
    OnShowEventPreviouslyEncountered = false;
    lastPlainTextFileName_.clear();
    lastRichTextFileName_.clear();
    RichEdit1->setReadOnly(true);
    DisableFormWhileBusy(this, RzProgressStatus1, crHourGlass);
    RichEdit1->hide();
    ProcessPendingEvents();
    RichEdit1->clear();
    lblPleaseWait->hide();
    RzProgressStatus1->hide();
    ProcessPendingEvents();
    move(0, 0);
    setWindowState(windowState() | Qt::WindowMaximized);
    ProcessPendingEvents();
}

void TfrmPreviewPrintoutText::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    RunGuarded([this] { FormShow(); });
}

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
    const QWidget *area = ScrollBox1->viewport();
    const int labelWidth = lblPleaseWait->width();
    const int labelHeight = lblPleaseWait->height();
    lblPleaseWait->move(area->width() / 2 - labelWidth / 2 - 1,
                        area->height() / 2 - labelHeight / 2 - 3 * labelHeight - 1);
    RzProgressStatus1->resize(2 * labelWidth, 2 * labelHeight);
    RzProgressStatus1->move(lblPleaseWait->x() - labelWidth / 2, lblPleaseWait->geometry().bottom() + 20);
    RzProgressStatus1->setValue(0);
    lblPleaseWait->show();
    RzProgressStatus1->show();
    ProcessPendingEvents();

    // A read-only view has nothing to undo; the history would only cost time and memory.
    RichEdit1->document()->setUndoRedoEnabled(false);
    RzProgressStatus1->setFormat(QStringLiteral("%v of %m lines"));
    loader_ = std::make_unique<TPreviewLoader>(PreviewFile, PrintingLabels);
    takeIn_->start();
}

void TfrmPreviewPrintoutText::TakeInLoadedText() {
    // Lines inserted at once, and the time the window gives them before its other events.
    constexpr int kLinesPerInsertion = 100;
    constexpr auto kSlice = std::chrono::milliseconds(30);
    if (!loader_)
        return;
    const auto end = std::chrono::steady_clock::now() + kSlice;
    QTextCursor cursor(RichEdit1->document());
    cursor.movePosition(QTextCursor::End);
    TPreviewRun run;
    while (std::chrono::steady_clock::now() < end && loader_->Take(run)) {
        if (run.Text.isEmpty()) {
            RzProgressStatus1->setRange(0,
                                        static_cast<int>(std::min<std::int64_t>(loader_->Lines(), INT_MAX)));
            RzProgressStatus1->setValue(static_cast<int>(std::min<std::int64_t>(run.LinesDone, INT_MAX)));
            continue;
        }
        // A long run goes in by slices of lines; the document joins them into the fragments
        // one insertion makes.
        for (qsizetype from = 0; from < run.Text.size();) {
            qsizetype cut = from;
            for (int line = 0; line < kLinesPerInsertion && cut < run.Text.size(); ++line) {
                const qsizetype lineEnd = run.Text.indexOf(QLatin1Char('\n'), cut);
                cut = lineEnd < 0 ? run.Text.size() : lineEnd + 1;
            }
            cursor.insertText(run.Text.mid(from, cut - from), run.Format);
            from = cut;
        }
    }
    if (loader_->Finished())
        EndLoad();
}

void TfrmPreviewPrintoutText::EndLoad() {
    takeIn_->stop();
    const std::exception_ptr error = loader_->Error();
    loader_.reset();
    // Whatever stopped the load, the form leaves its busy state and shows what came in.
    if (error)
        RunGuarded([&] { std::rethrow_exception(error); });

    lblPleaseWait->hide();
    RzProgressStatus1->hide();
    EnableFormAfterBusy(this, crDefault, nullptr);
    RichEdit1->moveCursor(QTextCursor::Start);
    RichEdit1->show();
    RichEdit1->setFocus();
    ProcessPendingEvents();
}

void TfrmPreviewPrintoutText::Print1Click() {
    accept();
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
    lastPlainTextFileName_ = name;
    SavePreviewAsPlainText(*RichEdit1->document(), name);
    RichEdit1->document()->setModified(false);
}

void TfrmPreviewPrintoutText::SaveAsRichTextClick() {
    const std::string name =
        ChooseSaveFile(lastRichTextFileName_, "Rtf", {"Rich Text files (*.Rtf)", "All files (*.*)"});
    if (name.empty())
        return;
    lastRichTextFileName_ = name;
    SavePreviewAsRichText(*RichEdit1->document(), name);
    RichEdit1->document()->setModified(false);
}

} // namespace twk
