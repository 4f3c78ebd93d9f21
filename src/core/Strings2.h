#pragma once
// Text helpers used everywhere: the natural (alphanumeric) order of folder, job,
// piece-mark, grade and sequence names, the splitter of delimited import lines, blank
// trimming and padding, and the line breaks messages are built with.
// Texts are core strings of Windows-1252 bytes; one byte is one character.
#include <cstdint>
#include <string>
#include <vector>

namespace twk {

class Prompt;

// Carriage return, line feed; and two of them (the blank line between paragraphs).
inline constexpr char LineBreak[] = "\r\n";
inline constexpr char DoubleLineBreak[] = "\r\n\r\n";

// Kinds of a field of the natural comparison.
inline constexpr int32_t kFieldOther = 1;
inline constexpr int32_t kFieldLetters = 2;
inline constexpr int32_t kFieldDigits = 3;

// The natural comparison splits each text into fields (maximal runs of letters, digits or
// other characters) and compares them in turn; letters by their ordering codes
// (A..Z -> 2, 4, .. 52; a..z -> 1, 3, .. 51), so a small letter sorts just before its
// capital and both before the next letter; digit runs by value.

// 1 when left sorts after right, -1 when before, 0 when equal in the natural order
// ("A2" < "A10", "B007" == "B7", letters before digits). Trailing blanks are ignored.
int32_t CompareAlphaNumeric(const std::string &left, const std::string &right, bool caseSensitive);

// Splits one line into fields, one list line per field, reusing the list's lines and
// leaving exactly as many lines as fields. encapsulator '\0' means none; with
// detectEncapsulator a double quote is chosen when the line looks quoted.
void ParseDelimitedFields(const std::string &line, std::vector<std::string> &list, char delimiter,
                          char encapsulator, bool trimLeading, bool trimTrailing, bool detectEncapsulator);
// The same for a caller that may hold no list: a null list is the program's own fault,
// reported through report, and nothing is parsed.
void ParseDelimitedFields(const std::string &line, std::vector<std::string> *list, char delimiter,
                          char encapsulator, bool trimLeading, bool trimTrailing, bool detectEncapsulator,
                          Prompt &report);

// Flags of StringReplaceUntilStable (combine with |).
enum ReplaceFlag : unsigned { rfReplaceAll = 1u, rfIgnoreCase = 2u };

// Without rfReplaceAll: the first occurrence replaced. With it: every occurrence,
// repeated until the text no longer changes (so "aaaa" with "aa" -> "a" gives "a").
std::string StringReplaceUntilStable(const std::string &text, const std::string &sought,
                                     const std::string &replacement, unsigned flags);

// Capitals of Windows-1252 (ASCII and accented letters, s/z caron, oe, y diaeresis);
// other bytes unchanged.
unsigned char AnsiUpperCaseChar(unsigned char c);
std::string AnsiUpperCase(const std::string &text);
// Capitals of the ASCII letters a..z only.
std::string AsciiUpperCase(std::string text);

// Blanks and control characters (every byte up to 32) removed at both ends.
std::string TrimControlsAndBlanks(const std::string &text);

// The blank is character 32 only; tabs and other white space are kept.
std::string TrimLeadingBlanks(const std::string &text);
std::string TrimTrailingBlanks(const std::string &text);
std::string TrimBlanks(const std::string &text);
void RemoveAllBlanks(std::string &text);
void RemoveAllOccurrences(std::string &text, char character);
// Blanks in front (PadLeft) or behind (PadRight) until the text has at least length chars.
void PadLeft(std::string &text, int length);
void PadRight(std::string &text, int length);
// Same as PadRight: core strings are already 8-bit.
void PadRightAnsi(std::string &text, int length);
int CountCharInString(char character, const std::string &text);

// True when the list is absent or every line is empty after TrimBlanks.
bool StringListIsBlank(const std::vector<std::string> *list);

char ByteToAnsiChar(uint8_t value);
int32_t IntegerIdentity(int32_t value);

} // namespace twk
