/*
 * Runs a modal edit of function-key texts held by reference from the caller. The first show copies
 * the texts into the value list, and typing changes only those rows until OK is answered with Yes.
 * OK and Cancel both compare the rows with the texts to decide whether to ask anything. Whichever
 * way the dialog ends, control passes through done(), which empties the list, so the rows must be
 * read before that.
 */
#include "mainwindow/ui/TfrmFKeysGUI.h"

#include "core/Globals.h"
#include "core/Version.h"
#include "mainwindow/FunctionKeysGUI.h"
#include "platform/ExceptionGuard.h"
#include "platform/Prompt.h"
#include "platform/ui/BorderIcons.h"
#include "platform/ui/TValueListEditor.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace twk {

TfrmFKeysGUI::TfrmFKeysGUI(const std::string &dataRoot, const TFolderAndJobCombo &job,
                           TFunctionKeyTexts &texts, QWidget *owner)
    : QDialog(owner), dataRoot_(dataRoot), job_(job), texts_(texts) {
    setObjectName("frmFKeysGUI");
    setWindowTitle("User-Defined Function Keys");
    SetBorderIcons(this, TBorderIcons::None);
    resize(620, 360);

    ValueListEditor1 = new TValueListEditor("Alt F-Key #", "Custom Key Value", this);
    ValueListEditor1->setObjectName("ValueListEditor1");
    ValueListEditor1->setColumnWidth(0, 124);
    btnOk = new QPushButton("OK", this);
    btnOk->setObjectName("btnOk");
    btnOk->setDefault(true);
    btnCancel = new QPushButton("Cancel", this);
    btnCancel->setObjectName("btnCancel");
    lblHint = new QLabel("Click a key value you wish to change, and type the new value.", this);
    lblHint->setObjectName("lblHint");

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    buttons->addStretch();
    auto *top = new QHBoxLayout;
    top->addWidget(ValueListEditor1, 1);
    top->addLayout(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(lblHint);

    connect(btnOk, &QPushButton::clicked, this, Guarded([this] { btnOkClick(); }));
    connect(btnCancel, &QPushButton::clicked, this, Guarded([this] { btnCancelClick(); }));
    FormCreate();
}

void TfrmFKeysGUI::FormCreate() {
    OnShowEventPreviouslyEncountered = false;
}

void TfrmFKeysGUI::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    RunGuarded([this] { FormShow(); });
}

void TfrmFKeysGUI::FormShow() {
    // Qt also sends show events when a minimized window is restored; without this flag the refill
    // would overwrite what the user has typed.
    if (OnShowEventPreviouslyEncountered)
        return;
    OnShowEventPreviouslyEncountered = true;
    SharedItemProp.MaxLength = FunctionKeyTextLength;
    SharedItemProp.ReadOnly = false;
    ValueListEditor1->SetRows(FunctionKeyRowKeys(), FunctionKeyRowValues(texts_), SharedItemProp);
    // Centres on the parent: a top-level parent at (100,100) sized 1000 by 800 has its centre at
    // (599,499); less (309,179) for a 620 by 360 dialog gives (290,320).
    if (parentWidget())
        move(parentWidget()->geometry().center() - rect().center());
}

bool TfrmFKeysGUI::FunctionKeysWereChanged() const {
    // The twk:: qualifier is needed because the member of the same name hides the free function.
    return twk::FunctionKeysWereChanged(texts_, ValueListEditor1->Values());
}

void TfrmFKeysGUI::btnOkClick() {
    if (!FunctionKeysWereChanged()) {
        accept();
        return;
    }
    switch (AskYesNoCancel(SaveFunctionKeyChangesQuestion)) {
    case PromptAnswer::Yes: {
        FunctionKeyTextsFromRows(ValueListEditor1->Values(), texts_);
        SaveFunctionKeys(texts_, dataRoot_, job_.Folder.Index, job_.Job.Index);
        accept();
        break;
    }
    // No also closes with the accepted result, leaving texts_ untouched, so the result code does
    // not tell the caller whether anything was saved.
    case PromptAnswer::No:
        accept();
        break;
    default:
        break;
    }
}

void TfrmFKeysGUI::btnCancelClick() {
    if (FunctionKeysWereChanged() && !AskYesNo(DiscardFunctionKeyChangesQuestion))
        return;
    // Calls the base class directly, since this class's reject() leads back here and would
    // recurse.
    QDialog::reject();
}

void TfrmFKeysGUI::reject() {
    RunGuarded([this] { btnCancelClick(); });
}

void TfrmFKeysGUI::FormClose() {
    ValueListEditor1->ClearRows();
}

void TfrmFKeysGUI::done(int result) {
    QDialog::done(result);
    FormClose();
}

} // namespace twk
