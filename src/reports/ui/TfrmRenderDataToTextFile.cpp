#include "reports/ui/TfrmRenderDataToTextFile.h"

#include "core/Files.h"
#include "core/ui/GUI.h"
#include "platform/Ansi.h"
#include "platform/ExceptionGuard.h"
#include "platform/ui/BorderIcons.h"
#include "reports/RenderDataToTextFile.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>

namespace twk {

TfrmRenderDataToTextFile::TfrmRenderDataToTextFile(QWidget *owner) : QDialog(owner) {
    setObjectName("frmRenderDataToTextFile");
    setWindowTitle("Print To Text File");
    SetBorderIcons(this, TBorderIcons::None);

    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName("ScrollBox1");
    ScrollBox1->setWidgetResizable(true);
    ScrollBox1->setFrameShape(QFrame::NoFrame);
    auto *inside = new QWidget;
    lblStatus = new QLabel("Status", inside);
    lblStatus->setObjectName("lblStatus");
    lblStatus->setWordWrap(true);
    btnClose = new QPushButton("Close", inside);
    btnClose->setObjectName("btnClose");
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnClose);
    buttons->addStretch();
    auto *insideLayout = new QVBoxLayout(inside);
    insideLayout->addWidget(lblStatus, 1);
    insideLayout->addLayout(buttons);
    ScrollBox1->setWidget(inside);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ScrollBox1);
    resize(480, 160);

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, Guarded([this] { Timer1Timer(); }));
    connect(btnClose, &QPushButton::clicked, this, Guarded([this] { btnCloseClick(); }));
    FormCreate();
}

void TfrmRenderDataToTextFile::FormCreate() {
    OnShowEventPreviouslyEncountered = false;
    btnClose->setEnabled(false);
    lblStatus->setText(QString::fromLatin1(TextFileWaitStatus));
    ProcessPendingEvents();
}

void TfrmRenderDataToTextFile::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    RunGuarded([this] { FormShow(); });
}

void TfrmRenderDataToTextFile::FormShow() {
    if (OnShowEventPreviouslyEncountered)
        return;
    Timer1->start(300);
    OnShowEventPreviouslyEncountered = true;
}

void TfrmRenderDataToTextFile::Timer1Timer() {
    RenderToTextFile();
}

bool TfrmRenderDataToTextFile::RenderToTextFile() {
    Timer1->stop();
    std::string status;
    {
        THourglassGuard hourglass;
        try {
            status = RenderWorkFileToTextFile(InputFile, OutputFile, AppendExistingTextFile);
            succeeded_ = true;
        } catch (...) {
            status = ExceptionMessageText(std::current_exception());
            ShowCurrentException();
            succeeded_ = false;
        }
    }
    lblStatus->setText(AnsiToQString(status));
    ProcessPendingEvents();
    btnClose->setEnabled(true);
    return succeeded_;
}

void TfrmRenderDataToTextFile::btnCloseClick() {
    close();
}

void TfrmRenderDataToTextFile::reject() {
    if (btnClose->isEnabled())
        QDialog::reject();
}

} // namespace twk
