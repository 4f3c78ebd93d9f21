#pragma once
// "Set Default Sequence": the open job's default sequence, kept with the job or for this
// session only. OK stores the typed sequence in default_sequence and in the job's files as
// the option says; Cancel leaves default_sequence as it came in.
#include "core/Globals.h"

#include <QDialog>
#include <string>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace twk {

class TfrmSetDefaultSequence : public QDialog {
    Q_OBJECT

public:
    explicit TfrmSetDefaultSequence(const std::string &dataRoot, const TFolderAndJobCombo &job,
                                    QWidget *owner = nullptr);

    // In and out: four characters, blank-padded.
    std::string default_sequence = "    ";

    QGroupBox *grpSequence = nullptr;
    QLabel *lblExplanation = nullptr;
    QLabel *lblDefaultSequence = nullptr;
    QLineEdit *edtDefaultSequence = nullptr;
    QGroupBox *grpOptions = nullptr;
    QRadioButton *rbPersistentSequence = nullptr;
    QLabel *lblPersistentSequence = nullptr;
    QRadioButton *rbTemporarySequence = nullptr;
    QLabel *lblTemporarySequence = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;

    void FormCreate();
    void FormShow();
    void btnOkClick();
    void btnCancelClick();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::string dataRoot_;
    TFolderAndJobCombo job_; // the open job
    bool OnShowEventPreviouslyEncountered = false;
};

} // namespace twk
