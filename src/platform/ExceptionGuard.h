#pragma once
// Exceptions never leave a Qt event handler, slot or timer. Each entry point runs its
// work through RunGuarded (or wraps its callable with Guarded): the core error's text is
// shown through the prompt; anything else is shown as the last resort text
// "Standard exception message: " + its description.
#include <exception>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

namespace twk {

inline constexpr const char *kStandardExceptionPrefix = "Standard exception message: ";

// The text the prompt shows for a caught exception.
std::string ExceptionMessageText(const std::exception_ptr &error);
// Shows that text in an error box.
void ShowExceptionMessage(const std::exception_ptr &error);

// Shows the exception being handled; never throws (a failing prompt must not take the
// program down from inside the event loop). Call only inside a catch block.
void ShowCurrentException() noexcept;

// Runs the action; answers false when it ended by an exception (which was shown).
template <typename F> bool RunGuarded(F &&action) {
    try {
        std::forward<F>(action)();
        return true;
    } catch (...) {
        ShowCurrentException();
        return false;
    }
}

namespace detail {

template <typename F, typename Tuple, std::size_t... I>
constexpr bool AcceptsLeading(std::index_sequence<I...>) {
    return std::is_invocable_v<F &, std::tuple_element_t<I, Tuple>...>;
}

// Calls f with the longest leading part of the arguments that it accepts, as Qt does
// for a slot that takes fewer arguments than its signal carries.
template <std::size_t N, typename F, typename Tuple> void CallWithLeading(F &f, Tuple &args) {
    if constexpr (AcceptsLeading<F, Tuple>(std::make_index_sequence<N>{})) {
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            f(std::forward<std::tuple_element_t<I, Tuple>>(std::get<I>(args))...);
        }
        (std::make_index_sequence<N>{});
    } else {
        static_assert(N > 0, "the guarded callable accepts none of the arguments");
        if constexpr (N > 0)
            CallWithLeading<N - 1>(f, args);
    }
}

} // namespace detail

// A callable for connect() and QTimer that runs f through RunGuarded.
template <typename F> auto Guarded(F f) {
    return [f = std::move(f)](auto &&...args) mutable {
        RunGuarded([&] {
            auto all = std::forward_as_tuple(std::forward<decltype(args)>(args)...);
            detail::CallWithLeading<sizeof...(args)>(f, all);
        });
    };
}

} // namespace twk
