#pragma once
// "Default Printer Font": the fixed-pitch face and the lines per inch of every printout.
// The caller sets FontFace and LinesPerInch, shows the dialog modally and reads them back
// after OK. The faces are listed 250 ms after the first showing, under the busy state.
#include <QDialog>

#include <cstdint>
#include <string>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTimer;

namespace twk {

class TfrmFontSelection : public QDialog {
    Q_OBJECT

public:
    explicit TfrmFontSelection(QWidget *owner = nullptr);

    std::string FontFace;
    std::int32_t LinesPerInch = 6;

    QGroupBox *grpbxFontFace = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QComboBox *cbFontFace = nullptr;
    QGroupBox *grpbxLineSpacing = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label5 = nullptr;
    QSpinBox *spnedtLinesPerInch = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnDefault = nullptr;
    QTimer *Timer1 = nullptr;

    void FormCreate();
    void FormShow();
    void Timer1Timer();
    void btnOkClick();
    void btnCancelClick();
    void btnDefaultClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool OnShowEventPreviouslyEncountered = false;
};

} // namespace twk
