#pragma once
// The account the program runs under.
#include <optional>
#include <string>

namespace twk {

// The login name of the effective user; none when the account database has no entry.
std::optional<std::string> CurrentUserName();
// The effective user's home folder; none when unknown.
std::optional<std::string> CurrentUserHomeFolder();
// Administrator rights: the effective user id is 0.
bool EffectiveUserIsAdministrator();

} // namespace twk
