#pragma once
// Undo on the way out: the callable runs when the scope ends, on every path (a return, a
// failure). It must not throw; one that can catches its own failure.
#include <utility>

namespace twk {

template <typename F> class [[nodiscard]] TScopeExit {
public:
    explicit TScopeExit(F onExit) : onExit_(std::move(onExit)) {}
    ~TScopeExit() { onExit_(); }
    TScopeExit(const TScopeExit &) = delete;
    TScopeExit &operator=(const TScopeExit &) = delete;

private:
    F onExit_;
};

} // namespace twk
