#pragma once
// "Please wait" while the in-house inventory job takes the stocks a length nest used and
// the drops it kept (unit InventoryUpdate). Shown modally by the nest launch dialog, which
// reads CompletionStatus afterwards: 1 when the update ran to its end.
#include <QDialog>

#include <cstdint>
#include <string>

class QLabel;
class QTimer;

namespace twk {

class TfrmInventoryUpdate : public QDialog {
    Q_OBJECT

public:
    explicit TfrmInventoryUpdate(QWidget *parent = nullptr);

    std::string InventoryDriveAndPath;
    std::string InHouseInventoryJobFilenameSuffix;
    int32_t CompletionStatus = 99;

    QLabel *Label1 = nullptr;
    QTimer *Timer1 = nullptr;

public slots:
    void UpdateInventory();

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override; // no closing by the user while the update runs

private:
    void FormCreate();
    void FormShow();
    void Timer1Timer();
    void ReportInventoryLimitReached(int errorCode);

    bool OnShowEventPreviouslyEncountered = false;
};

} // namespace twk
