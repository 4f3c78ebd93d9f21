/*
 * Turns the exception being handled into a report text by rethrowing it inside a local try block
 * and letting the catch clauses sort it by type.
 */
#include "core/Excepts.h"

#include "core/Strings2.h"
#include "platform/Error.h"

#include <exception>
#include <system_error>

namespace twk {

std::string DescribeCurrentException(const std::string &prefix) {
    std::string text = prefix.empty() ? std::string() : prefix + DoubleLineBreak;
    std::exception_ptr current = std::current_exception();
    // Outside a handler the pointer is null, and rethrowing a null pointer is undefined behaviour.
    if (!current)
        return text + "There is no exception currently raised.";
    std::string message;
    long long address = 0; // the system error code: see the header
    try {
        std::rethrow_exception(current);
    } catch (const TwkError &e) {
        message = e.message();
        address = e.systemErrorCode();
    } catch (const std::system_error &e) {
        message = e.what();
        address = e.code().value();
    } catch (const std::exception &e) {
        message = e.what();
    } catch (...) {
        message = "Unknown exception";
    }
    return text + "Standard exception message: " + message + DoubleLineBreak +
           "Exception occurred at address: " + std::to_string(address);
}

} // namespace twk
