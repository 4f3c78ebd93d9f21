#pragma once
// "Import Error Summary": the summary of an import with refused lines, which can be saved
// as a text file or opened in the desktop's text editor.
#include <QDialog>
#include <string>
#include <vector>

class QFileDialog;
class QPlainTextEdit;
class QPushButton;

namespace twk {

class TfrmImportErrorSummary : public QDialog {
    Q_OBJECT

public:
    explicit TfrmImportErrorSummary(const std::string &dataRoot, QWidget *owner = nullptr);

    std::string ImportFileName;

    QPlainTextEdit *Memo1 = nullptr;
    QPushButton *btnSave = nullptr;
    QPushButton *btnOpenWithTextEditor = nullptr;
    QPushButton *btnClose = nullptr;

    void btnSaveClick();
    void btnOpenWithTextEditorClick();
    void btnCloseClick();
    // Asks whether to delete a generated summary file, once, however the dialog closes.
    void done(int result) override;

    const std::string &SummaryFileName() const { return ErrorSummaryFileName; }

private:
    std::string dataRoot_;
    std::vector<std::string> MemoLines() const;

    std::string ErrorSummaryFileName;
    bool FilenameWasAutomaticallyGenerated = false;
};

} // namespace twk
