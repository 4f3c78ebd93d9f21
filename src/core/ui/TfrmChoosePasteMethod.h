#pragma once
// "Choose Paste Method": whether the lines on a clipboard are pasted one at a time through
// the entry form (to review them) or all at once without review. There is no cancel: a
// paste that has reached the dialog always proceeds. The plate-values editor's clipboard
// asks the same question.
#include <QDialog>

class QLabel;
class QPushButton;
class QRadioButton;

namespace twk {

class TfrmChoosePasteMethod : public QDialog {
    Q_OBJECT

public:
    explicit TfrmChoosePasteMethod(QWidget *owner = nullptr);

    // In: the number of lines to paste. Out: the first option's state on close.
    int NumClipboardItems = 0;
    bool PasteOneAtATimeWithReview = true;

    QLabel *lblInstructions = nullptr;
    QRadioButton *rbPasteOneAtATimeWithReview = nullptr;
    QRadioButton *rbPasteAllAtOnceWithoutReview = nullptr;
    QPushButton *btnOk = nullptr;

    void FormShow();
    void FormClose();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    void reject() override; // no cancel: Escape and the close box act as OK

private:
    bool OnShowEventPreviouslyEncountered = false;
};

} // namespace twk
