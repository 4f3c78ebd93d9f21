#pragma once
// The frame of the two error dialogs of shipping-ticket entry that list the major marks
// stopping a ticket: an explanation, a heading, the marks, what to do, and "Ok". A member
// gives its caption, texts and marks; the list is filled when the dialog is first shown.
#include <QDialog>

#include <string>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;

namespace twk {

class TMarkListErrorDialog : public QDialog {
    Q_OBJECT

public:
    TMarkListErrorDialog(const char *objectName, const char *caption, const char *text1, const char *text2,
                         const char *text3, QWidget *owner);

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QListWidget *lbMarkList = nullptr;
    QLabel *Label3 = nullptr;
    QPushButton *btnOk = nullptr;

    void FormCreate();
    void FormShow();
    void btnOkClick();

protected:
    // The marks to list, in order.
    virtual std::vector<std::string> Marks() const = 0;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    bool OnShowEventPreviouslyEncountered = false;
    bool closing_ = false;
};

} // namespace twk
