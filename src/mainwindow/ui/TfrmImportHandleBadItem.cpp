/*
 * Puts two separate questions to the user after an item was refused: whether to insert a
 * placeholder, and whether the import goes on. The dialog acts on neither answer; they stay in the
 * public check box and radio buttons for the caller to read once it has closed. Closing changes
 * none of these widgets, so the answers can be read whichever way the dialog was left.
 */
#include "mainwindow/ui/TfrmImportHandleBadItem.h"

#include "mainwindow/ui/ImportDialogParts.h"
#include "platform/ExceptionGuard.h"
#include "platform/ui/BorderIcons.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace twk {

TfrmImportHandleBadItem::TfrmImportHandleBadItem(QWidget *owner) : QDialog(owner) {
    setObjectName("frmImportHandleBadItem");
    setWindowTitle("Import Error");
    SetBorderIcons(this, TBorderIcons::None);
    QFont font("Tahoma");
    font.setPixelSize(13);
    setFont(font);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(WrappedLabel("An item was not able to be imported.  You can now decide whether a placeholder "
                                   "will be added to the list and whether the import operation should be aborted.",
                                   this));
    auto *placeholder = new QGroupBox("Placeholder ", this);
    auto *placeholderLayout = new QVBoxLayout(placeholder);
    placeholderLayout->addWidget(WrappedLabel(
        "A Miscellaneous Item can optionally be inserted into the list at the position at which the erroneous item "
        "would have been imported.  This serves as a placeholder that later allows you to easily find the position "
        "where a manual correction should be made.  The placeholder can of course be deleted after that manual "
        "correction is made.",
        placeholder));
    // A QCheckBox starts unchecked and enabled, so a caller that wants another starting state must
    // set it before the dialog is shown.
    cbAddPlaceHolderItem = new QCheckBox("Insert a Miscellaneous Item as placeholder", placeholder);
    cbAddPlaceHolderItem->setObjectName("cbAddPlaceHolderItem");
    placeholderLayout->addWidget(cbAddPlaceHolderItem);
    layout->addWidget(placeholder);

    auto *continueAbort = new QGroupBox("Continue / Abort", this);
    auto *continueLayout = new QVBoxLayout(continueAbort);
    continueLayout->addWidget(WrappedLabel("Aborting the rest of the import is recommended only when every (or nearly "
                                           "every) item has been rejected due to errors.",
                                           continueAbort));
    // Both radio buttons have the group box as parent, which makes them exclude each other. Since
    // one is checked from the start, reading rbCancelImport alone settles the question.
    rbContinueImport = new QRadioButton("Continue Importing Items", continueAbort);
    rbContinueImport->setObjectName("rbContinueImport");
    rbContinueImport->setChecked(true);
    rbCancelImport = new QRadioButton("Cancel Import", continueAbort);
    rbCancelImport->setObjectName("rbCancelImport");
    continueLayout->addWidget(rbContinueImport);
    continueLayout->addWidget(rbCancelImport);
    layout->addWidget(continueAbort);

    btnOk = new QPushButton("Ok", this);
    btnOk->setObjectName("btnOk");
    // Enter presses this button, so with nothing changed the answer is to continue.
    btnOk->setDefault(true);
    AddCentredButtons(layout, {btnOk});
    resize(619, 382);
    connect(btnOk, &QPushButton::clicked, this, Guarded([this] { btnOkClick(); }));
}

void TfrmImportHandleBadItem::btnOkClick() {
    accept();
}

} // namespace twk
