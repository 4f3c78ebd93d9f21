#pragma once
// "Cancel KISS File Import?": the warning before a KISS file from a system that can also
// write this system's own formats. The caller sets UserMessage and reads CancelKISSImport
// and cbHideDialogInFuture.
#include <QDialog>
#include <string>

class QCheckBox;
class QLabel;
class QPushButton;
class QScrollArea;

namespace twk {

class TfrmAskWhetherToCancelKISSImportWhenBRKAvailable : public QDialog {
    Q_OBJECT

public:
    explicit TfrmAskWhetherToCancelKISSImportWhenBRKAvailable(QWidget *owner = nullptr);

    std::string UserMessage;
    bool CancelKISSImport = false;

    QScrollArea *ScrollBox1 = nullptr;
    QLabel *lblInfo = nullptr;
    QPushButton *btnContinueWithKISSImport = nullptr;
    QPushButton *btnCancelKISSImport = nullptr;
    QCheckBox *cbHideDialogInFuture = nullptr;

    void FormShow();
    void btnContinueWithKISSImportClick();
    void btnCancelKISSImportClick();

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override; // Esc is the cancel button
};

} // namespace twk
