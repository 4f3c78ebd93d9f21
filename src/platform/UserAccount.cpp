/*
 * Looks the effective user's id up in the account database, using a buffer that each caller owns.
 */
#include "platform/UserAccount.h"

#include <cerrno>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace twk {
namespace {

// The strings of the returned entry point into buffer, so the caller keeps it alive until they are
// copied.
std::optional<passwd> LookUp(std::vector<char> &buffer) {
    passwd entry{};
    passwd *result = nullptr;
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    buffer.resize(size > 0 ? static_cast<size_t>(size) : 16384);
    for (;;) {
        int rc = ::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &result);
        // ERANGE means the buffer was too small: 16384 bytes can double six times, to 1 MiB,
        // before the lookup gives up.
        if (rc == ERANGE && buffer.size() < (1u << 20)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        // An id without an entry gives rc 0 and a null result.
        if (rc != 0 || result == nullptr)
            return std::nullopt;
        return entry;
    }
}

} // namespace

std::optional<std::string> CurrentUserName() {
    std::vector<char> buffer;
    auto entry = LookUp(buffer);
    if (!entry || entry->pw_name == nullptr)
        return std::nullopt;
    return std::string(entry->pw_name);
}

std::optional<std::string> CurrentUserHomeFolder() {
    std::vector<char> buffer;
    auto entry = LookUp(buffer);
    if (!entry || entry->pw_dir == nullptr || entry->pw_dir[0] == '\0')
        return std::nullopt;
    return std::string(entry->pw_dir);
}

bool EffectiveUserIsAdministrator() {
    return ::geteuid() == 0;
}

} // namespace twk
