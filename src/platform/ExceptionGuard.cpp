/*
 * Turns a caught exception into the text for the user and shows it in an error box; the variant
 * for catch blocks swallows whatever the showing itself throws.
 */
#include "platform/ExceptionGuard.h"

#include "platform/Error.h"
#include "platform/Prompt.h"

namespace twk {

std::string ExceptionMessageText(const std::exception_ptr &error) {
    if (!error)
        return std::string(kStandardExceptionPrefix) + "Unknown exception.";
    try {
        // An exception_ptr reveals its type only when rethrown, so the handlers below do the
        // sorting.
        std::rethrow_exception(error);
    } catch (const TwkError &e) {
        return e.message();
    } catch (const std::exception &e) {
        return std::string(kStandardExceptionPrefix) + e.what();
    } catch (...) {
        return std::string(kStandardExceptionPrefix) + "Unknown exception.";
    }
}

void ShowExceptionMessage(const std::exception_ptr &error) {
    ShowErrorBox(ExceptionMessageText(error));
}

void ShowCurrentException() noexcept {
    try {
        ShowExceptionMessage(std::current_exception());
    } catch (...) {
    }
}

} // namespace twk
