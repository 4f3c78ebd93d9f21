/*
 * Builds small data trees on disk and items to fill them, so that tests can run the real job
 * functions against real files. Constructing a JobTree makes the folders and their list; jobs are
 * added afterwards, each with a directory entry and, where it has to exist, a types file.
 * WriteSampleJob goes one step further and saves lines through WriteJob. A file that cannot be
 * written or read throws, so that a test never runs on a half-built tree.
 */
#include "mainwindow/JobFixture.h"

#include "core/Files.h"
#include "core/JobFileSets.h"
#include "core/Jobs.h"
#include "materials/JobInMemory.h"
#include "platform/Prompt.h"

#include <filesystem>
#include <map>
#include <stdexcept>

namespace twk::test {

// The fields depend only on the type and n, so a test can rebuild an item to compare with. For a
// plate and n = 3 the mark is M3, the quantity 4, Desc1 4, the length 192 * 4 + 3 = 771 and the
// mill mark HT3.
TMaterialItem SampleItem(int materialType, int n) {
    TMaterialItem item;
    item.MaterialType = materialType;
    item.PieceMark = "M" + std::to_string(n);
    item.Quantity = 1 + n % 300;
    item.Desc1 = IsDescriptionType(materialType) ? 100 : 1 + n % 40;
    item.Desc2 = materialType >= mtRod ? 0 : 2 + n % 30; // not stored for rod to main member
    item.Desc3 = (materialType == mtBarGrating || materialType == mtAngle || materialType == mtTube ||
                  materialType == mtHSS)
                     ? 4
                     : 0;
    item.ItemLength = 192 * (1 + n % 40) + n % 16;
    item.GradePrefix = 'A';
    item.Grade = 36;
    item.GradeSuffix = "";
    item.Camber = IsDescriptionType(materialType) ? 1 : 0;
    item.MillMark = n % 3 == 0 ? "HT" + std::to_string(n % 100) : "";
    item.Remarks =
        IsDescriptionType(materialType) ? "DESCRIPTION " + std::to_string(n) : "R" + std::to_string(n);
    item.Sequence = std::to_string(n % 10);
    item.WholePrice = n % 1000;
    item.DecimalPrice = n % 100;
    return item;
}

JobTree::JobTree(const std::vector<std::pair<int, std::string>> &folders) : root_(dir_.str()) {
    std::filesystem::create_directory(dir_ / "Data");
    TFolderList list;
    for (const auto &[slot, name] : folders) {
        list[slot].Name = name;
        list[slot].Index = slot;
        if (!CreateJobFolder(root_, slot, CurrentPrompt()))
            throw std::runtime_error("cannot create the folder");
    }
    TRecordFile file;
    if (WriteFolderListFile(file, list, root_, false, true) != kFileOpened)
        throw std::runtime_error("cannot write folders.txt");
}

std::string JobTree::FolderPath(int folder) const {
    return DataFolderPath(root_, folder);
}

// The list starts empty, so jobs listed earlier and not named again drop out of the directory.
// AddJob reads the directory first and keeps them.
void JobTree::SetJobs(int folder, const std::vector<std::pair<int, std::string>> &jobs) {
    TJobList list;
    for (const auto &[slot, name] : jobs) {
        list[slot].Name = name;
        list[slot].Index = slot;
        list[slot].FilenameSuffix = JobNumberSuffix(slot);
    }
    TRecordFile file;
    if (WriteJobDirectoryFile(file, list, root_, folder, false, true) != kFileOpened)
        throw std::runtime_error("cannot write Directry");
}

void JobTree::AddJob(int folder, int slot, const std::string &name, char dimensionSystem) {
    TRecordFile file;
    TJobList list;
    int used = 0;
    int free = 0;
    if (ReadJobDirectoryFile(file, root_, folder, list, used, free, false) != kFileOpened)
        throw std::runtime_error("cannot read Directry");
    // The directory was opened for reading; it is closed before the same file is written again
    // through the same variable.
    CloseFileQuietly(file);
    list[slot].Name = name;
    list[slot].Index = slot;
    list[slot].FilenameSuffix = JobNumberSuffix(slot);
    if (WriteJobDirectoryFile(file, list, root_, folder, false, true) != kFileOpened)
        throw std::runtime_error("cannot write Directry");
    WriteEmptyTypesFile(root_, folder, slot, dimensionSystem);
}

void JobTree::Name(TJobSlots &slots, int level, int folder, int job, const std::string &folderName,
                   const std::string &jobName) {
    slots[level].Folder.Name = folderName;
    slots[level].Folder.Index = folder;
    slots[level].Job.Name = jobName;
    slots[level].Job.Index = job;
    slots[level].Job.FilenameSuffix = JobNumberSuffix(job);
}

void ClearJobSlots(TJobSlots &slots, TJobLockFiles &lockFiles) {
    for (int level = 1; level <= 3; ++level) {
        // A failed unlock is swallowed so that the remaining levels are still unlocked and every
        // slot is cleared.
        try {
            UnlockJob(slots[level], lockFiles[level]);
        } catch (...) {
        }
        slots[level] = TFolderAndJobCombo{};
    }
}

void WriteSampleJob(const std::string &dataRoot, int folder, int job, const std::string &name, int lines) {
    TJobList jobs;
    jobs[job].Name = name;
    jobs[job].Index = job;
    TRecordFile file;
    if (WriteJobDirectoryFile(file, jobs, dataRoot, folder, false, true) != kFileOpened)
        throw std::runtime_error("cannot write Directry");
    // The directory entry and the empty types file come before WriteJob, so that the save works on
    // an existing job.
    WriteEmptyTypesFile(dataRoot, folder, job, 'E');
    TFolderAndJobCombo combo;
    combo.Folder.Index = folder;
    combo.Job.Index = job;
    TOpenJob openJob;
    for (int k = 1; k <= lines; ++k)
        openJob.JobMaterialList[k] = SampleItem(k % 3 ? mtW : mtPlate, k);
    openJob.JobItemCount = lines;
    openJob.SetDimensionSystem('E');
    WriteJob(dataRoot, combo, openJob, TTypesToWrite::AllTypes, NoJobFileProgress(), NoEventPump());
}

} // namespace twk::test
