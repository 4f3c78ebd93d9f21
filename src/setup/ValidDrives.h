#pragma once
// The places an installation may go. A "drive" is a mount point of a file system that can
// hold a system (no pseudo file system, no CD-ROM), plus the user's home folder; the
// system goes into its "BRK" folder. Mounts under /media and /run/media are removable
// and are offered only when a write test at their root passes.
#include "platform/Prompt.h"
#include "platform/Volumes.h"

#include <string>
#include <vector>

namespace twk {

// The offered drives, in the order they are scanned.
using TValidDriveList = std::vector<std::string>;

// proc, sysfs, tmpfs, squashfs and the other file systems that hold no files of a user.
bool IsPseudoFileSystemType(const std::string &type);
bool IsCdRomFileSystemType(const std::string &type);
bool IsRemovableMountPoint(const std::string &mountPoint);

// The home folder first (when given), then every mount of the asked kinds in mount order;
// each mount point once.
TValidDriveList BuildValidDriveTable(const std::vector<MountedFileSystem> &mounts,
                                     const std::string &homeFolder, bool fixedDrives, bool removableDrives,
                                     bool networkDrives, Prompt &prompt);
// The same for this process's mounts and the user's home folder.
TValidDriveList BuildValidDriveTable(bool fixedDrives, bool removableDrives, bool networkDrives,
                                     Prompt &prompt);

// 0 when the volume at the mount point is usable: it reports a size and free space, and a
// file can be made and removed at its root (with no free space, the first entry of the
// root is renamed and renamed back). An empty root shows "Disk error.  There is probably
// not a formatted disk in the drive." Anything else that fails answers 1.
int TestRemovableDisk(const std::string &mountPoint, Prompt &prompt);

// The drive number of a drive letter (1 for A); 0 for anything else.
int DriveLetterToNumber(char letter);

} // namespace twk
