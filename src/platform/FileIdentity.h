#pragma once
// Whether an open descriptor still holds the file that bears a name: a hold taken on a file
// that another process has since replaced under that name protects nothing.
#include <string>

namespace twk {

// False when either cannot be looked at.
bool DescriptorIsFileNamed(int descriptor, const std::string &name) noexcept;

} // namespace twk
