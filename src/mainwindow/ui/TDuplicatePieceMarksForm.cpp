/*
 * Shows the marks that keep two jobs from being merged, with Ok as its button. The caller fills
 * MajorMarkHistory, DupeMarkList and NumDupeMarks after construction and before showing the form,
 * because the first show event turns them into list rows. The form changes none of the three.
 */
#include "mainwindow/ui/TDuplicatePieceMarksForm.h"

#include "core/ui/DialogKit.h"
#include "platform/Ansi.h"
#include "platform/ExceptionGuard.h"
#include "platform/ui/BorderIcons.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace twk {

TDuplicatePieceMarksForm::TDuplicatePieceMarksForm(QWidget *owner) : QDialog(owner) {
    setObjectName("DuplicatePieceMarksForm");
    setWindowTitle("Error: Shipping Mark Duplication");
    SetBorderIcons(this, TBorderIcons::None);

    Label1 = new QLabel("The following Piece Marks are duplicated between the two jobs and are stored in the "
                        "Production-Control history.  These jobs cannot be merged due to this problem.  "
                        "Eliminate duplicate marks, and try again.",
                        this);
    Label1->setWordWrap(true);
    lbDuplicatePieceMarks = new QListWidget(this);
    lbDuplicatePieceMarks->setObjectName("lbDuplicatePieceMarks");
    bOk = new QPushButton("Ok", this);
    bOk->setDefault(true);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(lbDuplicatePieceMarks, 1);
    layout->addWidget(NewButtonRow(this, {bOk}, true));
    resize(400, 320);

    connect(bOk, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    FormCreate();
}

void TDuplicatePieceMarksForm::FormCreate() {
    OnShowEventPreviouslyEncountered = false;
}

void TDuplicatePieceMarksForm::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    RunGuarded([this] { FormShow(); });
}

// Only the first show fills the list, so marks changed after that do not appear.
void TDuplicatePieceMarksForm::FormShow() {
    if (OnShowEventPreviouslyEncountered)
        return;
    OnShowEventPreviouslyEncountered = true;
    lbDuplicatePieceMarks->clear();
    // The count and the list are separate fields, so the loop stops at the shorter one: a count of
    // 3 with 2 stored positions gives two passes.
    for (int i = 1; i <= NumDupeMarks && i <= static_cast<int>(DupeMarkList.size()); ++i) {
        const int position = DupeMarkList[static_cast<std::size_t>(i - 1)];
        // Positions count from 1 and the vector from 0. With 4 marks in the history, position 4
        // reads element 3, while positions 0 and 5 are skipped.
        if (position >= 1 && position <= static_cast<int>(MajorMarkHistory.size()))
            lbDuplicatePieceMarks->addItem(
                AnsiToQString(MajorMarkHistory[static_cast<std::size_t>(position - 1)]));
    }
}

} // namespace twk
