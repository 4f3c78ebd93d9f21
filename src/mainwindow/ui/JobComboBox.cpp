/*
 * Fills a combo box with one folder's jobs and settles which one is selected. Every early return
 * before the list is filled leaves the box empty and selectedJob unchanged.
 */
#include "mainwindow/ui/JobComboBox.h"

#include "core/Files.h"
#include "core/Folders.h"
#include "platform/Ansi.h"
#include "platform/Prompt.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace twk {

void LoadJobsOfFolder(QComboBox *comboBox, const std::string &dataRoot, int folderNumber, int &selectedJob) {
    // The box's signals stay blocked until return, so a caller must itself update whatever depends
    // on the selection.
    const QSignalBlocker blocker(comboBox);
    comboBox->clear();
    if (folderNumber <= 0)
        return;
    TRecordFile file;
    TJobList jobs;
    int used = 0;
    int free = 0;
    const FileOpenStatus status = ReadJobDirectoryFile(file, dataRoot, folderNumber, jobs, used, free, false);
    if (status == kFileHeldByAnotherUser) {
        ShowFileInUseMessage("Directry", true, CurrentPrompt());
        return;
    }
    if (status != kFileOpened) {
        ShowFileOpenError("Directry", status, true, CurrentPrompt());
        return;
    }
    SortJobList(jobs);
    for (const TJob &job : jobs)
        if (!job.Name.empty())
            comboBox->addItem(AnsiToQString(job.Name), job.Index);
    const int remembered = selectedJob > 0 ? comboBox->findData(selectedJob) : -1;
    if (remembered >= 0) {
        comboBox->setCurrentIndex(remembered);
        return;
    }
    // With jobs 3 and 5 listed and selectedJob 9, findData gives -1: selectedJob becomes 0
    // although the first row is shown.
    selectedJob = 0;
    if (comboBox->count() > 0)
        comboBox->setCurrentIndex(0);
}

} // namespace twk
