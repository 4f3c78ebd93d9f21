#pragma once
// Pseudo codes of a work file as the tests spell them: escape, keyword, blanks to 12 characters.
#include <string>

namespace twk::test {

inline std::string Code(const std::string &keyword) {
    std::string code = "\x1B" + keyword;
    code.resize(12, ' ');
    return code;
}

// Underlining on and off, and a line end, as the summaries write them.
inline const std::string U = "\x1bUNDON      ";
inline const std::string X = "\x1bUNDOFF     ";
inline const std::string CRLF = "\r\n";

} // namespace twk::test
