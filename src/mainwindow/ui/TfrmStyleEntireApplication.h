#pragma once
// Choosing the display style of the whole program, with a live preview: a style chosen in
// the list is active at once; Cancel goes back to the style active when the dialog opened.
#include <QDialog>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTimer;

namespace twk {

class TfrmStyleEntireApplication : public QDialog {
    Q_OBJECT

public:
    explicit TfrmStyleEntireApplication(QWidget *parent = nullptr);

    // In: shown at start-up. Out: the caller is to store the active style.
    bool CalledAutomatically = false;
    bool CallerNeedsToSaveStyle = false;
    // The active style's name when the dialog was created.
    std::string StyleNameAtOpening;

    QLabel *lblIntroduction;
    QLabel *lblStyle;
    QComboBox *cbxVclStyles;
    QPushButton *btnOk;
    QPushButton *btnCancel;
    QCheckBox *cbDoNotAutomaticallyShowAgain;
    QTimer *Timer1;

    static std::string IntroductionText();

    void btnOkClick();
    void btnCancelClick();
    void cbxVclStylesChange();
    void Timer1Timer();

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override;

private:
    bool OnShowEventPreviouslyEncountered = false;
    bool StyleChanged = false;
};

} // namespace twk
