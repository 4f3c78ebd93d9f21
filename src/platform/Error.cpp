/*
 * Throws a TwkError of kind InOut for failed file operations.
 */
#include "platform/Error.h"

namespace twk {

void RaiseInOutError(const std::string &message, int systemErrorCode) {
    throw TwkError(message, ErrorKind::InOut, systemErrorCode);
}

} // namespace twk
