#pragma once
// The stock sizes of a customer-layout export that have no raw material number, in the
// order they were found.
#include <QDialog>
#include <string>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;

namespace twk {

class TfrmHalvorMfgUnmatchedStocks : public QDialog {
    Q_OBJECT

public:
    explicit TfrmHalvorMfgUnmatchedStocks(QWidget *owner = nullptr);

    // In: the keys to list (shown on every show).
    std::vector<std::string> UnmatchedStocks;

    QLabel *Label1 = nullptr;
    QListWidget *ListBox1 = nullptr;
    QPushButton *btnOk = nullptr;

    void FormShow();

protected:
    void showEvent(QShowEvent *event) override;
};

} // namespace twk
