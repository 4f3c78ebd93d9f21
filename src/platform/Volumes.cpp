/*
 * Reads the process's mount table and finds which mount holds a path, and separately reads and
 * formats volume serial numbers. The table text is split into lines and fields, the fields are
 * decoded, and each mount is marked as network or local by its type. MountHolding then compares
 * paths component by component and keeps the deepest match, without touching the file system for
 * the path itself. Failures come back as an empty list or none.
 */
#include "platform/Volumes.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <sys/statvfs.h>

namespace twk {
namespace {

// Turns \040 into 0*64 + 4*8 + 0 = 32, a space. A first digit above 3 would not fit a byte (\377
// is 255), so such text, like any other lone backslash, is copied unchanged.
std::string DecodeOctalEscapes(const std::string &field) {
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && field.size() - i > 3) {
            const char *d = field.data() + i + 1;
            if (d[0] >= '0' && d[0] <= '3' && d[1] >= '0' && d[1] <= '7' && d[2] >= '0' && d[2] <= '7') {
                out.push_back(static_cast<char>((d[0] - '0') * 64 + (d[1] - '0') * 8 + (d[2] - '0')));
                // Skips the three digits; the loop's own step passes the backslash.
                i += 3;
                continue;
            }
        }
        out.push_back(field[i]);
    }
    return out;
}

// True when mount point m is path p or one of its ancestors (component-wise).
bool Contains(const std::filesystem::path &m, const std::filesystem::path &p) {
    auto mi = m.begin(), pi = p.begin();
    for (; mi != m.end(); ++mi, ++pi) {
        if (mi->empty())
            continue; // a trailing separator
        // Whole components are compared, so /mnt/data does not hold /mnt/database.
        if (pi == p.end() || *mi != *pi)
            return false;
    }
    return true;
}

// The root counts as a component: "/" gives 1 and "/mnt/data" gives 3.
size_t Depth(const std::filesystem::path &p) {
    size_t n = 0;
    for (const auto &part : p)
        if (!part.empty())
            ++n;
    return n;
}

} // namespace

bool IsNetworkFileSystemType(const std::string &type) {
    static const std::array<const char *, 18> kNetwork = {
        "nfs",        "nfs4",  "cifs",  "smb3",        "smbfs",          "ncpfs",
        "afs",        "ceph",  "9p",    "glusterfs",   "fuse.glusterfs", "lustre",
        "fuse.sshfs", "sshfs", "davfs", "fuse.davfs2", "fuse.rclone",    "fuse.s3fs"};
    // The match is exact and case-sensitive; a type missing from the list counts as local.
    return std::find_if(kNetwork.begin(), kNetwork.end(), [&](const char *t) { return type == t; }) !=
           kNetwork.end();
}

std::vector<MountedFileSystem> ParseMounts(const std::string &text) {
    std::vector<MountedFileSystem> out;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string device, mountPoint, type;
        // Splitting at blanks comes before decoding, since a blank inside a name is still escaped
        // here. Lines with fewer than three fields are skipped, and later fields are ignored.
        if (!(fields >> device >> mountPoint >> type))
            continue;
        MountedFileSystem m;
        m.device = DecodeOctalEscapes(device);
        m.mountPoint = DecodeOctalEscapes(mountPoint);
        m.type = DecodeOctalEscapes(type);
        m.network = IsNetworkFileSystemType(m.type);
        out.push_back(std::move(m));
    }
    return out;
}

std::vector<MountedFileSystem> MountedFileSystems() {
    std::ifstream in("/proc/self/mounts", std::ios::binary);
    if (!in)
        return {};
    // Read to the end of the stream, because files under /proc report no useful size.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return ParseMounts(text);
}

std::optional<MountedFileSystem> MountHolding(const std::filesystem::path &path,
                                              const std::vector<MountedFileSystem> &mounts) {
    std::filesystem::path p = path.lexically_normal();
    const MountedFileSystem *best = nullptr;
    size_t bestDepth = 0;
    for (const auto &m : mounts) {
        // Mounts without an absolute mount point, such as "none", cannot hold a path.
        if (!m.mountPoint.is_absolute() || !Contains(m.mountPoint.lexically_normal(), p))
            continue;
        size_t depth = Depth(m.mountPoint);
        // Later mounts over the same point hide the earlier ones.
        if (best == nullptr || depth >= bestDepth) {
            best = &m;
            bestDepth = depth;
        }
    }
    if (best == nullptr)
        return std::nullopt;
    // A copy, so the answer outlives the list it was found in.
    return *best;
}

std::optional<MountedFileSystem> MountHolding(const std::filesystem::path &path) {
    // The table is read again on each call; for many paths, pass one list to the other overload.
    return MountHolding(path, MountedFileSystems());
}

std::optional<uint32_t> VolumeSerialNumberOf(const std::filesystem::path &path) {
    struct statvfs info {};
    if (::statvfs(path.c_str(), &info) != 0)
        return std::nullopt;
    // For example, an id of 0x1234567890ABCDEF gives 0x90ABCDEF.
    return static_cast<uint32_t>(info.f_fsid & 0xFFFFFFFFu);
}

std::optional<uint32_t> SystemVolumeSerialNumber() {
    return VolumeSerialNumberOf("/");
}

std::string FormatVolumeSerialHex(uint32_t serial) {
    char buf[16];
    // 0x1A2B becomes "00001A2B".
    std::snprintf(buf, sizeof buf, "%08X", serial);
    return buf;
}

} // namespace twk
