#pragma once
// "Select Dimension System for New Job": the dimension system of a job being created. It
// cannot be cancelled; Ok sets ReturnValue to 'E', 'I' or 'M'.
#include <QDialog>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace twk {

class TDimensionSystemForm : public QDialog {
    Q_OBJECT

public:
    explicit TDimensionSystemForm(QWidget *owner = nullptr);

    char ReturnValue = 'E';
    // The installation's InchesFirstDimensionMode: the choice starts at inches only.
    bool InchesFirst = false;

    QLabel *lblExplanation = nullptr;
    QGroupBox *rgDimensionSystem = nullptr;
    QButtonGroup *rgDimensionSystemButtons = nullptr;
    QPushButton *bOk = nullptr;

    // The selected item, 0..2.
    int ItemIndex() const;
    void SetItemIndex(int index);

    void bOkClick();
    void reject() override; // Escape does not cancel: the choice is required

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool OnShowEventPreviouslyEncountered = false;
};

// Shows the dialog modally and answers its letter.
char ChooseDimensionSystem(QWidget *owner, bool inchesFirst);

} // namespace twk
