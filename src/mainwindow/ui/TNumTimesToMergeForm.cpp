/*
 * Asks for a repeat count from 1 to 99 and closes as accepted or cancelled. Both the Cancel button
 * and reject() go through bCancelClick, so the Cancel flag and the Rejected result are set
 * together. The count stays in the spin box after closing, so a caller has to look at Cancel
 * before using it.
 */
#include "mainwindow/ui/TNumTimesToMergeForm.h"

#include "core/ui/DialogKit.h"
#include "platform/ExceptionGuard.h"
#include "platform/ui/BorderIcons.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace twk {

TNumTimesToMergeForm::TNumTimesToMergeForm(QWidget *owner) : QDialog(owner) {
    setObjectName("NumTimesToMergeForm");
    setWindowTitle("Number of Times to Perform Merge");
    SetBorderIcons(this, TBorderIcons::None);

    Label1 = new QLabel("Number of times to perform the merge", this);
    seNumTimesToMerge = new QSpinBox(this);
    seNumTimesToMerge->setObjectName("seNumTimesToMerge");
    seNumTimesToMerge->setRange(1, 99); // at most two digits
    seNumTimesToMerge->setValue(1);
    bMerge = new QPushButton("Merge", this);
    bMerge->setDefault(true);
    bCancel = new QPushButton("Cancel", this);

    auto *row = new QHBoxLayout;
    row->addWidget(Label1);
    row->addWidget(seNumTimesToMerge);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(NewButtonRow(this, {bMerge, bCancel}, true));

    // Wide enough for the window manager to show the whole caption beside its buttons.
    setMinimumWidth(fontMetrics().horizontalAdvance(windowTitle()) * 3 / 2 + 120);

    connect(bMerge, &QPushButton::clicked, this, Guarded([this] { bMergeClick(); }));
    connect(bCancel, &QPushButton::clicked, this, Guarded([this] { bCancelClick(); }));
    FormCreate();
}

void TNumTimesToMergeForm::FormCreate() {
    // Called at the end of the constructor; only bCancelClick sets the flag afterwards.
    Cancel = false;
}

void TNumTimesToMergeForm::bMergeClick() {
    done(QDialog::Accepted);
}

void TNumTimesToMergeForm::bCancelClick() {
    Cancel = true;
    done(QDialog::Rejected);
}

// Escape calls reject() directly; without this override the form would close with Cancel still
// false.
void TNumTimesToMergeForm::reject() {
    bCancelClick();
}

} // namespace twk
