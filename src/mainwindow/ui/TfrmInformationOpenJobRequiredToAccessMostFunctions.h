#pragma once
// The notice shown when no job is open: most functions stay disabled until one is.
#include <QDialog>
#include <string>

class QCheckBox;
class QLabel;
class QPushButton;

namespace twk {

class TfrmInformationOpenJobRequiredToAccessMostFunctions : public QDialog {
    Q_OBJECT

public:
    explicit TfrmInformationOpenJobRequiredToAccessMostFunctions(QWidget *parent = nullptr);

    // The first paragraph; set before showing.
    std::string UserMessage;

    QLabel *lblInfo;
    QCheckBox *cbHideDialogInFuture;
    QPushButton *btnOk;

    static std::string InformationText(const std::string &userMessage);

protected:
    void showEvent(QShowEvent *event) override;
};

} // namespace twk
