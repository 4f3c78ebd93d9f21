#pragma once
// "Error: Shipping Mark Duplication": the shipped marks that stop a merge, listed from the
// history's marks by the positions the check found.
#include "core/JobMerge.h"

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;

namespace twk {

class TDuplicatePieceMarksForm : public QDialog {
    Q_OBJECT

public:
    explicit TDuplicatePieceMarksForm(QWidget *owner = nullptr);

    TShippingMarkList MajorMarkHistory;
    int NumDupeMarks = 0;
    TDupeMarkList DupeMarkList; // 1-based positions in MajorMarkHistory

    QLabel *Label1 = nullptr;
    QListWidget *lbDuplicatePieceMarks = nullptr;
    QPushButton *bOk = nullptr;

    void FormCreate();
    void FormShow();

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool OnShowEventPreviouslyEncountered = false;
};

} // namespace twk
