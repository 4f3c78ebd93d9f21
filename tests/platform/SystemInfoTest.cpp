// The user's account, mounted file systems and volume serial numbers.
#include "common/TempDir.h"
#include "platform/UserAccount.h"
#include "platform/Volumes.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/statvfs.h>
#include <unistd.h>

using namespace twk;

TEST(UserAccount, NameAndAdministratorComeFromTheEffectiveUser) {
    // The expected values go by the effective user id, so a run under changed privileges is
    // compared with the account whose rights apply.
    const passwd *entry = getpwuid(geteuid());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(CurrentUserName(), std::string(entry->pw_name));
    EXPECT_EQ(CurrentUserHomeFolder(), std::string(entry->pw_dir));
    EXPECT_EQ(EffectiveUserIsAdministrator(), geteuid() == 0);
}

TEST(Volumes, MountsParseWithEscapesAndNetworkTypes) {
    // A full line holds device, mount point, type, options and two numbers, separated by blanks. A
    // space inside a name is therefore written as the octal escape \040 and has to be decoded
    // after the fields are split.
    const std::string text = "/dev/sda1 / ext4 rw,relatime 0 0\n"
                             "server:/export /mnt/jobs nfs4 rw 0 0\n"
                             "//nas/Share\\040One /mnt/My\\040Share cifs rw 0 0\n"
                             "user@host:/data /home/u/remote fuse.sshfs rw 0 0\n"
                             "tmpfs /tmp tmpfs rw 0 0\n"
                             "broken-line\n";
    auto mounts = ParseMounts(text);
    // Six lines go in; the last has a single field and is dropped without spoiling the others.
    ASSERT_EQ(mounts.size(), 5u);
    EXPECT_EQ(mounts[2].device, "//nas/Share One");
    EXPECT_EQ(mounts[2].mountPoint, "/mnt/My Share");
    bool network[] = {false, true, true, true, false};
    for (size_t i = 0; i < mounts.size(); ++i)
        EXPECT_EQ(mounts[i].network, network[i]) << mounts[i].type;
    for (const char *type : {"nfs", "smb3", "cifs", "fuse.sshfs"})
        EXPECT_TRUE(IsNetworkFileSystemType(type)) << type;
    // Plain fuse counts as local although fuse.sshfs does not, so the part after the dot matters.
    for (const char *type : {"ext4", "xfs", "btrfs", "tmpfs", "fuse", "overlay"})
        EXPECT_FALSE(IsNetworkFileSystemType(type)) << type;

    // Both / and /mnt/jobs hold this path; the deeper mount wins.
    EXPECT_EQ(MountHolding("/mnt/jobs/Data/Data_0001", mounts)->type, "nfs4");
    // Matching goes by whole path components: /mnt/jobs is a textual prefix of /mnt/jobsite but
    // does not hold it.
    EXPECT_EQ(MountHolding("/mnt/jobsite", mounts)->mountPoint, "/");
    EXPECT_EQ(MountHolding("/mnt/My Share", mounts)->type, "cifs");
    // The .. is resolved first, giving /mnt/x, which leaves the root as its mount.
    EXPECT_EQ(MountHolding("/mnt/jobs/../x", mounts)->mountPoint, "/");
    EXPECT_FALSE(MountHolding("relative/path", mounts).has_value());
}

TEST(Volumes, ThisSystemsMountsAndSerialNumbers) {
    auto root = MountHolding("/");
    ASSERT_TRUE(root.has_value());
    EXPECT_EQ(root->mountPoint, "/");

    struct statvfs info {};
    ASSERT_EQ(statvfs("/", &info), 0);
    // The serial number is the low 32 bits of the file system id.
    EXPECT_EQ(SystemVolumeSerialNumber(), static_cast<uint32_t>(info.f_fsid & 0xFFFFFFFFu));
    test::TempDir dir;
    EXPECT_TRUE(VolumeSerialNumberOf(dir.path()).has_value());
    EXPECT_FALSE(VolumeSerialNumberOf(dir / "missing").has_value());
    EXPECT_EQ(FormatVolumeSerialHex(0x0012ABCDu), "0012ABCD");
    EXPECT_EQ(FormatVolumeSerialHex(0xFFFFFFFFu), "FFFFFFFF");
    EXPECT_EQ(FormatVolumeSerialHex(0), "00000000");
}
