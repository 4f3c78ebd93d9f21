#pragma once
// A data tree in a test's temporary folder with folders and jobs, and items to fill jobs.
#include "common/TempDir.h"
#include "core/Folders.h"
#include "core/Globals.h"

#include <string>
#include <vector>

namespace twk::test {

// An item of the type with small sizes every record layout can hold.
TMaterialItem SampleItem(int materialType, int n);

class JobTree {
public:
    // Folders by slot: {slot, name}; each gets its data directory and an empty job list.
    explicit JobTree(const std::vector<std::pair<int, std::string>> &folders = {{1, "Shop"}});
    JobTree(const JobTree &) = delete;
    JobTree &operator=(const JobTree &) = delete;

    const std::string &Root() const { return root_; }
    std::string FolderPath(int folder) const;
    // Writes the folder's job list with these names by slot.
    void SetJobs(int folder, const std::vector<std::pair<int, std::string>> &jobs);
    // Makes the job an existing one: its types file with the letter.
    void AddJob(int folder, int slot, const std::string &name, char dimensionSystem = 'E');
    // slots[level] names the job (without a lock).
    static void Name(TJobSlots &slots, int level, int folder, int job, const std::string &folderName = "Shop",
                     const std::string &jobName = "JOB");

private:
    TempDir dir_;
    std::string root_;
};

// Every job slot unlocked (its lock in lockFiles) and cleared.
void ClearJobSlots(TJobSlots &slots, TJobLockFiles &lockFiles);

// The folder's job list holds only this job, stored in feet and inches with `lines` sample
// lines (W shapes, every third a plate; marks M1, M2 ...). The job arrays are left empty.
void WriteSampleJob(const std::string &dataRoot, int folder, int job, const std::string &name, int lines);

} // namespace twk::test
