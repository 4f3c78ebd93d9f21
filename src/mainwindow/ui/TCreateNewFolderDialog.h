#pragma once
// "Create New Folder": a new folder of the data tree. The caller sets the two defaults,
// shows the dialog modally and reads them back: a created folder becomes the default
// folder with job 0; otherwise they come back unchanged. When folders.txt cannot be read
// or every folder slot is taken, the dialog closes itself at once after its message.
#include "core/Folders.h"

#include <QDialog>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace twk {

class TCreateNewFolderDialog : public QDialog {
    Q_OBJECT

public:
    TCreateNewFolderDialog(const std::string &dataRoot, QWidget *owner = nullptr);

    int DefaultSelectionFolderIndex = 0;
    int DefaultSelectionJobIndex = 0;

    QLabel *lblNewFolderName = nullptr;
    QLineEdit *eNewFolderName = nullptr;
    QLabel *lblExistingFolders = nullptr;
    QListWidget *lbExistingFolders = nullptr;
    QPushButton *bCreate = nullptr;
    QPushButton *bCancel = nullptr;

    // True when the dialog found it cannot be used and is closing itself.
    bool ClosingAtOnce() const { return closingAtOnce_; }

    void lbExistingFoldersClick(QListWidgetItem *item);
    void lbExistingFoldersDblClick(QListWidgetItem *item);
    void bCreateClick();
    void bCancelClick();

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void FormCreate();
    void LoadExistingFolderList(const std::vector<TFolderComboEntry> &folders);

    std::string dataRoot_;
    bool busy_ = false;
    bool closingAtOnce_ = false;
};

} // namespace twk
