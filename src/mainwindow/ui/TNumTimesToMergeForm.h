#pragma once
// "Number of Times to Perform Merge": how often the other job is merged into the open job.
// Merge closes the form with the spin edit's value; Cancel (or Escape) sets Cancel.
#include <QDialog>

class QLabel;
class QPushButton;
class QSpinBox;

namespace twk {

class TNumTimesToMergeForm : public QDialog {
    Q_OBJECT

public:
    explicit TNumTimesToMergeForm(QWidget *owner = nullptr);

    bool Cancel = false;

    QLabel *Label1 = nullptr;
    QSpinBox *seNumTimesToMerge = nullptr;
    QPushButton *bMerge = nullptr;
    QPushButton *bCancel = nullptr;

    void FormCreate();
    void bMergeClick();
    void bCancelClick();

protected:
    void reject() override;
};

} // namespace twk
