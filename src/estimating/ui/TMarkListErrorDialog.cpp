/*
 * Shows a fixed frame of texts around a list of marks that a derived class supplies through Marks.
 * The constructor lays out the widgets, and the first show event leads through FormShow to filling
 * the list. Closing is controlled by closing_: until btnOkClick sets it, closeEvent and reject
 * refuse to let the dialog go.
 */
#include "estimating/ui/TMarkListErrorDialog.h"

#include "core/Strings2.h"
#include "core/ui/DialogKit.h"
#include "platform/Ansi.h"
#include "platform/ExceptionGuard.h"
#include "platform/ui/BorderIcons.h"

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace twk {

// The list stays empty here because Marks is pure virtual: during this constructor the derived
// part does not exist yet, so a call could not reach its override.
TMarkListErrorDialog::TMarkListErrorDialog(const char *objectName, const char *caption, const char *text1,
                                           const char *text2, const char *text3, QWidget *owner)
    : QDialog(owner) {
    setObjectName(objectName);
    setWindowTitle(AnsiToQString(caption));
    SetBorderIcons(this, TBorderIcons::None);
    resize(460, 420);
    Label1 = new QLabel(AnsiToQString(text1), this);
    Label1->setObjectName("Label1");
    Label2 = new QLabel(AnsiToQString(text2), this);
    Label2->setObjectName("Label2");
    lbMarkList = new QListWidget(this);
    lbMarkList->setObjectName("lbMarkList");
    Label3 = new QLabel(AnsiToQString(text3), this);
    Label3->setObjectName("Label3");
    for (QLabel *label : {Label1, Label2, Label3})
        label->setWordWrap(true);
    btnOk = new QPushButton("Ok", this);
    btnOk->setObjectName("btnOk");
    btnOk->setDefault(true);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Label2);
    layout->addWidget(lbMarkList, 1);
    layout->addWidget(Label3);
    layout->addWidget(NewButtonRow(this, {btnOk}, true));

    connect(btnOk, &QPushButton::clicked, this, Guarded([this] { btnOkClick(); }));
    FormCreate();
}

void TMarkListErrorDialog::FormCreate() {
    OnShowEventPreviouslyEncountered = false;
}

void TMarkListErrorDialog::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    RunGuarded([this] { FormShow(); });
}

// Runs from showEvent, when the derived object is complete. A dialog that is hidden and shown
// again keeps the list from its first showing, and Marks is not asked again.
void TMarkListErrorDialog::FormShow() {
    if (OnShowEventPreviouslyEncountered)
        return;
    OnShowEventPreviouslyEncountered = true;
    lbMarkList->clear();
    for (const std::string &mark : Marks())
        lbMarkList->addItem(AnsiToQString(TrimTrailingBlanks(mark)));
}

// closing_ has to be set before accept, so that a close event arriving from then on is no longer
// ignored.
void TMarkListErrorDialog::btnOkClick() {
    closing_ = true;
    accept();
}

void TMarkListErrorDialog::closeEvent(QCloseEvent *event) {
    // No close box: only "Ok" closes the dialog.
    if (!closing_)
        event->ignore();
}

// Escape arrives here in a QDialog. While closing_ is false the call is dropped, so the key leaves
// the dialog open.
void TMarkListErrorDialog::reject() {
    if (closing_)
        QDialog::reject();
}

} // namespace twk
