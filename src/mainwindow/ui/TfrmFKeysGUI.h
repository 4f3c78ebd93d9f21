#pragma once
// "User-Defined Function Keys": the twelve Alt+F1 .. Alt+F12 texts of the open job in a
// value list. OK with Yes to the question stores the texts and writes the job's FK file;
// Cancel after a change asks before the changes are dropped.
#include "core/FunctionKeys.h"
#include "core/Globals.h"
#include "platform/ui/TValueListEditor.h"

#include <QDialog>

#include <string>

class QLabel;
class QPushButton;

namespace twk {

class TfrmFKeysGUI : public QDialog {
    Q_OBJECT

public:
    // texts: the open job's, which the form edits and saves.
    TfrmFKeysGUI(const std::string &dataRoot, const TFolderAndJobCombo &job, TFunctionKeyTexts &texts,
                 QWidget *owner = nullptr);

    TValueListEditor *ValueListEditor1 = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;
    QLabel *lblHint = nullptr;
    // Given to every row: editable, at most 15 characters.
    TValueListItemProp SharedItemProp;

    // True when a row differs from the text in memory.
    bool FunctionKeysWereChanged() const;

    void FormCreate();
    void FormShow();
    void FormClose();
    void btnOkClick();
    void btnCancelClick();

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override; // Escape and the close box act as Cancel
    void done(int result) override;

private:
    std::string dataRoot_;
    TFolderAndJobCombo job_; // the open job
    TFunctionKeyTexts &texts_;
    bool OnShowEventPreviouslyEncountered = false;
};

} // namespace twk
