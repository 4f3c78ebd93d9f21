#pragma once
// "Physical Sorting Options": explains sorted copies against a physical sort, offers the
// three physical sorting methods and runs the chosen one after its warning. Created, shown
// modally and released by the main window's Sort Material; nothing is set before or read
// after.
#include "core/Globals.h"
#include "core/JobCommit.h"
#include "mainwindow/SortingOptions.h"

#include <QDialog>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QPushButton;
class QScrollArea;

namespace twk {

class TfrmSortingOptions : public QDialog {
    Q_OBJECT

public:
    // normalMarkScheme is the open job's piece-mark scheme, for the major-mark sort.
    explicit TfrmSortingOptions(bool normalMarkScheme, QWidget *owner = nullptr);

    // What Begin Sort runs after the warning; empty: the sorting engine on the open job.
    TPhysicalSortRunner SortRunner;
    static void RunSortingEngineFor(const std::string &dataRoot, const TFolderAndJobCombo &job,
                                    TPhysicalSortChoice choice, bool normalMarkScheme,
                                    TJobFileOperations &operations);

    // The folder of the data tree, the open job and the session's job-file operations; the
    // command sets them.
    std::string DataRoot;
    TFolderAndJobCombo Job;
    TJobFileOperations *JobFileOperations = &ProgramJobFileOperations();

    QScrollArea *ScrollBox1 = nullptr;
    QLabel *lblInstructions = nullptr;
    QGroupBox *rdgrpSortingMethod = nullptr;
    QButtonGroup *rdgrpSortingMethodButtons = nullptr;
    QPushButton *btnSort = nullptr;
    QPushButton *btnCancel = nullptr;

    // The selected method, 0..2.
    int ItemIndex() const;
    void SetItemIndex(int index);

    void FormCreate();
    void FormShow();
    void btnSortClick();
    void btnCancelClick();

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override; // Escape acts as Cancel

private:
    bool normalMarkScheme_;
};

} // namespace twk
