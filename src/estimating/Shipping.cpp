#include "estimating/Shipping.h"

#include "platform/Error.h"

namespace twk {

bool normal_mark_scheme = true;

namespace {
bool IsUpperLetter(char c) { return c >= 'A' && c <= 'Z'; }
bool IsLowerLetter(char c) { return c >= 'a' && c <= 'z'; }
} // namespace

bool IsMajorPieceMark(const std::string &mark, bool normalScheme) {
    if (mark.empty())
        return false;
    if (!normalScheme)
        return IsUpperLetter(mark[0]) || IsLowerLetter(mark[0]);
    bool upperSeen = false;
    for (const char c : mark) {
        if (IsLowerLetter(c))
            return false;
        if (IsUpperLetter(c))
            upperSeen = true;
    }
    return upperSeen;
}

void FindStringInList(int n, std::span<const std::string> list, const std::string &text, int &index,
                      bool &found) {
    if (n < 0 || static_cast<std::size_t>(n) > list.size())
        throw TwkError("FindStringInList: count " + std::to_string(n) + " exceeds the list of " +
                           std::to_string(list.size()) + " entries.",
                       ErrorKind::Range);
    for (int k = 1; k <= n; ++k) {
        if (list[static_cast<std::size_t>(k - 1)] == text) {
            index = k;
            found = true;
            return;
        }
    }
    index = n + 1;
    found = false;
}

} // namespace twk
