#pragma once
// Choosing the open job's piece-mark scheme (how major marks are told from detail marks),
// and optionally making it the system-wide default.
#include "core/Globals.h"

#include <QDialog>

#include <string>

class QLabel;
class QPushButton;
class QRadioButton;

namespace twk {

class TfrmPieceMarkScheme : public QDialog {
    Q_OBJECT

public:
    // Reads the open job's scheme into normalMarkScheme and selects its button; OK sets it
    // to the choice.
    TfrmPieceMarkScheme(const std::string &dataRoot, const TFolderAndJobCombo &job, bool &normalMarkScheme,
                        QWidget *parent = nullptr);

    QLabel *lblIntroduction;
    QRadioButton *rbNormalPieceMarkScheme;
    QLabel *lblNormalPieceMarkScheme;
    QRadioButton *rbAlternatePieceMarkScheme;
    QLabel *lblAlternatePieceMarkScheme;
    QLabel *lblUsersGuide;
    QLabel *lblInstructions;
    QPushButton *btnOk;
    QPushButton *btnCancel;

    void btnOkClick();
    void btnCancelClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::string dataRoot_;
    TFolderAndJobCombo job_; // the open job
    bool &normalMarkScheme_;
};

} // namespace twk
