#pragma once
// "Rename Folder": choose a folder, type its new name, Rename. The list is loaded again
// after a change; the dialog stays open until Close.
#include "core/Folders.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace twk {

class TRenameFolderForm : public QDialog {
    Q_OBJECT

public:
    // openJob: job slot 1, whose folder name follows a rename.
    TRenameFolderForm(const std::string &dataRoot, TFolderAndJobCombo &openJob, QWidget *owner = nullptr);

    QLabel *Label1 = nullptr;
    QComboBox *cbFolders = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *eNewFolderName = nullptr;
    QPushButton *bRename = nullptr;
    QPushButton *bClose = nullptr;

    void FormCreate();
    void FormShow();
    void cbFoldersChange();
    void bRenameClick();
    void bCloseClick();
    bool Busy() const { return busy_; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void LoadFolders();

    std::string dataRoot_;
    TFolderAndJobCombo &openJob_;
    TFolderList folders_;
    int selectedFolder_ = 0;
    int selectedJob_ = 0;
    bool busy_ = false;
};

} // namespace twk
