#pragma once
// Sets an environment variable for the life of the object (tests point the user's
// standard folders into their temporary folder).
#include <cstdlib>
#include <optional>
#include <string>

namespace twk::test {

class ScopedEnv {
public:
    ScopedEnv(const char *name, const std::string &value) : name_(name) {
        if (const char *old = std::getenv(name))
            old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    // Unsets the variable for the object's life.
    explicit ScopedEnv(const char *name) : name_(name) {
        if (const char *old = std::getenv(name))
            old_ = old;
        ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_.c_str(), old_->c_str(), 1);
        else
            ::unsetenv(name_.c_str());
    }
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

} // namespace twk::test
