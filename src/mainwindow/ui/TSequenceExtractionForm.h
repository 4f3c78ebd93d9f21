#pragma once
// "Specify Sequences to Extract": the open job's sequences, moved between the list not to
// extract and the list to extract; Begin Extraction copies the chosen lines into the job of
// job slot 2 and closes. Cancel leaves that job empty. A failed extraction is shown and
// sets Failed: the caller must not offer the job.
#include "core/Globals.h"
#include "core/Workstation.h"

#include <QDialog>
#include <string>

class QLabel;
class QListWidget;
class QPushButton;

namespace twk {

class TSequenceExtractionForm : public QDialog {
    Q_OBJECT

public:
    // Lists the sequences of the open job, slot 1 (a read failure raises); the receiving
    // job is slot 2, written through the session's job file operations.
    explicit TSequenceExtractionForm(const TWorkstation &session, QWidget *owner = nullptr);

    bool Cancel = false;
    bool Failed = false;
    // Lines copied by the extraction.
    int ExtractedLines = 0;

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QListWidget *lbSequencesNotToExtract = nullptr;
    QListWidget *lbSequencesToExtract = nullptr;
    QPushButton *bLeftToRight = nullptr;
    QPushButton *bRightToLeft = nullptr;
    QPushButton *bBeginExtraction = nullptr;
    QPushButton *bCancel = nullptr;

    void FormCreate();
    void bLeftToRightClick();
    void bRightToLeftClick();
    void lbSequencesNotToExtractClick();
    void lbSequencesToExtractClick();
    void lbSequencesNotToExtractDblClick();
    void lbSequencesToExtractDblClick();
    void bBeginExtractionClick();
    void bCancelClick();

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    const TWorkstation &session_;
    std::string dataRoot_;
    const TJobSlots &jobSlots_;
    bool extractionInProgress_ = false;
};

} // namespace twk
