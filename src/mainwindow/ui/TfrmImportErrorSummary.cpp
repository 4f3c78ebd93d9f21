/*
 * Shows the import summary in a read-only memo and lets the user save it or open it in a text
 * editor. Both commands share ErrorSummaryFileName and FilenameWasAutomaticallyGenerated: opening
 * without a name makes one up and sets the flag, while saving replaces the name by the user's own
 * and clears it. A set flag means that the file on disk was not asked for, so its deletion is
 * offered after a save under another name or on closing. ImportFileName must be set before the
 * editor button is used, as the generated name is built from it.
 */
#include "mainwindow/ui/TfrmImportErrorSummary.h"

#include "core/Files.h"
#include "core/Version.h"
#include "mainwindow/ImportDialogs.h"
#include "platform/ui/ModalRunner.h"
#include "platform/Ansi.h"
#include "platform/ExceptionGuard.h"
#include "platform/Prompt.h"
#include "platform/ui/BorderIcons.h"

#include <QAction>
#include <QDateTime>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace twk {

TfrmImportErrorSummary::TfrmImportErrorSummary(const std::string &dataRoot, QWidget *owner)
    : QDialog(owner), dataRoot_(dataRoot) {
    setObjectName("frmImportErrorSummary");
    setWindowTitle("Import Error Summary");
    SetBorderIcons(this, TBorderIcons::Close);
    QFont font("Tahoma");
    font.setPixelSize(13);
    setFont(font);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Memo1, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        QMenu menu(this);
        menu.addAction("Save As"); // no action of its own
        menu.exec(Memo1->mapToGlobal(at));
    });
    btnSave = new QPushButton("Save As Text File", this);
    btnSave->setObjectName("btnSave");
    btnOpenWithTextEditor = new QPushButton("Open With Text Editor", this);
    btnOpenWithTextEditor->setObjectName("btnOpenWithTextEditor");
    btnClose = new QPushButton("Exit", this);
    btnClose->setObjectName("btnClose");
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnSave);
    buttons->addWidget(btnOpenWithTextEditor);
    buttons->addStretch();
    buttons->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Memo1);
    layout->addLayout(buttons);
    resize(622, 440);
    connect(btnSave, &QPushButton::clicked, this, Guarded([this] { btnSaveClick(); }));
    connect(btnOpenWithTextEditor, &QPushButton::clicked, this, Guarded([this] { btnOpenWithTextEditorClick(); }));
    connect(btnClose, &QPushButton::clicked, this, Guarded([this] { btnCloseClick(); }));
}

// Splits the memo at line feeds, which is how toPlainText separates lines. Empty lines are kept,
// and an empty memo gives one empty line rather than an empty list.
std::vector<std::string> TfrmImportErrorSummary::MemoLines() const {
    std::vector<std::string> lines;
    for (const QString &line : Memo1->toPlainText().split('\n'))
        lines.push_back(QStringToAnsi(line));
    return lines;
}

void TfrmImportErrorSummary::btnOpenWithTextEditorClick() {
    if (ErrorSummaryFileName.empty()) {
        // The time is written with spaces, as in 2 05 09 PM, because a colon is not allowed in a
        // Windows file name.
        const QString now = QDateTime::currentDateTime().toString("M-d-yyyy h mm ss AP");
        ErrorSummaryFileName = GeneratedSummaryFileName(dataRoot_, ImportFileName, QStringToAnsi(now));
        FilenameWasAutomaticallyGenerated = true;
    }
    // The name may also come from an earlier save, so the extension is checked for chosen names as
    // well as generated ones.
    if (!HasTxtExtension(ErrorSummaryFileName)) {
        ShowErrorBox(SummaryNeedsTxtMessage);
        return;
    }
    try {
        // The file is written again on each click, under the name kept from the first one, so the
        // editor gets the memo's present text.
        SaveSummaryLines(ErrorSummaryFileName, MemoLines());
        ShowTextDocument(ErrorSummaryFileName, this, false, CurrentPrompt());
    } catch (const std::exception &) {
        ShowErrorBox(SummaryNotSavedForEditorMessage(ErrorSummaryFileName));
    }
}

void TfrmImportErrorSummary::btnSaveClick() {
    QFileDialog dialog(this, "Save As");
    dialog.setObjectName("SaveDialog1");
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix("Txt");
    dialog.setNameFilter("Text Files (*.Txt)");
    if (!ErrorSummaryFileName.empty())
        dialog.selectFile(AnsiToQString(ErrorSummaryFileName));
    else
        dialog.setDirectory(AnsiToQString(dataRoot_));
    if (ShowModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const std::string chosen = QStringToAnsi(dialog.selectedFiles().front());
    // Must be taken before ErrorSummaryFileName is overwritten below. It stays empty when the old
    // name was the user's own, which switches off the question at the end.
    const std::string generated = FilenameWasAutomaticallyGenerated ? ErrorSummaryFileName : std::string();
    FilenameWasAutomaticallyGenerated = false;
    ErrorSummaryFileName = chosen;
    try {
        SaveSummaryLines(chosen, MemoLines());
    } catch (const std::exception &) {
        ShowErrorBox(SummaryNotSavedMessage(chosen));
        return;
    }
    // If the user saved over the generated file itself, both names are equal and nothing is asked,
    // as deleting it would remove what was just saved.
    if (!generated.empty() && generated != chosen)
        AskToDeleteFile(DeleteGeneratedSummaryAfterSaveQuestion(generated, chosen), generated,
                        CurrentPrompt());
}

void TfrmImportErrorSummary::btnCloseClick() {
    accept();
}

void TfrmImportErrorSummary::done(int result) {
    if (FilenameWasAutomaticallyGenerated) {
        // Cleared before the question opens, so a second call of done cannot ask again.
        FilenameWasAutomaticallyGenerated = false;
        AskToDeleteFile(DeleteGeneratedSummaryOnCloseQuestion(ErrorSummaryFileName), ErrorSummaryFileName,
                        CurrentPrompt());
    }
    QDialog::done(result);
}

} // namespace twk
