/*
 * Checks that granting access to a data tree opens it to the folder's group by mode bits and
 * default access lists, while program files and unrelated folders keep their modes. The helpers
 * read modes and list entries back from the file system, so the checks rest on what was really
 * stored. The last test repeats the grant on a file system without access lists, mounted in a
 * child process that reports by its exit code.
 */
#include "setup/FilePermissions.h"

#include "common/TempDir.h"

#include <acl/libacl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/acl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace twk {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::WriteAllBytes;

// Uses lstat, so a symbolic link would report itself and not its target. The mask drops the file
// type but keeps the setgid bit along with the permissions. If lstat fails, the zeroed struct
// yields 0.
mode_t ModeOf(const fs::path &path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

// The permissions of one tag in the list ("rwx" with "-" for a missing right); empty when
// the list has no such entry.
std::string AclPermissions(const fs::path &path, acl_type_t type, acl_tag_t tag) {
    acl_t acl = acl_get_file(path.c_str(), type);
    // A null list, for example for a missing path, reads the same as a list without the entry.
    if (!acl)
        return "";
    std::string result;
    acl_entry_t entry;
    // acl_get_entry returns 1 while there is an entry, 0 at the end and -1 on an error, so both of
    // the latter end the loop. If several entries have the tag, the last one wins.
    for (int which = ACL_FIRST_ENTRY; acl_get_entry(acl, which, &entry) == 1; which = ACL_NEXT_ENTRY) {
        acl_tag_t entryTag;
        acl_get_tag_type(entry, &entryTag);
        if (entryTag != tag)
            continue;
        acl_permset_t set;
        acl_get_permset(entry, &set);
        result = std::string(acl_get_perm(set, ACL_READ) ? "r" : "-") +
                 (acl_get_perm(set, ACL_WRITE) ? "w" : "-") + (acl_get_perm(set, ACL_EXECUTE) ? "x" : "-");
    }
    // The list is allocated by libacl; the entries and permission sets point into it and must not
    // be used after this.
    acl_free(acl);
    return result;
}

void AddNamedUserEntry(const fs::path &path, uid_t uid) {
    acl_t acl = acl_get_file(path.c_str(), ACL_TYPE_ACCESS);
    acl_entry_t entry;
    // Takes the address of the list, because adding an entry may move it to new memory.
    ASSERT_EQ(acl_create_entry(&acl, &entry), 0);
    acl_set_tag_type(entry, ACL_USER);
    acl_set_qualifier(entry, &uid);
    acl_permset_t set;
    acl_get_permset(entry, &set);
    acl_add_perm(set, ACL_READ);
    acl_set_permset(entry, set);
    // A list with a named user needs a mask entry; without one acl_set_file would reject it as
    // invalid.
    acl_calc_mask(&acl);
    ASSERT_EQ(acl_set_file(path.c_str(), ACL_TYPE_ACCESS, acl), 0);
    acl_free(acl);
}

// Builds a tree with data, user folders, program files and a dot-folder, each with a known mode,
// then grants access once and compares.
TEST(FilePermissions, DataTreeIsSharedWithTheFoldersGroup) {
    TempDir dir;
    const fs::path root = dir / "BRK";
    fs::create_directories(root / "Data" / "Data_0001");
    fs::create_directories(root / "TWKUsers" / "ann_0000ABCD");
    fs::create_directories(root / "Data" / ".cache");
    fs::create_directories(root / "Styles");
    WriteAllBytes(root / "Data" / "Data_0001" / "Directry", "d");
    WriteAllBytes(root / "TWKUsers" / "ann_0000ABCD" / "StateInfo.Ini", "s");
    WriteAllBytes(root / "folders.txt", "f");
    WriteAllBytes(root / "twk", "program");
    WriteAllBytes(root / "Ver.Txt", "161\r\n");
    WriteAllBytes(root / "Styles" / "Cyan.vsf", "v");
    // Writable by everyone at the start, so the grant must take a right away here as well as keep
    // the group's.
    fs::permissions(root / "folders.txt", fs::perms(0666));
    fs::permissions(root / "twk", fs::perms(0755));
    fs::permissions(root / "Ver.Txt", fs::perms(0644));
    fs::permissions(root / "Styles", fs::perms(0755));
    fs::permissions(root / "Data" / ".cache", fs::perms(0700));
    // An entry for one more user, put there to show that the grant edits the list and does not
    // replace it.
    AddNamedUserEntry(root / "Data", 54321);

    // Blanks around the path and a slash at its end must not matter.
    ASSERT_TRUE(GrantFolderTreeAccess(" " + root.string() + "/ "));

    for (const fs::path &folder :
         {root / "Data", root / "Data" / "Data_0001", root / "TWKUsers" / "ann_0000ABCD"}) {
        // The mask selects setgid, the group's rights and write for others; the expected value
        // lacks the last, so that bit must be clear. Setgid makes new files take the folder's
        // group.
        EXPECT_EQ(ModeOf(folder) & (S_ISGID | S_IRWXG | S_IWOTH), mode_t(S_ISGID | S_IRWXG)) << folder;
        // The default list is what new files and folders inherit, so the group keeps its access to
        // later ones too.
        EXPECT_EQ(AclPermissions(folder, ACL_TYPE_DEFAULT, ACL_GROUP_OBJ), "rwx") << folder;
        EXPECT_EQ(AclPermissions(folder, ACL_TYPE_DEFAULT, ACL_OTHER).find('w'), std::string::npos) << folder;
    }
    EXPECT_EQ(ModeOf(root) & (S_ISGID | S_IRWXG), mode_t(S_ISGID | S_IRWXG));
    // The root gets the group mode but no default list, so what is created directly in it inherits
    // none.
    EXPECT_EQ(AclPermissions(root, ACL_TYPE_DEFAULT, ACL_GROUP_OBJ), "");
    for (const fs::path &file : {root / "folders.txt", root / "Data" / "Data_0001" / "Directry"})
        EXPECT_EQ(ModeOf(file) & (S_IRWXG | S_IWOTH), mode_t(S_IRGRP | S_IWGRP)) << file;
    // The named entry stays; program files, dot-names and other folders keep their modes.
    EXPECT_EQ(AclPermissions(root / "Data", ACL_TYPE_ACCESS, ACL_USER), "r--");
    EXPECT_EQ(ModeOf(root / "twk"), mode_t(0755));
    EXPECT_EQ(ModeOf(root / "Ver.Txt"), mode_t(0644));
    EXPECT_EQ(ModeOf(root / "Styles"), mode_t(0755));
    EXPECT_EQ(ModeOf(root / "Data" / ".cache"), mode_t(0700));
}

TEST(FilePermissions, PathsThatCannotBeGranted) {
    TempDir dir;
    EXPECT_FALSE(GrantFolderTreeAccess((dir / "missing").string()));
    EXPECT_FALSE(GrantFolderTreeAccess("   "));
    WriteAllBytes(dir / "one.txt", "x");
    // 0604 becomes 0664: the group gains read and write, and the others keep their read right.
    fs::permissions(dir / "one.txt", fs::perms(0604));
    EXPECT_TRUE(GrantFolderTreeAccess((dir / "one.txt").string()));
    EXPECT_EQ(ModeOf(dir / "one.txt"), mode_t(0664));
    // A file that some may run stays one the group may run.
    WriteAllBytes(dir / "run.sh", "x");
    // 0700 becomes 0770: the owner's execute right is extended to the group, unlike for one.txt.
    fs::permissions(dir / "run.sh", fs::perms(0700));
    EXPECT_TRUE(GrantFolderTreeAccess((dir / "run.sh").string()));
    EXPECT_EQ(ModeOf(dir / "run.sh"), mode_t(0770));
}

// A share without access lists (ramfs has none, as many SMB and NFS shares) is shared by
// the group modes alone, through the whole tree.
TEST(FilePermissions, AFileSystemWithoutAccessListsIsSharedByGroupModes) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a file system without access lists needs root";
    TempDir dir;
    const fs::path mountPoint = dir / "share";
    fs::create_directories(mountPoint);
    // The mounts are made in a child, so that the test process keeps its own view of the file
    // system.
    const pid_t pid = ::fork();
    // The child leaves by _exit on every path shown here, so neither the destructor of dir nor the
    // rest of the test program runs twice.
    if (pid == 0) {
        // A mount of this child's own, gone with it.
        if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("twk", mountPoint.c_str(), "ramfs", 0, "mode=0755") != 0)
            ::_exit(2);
        const fs::path root = mountPoint / "BRK";
        fs::create_directories(root / "Data" / "Data_0001");
        WriteAllBytes(root / "Data" / "Data_0001" / "Directry", "d");
        fs::permissions(root / "Data" / "Data_0001", fs::perms(0755));
        fs::permissions(root / "Data" / "Data_0001" / "Directry", fs::perms(0644));
        // A folder that merely has no default list gives an empty list, not null, so null means
        // that lists are unsupported.
        if (acl_get_file(root.c_str(), ACL_TYPE_DEFAULT) != nullptr)
            ::_exit(3); // access lists after all: not the case under test
        if (!GrantFolderTreeAccess(root.string()))
            ::_exit(4);
        // Compares the results itself, since a failed EXPECT in the child would not reach the
        // parent's test result.
        const bool shared =
            (ModeOf(root / "Data" / "Data_0001") & (S_ISGID | S_IRWXG)) == (S_ISGID | S_IRWXG) &&
            (ModeOf(root / "Data" / "Data_0001" / "Directry") & S_IRWXG) == (S_IRGRP | S_IWGRP);
        ::_exit(shared ? 0 : 5);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // A child killed by a signal has no exit code. Otherwise the code names the step: 2 the mount,
    // 3 the access lists, 4 the grant, 5 the modes.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
} // namespace twk
