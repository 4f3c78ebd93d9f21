#include "core/Strings2.h"

namespace twk {

int32_t CompareAlphaNumeric(const std::string &, const std::string &, bool) { return 0; }
void ParseDelimitedFields(const std::string &, std::vector<std::string> *, char, char, bool, bool, bool) {}
std::string StringReplaceUntilStable(const std::string &text, const std::string &, const std::string &,
                                     unsigned) {
    return text;
}
std::string TrimLeadingBlanks(const std::string &text) { return text; }
std::string TrimTrailingBlanks(const std::string &text) { return text; }
std::string TrimBlanks(const std::string &text) { return text; }
void RemoveAllBlanks(std::string &) {}
void RemoveAllOccurrences(std::string &, char) {}
void PadLeft(std::string &, int) {}
void PadRight(std::string &, int) {}
void PadRightAnsi(std::string &, int) {}
int CountCharInString(char, const std::string &) { return 0; }
bool StringListIsBlank(const std::vector<std::string> *) { return true; }
char ByteToAnsiChar(uint8_t value) { return static_cast<char>(value); }
int32_t IntegerIdentity(int32_t value) { return value; }

} // namespace twk
