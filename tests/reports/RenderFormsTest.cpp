// The render forms offscreen: the screen preview and the text-file form; and FinishPrintout
// through the program's renderers, the printer's pages and labels drawn on a print run's
// worker.
#include "FakePrinterSystem.h"
#include "HeldRendering.h"
#include "ModalDriver.h"
#include "common/CallbackPump.h"
#include "common/EventsWhile.h"
#include "common/TempDir.h"
#include "core/Globals.h"
#include "platform/Prompt.h"
#include "platform/ScopedEnv.h"
#include "reports/PdfDocument.h"
#include "reports/PreviewPrintoutText.h"
#include "reports/Printers2.h"
#include "reports/PrintoutRun.h"
#include "reports/PrintoutStartFinish.h"
#include "reports/PseudoCodes.h"
#include "reports/ui/TQtPrintoutPrinter.h"
#include "reports/ui/TQtPrintoutRenderers.h"
#include "reports/ui/TfrmPreviewPrintoutText.h"
#include "reports/ui/TfrmRenderDataToTextFile.h"

#include "RendererFixtures.h"
#include "RunTool.h"
#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace twk {
namespace {

using test::ReadAllBytes;
using test::WriteAllBytes;

using test::Fixture;

std::string BlockText(const QTextDocument &document, int block) {
    return document.findBlockByNumber(block).text().toStdString();
}

// The format of the fragment that holds the text.
QTextCharFormat FormatOf(const QTextDocument &document, const QString &text) {
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().text().contains(text))
                return it.fragment().charFormat();
    ADD_FAILURE() << "no fragment holds " << text.toStdString();
    return {};
}

// The preview's load started, waited for with the window's events going on.
void LoadAndWait(TfrmPreviewPrintoutText &preview) {
    preview.LoadPrintoutPreview();
    test::ProcessEventsWhile([&] { return preview.Loading(); });
}

class Preview : public ::testing::Test {
protected:
    // A loaded preview, as its timer leaves it.
    QTextDocument &Load(const std::string &workFile, bool labels) {
        form.PreviewFile = workFile;
        form.PrintingLabels = labels;
        form.show();
        LoadAndWait(form);
        return *form.RichEdit1->document();
    }
    void LoadEmpty(TfrmPreviewPrintoutText &preview) {
        const std::string workFile = (dir / "Empty._0001").string();
        WriteAllBytes(workFile, "");
        preview.PreviewFile = workFile;
        preview.show();
        LoadAndWait(preview);
    }
    // The name in the save dialog's file name box.
    static QString ProposedName(QFileDialog &dialog) {
        auto *edit = dialog.findChild<QLineEdit *>("fileNameEdit");
        EXPECT_NE(edit, nullptr);
        return edit ? edit->text() : QString();
    }

    test::TempDir dir;
    ScopedScriptedPrompt prompt;
    TfrmPreviewPrintoutText form;
};

TEST_F(Preview, APageBreakIsOneMoreLineBreakAndTheFillerShows) {
    QTextDocument &document = Load(Fixture("report/work.txt"), false);
    EXPECT_TRUE(form.RichEdit1->isVisible());
    EXPECT_TRUE(form.RichEdit1->isReadOnly());
    EXPECT_EQ(form.RichEdit1->lineWrapMode(), QTextEdit::NoWrap);
    EXPECT_TRUE(form.isMaximized());
    EXPECT_FALSE(form.lblPleaseWait->isVisible());
    // The 12 lines of page 1, one more break for NEWPAGE, the 3 lines of page 2.
    ASSERT_EQ(document.blockCount(), 16);
    EXPECT_EQ(BlockText(document, 0), std::string(164, '*'));
    EXPECT_EQ(BlockText(document, 8), "FILLERWORDVISIBLE");
    for (int block : {9, 10, 11, 12})
        EXPECT_EQ(BlockText(document, block), "") << block;
    EXPECT_EQ(BlockText(document, 13), std::string(164, '*'));
    EXPECT_EQ(BlockText(document, 15), "LAST LINE");
    EXPECT_EQ(document.toPlainText().indexOf(QChar(27)), -1);

    const QTextCharFormat red = FormatOf(document, "RED ITEM");
    EXPECT_EQ(red.foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(red.fontPointSize(), 10);
    EXPECT_NE(red.fontWeight(), QFont::Bold);
    EXPECT_EQ(FormatOf(document, " BLACK AGAIN").foreground().color(), QColor(0, 0, 0));
    EXPECT_TRUE(FormatOf(document, "PIECE MARK").fontUnderline());
    EXPECT_FALSE(FormatOf(document, " QTY.").fontUnderline());
    EXPECT_EQ(FormatOf(document, "LAST LINE").fontFamilies().toStringList(), QStringList{"Courier New"});
}

// The document each work file becomes, saved both ways, against the files the preview
// saved before its loading was made faster: tests/data/reports/preview/<case>/.
TEST_F(Preview, DocumentsOfReportsAndLabelsKeepTheirTextAndRunsByteForByte) {
    const std::string data = TWK_TEST_DATA_DIR;
    struct Case {
        const char *name;
        std::string workFile;
        bool labels;
    } cases[] = {
        {"report", Fixture("report/work.txt"), false},
        {"labels", Fixture("labels/work.txt"), true},
        {"sorted", data + "/reports/lists/sorted/expected.txt", false},
        {"mixed", data + "/reports/preview/mixed/work.txt", false},
    };
    for (const Case &c : cases) {
        TfrmPreviewPrintoutText preview;
        preview.PreviewFile = c.workFile;
        preview.PrintingLabels = c.labels;
        preview.show();
        LoadAndWait(preview);
        const QTextDocument &document = *preview.RichEdit1->document();
        const std::string golden = data + "/reports/preview/" + c.name + "/expected";
        EXPECT_EQ(PreviewPlainText(document), ReadAllBytes(golden + ".txt")) << c.name;
        EXPECT_EQ(PreviewRichText(document), ReadAllBytes(golden + ".rtf")) << c.name;
        // What the saves write, read from the file without the view.
        EXPECT_EQ(PreviewFilePlainText(c.workFile, c.labels), ReadAllBytes(golden + ".txt")) << c.name;
        EXPECT_EQ(PreviewFileRichText(c.workFile, c.labels), ReadAllBytes(golden + ".rtf")) << c.name;
    }
    EXPECT_TRUE(prompt->AllTexts().empty());
}

// The bar counts lines: after each block of 2,000 and at the end.
TEST_F(Preview, ProgressIsCountedInLines) {
    std::string work;
    for (int line = 1; line <= 4500; ++line)
        work += "LINE " + std::to_string(line) + "\r\n";
    const std::string workFile = (dir / "Long._0001").string();
    WriteAllBytes(workFile, work);
    std::vector<std::pair<std::int64_t, std::int64_t>> shown;
    int messages = 0;
    QTextDocument document;
    QTextCursor cursor(&document);
    TPreviewLoadProgress progress;
    progress.ShowLines = [&](std::int64_t done, std::int64_t lines) { shown.emplace_back(done, lines); };
    test::CallbackPump pump([&] { ++messages; });
    LoadPreviewLines(ReadPreviewLines(workFile), false, cursor, pump, progress);
    EXPECT_EQ(shown, (std::vector<std::pair<std::int64_t, std::int64_t>>{{2000, 4500}, {4000, 4500}, {4500, 4500}}));
    EXPECT_EQ(messages, 3);
    EXPECT_EQ(document.blockCount(), 4500);
    EXPECT_EQ(BlockText(document, 4499), "LINE 4500");

    Load(workFile, false);
    EXPECT_EQ(form.PagesKnown(), 18); // the view reads them 250 lines at a time
    EXPECT_EQ(form.RzProgressStatus1->maximum(), 4500);
    EXPECT_EQ(form.RzProgressStatus1->value(), 4500);
    EXPECT_EQ(form.RzProgressStatus1->text(), "4500 of 4500 lines");
}

// A work file over the bound is refused with one message before it is read; the view
// stays empty and the form usable.
TEST_F(Preview, AWorkFileOverTheBoundIsRefusedWithOneMessage) {
    const std::string workFile = (dir / "Huge._0001").string();
    WriteAllBytes(workFile, "");
    std::filesystem::resize_file(workFile, 256u * 1024 * 1024 + 1); // sparse: nothing is written
    Load(workFile, false);
    EXPECT_EQ(prompt->AllTexts(),
              std::vector<std::string>{"The printout is too large to preview on the screen: " + workFile +
                                       " holds 268435457 bytes, and the preview shows at most 268435456. Please "
                                       "print it or write it to a text file instead."});
    EXPECT_TRUE(form.RichEdit1->document()->isEmpty());
    EXPECT_TRUE(form.RichEdit1->isVisible());
    EXPECT_TRUE(form.RichEdit1->isEnabled());
}

// Under a dark display style the page still looks like paper: dark text on white.
TEST_F(Preview, ThePageIsPaperUnderADarkStyle) {
    const QPalette before = QApplication::palette();
    QPalette dark = before;
    dark.setColor(QPalette::Base, QColor(0x20, 0x20, 0x20));
    dark.setColor(QPalette::Text, QColor(0xe0, 0xe0, 0xe0));
    dark.setColor(QPalette::Window, QColor(0x30, 0x30, 0x30));
    QApplication::setPalette(dark);
    TfrmPreviewPrintoutText preview;
    preview.PreviewFile = Fixture("report/work.txt");
    preview.show();
    LoadAndWait(preview);
    QApplication::setPalette(dark); // a style chosen while the preview is open
    const QPalette page = preview.RichEdit1->palette();
    const QImage shown = preview.RichEdit1->viewport()->grab().toImage();
    QApplication::setPalette(before);
    EXPECT_EQ(page.color(QPalette::Active, QPalette::Base), QColor(Qt::white));
    EXPECT_EQ(page.color(QPalette::Active, QPalette::Text), QColor(Qt::black));
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown.pixelColor(shown.width() - 3, shown.height() - 3), QColor(Qt::white));
}

TEST_F(Preview, LabelsShowNoCodes) {
    const QTextDocument &document = Load(Fixture("labels/work.txt"), true);
    const QString text = document.toPlainText();
    EXPECT_EQ(text.indexOf(QChar(27)), -1);
    for (const char *keyword : {"PERFSKIPOFF", "6LPI", "LQON", "BOLDON", "DOUBLEON", "DOUBLEOFF"})
        EXPECT_FALSE(text.contains(keyword)) << keyword;
    EXPECT_EQ(BlockText(document, 3), "PIECE MARK: B12");
    EXPECT_EQ(BlockText(document, 21), "LONGMARK1234");
}

TEST_F(Preview, AnEmptyWorkFileShowsAnEmptyView) {
    LoadEmpty(form);
    EXPECT_TRUE(form.RichEdit1->document()->toPlainText().isEmpty());
    EXPECT_TRUE(form.RichEdit1->isVisible());
}

TEST_F(Preview, EachSaveProposesItsOwnLastNameAndRichTextKeepsTheStyles) {
    Load(Fixture("report/work.txt"), false);
    const std::string plain = (dir / "Report.Txt").string();
    const std::string rich = (dir / "Report.Rtf").string();
    QStringList proposals;
    const auto saveAs = [&](QAction *command, const std::string &name) {
        test::ModalDriver<QFileDialog> driver([&](QFileDialog &dialog) {
            proposals << ProposedName(dialog);
            // Typed in, as a user would (selectFile alone leaves a focused name box as it is).
            dialog.selectFile(QString::fromStdString(name));
            dialog.findChild<QLineEdit *>("fileNameEdit")->setText(QString::fromStdString(name));
            static_cast<QDialog &>(dialog).accept();
        });
        command->trigger();
        test::ProcessEventsWhile([&] { return form.Saving(); });
    };
    saveAs(form.SaveAsPlainText, plain);
    saveAs(form.SaveAsRichText, rich);
    saveAs(form.SaveAsPlainText, (dir / "Again.Txt").string());
    saveAs(form.SaveAsRichText, (dir / "Again.Rtf").string());
    EXPECT_EQ(proposals, (QStringList{"", "", "Report.Txt", "Report.Rtf"}));
    EXPECT_EQ(ReadAllBytes(dir / "Again.Txt"), ReadAllBytes(plain));

    const std::string text = ReadAllBytes(plain);
    EXPECT_EQ(text.substr(0, 166), std::string(164, '*') + "\r\n");
    EXPECT_NE(text.find("\r\nFILLERWORDVISIBLE\r\n\r\n\r\n\r\n\r\n" + std::string(164, '*') + "\r\n"),
              std::string::npos);
    const std::string rtf = ReadAllBytes(rich);
    EXPECT_EQ(rtf.rfind("{\\rtf1", 0), 0u);
    for (const char *word : {"{\\fonttbl", "Courier New;", "\\ul", "\\par", "\\fs20", "\\red255\\green0\\blue0;"})
        EXPECT_NE(rtf.find(word), std::string::npos) << word;
    EXPECT_NE(rtf.find("\\ul PIECE MARK}"), std::string::npos);

    // A new preview forgets both names.
    TfrmPreviewPrintoutText next;
    LoadEmpty(next);
    proposals.clear();
    test::ModalDriver<QFileDialog> driver([&](QFileDialog &dialog) {
        proposals << ProposedName(dialog);
        dialog.reject();
    });
    next.SaveAsPlainText->trigger();
    EXPECT_EQ(proposals, QStringList{""});
}

// Pages read one by one make the document the whole load makes: the breaks held back at a
// page's end, and a colour and an underline running on across NEWPAGE, go with the next page.
TEST_F(Preview, PagesReadOneByOneJoinIntoTheWholeDocument) {
    const std::string red = PseudoCode("COLOR") + "      255";
    const std::string black = PseudoCode("COLOR") + "        0";
    std::string work = "FIRST\r\n" + red + "RED TO PAGE 2\r\n\r\n\r\n";
    work +=
        PseudoCode("NEWPAGE") + "STILL RED" + black + " BLACK\r\n" + PseudoCode("UNDON") + "UNDER\r\n\r\n";
    work += PseudoCode("NEWPAGE") + "UNDER ON PAGE 3" + PseudoCode("UNDOFF") + "\r\n\r\n";
    const std::string workFile = (dir / "Pages._0001").string();
    WriteAllBytes(workFile, work);

    TPreviewPages pages(workFile, false);
    while (!pages.Complete())
        QThread::msleep(1);
    ASSERT_EQ(pages.PagesReady(), 3);
    QTextDocument paged;
    QTextCursor cursor(&paged);
    for (std::int32_t page = 0; page < 3; ++page)
        for (const TPreviewRun &run : pages.Read(page, page + 1))
            cursor.insertText(run.Text, run.Format);
    EXPECT_EQ(
        PreviewPlainText(paged),
        "FIRST\r\nRED TO PAGE 2\r\n\r\n\r\n\r\nSTILL RED BLACK\r\nUNDER\r\n\r\n\r\nUNDER ON PAGE 3\r\n");
    EXPECT_EQ(FormatOf(paged, "STILL RED").foreground().color(), QColor(255, 0, 0));
    EXPECT_TRUE(FormatOf(paged, "UNDER ON PAGE 3").fontUnderline());
    EXPECT_EQ(PreviewRichText(paged), PreviewFileRichText(workFile, false));
    EXPECT_EQ(PreviewPlainText(paged), PreviewFilePlainText(workFile, false));
}

// A work file of 8,000 lines of 140 characters in pages of 60 (four blocks of lines, more
// than a megabyte of text), whose second colour first shows near its end: the RTF's tables
// come before the text that fills them.
std::string LongColouredWork() {
    std::string work;
    for (int line = 1; line <= 8000; ++line) {
        if (line > 1 && line % 60 == 1)
            work += PseudoCode("NEWPAGE");
        std::string text = "LINE " + std::to_string(line);
        if (line == 7990)
            text = PseudoCode("COLOR") + "      255" + "RED" + PseudoCode("COLOR") + "        0" + text;
        text.resize(140 + (line == 7990 ? 2 * 21 + 3 : 0), '.');
        work += text + "\r\n";
    }
    return work;
}

// The saves write as they read and report the bytes read after each block of 2,000 lines;
// what they write is the text and the RTF of the whole document.
TEST_F(Preview, SavesWriteTheWholeDocumentsTextAsTheyRead) {
    const std::string work = LongColouredWork();
    const std::string workFile = (dir / "Long._0001").string();
    WriteAllBytes(workFile, work);
    QTextDocument document;
    QTextCursor cursor(&document);
    LoadPreviewLines(ReadPreviewLines(workFile), false, cursor, NoEventPump());
    const auto size = static_cast<std::int64_t>(work.size());

    using Shown = std::vector<std::pair<std::int64_t, std::int64_t>>;
    Shown plainShown, richShown;
    TPreviewSaveProgress progress;
    progress.Show = [&](std::int64_t done, std::int64_t total) { plainShown.emplace_back(done, total); };
    ASSERT_TRUE(SavePreviewFileAsPlainText(workFile, false, (dir / "Long.Txt").string(), progress));
    EXPECT_EQ(ReadAllBytes(dir / "Long.Txt"), PreviewPlainText(document));
    ASSERT_EQ(plainShown.size(), 5u); // four blocks and the end
    EXPECT_EQ(plainShown.back(), std::make_pair(size, size));
    EXPECT_EQ(plainShown.front().first, 2000 * 142 + 33 * 12); // 2,000 lines and the NEWPAGE codes of 33 pages

    progress.Show = [&](std::int64_t done, std::int64_t total) { richShown.emplace_back(done, total); };
    ASSERT_TRUE(SavePreviewFileAsRichText(workFile, false, (dir / "Long.Rtf").string(), progress));
    const std::string rtf = ReadAllBytes(dir / "Long.Rtf");
    EXPECT_EQ(rtf, PreviewRichText(document));
    EXPECT_NE(rtf.find("\\red255\\green0\\blue0;"), std::string::npos);
    ASSERT_EQ(richShown.size(), 10u); // the file twice
    EXPECT_EQ(richShown[4], std::make_pair(size, 2 * size));
    EXPECT_EQ(richShown.back(), std::make_pair(2 * size, 2 * size));
    EXPECT_TRUE(std::is_sorted(richShown.begin(), richShown.end()));

    // From the form: the bar shows while the worker saves and is full at its end.
    Load(workFile, false);
    form.SavePlainText((dir / "Form.Txt").string());
    EXPECT_TRUE(form.RzProgressStatus1->isVisible());
    EXPECT_FALSE(form.SaveAsPlainText->isEnabled());
    test::ProcessEventsWhile([&] { return form.Saving(); });
    EXPECT_EQ(form.RzProgressStatus1->text(), "100%");
    EXPECT_FALSE(form.RzProgressStatus1->isVisible());
    EXPECT_TRUE(form.SaveAsPlainText->isEnabled());
    EXPECT_EQ(ReadAllBytes(dir / "Form.Txt"), ReadAllBytes(dir / "Long.Txt"));
}

// A save stopped after more than a megabyte was written leaves no file and no temporary
// file, and a file of that name keeps what it held.
TEST_F(Preview, AStoppedSaveLeavesNothingBehind) {
    const std::string workFile = (dir / "Long._0001").string();
    WriteAllBytes(workFile, LongColouredWork());
    using Save = bool (*)(const std::string &, bool, const std::string &, const TPreviewSaveProgress &);
    // Stopped at the last block of the text, after its first megabyte went out.
    const struct {
        Save save;
        int stopAt;
    } saves[] = {{&SavePreviewFileAsPlainText, 4}, {&SavePreviewFileAsRichText, 9}};
    for (const auto &[save, stopAt] : saves)
        for (const bool existing : {false, true}) {
            const std::filesystem::path target = dir / "Saved.Txt";
            std::filesystem::remove(target);
            if (existing)
                WriteAllBytes(target, "OLD");
            int reports = 0;
            TPreviewSaveProgress progress;
            progress.Show = [&](std::int64_t, std::int64_t) { ++reports; };
            progress.Aborted = [&, stopAt = stopAt] { return reports == stopAt; };
            EXPECT_FALSE(save(workFile, false, target.string(), progress));
            EXPECT_EQ(reports, stopAt);
            std::vector<std::string> names;
            for (const auto &entry : std::filesystem::directory_iterator(dir.path()))
                names.push_back(entry.path().filename().string());
            std::sort(names.begin(), names.end());
            const std::vector<std::string> left =
                existing ? std::vector<std::string>{"Long._0001", "Saved.Txt"} : std::vector<std::string>{"Long._0001"};
            EXPECT_EQ(names, left);
            if (existing) {
                EXPECT_EQ(ReadAllBytes(target), "OLD");
            }
        }
}

// A report as long as the nested report of 60,000 plates: 6,000 pages of 60 lines. The view
// shows the first page, holds only a few pages, and shows the right text for a middle page
// and the last.
TEST_F(Preview, TheFirstAMiddleAndTheLastPageOfALongReport) {
    constexpr int kPages = 6000;
    std::string work;
    work.reserve(std::size_t{kPages} * 60 * 48);
    int plate = 0;
    for (int page = 1; page <= kPages; ++page) {
        if (page > 1)
            work += PseudoCode("NEWPAGE");
        work += "PAGE " + std::to_string(page) + " OF 6000\r\n";
        for (int line = 2; line <= 60; ++line)
            work += "PLATE " + std::to_string(++plate) + "   24\" X 48\"   A36\r\n";
    }
    const std::string workFile = (dir / "Long._0001").string();
    WriteAllBytes(workFile, work);

    form.PreviewFile = workFile;
    form.show();
    LoadAndWait(form);
    const QTextDocument &shown = *form.RichEdit1->document();
    EXPECT_EQ(form.PagesKnown(), kPages);
    EXPECT_EQ(BlockText(shown, 0), "PAGE 1 OF 6000");
    EXPECT_EQ(BlockText(shown, 1), "PLATE 1   24\" X 48\"   A36");
    EXPECT_LE(form.LastPageHeld() - form.FirstPageHeld(), 8);

    // Scrolled to the end of what it holds, the view reads the next page and lets the first go;
    // back at the top, the page before comes back and the last goes. The line shown stays where
    // it was in the view.
    QScrollBar *bar = form.RichEdit1->verticalScrollBar();
    const auto viewTopOf = [&](const QString &line) {
        for (QTextBlock block = shown.begin(); block.isValid(); block = block.next())
            if (block.text() == line)
                return std::lround(shown.documentLayout()->blockBoundingRect(block).top()) - bar->value();
        ADD_FAILURE() << "not held: " << line.toStdString();
        return 0L;
    };
    const QString lastOfPage8 = "PLATE 472   24\" X 48\"   A36";
    const long endAt = viewTopOf(lastOfPage8) - (bar->maximum() - bar->value());
    bar->setValue(bar->maximum());
    EXPECT_EQ(form.FirstPageHeld(), 1);
    EXPECT_EQ(form.LastPageHeld(), 9);
    EXPECT_EQ(viewTopOf(lastOfPage8), endAt);
    const QString firstOfPage2 = "PAGE 2 OF 6000";
    const long topAt = viewTopOf(firstOfPage2) + bar->value();
    bar->setValue(0);
    EXPECT_EQ(form.FirstPageHeld(), 0);
    EXPECT_EQ(form.LastPageHeld(), 8);
    EXPECT_EQ(BlockText(shown, 0), "PAGE 1 OF 6000");
    EXPECT_EQ(viewTopOf(firstOfPage2), topAt);

    form.ShowPagesFrom(2999);
    const QTextBlock middle = form.RichEdit1->textCursor().block();
    EXPECT_EQ(middle.text().toStdString(), "PAGE 3000 OF 6000");
    EXPECT_EQ(middle.next().text().toStdString(),
              "PLATE " + std::to_string(2999 * 59 + 1) + "   24\" X 48\"   A36");

    QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
    QApplication::sendEvent(form.RichEdit1, &end);
    EXPECT_EQ(form.LastPageHeld(), kPages);
    EXPECT_EQ(BlockText(shown, shown.blockCount() - 1), "PLATE 354000   24\" X 48\"   A36");
    EXPECT_EQ(BlockText(shown, shown.blockCount() - 60), "PAGE 6000 OF 6000");
    EXPECT_LE(shown.blockCount(), 8 * 61 + 1);
    // The pages before it come in on the next turns; the end stays in view.
    test::ProcessEventsWhile([&] { return form.Loading(); });
    EXPECT_EQ(form.FirstPageHeld(), kPages - 8);
    EXPECT_EQ(form.LastPageHeld(), kPages);
    EXPECT_EQ(form.RichEdit1->textCursor().block().text().toStdString(), "PLATE 354000   24\" X 48\"   A36");
    EXPECT_TRUE(form.RichEdit1->viewport()->rect().contains(form.RichEdit1->cursorRect()));
    EXPECT_EQ(BlockText(shown, 2), "PAGE 5993 OF 6000"); // after the two breaks it carries

    QKeyEvent home(QEvent::KeyPress, Qt::Key_Home, Qt::ControlModifier);
    QApplication::sendEvent(form.RichEdit1, &home);
    test::ProcessEventsWhile([&] { return form.Loading(); });
    EXPECT_EQ(form.FirstPageHeld(), 0);
    EXPECT_EQ(form.LastPageHeld(), 8);
    EXPECT_EQ(form.RichEdit1->textCursor().position(), 0);
    EXPECT_TRUE(form.RichEdit1->viewport()->rect().contains(form.RichEdit1->cursorRect()));
    EXPECT_EQ(BlockText(shown, 0), "PAGE 1 OF 6000");

    // Scrolled while the pages around a jump still come in, the view reads the next page and
    // lets none go until it holds eight.
    const auto holdSeven = [&] {
        for (int turn = 0; turn < 100 && form.LastPageHeld() - form.FirstPageHeld() < 7; ++turn)
            QCoreApplication::processEvents(); // one page a turn
    };
    form.ShowPagesFrom(100);
    holdSeven();
    bar->setValue(bar->maximum());
    EXPECT_EQ(form.FirstPageHeld(), 100);
    EXPECT_EQ(form.LastPageHeld(), 108);
    QApplication::sendEvent(form.RichEdit1, &end);
    holdSeven();
    bar->setValue(0);
    EXPECT_EQ(form.FirstPageHeld(), kPages - 8);
    EXPECT_EQ(form.LastPageHeld(), kPages);
}

TEST_F(Preview, OnlyPrintClosesAccepted) {
    Load(Fixture("report/work.txt"), false);
    form.Print1->trigger();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    TfrmPreviewPrintoutText other;
    LoadEmpty(other);
    other.Exit1->trigger();
    EXPECT_EQ(other.result(), QDialog::Rejected);
    TfrmPreviewPrintoutText closed;
    closed.show();
    closed.close();
    EXPECT_EQ(closed.result(), QDialog::Rejected);
}

TEST(TextFileForm, ShowsTheStatusAndThenLetsItselfBeClosed) {
    test::TempDir dir;
    ScopedScriptedPrompt prompt;
    TfrmRenderDataToTextFile form;
    EXPECT_EQ(form.windowTitle(), "Print To Text File");
    EXPECT_EQ(form.lblStatus->text(), "Please wait while data is written to the text file...");
    EXPECT_FALSE(form.btnClose->isEnabled());
    form.InputFile = Fixture("report/work.txt");
    form.OutputFile = (dir / "Printout.Txt").string();
    form.AppendExistingTextFile = true;
    EXPECT_TRUE(form.RenderToTextFile());
    EXPECT_EQ(form.lblStatus->text().toStdString(),
              "The printout data has been written to " + form.OutputFile + ".");
    EXPECT_TRUE(form.btnClose->isEnabled());

    form.InputFile = (dir / "missing").string();
    EXPECT_FALSE(form.RenderToTextFile());
    ASSERT_EQ(prompt->Texts(PromptKind::Error).size(), 1u);
    EXPECT_EQ(form.lblStatus->text().toStdString(), prompt->Texts(PromptKind::Error)[0]);
    EXPECT_TRUE(form.btnClose->isEnabled());
}

// FinishPrintout with the program's printer and renderers, on the calling thread or on a
// print run's worker.
class FinishThroughTheProgramsRenderers : public ::testing::Test {
protected:
    void SetUp() override {
        job.Folder.WorkingDirectory = dir.str();
        job.Job.FilenameSuffix = "_0007";
        auto owned = std::make_unique<test::FakeRawSpooler>();
        spooler = owned.get();
        previousSpooler = printers.InstallRawPrintSpooler(std::move(owned));
    }
    void TearDown() override { printers.InstallRawPrintSpooler(std::move(previousSpooler)); }
    std::string WorkFile(const std::string &fixture) {
        const std::string name = PrintDataFileName(job, tag);
        WriteAllBytes(name, ReadAllBytes(Fixture(fixture)));
        return name;
    }
    // A print run to the printer (a text-only one) whose body writes the fixture's work
    // file and then calls bodyEnds, its boxes answered as the dialog's timer answers them;
    // onWait is asked at each look-in.
    std::int32_t PrintThroughRun(
        TPrintoutRun &run, const std::string &fixture, const std::function<void()> &onWait,
        const std::function<void()> &bodyEnds = [] {}) {
        run.SetUpPages(printer.MarginMetrics());
        run.Begin(false, true);
        const std::string bytes = ReadAllBytes(Fixture(fixture));
        run.StartBody([this, bytes, bodyEnds](TPrintout &, TEventPump &) {
            WriteAllBytes(PrintDataFileName(job, tag), bytes);
            bodyEnds();
            return PrintoutStatusFinished;
        });
        while (run.BodyRunning()) {
            onWait();
            if (!run.AnswerWaiting())
                QThread::yieldCurrentThread();
        }
        return run.Finish();
    }

    test::TempDir dir;
    TFolderAndJobCombo job;
    const std::string tag = "4711";
    // The settings of the printout being finished.
    TPrintoutInfo CurrentPrintoutInfo;
    test::ScopedEnv cache{"XDG_CACHE_HOME", (dir / "cache").string()};
    // No desktop viewer for the PDF.
    test::ScopedEnv home{"HOME", dir.str()};
    test::ScopedEnv config{"XDG_CONFIG_HOME", dir.str()};
    test::ScopedEnv configDirs{"XDG_CONFIG_DIRS", dir.str()};
    test::ScopedEnv data{"XDG_DATA_HOME", dir.str()};
    test::ScopedEnv dataDirs{"XDG_DATA_DIRS", dir.str()};
    test::FakePrinters printers{{test::PrinterNamed("Generic Text Only")}, "Generic Text Only"};
    ScopedScriptedPrompt prompt;
    TQtPrintoutPrinter printer{printers, false};
    test::HeldPrinterRenderers<TQtPrintoutRenderers> renderers{printers};
    TPrintServices printing{printers, &printer, &renderers};
    test::FakeRawSpooler *spooler = nullptr;
    std::unique_ptr<TRawPrintSpooler> previousSpooler;
};

TEST_F(FinishThroughTheProgramsRenderers, LabelsGoRawAndARawJobThatFailsKeepsTheDialogOpen) {
    TPrintRequest labels(CurrentPrintoutInfo, job, tag, true, printing, *prompt);
    const std::string workFile = WorkFile("labels/work.txt");
    EXPECT_EQ(FinishPrintout(labels, PrintoutStatusFinished), 0);
    EXPECT_EQ(spooler->Jobs, 1);
    EXPECT_EQ(spooler->Bytes, ReadAllBytes(Fixture("labels/expected.raw")));
    EXPECT_FALSE(std::filesystem::exists(workFile));

    WorkFile("labels/work.txt");
    spooler->OpenFails = true;
    EXPECT_EQ(FinishPrintout(labels, PrintoutStatusFinished), -1);
    ASSERT_EQ(prompt->Texts(PromptKind::Error).size(), 1u);
    EXPECT_EQ(prompt->Texts(PromptKind::Error)[0], "Error: 1030\r\n\r\nThe printer or class does not exist.");
    EXPECT_EQ(spooler->Jobs, 1);
}

// Cancel while the labels' drawing is held at its start, and Cancel after the body's last
// event moment (the body ends unaware of it): no label is sent either way.
TEST_F(FinishThroughTheProgramsRenderers, CancelBeforeTheFirstLabelSendsNoneAndIsNoError) {
    for (const bool unseenByTheBody : {false, true}) {
        SCOPED_TRACE(unseenByTheBody);
        prompt->records.clear();
        renderers.holdAtPage = unseenByTheBody ? -1 : 0;
        renderers.held = false;
        TPrintoutRun run(CurrentPrintoutInfo, job, tag, true, printing, *prompt);
        std::atomic<bool> cancelled = false;
        TPrintoutProgress seen;
        const std::int32_t finished = PrintThroughRun(
            run, "labels/work.txt",
            [&] {
                if (cancelled || (!unseenByTheBody && !renderers.held))
                    return;
                seen = run.Progress();
                run.Cancel();
                cancelled = true;
            },
            [&] {
                if (unseenByTheBody)
                    test::WaitUntil([&] { return cancelled.load(); });
            });
        EXPECT_EQ(finished, 0);
        EXPECT_EQ(seen.RenderingPrinter, !unseenByTheBody);
        EXPECT_FALSE(seen.RenderingPdf);
        EXPECT_NE(renderers.printerThread, std::this_thread::get_id());
        EXPECT_TRUE(run.Request.RenderingAborted);
        EXPECT_EQ(spooler->Jobs, 0);
        EXPECT_TRUE(prompt->Texts(PromptKind::Error).empty());
        EXPECT_EQ(prompt->Texts(PromptKind::Information), std::vector<std::string>{LabelAlignmentMessage});
    }
}

TEST_F(FinishThroughTheProgramsRenderers, ABodyThatEndsTellsItsLastPage) {
    // The body writes its last pages without letting events through again; the dialog must
    // still see where it ended (it showed one page short).
    TPrintoutRun run(CurrentPrintoutInfo, job, tag, false, printing, *prompt);
    run.StartBody([](TPrintout &printout, TEventPump &events) {
        events.LetEventsThrough();
        printout.PrintoutPage = 144;
        return PrintoutStatusCanceled;
    });
    while (run.BodyRunning())
        QThread::yieldCurrentThread();
    EXPECT_EQ(run.PagesWritten(), 144);
}

TEST_F(FinishThroughTheProgramsRenderers, ABodysBoxIsAskedWhenTheDialogLooksIn) {
    for (const bool dropped : {false, true}) {
        prompt->answers = {PromptAnswer::Yes};
        prompt->records.clear();
        auto run = std::make_unique<TPrintoutRun>(CurrentPrintoutInfo, job, tag, false, printing, *prompt);
        std::atomic<bool> answer{false};
        run->StartBody([&](TPrintout &printout, TEventPump &) {
            answer = printout.UserPrompt.ConfirmYesNo("Go on?") == PromptAnswer::Yes;
            return PrintoutStatusCanceled;
        });
        if (dropped) {
            run.reset(); // the question is refused: No
            EXPECT_TRUE(prompt->records.empty());
            EXPECT_FALSE(answer);
            continue;
        }
        while (!run->AnswerWaiting())
            QThread::yieldCurrentThread();
        while (run->BodyRunning())
            QThread::yieldCurrentThread();
        EXPECT_EQ(prompt->Texts(PromptKind::ConfirmYesNo), std::vector<std::string>{"Go on?"});
        EXPECT_TRUE(answer);
    }
}

TEST_F(FinishThroughTheProgramsRenderers, APdfIsSavedAndShown) {
    CurrentPrintoutInfo.ReportRedirectToPDF = true;
    CurrentPrintoutInfo.ReportPDFFileName = (dir / "TWK.Pdf").string();
    TPrintRequest request(CurrentPrintoutInfo, job, tag, false, printing, *prompt);
    request.PdfDocument = std::make_unique<TPdfDocument>(612, 792);
    MarginsInchesToPdfPixels(*request.PdfDocument, MarginsInInches, request.MarginsInPixels);
    FitPdfFontToPage(*request.PdfDocument, TReportFont{}, 6, 164, 0, ExtraPixelsBetweenLines,
                     request.MarginsInPixels);
    WorkFile("report/work.txt");
    EXPECT_EQ(FinishPrintout(request, PrintoutStatusFinished), 0);
    EXPECT_EQ(ReadAllBytes(CurrentPrintoutInfo.ReportPDFFileName).substr(0, 5), "%PDF-");
    // The viewer is asked for; there is none here.
    ASSERT_EQ(prompt->Texts(PromptKind::Error).size(), 1u);
    EXPECT_NE(prompt->Texts(PromptKind::Error)[0].find("default viewer for PDF files"), std::string::npos);
    EXPECT_FALSE(request.PdfDocument);
}

TEST_F(FinishThroughTheProgramsRenderers, PagesDrawnOnTheRunsWorkerReachThePrinterWholeAndCancelStopsThem) {
    if (!test::HaveTool("pdftotext"))
        GTEST_SKIP() << "poppler-utils (pdftotext) is not installed";
    // The printer's own PDF engine stands in for a queue: it embeds the fonts the pages were
    // drawn with when the job ends, which the worker's font engines must still be there for.
    for (const bool cancelled : {false, true}) {
        SCOPED_TRACE(cancelled);
        const std::string printed = (dir / (cancelled ? "cancelled.pdf" : "printed.pdf")).string();
        printer.Printer().setOutputFileName(QString::fromStdString(printed));
        renderers.holdAtPage = cancelled ? 2 : -1;
        renderers.held = false;
        TPrintoutRun run(CurrentPrintoutInfo, job, tag, false, printing, *prompt);
        TPrintoutProgress seen;
        EXPECT_EQ(PrintThroughRun(run, "report/work.txt",
                                  [&] {
                                      if (!renderers.held || seen.RenderingPrinter)
                                          return;
                                      seen = run.Progress();
                                      run.Cancel();
                                  }),
                  0);
        EXPECT_EQ(run.Request.RenderingAborted, cancelled);
        EXPECT_NE(renderers.printerThread, std::this_thread::get_id());
        EXPECT_FALSE(run.Progress().RenderingPrinter);
        EXPECT_FALSE(std::filesystem::exists(PrintDataFileName(job, tag)));
        const std::string text =
            test::RunTool("pdftotext", {"-layout", QString::fromStdString(printed), "-"});
        EXPECT_NE(text.find("UNSORTED REPORT   PAGE 1"), std::string::npos) << text;
        if (cancelled) {
            EXPECT_TRUE(seen.RenderingPrinter);
            EXPECT_EQ(seen.Page, 2);
            EXPECT_EQ(seen.Pages, 2);
            // Qt's print engines cannot throw a begun job away: nothing past the Cancel is drawn.
            EXPECT_EQ(text.find("SECOND PAGE"), std::string::npos) << text;
            continue;
        }
        EXPECT_NE(text.find("SECOND PAGE"), std::string::npos) << text;
        EXPECT_NE(text.find("LAST LINE"), std::string::npos) << text;
        const std::string info = test::RunTool("pdfinfo", {QString::fromStdString(printed)});
        EXPECT_NE(info.find("Pages:           2\n"), std::string::npos) << info;
    }
    EXPECT_TRUE(prompt->Texts(PromptKind::Error).empty());
}

} // namespace
} // namespace twk
