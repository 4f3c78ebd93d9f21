#pragma once
// "Default Sequence During Import": whether the job's default sequence is given to imported
// items that carry none. Read ApplyDefaultSequenceToImportedItems after it closes.
#include <QDialog>
#include <string>

class QLabel;
class QPushButton;
class QRadioButton;

namespace twk {

class TfrmImportDefaultSequence : public QDialog {
    Q_OBJECT

public:
    explicit TfrmImportDefaultSequence(QWidget *owner = nullptr);

    std::string DefaultSequence;
    bool ApplyDefaultSequenceToImportedItems = true;

    QLabel *lblDefaultSequence = nullptr;
    QRadioButton *rbApplyDefaultSequence = nullptr;
    QLabel *Label3 = nullptr;
    QRadioButton *rbIgnoreDefaultSequence = nullptr;
    QLabel *Label4 = nullptr;
    QPushButton *btnOk = nullptr;

    void FormShow();
    void btnOkClick();
    void done(int result) override; // every close keeps the choice

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool OnShowEventPreviouslyEncountered = false;
};

} // namespace twk
