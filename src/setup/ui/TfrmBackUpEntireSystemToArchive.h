#pragma once
// "Back Up Entire System to Archive": the modal form that saves an installed system whole
// before an installation over it. The backup starts 300 ms after the form appears; the
// form cannot be closed until it has ended and then closes itself. The caller reads
// SystemSuccessfullyBackedUp.
#include <QDialog>
#include <string>

class QLabel;
class QProgressBar;
class QTimer;

namespace twk {

class TfrmBackUpEntireSystemToArchive : public QDialog {
    Q_OBJECT

public:
    explicit TfrmBackUpEntireSystemToArchive(QWidget *owner = nullptr);

    std::string DirectoryToBackUp;
    std::string ArchiveDriveAndPath;
    std::string ArchiveFileNameWithoutDriveAndPathInfo;
    bool SystemSuccessfullyBackedUp = false;

    QLabel *lblStatus = nullptr;
    QLabel *lblProgressGauge = nullptr;
    QProgressBar *RzProgressStatus1 = nullptr;
    QTimer *Timer1 = nullptr;

    void PerformBackup();
    void Timer1Timer();
    // Percent of the archive written; 100 ends it.
    void ArchiverOverallProgress(double fraction);
    void reject() override;
    // The form may close only when this answers true.
    bool FormCloseQuery() const;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    std::string ArchiveNameIncludingDriveAndPathInfo;
    bool ArchiveProcedureFinished = false;
    bool OnShowEventPreviouslyEncountered = false;
};

} // namespace twk
