#pragma once
// "Please wait" while the in-house inventory job takes the stocks a length nest used and
// the drops it kept (unit InventoryUpdate). Shown modally by the nest launch dialog with
// the nest's request, which names the stocks file and the in-house list (level 2); the
// dialog reads CompletionStatus afterwards: 1 when the update ran to its end.
#include "nesting/NestRequest.h"

#include <QDialog>

#include <cstdint>

class QLabel;
class QTimer;

namespace twk {

class TfrmInventoryUpdate : public QDialog {
    Q_OBJECT

public:
    explicit TfrmInventoryUpdate(QWidget *parent = nullptr);

    TNestRequest Request;
    int32_t CompletionStatus = 99;

    QLabel *Label1 = nullptr;
    QTimer *Timer1 = nullptr;

public Q_SLOTS:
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
