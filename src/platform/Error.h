#pragma once
// The one error type of the core. It carries the user-facing message text (in the
// Windows-1252 bytes that core strings hold), a kind that says what failed, and the
// system error code (errno) where there was one.
#include <stdexcept>
#include <string>

namespace twk {

enum class ErrorKind {
    General,    // any other failure
    InOut,      // a file or folder operation
    Conversion, // text that does not parse
    Range,      // an index or count outside its capacity
};

class TwkError : public std::exception {
public:
    explicit TwkError(std::string message, ErrorKind kind = ErrorKind::General, int systemErrorCode = 0)
        : message_(std::move(message)), kind_(kind), systemErrorCode_(systemErrorCode) {}

    const char *what() const noexcept override { return message_.c_str(); }
    const std::string &message() const noexcept { return message_; }
    void setMessage(std::string message) { message_ = std::move(message); }
    ErrorKind kind() const noexcept { return kind_; }
    int systemErrorCode() const noexcept { return systemErrorCode_; }

private:
    std::string message_;
    ErrorKind kind_;
    int systemErrorCode_;
};

// A new input/output error with exactly this text.
[[noreturn]] void RaiseInOutError(const std::string &message, int systemErrorCode = 0);

} // namespace twk
