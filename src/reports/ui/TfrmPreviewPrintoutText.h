#pragma once
// "Screen Preview of Printout": a maximised window that shows a printout work file as rich
// text (LoadPreviewLines of reports/PreviewPrintoutText.h) in a read-only view without
// wrapping, loaded 300 ms after the first showing while the form is busy and a progress bar
// counts the lines taken in. The file is read and taken apart on a worker; the window takes
// the text in a slice at a time between its other events, so it keeps repainting. Its File menu saves the
// view as plain text or rich text (each command proposes the name it saved under last, remembered across
// previews until a new preview form is created), prints (the form closes accepted: FinishPrintout then sends
// the work file to the printer), or exits. Any other close is not a print.
#include <QDialog>

#include <memory>
#include <string>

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

class TPreviewLoader;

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
    QFileDialog *SaveDialog1 = nullptr;

    void FormCreate();
    void FormShow();
    void Timer1Timer();
    // Starts the load; it goes on from the window's events until Loading answers false.
    void LoadPrintoutPreview();
    bool Loading() const { return loader_ != nullptr; }
    void Print1Click();
    void Exit1Click();
    void SaveAsPlainTextClick();
    void SaveAsRichTextClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void NewSaveDialog();
    // The save dialog set up for one kind; the chosen name, or empty when cancelled.
    std::string ChooseSaveFile(const std::string &lastName, const char *extension,
                               const QStringList &filters);

    // Takes in what the worker has ready, for a slice of time; ends the load at its end.
    void TakeInLoadedText();
    void EndLoad();

    bool OnShowEventPreviouslyEncountered = false;
    std::unique_ptr<TPreviewLoader> loader_;
    QTimer *takeIn_ = nullptr;
    // The names the two save commands used last.
    std::string lastPlainTextFileName_;
    std::string lastRichTextFileName_;
};

} // namespace twk
