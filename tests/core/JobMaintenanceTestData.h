/*
 * Builds small job trees through the program's own list and item file writers, so tests read them
 * back as they would real data. WriteFolders comes first, since it makes the data directories that
 * WriteJobs and WriteJobLines fill; Line supplies the items. FolderSnapshot is taken before and
 * after an operation and the two are compared.
 */
#pragma once
// Data trees for the merge, extraction, rename and delete tests: folders and jobs in the
// list files, jobs' item files written as a save writes them, and snapshots of a folder's
// files to show that nothing changed.
#include "common/TempDir.h"
#include "core/Folders.h"
#include "core/Globals.h"
#include "core/Jobs.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace twk::test {

// The numbers are slots in the list and may leave gaps; a slot that is not named keeps its default
// entry.
inline void WriteFolders(const std::string &root, const std::vector<std::pair<int, std::string>> &names) {
    TFolderList folders;
    for (const auto &[slot, name] : names) {
        folders[slot].Name = name;
        std::filesystem::create_directories(DataFolderPath(root, slot));
    }
    TRecordFile file;
    WriteFolderListFile(file, folders, root, false, true);
}

inline void WriteJobs(const std::string &root, int folder,
                      const std::vector<std::pair<int, std::string>> &names) {
    TJobList jobs;
    for (const auto &[slot, name] : names)
        jobs[slot].Name = name;
    TRecordFile file;
    WriteJobDirectoryFile(file, jobs, root, folder, false, true);
}

// The job's item, type-sequence and types files for these lines, in list order.
inline void WriteJobLines(const std::string &root, int folder, int job,
                          const std::vector<TMaterialItem> &lines, char dimensionSystem = 'E') {
    TTypesPresent present;
    present.Fill(false);
    std::string types;
    // Keeps the list order within each type, which a reader needs to match items with the type
    // sequence. Types 1, 10, 1, 10, 10 give the sequence 01 0A 01 0A 0A and two files, with two
    // and three items.
    std::map<int, std::vector<TMaterialItem>> byType;
    for (const TMaterialItem &item : lines) {
        present[item.MaterialType] = true;
        types += static_cast<char>(item.MaterialType);
        byType[item.MaterialType].push_back(item);
    }
    for (const auto &[t, items] : byType)
        WriteItemFile(MaterialTypeFileName(t, root, folder, job), t, items);
    // A job without lines gets no sequence file, but its types file is still written.
    if (!lines.empty())
        WriteUnsortFile(root, folder, job, types);
    WriteTypesFile(root, folder, job, dimensionSystem, present);
}

// Only fills in the slot in memory; it neither locks the job nor checks that it exists.
inline void NameSlot(TJobSlots &slots, int level, int folder, const std::string &folderName, int job,
                     const std::string &jobName) {
    slots[level].Folder.Index = folder;
    slots[level].Folder.Name = folderName;
    slots[level].Job.Index = job;
    slots[level].Job.Name = jobName;
}

// Unlocks before resetting, because UnlockJob is given the slot and must still find its folder and
// job there.
inline void ClearSlots(TJobSlots &slots, TJobLockFiles &lockFiles) {
    for (int level = 1; level <= 3; ++level)
        UnlockJob(slots[level], lockFiles[level]);
    for (int level = 1; level <= 3; ++level)
        slots[level] = TFolderAndJobCombo();
}

// Every file of a folder's data directory with its bytes.
inline std::map<std::string, std::string> FolderSnapshot(const std::string &root, int folder) {
    std::map<std::string, std::string> files;
    for (const auto &entry : std::filesystem::directory_iterator(DataFolderPath(root, folder)))
        if (entry.is_regular_file())
            files[entry.path().filename().string()] = ReadAllBytes(entry.path());
    return files;
}

// The length grows with the quantity, so n = 1 gives 241 and lines of different quantity differ in
// length too.
inline TMaterialItem Line(int type, const std::string &mark, const std::string &sequence = "", int n = 1) {
    TMaterialItem item;
    item.MaterialType = type;
    item.PieceMark = mark;
    item.Sequence = sequence;
    item.Quantity = n;
    item.Desc1 = 12;
    item.Desc2 = 26;
    item.ItemLength = 240 + n;
    item.GradePrefix = 'A';
    item.Grade = 36;
    return item;
}

// One shipping ticket of a production-control history holding these marks.
inline std::string ShippingTicket(const std::vector<std::string> &marks) {
    std::string block;
    // Appends four bytes, lowest first, whatever the machine's own byte order: 12 becomes 0C 00 00
    // 00.
    const auto put = [&block](std::int32_t value) {
        for (int shift = 0; shift < 32; shift += 8)
            block += static_cast<char>(static_cast<std::uint32_t>(value) >> shift & 0xFF);
    };
    put(static_cast<std::int32_t>(marks.size()));
    put(2026);
    put(12);
    put(14);
    for (const std::string &mark : marks) {
        // Each character takes a whole 32-bit value. Marks are padded with spaces to 19 and longer
        // ones are cut; with the value after it, a mark takes 80 bytes.
        for (int i = 0; i < 19; ++i)
            put(i < static_cast<int>(mark.size()) ? static_cast<unsigned char>(mark[i]) : ' ');
        put(1);
    }
    // Fixed tail of 2384 bytes. With the 16 bytes at the start, a ticket of two marks is 2560
    // bytes long.
    for (int i = 0; i < 596; ++i)
        put(32);
    return block;
}

} // namespace twk::test
