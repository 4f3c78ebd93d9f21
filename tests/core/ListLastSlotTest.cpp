// The last slot (9999) of the folder list and of a job directory, and one past it: a
// name beyond slot 9999 in a file is not read, and slot 10000 is refused.
#include "core/Folders.h"

#include "common/TempDir.h"
#include "core/Files.h"
#include "core/JobFileSets.h"
#include "platform/Error.h"
#include "platform/Prompt.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace twk {
namespace {

using test::ReadAllBytes;
using test::TempDir;
using test::WriteAllBytes;

// One 0xFF byte ends a name in both list files. A free slot is this byte alone, with no name in
// front of it, so a slot's number follows from how many of these bytes precede it.
const std::string kFF(1, '\xFF');

// The bytes of n free slots in a row. n must not be negative, since the cast would turn it into a
// huge length.
std::string FreeSlots(int n) {
    return std::string(static_cast<std::size_t>(n), '\xFF');
}

// The two list files through one interface: slot names in, slot names out.
struct ListKind {
    const char *name;
    // Plain function pointers are enough because the lambdas in kKinds capture nothing; whatever
    // they need, such as the root, has to come in as an argument.
    std::string (*fileName)(const std::string &root);
    FileOpenStatus (*write)(const std::string &root, int slot, const std::string &name);
    // Reads the file; answers the status and fills the name, number and path/suffix of slot.
    FileOpenStatus (*read)(const std::string &root, int slot, std::string &name, int &index, std::string &where,
                           int &used, int &free);
    // The value that read should give for where. The job entry answers "_9999" whatever slot it is
    // given, so it fits tests of slot 9999 only.
    std::string (*where)(const std::string &root, int slot);
};

// The job directory entry works on folder 1 throughout, the folder that both tests using this
// table create before they write or read.
const ListKind kKinds[] = {
    {"folders.txt", [](const std::string &root) { return FolderListFileName(root); },
     [](const std::string &root, int slot, const std::string &name) {
         // A fresh list with one name set, so the other 9998 slots should come out as free ones.
         TFolderList folders;
         folders[slot].Name = name;
         TRecordFile file;
         return WriteFolderListFile(file, folders, root, false, true);
     },
     [](const std::string &root, int slot, std::string &name, int &index, std::string &where, int &used,
        int &free) {
         TFolderList folders;
         TRecordFile file;
         // The list is filled by this call, so the slot's fields can be copied out only after it;
         // the status is kept aside to be returned last.
         const FileOpenStatus status = ReadFolderListFile(file, root, folders, used, free, false);
         name = folders[slot].Name;
         index = folders[slot].Index;
         where = folders[slot].WorkingDirectory;
         return status;
     },
     [](const std::string &root, int slot) { return DataFolderPath(root, slot); }},
    {"Directry", [](const std::string &root) { return JobDirectoryFileName(root, 1); },
     [](const std::string &root, int slot, const std::string &name) {
         TJobList jobs;
         jobs[slot].Name = name;
         TRecordFile file;
         return WriteJobDirectoryFile(file, jobs, root, 1, false, true);
     },
     [](const std::string &root, int slot, std::string &name, int &index, std::string &where, int &used,
        int &free) {
         TJobList jobs;
         TRecordFile file;
         const FileOpenStatus status = ReadJobDirectoryFile(file, root, 1, jobs, used, free, false);
         name = jobs[slot].Name;
         index = jobs[slot].Index;
         where = jobs[slot].FilenameSuffix;
         return status;
     },
     [](const std::string &, int) { return std::string("_9999"); }},
};

// Writes a list whose only name is in the last slot, compares the raw bytes, then reads the file
// back into a new list. This catches an off-by-one at the upper end in either direction.
TEST(ListLastSlot, NameInSlot9999IsWrittenLastAndReadBack) {
    for (const ListKind &kind : kKinds) {
        SCOPED_TRACE(kind.name);
        TempDir dir;
        std::filesystem::create_directories(dir / "Data");
        ASSERT_TRUE(CreateJobFolder(dir.str(), 1, CurrentPrompt()));
        ASSERT_EQ(kind.write(dir.str(), 9999, "Last"), kFileOpened);
        // Slots 1 to 9998 take one byte each and slot 9999 takes "Last" and its end byte, 10,003
        // bytes in all, with nothing after them.
        EXPECT_EQ(ReadAllBytes(kind.fileName(dir.str())), FreeSlots(9998) + "Last" + kFF);

        std::string name, where;
        // The counts start at -1, which no read should give, so a count left unset cannot pass for
        // a real one.
        int index = 0, used = -1, free = -1;
        ASSERT_EQ(kind.read(dir.str(), 9999, name, index, where, used, free), kFileOpened);
        EXPECT_EQ(name, "Last");
        EXPECT_EQ(index, 9999);
        EXPECT_EQ(where, kind.where(dir.str(), 9999));
        EXPECT_EQ(used, 1);
        EXPECT_EQ(free, 9998);
    }
}

TEST(ListLastSlot, NamesPastSlot9999AreNotRead) {
    struct Case {
        const char *what;
        std::string bytes;
        const char *last; // slot 9999
        int used;
    };
    // Becomes N1, N2 and so on up to N9999, each with its end byte, so a name read from the wrong
    // slot shows by its number.
    std::string full;
    for (int slot = 1; slot <= 9999; ++slot)
        full += "N" + std::to_string(slot) + kFF;
    // In the last case 9999 end bytes use up the slots, so "Beyond" would belong to slot 10000:
    // slot 9999 stays empty and the used count stays 0.
    const Case cases[] = {
        {"every slot named", full, "N9999", 9999},
        {"a 10000th name", full + "N10000" + kFF, "N9999", 9999},
        {"a 10000th name without its end", full + "N10000", "N9999", 9999},
        {"the last slot free, a name after it", FreeSlots(9999) + "Beyond" + kFF, "", 0},
    };
    for (const ListKind &kind : kKinds) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(kind.name) + ": " + c.what);
            TempDir dir;
            std::filesystem::create_directories(dir / "Data");
            ASSERT_TRUE(CreateJobFolder(dir.str(), 1, CurrentPrompt()));
            WriteAllBytes(kind.fileName(dir.str()), c.bytes);
            std::string name, where;
            int index = 0, used = -1, free = -1;
            // Surplus names are not an error: the file still counts as opened, and the extra bytes
            // must change neither slot 9999 nor the counts.
            ASSERT_EQ(kind.read(dir.str(), 9999, name, index, where, used, free), kFileOpened);
            EXPECT_EQ(name, c.last);
            EXPECT_EQ(used, c.used);
            EXPECT_EQ(free, 9999 - c.used);
        }
    }
}

TEST(ListLastSlot, SlotsOutsideOneTo9999AreRefused) {
    TFolderList folders;
    TJobList jobs;
    EXPECT_NO_THROW(folders[9999].Name = "x");
    EXPECT_NO_THROW(jobs[9999].Name = "x");
    // Slots count from 1, so 0 is refused just like 10000, the first number past the end.
    for (const int slot : {0, 10000}) {
        try {
            folders[slot].Name = "x";
            // Reached only when the index was accepted. ADD_FAILURE records that without leaving
            // the test, so the remaining slots and the job list are still tried.
            ADD_FAILURE() << "folder slot " << slot << " was taken";
        } catch (const TwkError &error) {
            EXPECT_EQ(error.kind(), ErrorKind::Range);
        }
        try {
            jobs[slot].Name = "x";
            ADD_FAILURE() << "job slot " << slot << " was taken";
        } catch (const TwkError &error) {
            EXPECT_EQ(error.kind(), ErrorKind::Range);
        }
    }
}

} // namespace
} // namespace twk
