#pragma once
// The layout both standardize-descriptions dialogs share: the instructions in a scroll box,
// the two order choices, what Standardize does, and the buttons. The bar and plate dialogs
// (TfrmStandardizeBarDescriptions, TfrmStandardizePlateDescriptions) name the choices.
#include <QDialog>

class QLabel;
class QPushButton;
class QRadioButton;
class QScrollArea;

namespace twk {

class TStandardizeDescriptionsDialog : public QDialog {
    Q_OBJECT

public:
    // Out: true unless Standardize was pressed.
    bool Canceled = true;

    QScrollArea *ScrollBox1 = nullptr;
    QLabel *lblInstructions = nullptr;
    QLabel *lblEffect = nullptr;
    QPushButton *btnStandardize = nullptr;
    QPushButton *btnCancel = nullptr;

    void FormShow();
    void btnStandardizeClick();

protected:
    // materialType: mtBar or mtPlate; the choice listed first is selected at first.
    TStandardizeDescriptionsDialog(int materialType, bool largerFirstListedFirst, QWidget *owner);
    void showEvent(QShowEvent *event) override;
    // Standardize takes the choice into the dialog's order field.
    virtual void TakeChoice(bool largerFirst) = 0;

    QRadioButton *rbLargerFirst = nullptr;
    QRadioButton *rbSmallerFirst = nullptr;

private:
    int materialType_;
};

} // namespace twk
