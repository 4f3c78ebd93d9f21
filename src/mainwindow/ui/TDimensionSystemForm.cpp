/*
 * Makes the user choose one of three dimension systems and turns the choice into a letter. Each
 * radio button has its position as its id, and that id travels through ItemIndex to
 * DimensionSystemLetter when Ok is clicked. Ok is the only way out: Escape does nothing and a
 * close is refused until the dialog has been accepted.
 */
#include "mainwindow/ui/TDimensionSystemForm.h"

#include "core/ui/DialogKit.h"
#include "mainwindow/DimensionSystem.h"
#include "platform/ExceptionGuard.h"
#include "platform/ui/BorderIcons.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace twk {

TDimensionSystemForm::TDimensionSystemForm(QWidget *owner) : QDialog(owner) {
    setObjectName("DimensionSystemForm");
    setWindowTitle(QString::fromLatin1(DimensionSystemCaption));
    SetBorderIcons(this, TBorderIcons::None);

    lblExplanation = new QLabel(QString::fromLatin1(DimensionSystemExplanation), this);
    rgDimensionSystem = new QGroupBox(QString::fromLatin1(DimensionSystemGroupCaption), this);
    rgDimensionSystemButtons = new QButtonGroup(this);
    auto *groupLayout = new QVBoxLayout(rgDimensionSystem);
    int id = 0;
    for (const char *text :
         {DimensionSystemFeetAndInches, DimensionSystemInchesOnly, DimensionSystemMillimeters}) {
        auto *button = new QRadioButton(QString::fromLatin1(text), rgDimensionSystem);
        // The ids follow the order of the texts: 0 for feet and inches, 1 for inches only, 2 for
        // millimeters. Reordering the texts would change the letter that Ok returns.
        rgDimensionSystemButtons->addButton(button, id++);
        groupLayout->addWidget(button);
    }
    SetItemIndex(0);

    bOk = new QPushButton("Ok", this);
    bOk->setDefault(true);
    connect(bOk, &QPushButton::clicked, this, Guarded([this] { bOkClick(); }));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblExplanation);
    layout->addWidget(rgDimensionSystem);
    layout->addWidget(NewButtonRow(this, {bOk}, true));
}

int TDimensionSystemForm::ItemIndex() const {
    return rgDimensionSystemButtons->checkedId();
}

// An index without a button, such as 3, leaves the choice as it was.
void TDimensionSystemForm::SetItemIndex(int index) {
    if (QAbstractButton *button = rgDimensionSystemButtons->button(index))
        button->setChecked(true);
}

void TDimensionSystemForm::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    if (!OnShowEventPreviouslyEncountered) {
        OnShowEventPreviouslyEncountered = true;
        // InchesFirst is set by the caller after construction, so it can only be read at show
        // time. Later shows skip this and keep the user's choice.
        RunGuarded([this] {
            if (InchesFirst)
                SetItemIndex(1);
        });
    }
}

void TDimensionSystemForm::bOkClick() {
    ReturnValue = DimensionSystemLetter(ItemIndex());
    accept();
}

void TDimensionSystemForm::reject() {}

void TDimensionSystemForm::closeEvent(QCloseEvent *event) {
    // accept sets the result before the dialog closes, so a close that belongs to Ok passes, while
    // one from the window system finds no Accepted result and is ignored.
    if (result() == QDialog::Accepted)
        event->accept();
    else
        event->ignore();
}

char ChooseDimensionSystem(QWidget *owner, bool inchesFirst) {
    TDimensionSystemForm form(owner);
    form.InchesFirst = inchesFirst;
    form.exec();
    return form.ReturnValue;
}

} // namespace twk
