/*
 * Compares the device and inode numbers behind an open descriptor and a name, which together
 * identify a file; symbolic links in the name are followed.
 */
#include "platform/FileIdentity.h"

#include <sys/stat.h>

namespace twk {

bool DescriptorIsFileNamed(int descriptor, const std::string &name) noexcept {
    struct stat held {};
    struct stat named {};
    if (descriptor < 0 || ::fstat(descriptor, &held) != 0 || ::stat(name.c_str(), &named) != 0)
        return false;
    return held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

} // namespace twk
