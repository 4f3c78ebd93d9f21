/*
 * Opens an installed folder's data to the group that owns it, through mode bits and, where the
 * file system has them, access lists. GrantFolderTreeAccess treats the root itself, then passes
 * its data folders and non-program files to GrantTree, which descends and calls GrantObject for
 * each entry it takes. The root's group is handed down unchanged, so the data below ends up with
 * that one group. The first failure ends the walk with false, and changes made before it stay.
 */
#include "setup/FilePermissions.h"

#include "core/Files.h"
#include "core/Strings2.h"
#include "core/Version.h"

#include <acl/libacl.h>
#include <cerrno>
#include <filesystem>
#include <grp.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace twk {

namespace fs = std::filesystem;

namespace {

// Folders of the root that hold data.
const char *const kDataFolders[] = {"Data", "TWKUsers", "Backups"};

// Replaces the rights of the first entry with this tag; a right passed as 0 is left out. One match
// is enough for the owner, owning group and others, since a valid list has each of them once.
bool SetAclPermissions(acl_t acl, acl_tag_t tag, acl_perm_t read, acl_perm_t write, acl_perm_t execute) {
    acl_entry_t entry;
    for (int which = ACL_FIRST_ENTRY; acl_get_entry(acl, which, &entry) == 1; which = ACL_NEXT_ENTRY) {
        acl_tag_t entryTag;
        if (acl_get_tag_type(entry, &entryTag) != 0)
            return false;
        if (entryTag != tag)
            continue;
        acl_permset_t permset;
        if (acl_get_permset(entry, &permset) != 0 || acl_clear_perms(permset) != 0)
            return false;
        for (acl_perm_t perm : {read, write, execute})
            if (perm && acl_add_perm(permset, perm) != 0)
                return false;
        return acl_set_permset(entry, permset) == 0;
    }
    if (tag == ACL_MASK)
        return true; // a plain list without named entries has no mask
    return false;
}

// Named entries make a mask necessary; recomputing it keeps them as they were.
bool FinishAcl(acl_t acl) {
    return acl_calc_mask(&acl) == 0 && acl_valid(acl) == 0;
}

bool AclsUnsupported() {
    return errno == ENOTSUP || errno == EOPNOTSUPP;
}

bool GrantObject(const fs::path &path, const struct stat &st, gid_t group, bool inheritable) {
    const bool folder = S_ISDIR(st.st_mode);
    // The owner stays as it is (-1). This comes before the chmod because a change of group can
    // clear the set-ID bits of an executable file.
    if (st.st_gid != group && ::chown(path.c_str(), static_cast<uid_t>(-1), group) != 0)
        return false;
    const bool anyExecute = folder || (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH));
    // Rights are added and only the others' write is taken away: a file of 0644 becomes 0664, one
    // of 0755 becomes 0775, and a folder of 0700 becomes 2770.
    mode_t mode = st.st_mode & 07777;
    mode |= S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP;
    if (anyExecute)
        mode |= S_IXUSR | S_IXGRP;
    mode &= ~static_cast<mode_t>(S_IWOTH);
    // With this bit on a folder, entries made in it later take the folder's group and not their
    // maker's.
    if (folder)
        mode |= S_ISGID;
    if (::chmod(path.c_str(), mode) != 0)
        return false;

    // A file system without access lists (many SMB and NFS shares) is shared by the group
    // modes set above alone; the programs keep them on every file and folder they make.
    acl_t access = acl_get_file(path.c_str(), ACL_TYPE_ACCESS);
    if (!access)
        return AclsUnsupported();
    const acl_perm_t exec = anyExecute ? ACL_EXECUTE : 0;
    // In a list with a mask, chmod changes the mask and not the owning group's entry, so that
    // entry is set here as well.
    bool ok = SetAclPermissions(access, ACL_GROUP_OBJ, ACL_READ, ACL_WRITE, exec) && FinishAcl(access) &&
              acl_set_file(path.c_str(), ACL_TYPE_ACCESS, access) == 0;
    if (ok && folder && inheritable) {
        // New files and folders inherit group rights; existing named entries are kept.
        acl_t inherited = acl_get_file(path.c_str(), ACL_TYPE_DEFAULT);
        // A folder without a default list answers with an empty one; the access list just set is
        // then the starting point.
        if (inherited && acl_entries(inherited) <= 0) {
            acl_free(inherited);
            inherited = acl_dup(access);
        }
        // Others inherit only the read and execute they already had on the folder, and no write:
        // 0755 passes on both, 0750 neither.
        ok = inherited && SetAclPermissions(inherited, ACL_USER_OBJ, ACL_READ, ACL_WRITE, ACL_EXECUTE) &&
             SetAclPermissions(inherited, ACL_GROUP_OBJ, ACL_READ, ACL_WRITE, ACL_EXECUTE) &&
             SetAclPermissions(inherited, ACL_OTHER, (st.st_mode & S_IROTH) ? ACL_READ : 0, 0,
                               (st.st_mode & S_IXOTH) ? ACL_EXECUTE : 0) &&
             FinishAcl(inherited) && acl_set_file(path.c_str(), ACL_TYPE_DEFAULT, inherited) == 0;
        if (inherited)
            acl_free(inherited);
    }
    // A file system that turns down access lists at this point still counts as done, because the
    // modes are already set.
    if (!ok && AclsUnsupported())
        ok = true;
    acl_free(access);
    return ok;
}

bool GrantTree(const fs::path &path, gid_t group) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return false;
    // Links are passed over and not followed, so the walk cannot leave the tree or run in a
    // circle.
    if (S_ISLNK(st.st_mode))
        return true;
    // The folder comes before its contents, as listing it may need the rights granted here.
    if (!GrantObject(path, st, group, true))
        return false;
    if (!S_ISDIR(st.st_mode))
        return true;
    std::error_code ec;
    for (fs::directory_iterator it(path, ec), end; it != end; it.increment(ec)) {
        if (ec)
            return false;
        if (it->path().filename().string().front() == '.')
            continue;
        if (!GrantTree(it->path(), group))
            return false;
    }
    // A folder that cannot be opened, or a failed step, makes the iterator equal to end, so the
    // loop stops and the error shows only here.
    return !ec;
}

bool IsDataFolderName(const std::string &name) {
    for (const char *data : kDataFolders)
        if (FileNameMatchesMask(name, data))
            return true;
    return false;
}

} // namespace

bool IsProgramFileName(const std::string &name) {
    if (FileNameMatchesMask(name, VersionFileName))
        return true;
    // Entries with an empty LinuxName are skipped; the others must match exactly, including case.
    for (const TProgramFileName &file : ProgramFileNames)
        if (*file.LinuxName && name == file.LinuxName)
            return true;
    return false;
}

bool GrantFolderTreeAccess(const std::string &folder) {
    std::string name = TrimBlanks(folder);
    // A trailing slash would make lstat follow a link to its folder, so it has to go before the
    // link test below. The root "/" keeps its slash.
    while (name.size() > 1 && name.back() == '/')
        name.pop_back();
    if (name.empty())
        return false;
    const fs::path root(name);
    struct stat st {};
    if (::lstat(root.c_str(), &st) != 0 || S_ISLNK(st.st_mode))
        return false;
    // A single file takes the group of the folder it lies in, not its own.
    if (!S_ISDIR(st.st_mode)) {
        struct stat parent {};
        if (::stat(root.parent_path().c_str(), &parent) != 0)
            return false;
        return GrantObject(root, st, parent.st_gid, false);
    }
    const gid_t group = st.st_gid;
    // The root holds the program files too: no inherited rights there, so a program file
    // written later keeps its own mode.
    if (!GrantObject(root, st, group, false))
        return false;
    std::error_code ec;
    for (fs::directory_iterator it(root, ec), end; it != end; it.increment(ec)) {
        if (ec)
            return false;
        const std::string entry = it->path().filename().string();
        if (entry.front() == '.')
            continue;
        struct stat entrySt {};
        if (::lstat(it->path().c_str(), &entrySt) != 0)
            return false;
        const bool dataFolder = S_ISDIR(entrySt.st_mode) && IsDataFolderName(entry);
        // The types come from lstat, so a link is neither kind and is left alone, as are program
        // files and folders not named in kDataFolders.
        const bool dataFile = S_ISREG(entrySt.st_mode) && !IsProgramFileName(entry);
        if ((dataFolder || dataFile) && !GrantTree(it->path(), group))
            return false;
    }
    return !ec;
}

std::string FolderTreeAccessAdvice(const std::string &folder) {
    // The group is named as well as it can be: its name, else its number, else this phrase when
    // the folder cannot be read.
    std::string group = "the folder's group";
    struct stat st {};
    if (::stat(TrimBlanks(folder).c_str(), &st) == 0) {
        group = std::to_string(st.st_gid);
        if (const struct group *entry = ::getgrgid(st.st_gid))
            group = entry->gr_name;
    }
    return "The file permissions of the Tarnwick folder " + TrimBlanks(folder) +
           " could not all be set, so other users may not be able to work with its data." + DoubleLineBreak +
           "Every Tarnwick user must be a member of the group that owns the folder (" + group +
           "), and the data folders and files must let that group read and write (folders 2770, files 660; "
           "on a network share the share's own settings must allow it too).  Ask whoever looks after the "
           "office's computers to see to it, then run the setup program again.";
}

bool IsWindowsNTPlatform() {
    return true;
}

} // namespace twk
