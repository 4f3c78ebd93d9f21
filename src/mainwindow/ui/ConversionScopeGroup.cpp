/*
 * Builds the parts shared by the conversion dialogs: a scope choice, a row of buttons and a fitted
 * height. The group is constructed once, Prepare then sets its text and first choice, and
 * OnlySelectedItems reads back what the user chose. FitDialogHeight belongs after Prepare, because
 * the height depends on how the description wraps.
 */
#include "mainwindow/ui/ConversionScopeGroup.h"

#include "core/ui/DialogKit.h"
#include "mainwindow/MaterialTypeConversions.h"
#include "platform/Ansi.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace twk {

TConversionScopeGroup::TConversionScopeGroup(QWidget *parent)
    : QGroupBox(QString::fromLatin1(ScopeGroupCaption), parent) {
    setObjectName("grpConversionScope");
    lblScopeDescription = new QLabel(this);
    lblScopeDescription->setObjectName("lblScopeDescription");
    lblScopeDescription->setWordWrap(true);
    // Both radio buttons have the group as parent, and Qt keeps radio buttons of one parent
    // mutually exclusive, so checking one clears the other.
    rbLimitScopeToSelectedItems = new QRadioButton(QString::fromLatin1(LimitScopeToSelectionCaption), this);
    rbLimitScopeToSelectedItems->setObjectName("rbLimitScopeToSelectedItems");
    rbBroadenScopeToAllItems = new QRadioButton(QString::fromLatin1(BroadenScopeCaption), this);
    rbBroadenScopeToAllItems->setObjectName("rbBroadenScopeToAllItems");
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblScopeDescription);
    layout->addWidget(rbLimitScopeToSelectedItems);
    layout->addWidget(rbBroadenScopeToAllItems);
}

void TConversionScopeGroup::Prepare(const std::string &description, int selCount) {
    lblScopeDescription->setText(AnsiToQString(description));
    // One of the two buttons is checked on every call, so a choice left from an earlier showing
    // does not carry over.
    if (ScopePreselectedToSelection(selCount))
        rbLimitScopeToSelectedItems->setChecked(true);
    else
        rbBroadenScopeToAllItems->setChecked(true);
}

bool TConversionScopeGroup::OnlySelectedItems() const {
    return rbLimitScopeToSelectedItems->isChecked();
}

QDialogButtonBox *ConversionButtonRow(QDialog *dialog, QPushButton *&begin, QPushButton *&cancel) {
    begin = new QPushButton(QString::fromLatin1(BeginConversionCaption), dialog);
    begin->setDefault(true);
    cancel = new QPushButton("Cancel", dialog);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return NewButtonRow(dialog, {begin, cancel}, true);
}

void FitDialogHeight(QWidget *dialog) {
    QLayout *layout = dialog->layout();
    if (!layout)
        return;
    layout->activate();
    // The word-wrapped labels need their lines at this width: the minimum size alone would
    // let the layout squeeze them.
    const int needed =
        layout->hasHeightForWidth() ? layout->totalHeightForWidth(dialog->width()) : layout->totalSizeHint().height();
    // The minimum is replaced before the resize because Qt keeps a widget at or above its minimum:
    // going from 400 to 300 with the old minimum still set would stay at 400.
    dialog->setMinimumHeight(needed);
    dialog->resize(dialog->width(), needed);
}

} // namespace twk
