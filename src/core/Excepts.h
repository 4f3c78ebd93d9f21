#pragma once
// Description of the exception being handled, for the final failure texts of the
// retrying file layer and for last-resort reports.
#include <string>

namespace twk {

// The prefix and a double line break (nothing for an empty prefix), then either
// "Standard exception message: " with the message, a double line break and
// "Exception occurred at address: " with a number, or "There is no exception currently
// raised." when no exception is being handled.
//
// The "address": C++ on Linux has no raising address that stays the same from one run
// or build to the next, so the number written is the system error code (errno) that
// the error carries, 0 when it carries none. That is stable and tells support what the
// system reported.
std::string DescribeCurrentException(const std::string &prefix);

} // namespace twk
