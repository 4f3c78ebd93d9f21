#pragma once
// "SDS/2 Import Options": what the import does with a Main Member heading whose major mark
// the item below it repeats. The choice is read from SDS2MajorMarkCorrectionMode.
#include "core/Globals.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QRadioButton;
class QScrollArea;

namespace twk {

class TfrmSDS2ImportOptions : public QDialog {
    Q_OBJECT

public:
    explicit TfrmSDS2ImportOptions(QWidget *owner = nullptr);

    TSDS2MajorMarkCorrectionMode SDS2MajorMarkCorrectionMode =
        TSDS2MajorMarkCorrectionMode::DeleteMajorMarkIfQuantitiesMatch;

    QScrollArea *ScrollBox1 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QRadioButton *rbDeleteMainMember = nullptr;
    QRadioButton *rbChangeActualItemToLowerCase = nullptr;
    QRadioButton *rbDoNothing = nullptr;
    QPushButton *btnOk = nullptr;

    void FormShow();
    void btnOkClick();

protected:
    void showEvent(QShowEvent *event) override;
};

} // namespace twk
