#pragma once
// Mounted file systems stand where the design has drive letters: a "drive" is a mount
// point; network drives are mounts of network file-system types. The volume serial
// number of a volume is the low 32 bits of its file-system id.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace twk {

struct MountedFileSystem {
    std::string device;
    std::filesystem::path mountPoint;
    std::string type;
    bool network = false;
};

// nfs, nfs4, cifs, smb3, fuse.sshfs and the other file systems that live on another machine.
bool IsNetworkFileSystemType(const std::string &type);
// Lines in the format of /proc/self/mounts (octal escapes such as \040 decoded).
std::vector<MountedFileSystem> ParseMounts(const std::string &text);
// The mounts of this process, in mount order; empty when they cannot be read.
std::vector<MountedFileSystem> MountedFileSystems();
// The mount that holds an absolute path (the last-mounted of the longest matching mount
// points); none when the list holds no match. The path is taken as written (no links
// are followed).
std::optional<MountedFileSystem> MountHolding(const std::filesystem::path &path,
                                              const std::vector<MountedFileSystem> &mounts);
std::optional<MountedFileSystem> MountHolding(const std::filesystem::path &path);

// Low 32 bits of statvfs(path).f_fsid; none when the volume cannot be queried.
std::optional<uint32_t> VolumeSerialNumberOf(const std::filesystem::path &path);
// The system volume ("/").
std::optional<uint32_t> SystemVolumeSerialNumber();
// 8 upper-case hexadecimal digits, leading zeros kept.
std::string FormatVolumeSerialHex(uint32_t serial);

} // namespace twk
