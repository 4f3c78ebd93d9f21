/*
 * Turns the mounted file systems into the list of places a system can be installed to.
 * BuildValidDriveTable drops unsuitable types, takes each remaining mount as network, removable or
 * fixed, and adds it when that kind was asked for. A removable mount must also pass
 * TestRemovableDisk, which writes to the volume, so building the list with removable drives
 * touches those disks.
 */
#include "setup/ValidDrives.h"

#include "platform/Prompt.h"
#include "platform/SpecialFolders.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace twk {

namespace fs = std::filesystem;

// The type must match an entry whole: "fuse.portal" is refused, while a "fuse." type that is not
// listed passes.
bool IsPseudoFileSystemType(const std::string &type) {
    static const std::vector<std::string> kPseudo = {
        "proc",    "sysfs",      "devtmpfs",  "devpts",          "tmpfs",       "ramfs",      "cgroup",
        "cgroup2", "securityfs", "debugfs",   "tracefs",         "pstore",      "bpf",        "configfs",
        "fusectl", "mqueue",     "hugetlbfs", "autofs",          "binfmt_misc", "efivarfs",   "rpc_pipefs",
        "nsfs",    "squashfs",   "selinuxfs", "fuse.gvfsd-fuse", "fuse.portal", "fuse.lxcfs", "none"};
    return std::find(kPseudo.begin(), kPseudo.end(), type) != kPseudo.end();
}

bool IsCdRomFileSystemType(const std::string &type) {
    return type == "iso9660" || type == "udf";
}

// The slash at the end of the prefix counts: "/media/usb" is removable, but "/media" itself and
// "/mediadata" are not.
bool IsRemovableMountPoint(const std::string &mountPoint) {
    return mountPoint.rfind("/media/", 0) == 0 || mountPoint.rfind("/run/media/", 0) == 0;
}

TValidDriveList BuildValidDriveTable(const std::vector<MountedFileSystem> &mounts,
                                     const std::string &homeFolder, bool fixedDrives, bool removableDrives,
                                     bool networkDrives, Prompt &prompt) {
    TValidDriveList drives;
    // Drops repeats, so a home folder that is itself a mount point keeps its first place and is
    // not offered again.
    auto add = [&](const std::string &drive) {
        if (std::find(drives.begin(), drives.end(), drive) == drives.end())
            drives.push_back(drive);
    };
    if (fixedDrives && !homeFolder.empty())
        add(homeFolder);
    for (const MountedFileSystem &mount : mounts) {
        const std::string point = mount.mountPoint.string();
        if (point.empty() || point.front() != '/' || IsPseudoFileSystemType(mount.type) ||
            IsCdRomFileSystemType(mount.type))
            continue;
        // The network test comes before the path test, so a share mounted under "/media/" counts
        // as a network drive and is not write-tested.
        if (mount.network) {
            if (networkDrives)
                add(point);
        } else if (IsRemovableMountPoint(point)) {
            if (removableDrives && TestRemovableDisk(point, prompt) == 0)
                add(point);
        } else if (fixedDrives) {
            add(point);
        }
    }
    return drives;
}

TValidDriveList BuildValidDriveTable(bool fixedDrives, bool removableDrives, bool networkDrives,
                                     Prompt &prompt) {
    return BuildValidDriveTable(MountedFileSystems(),
                                SpecialFolderLocation(SpecialFolder::Home, false).string(), fixedDrives,
                                removableDrives, networkDrives, prompt);
}

int TestRemovableDisk(const std::string &mountPoint, Prompt &prompt) {
    std::error_code ec;
    const fs::space_info space = fs::space(mountPoint, ec);
    if (ec || space.capacity == 0)
        return 1;
    const fs::path root(mountPoint);
    if (space.available > 0) {
        // mkstemp fills in the six X and creates a file that did not exist before, so no file of
        // the user is opened or overwritten.
        std::string name = (root / "TwkDiskTestXXXXXX").string();
        const int fd = ::mkstemp(name.data());
        if (fd < 0)
            return 1;
        ::close(fd);
        return ::unlink(name.c_str()) == 0 ? 0 : 1;
    }
    // A full volume may refuse a new file, so writing is tried by renaming an entry it already
    // holds.
    fs::directory_iterator it(root, ec);
    if (ec)
        return 1;
    if (it == fs::directory_iterator()) {
        prompt.ShowError("Disk error.  There is probably not a formatted disk in the drive.");
        return 1;
    }
    const fs::path first = it->path();
    const fs::path moved = root / "TwkDiskTest.$$$";
    // RENAME_NOREPLACE makes the call fail when the test name is already taken, where a plain
    // rename could replace that file.
    if (::renameat2(AT_FDCWD, first.c_str(), AT_FDCWD, moved.c_str(), RENAME_NOREPLACE) != 0)
        return 1;
    return std::rename(moved.c_str(), first.c_str()) == 0 ? 0 : 1;
}

int DriveLetterToNumber(char letter) {
    if (letter >= 'a' && letter <= 'z')
        letter = static_cast<char>(letter - 'a' + 'A');
    // For 'c' the letter first becomes 'C', and 'C' - 'A' + 1 gives 3.
    return letter >= 'A' && letter <= 'Z' ? letter - 'A' + 1 : 0;
}

} // namespace twk
