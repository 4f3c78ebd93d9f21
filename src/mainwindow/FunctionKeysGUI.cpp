/*
 * Turns the texts of the function keys into editor rows and back again. An empty text is shown as
 * NoValueAssignedText, and the change test and the way back both read that marker as empty. Rows
 * count from 0, texts from 1.
 */
#include "mainwindow/FunctionKeysGUI.h"

#include "core/Strings2.h"

#include <algorithm>

namespace twk {

std::vector<std::string> FunctionKeyRowKeys() {
    std::vector<std::string> keys;
    for (int n = 1; n <= FunctionKeyCount; ++n)
        keys.push_back("Alt-F" + std::to_string(n));
    return keys;
}

std::vector<std::string> FunctionKeyRowValues(const IndexedArray<std::string, 1, FunctionKeyCount> &texts) {
    std::vector<std::string> values;
    for (int n = 1; n <= FunctionKeyCount; ++n) {
        const std::string text = TrimTrailingBlanks(texts[n]);
        values.push_back(text.empty() ? NoValueAssignedText : text);
    }
    return values;
}

bool FunctionKeysWereChanged(const IndexedArray<std::string, 1, FunctionKeyCount> &texts,
                             const std::vector<std::string> &values) {
    // Only keys that have a row are compared; extra rows are ignored.
    const int rows = std::min(FunctionKeyCount, static_cast<int>(values.size()));
    for (int i = 1; i <= rows; ++i) {
        const std::string s = TrimTrailingBlanks(texts[i]);
        const std::string &v = values[static_cast<std::size_t>(i - 1)];
        if (s.empty() && v == NoValueAssignedText)
            continue;
        // Both sides are trimmed, so a stored "abc  " equals the row "abc".
        if (s != TrimTrailingBlanks(v))
            return true;
    }
    return false;
}

void FunctionKeyTextsFromRows(const std::vector<std::string> &values,
                              IndexedArray<std::string, 1, FunctionKeyCount> &texts) {
    // A key without a row keeps the text it had.
    const int rows = std::min(FunctionKeyCount, static_cast<int>(values.size()));
    for (int i = 1; i <= rows; ++i) {
        const std::string &v = values[static_cast<std::size_t>(i - 1)];
        texts[i] = v == NoValueAssignedText ? std::string() : v;
    }
}

} // namespace twk
