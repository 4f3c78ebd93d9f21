/*
 * Offers the physical sorting methods and starts the chosen one. Each radio button's id is its
 * position in the list, and that number is cast directly to TPhysicalSortChoice, so captions, ids
 * and enumerators must keep one order. Begin Sort hands a runner to ConfirmAndRunPhysicalSort: the
 * injected SortRunner if there is one, otherwise a call to the sorting engine built from the
 * public job fields. Cancel, Escape and the close button share one path that reports the
 * cancellation.
 */
#include "mainwindow/ui/TfrmSortingOptions.h"

#include "core/ui/DialogKit.h"
#include "core/ui/TfrmSortingEngine.h"
#include "platform/Ansi.h"
#include "platform/ExceptionGuard.h"
#include "platform/Prompt.h"
#include "platform/ui/BorderIcons.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace twk {

// Maps the choice to its engine function. Being static, it needs no dialog instance and takes all
// its data as arguments; normalMarkScheme matters only to the major-mark sort.
void TfrmSortingOptions::RunSortingEngineFor(const std::string &dataRoot, const TFolderAndJobCombo &job,
                                             TPhysicalSortChoice choice, bool normalMarkScheme,
                                             TJobFileOperations &operations) {
    switch (choice) {
    case TPhysicalSortChoice::ByMajorMarkOnly:
        SortJobPhysicallyByMajorMarkOnly(dataRoot, job, normalMarkScheme, operations);
        return;
    case TPhysicalSortChoice::ByAnyPieceMark:
        SortJobPhysicallyByAnyPieceMark(dataRoot, job, operations);
        return;
    case TPhysicalSortChoice::BySize:
        SortJobPhysicallyBySize(dataRoot, job, operations);
        return;
    }
}

TfrmSortingOptions::TfrmSortingOptions(bool normalMarkScheme, QWidget *owner)
    : QDialog(owner), normalMarkScheme_(normalMarkScheme) {
    setObjectName("frmSortingOptions");
    setWindowTitle(QString::fromLatin1(SortingOptionsCaption));
    SetBorderIcons(this, TBorderIcons::Close);
    resize(587, 345);

    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setFrameShape(QFrame::NoFrame);
    ScrollBox1->setWidgetResizable(true);
    auto *content = new QWidget(ScrollBox1);
    lblInstructions = new QLabel(content);
    lblInstructions->setWordWrap(true);
    rdgrpSortingMethod = new QGroupBox(QString::fromLatin1(SortingMethodGroupCaption), content);
    rdgrpSortingMethodButtons = new QButtonGroup(this);
    auto *groupLayout = new QVBoxLayout(rdgrpSortingMethod);
    for (int item = 0; item < PhysicalSortChoiceCount; ++item) {
        auto *button =
            new QRadioButton(QString::fromLatin1(PhysicalSortChoiceCaption(item)), rdgrpSortingMethod);
        // Without an explicit id the group would assign negative ones, and ItemIndex() could not
        // serve as a list position.
        rdgrpSortingMethodButtons->addButton(button, item);
        groupLayout->addWidget(button);
    }
    btnSort = new QPushButton("Begin Sort", content);
    btnSort->setDefault(true);
    btnCancel = new QPushButton("Cancel", content);

    auto *contentLayout = new QVBoxLayout(content);
    contentLayout->addWidget(lblInstructions);
    contentLayout->addWidget(rdgrpSortingMethod);
    contentLayout->addStretch();
    contentLayout->addWidget(NewButtonRow(this, {btnSort, btnCancel}, true));
    ScrollBox1->setWidget(content);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ScrollBox1);

    connect(btnSort, &QPushButton::clicked, this, Guarded([this] { btnSortClick(); }));
    connect(btnCancel, &QPushButton::clicked, this, Guarded([this] { btnCancelClick(); }));
    FormCreate();
}

int TfrmSortingOptions::ItemIndex() const {
    // Yields -1 when no button is checked, which btnSortClick() tests for.
    return rdgrpSortingMethodButtons->checkedId();
}

void TfrmSortingOptions::SetItemIndex(int index) {
    // An index without a button is ignored and leaves the current selection alone.
    if (QAbstractButton *button = rdgrpSortingMethodButtons->button(index))
        button->setChecked(true);
}

void TfrmSortingOptions::FormCreate() {
    SetItemIndex(0);
}

void TfrmSortingOptions::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    RunGuarded([this] { FormShow(); });
}

void TfrmSortingOptions::FormShow() {
    const QMargins margins = ScrollBox1->widget()->layout()->contentsMargins();
    // The width comes from the viewport, which has its real size only once the dialog is shown.
    // With a viewport of 587 and a left margin of 9, the label gets 587 - 18 - 6 = 563 pixels, and
    // its text wraps within that.
    lblInstructions->setFixedWidth(ScrollBox1->viewport()->width() - 2 * margins.left() - 6);
    lblInstructions->setText(AnsiToQString(SortingInstructionsText()).replace("\r\n", "\n"));
}

void TfrmSortingOptions::btnSortClick() {
    const int item = ItemIndex();
    // With no valid selection nothing is sorted, yet the dialog still closes through accept()
    // below.
    if (item >= 0 && item < PhysicalSortChoiceCount) {
        // The dialog closes whatever happens to the sort; its failure has been shown.
        RunGuarded([this, item] {
            // Local copies let the default runner capture by value and stay independent of the
            // dialog. The operations object is held by pointer, so it must be non-null and outlive
            // the run whenever SortRunner is empty.
            const bool normalMarkScheme = normalMarkScheme_;
            const std::string dataRoot = DataRoot;
            const TFolderAndJobCombo job = Job;
            TJobFileOperations *operations = JobFileOperations;
            ConfirmAndRunPhysicalSort(
                static_cast<TPhysicalSortChoice>(item),
                SortRunner ? SortRunner
                           : TPhysicalSortRunner([dataRoot, job, normalMarkScheme,
                                                  operations](TPhysicalSortChoice choice) {
                                 RunSortingEngineFor(dataRoot, job, choice, normalMarkScheme, *operations);
                             }),
                CurrentPrompt());
        });
    }
    accept();
}

void TfrmSortingOptions::btnCancelClick() {
    ShowInformationBox(SortCanceledMessage);
    // Calls the base class directly, because the override below leads back into this method and
    // would repeat the message without end.
    QDialog::reject();
}

void TfrmSortingOptions::reject() {
    RunGuarded([this] { btnCancelClick(); });
}

} // namespace twk
