#pragma once
// "Delete Folder": choose a folder and Delete it with every job it holds, after the
// questions. The list is loaded again afterwards; closing waits while a deletion runs.
#include "core/Folders.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

namespace twk {

class TDeleteFolderForm : public QDialog {
    Q_OBJECT

public:
    // openJob: job slot 1, whose folder is refused.
    TDeleteFolderForm(const std::string &dataRoot, const TFolderAndJobCombo &openJob,
                      QWidget *owner = nullptr);

    QLabel *Label1 = nullptr;
    QComboBox *cbFolders = nullptr;
    QPushButton *bDelete = nullptr;
    QPushButton *bClose = nullptr;

    void FormCreate();
    void FormShow();
    bool FormCloseQuery() const { return !busy_; }
    void cbFoldersChange();
    void bDeleteClick();
    void bCloseClick();
    bool Busy() const { return busy_; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void LoadFolders();

    bool OnShowEventPreviouslyEncountered = false;
    std::string dataRoot_;
    const TFolderAndJobCombo &openJob_;
    TFolderList folders_;
    int selectedFolder_ = 0;
    int selectedJob_ = 0;
    bool busy_ = false;
};

} // namespace twk
