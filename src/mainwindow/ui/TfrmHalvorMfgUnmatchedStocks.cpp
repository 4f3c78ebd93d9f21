/*
 * Shows a read-only style list of the keys in UnmatchedStocks, with OK as its one button. The
 * caller fills UnmatchedStocks before showing the dialog, because the list is built from it in the
 * show event and not in the constructor.
 */
#include "mainwindow/ui/TfrmHalvorMfgUnmatchedStocks.h"

#include "core/ui/DialogKit.h"
#include "platform/Ansi.h"
#include "platform/ExceptionGuard.h"
#include "platform/ui/BorderIcons.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace twk {

TfrmHalvorMfgUnmatchedStocks::TfrmHalvorMfgUnmatchedStocks(QWidget *owner) : QDialog(owner) {
    setObjectName("frmHalvorMfgUnmatchedStocks");
    setWindowTitle("Stock Sizes Without Made to Manage Raw Material Numbers    ");
    SetBorderIcons(this, TBorderIcons::Close);
    resize(640, 400);
    Label1 = new QLabel("The following items were not found to have matching Raw Material #'s in the Made to "
                        "Manage ERP system:",
                        this);
    Label1->setWordWrap(true);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName("ListBox1");
    btnOk = new QPushButton("OK", this);
    btnOk->setDefault(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(ListBox1, 1);
    layout->addWidget(NewButtonRow(this, {btnOk}, true));
    connect(btnOk, &QPushButton::clicked, this, [this] { accept(); });
}

void TfrmHalvorMfgUnmatchedStocks::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    RunGuarded([this] { FormShow(); });
}

void TfrmHalvorMfgUnmatchedStocks::FormShow() {
    // Each show event rebuilds the list, so clearing first keeps a repeated show from adding the
    // same keys twice. An empty UnmatchedStocks leaves an empty list.
    ListBox1->clear();
    for (const std::string &key : UnmatchedStocks)
        ListBox1->addItem(AnsiToQString(key));
    if (parentWidget())
        move(parentWidget()->geometry().center() - rect().center());
}

} // namespace twk
