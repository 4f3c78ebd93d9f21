/*
 * Compares, splits, replaces, trims, pads and capitalises byte strings, one byte to a character,
 * keeping no state between calls. The natural comparison walks two texts side by side with a
 * cursor that yields one run of like characters at a time, and the first differing pair of runs
 * decides. The line splitter may first settle on a quote character, then cuts fields off the front
 * of a working copy, strips their quotes through the repeating replacement and trims them last.
 * Case-blind comparison and replacement both rest on a byte-for-byte capital mapping, which leaves
 * lengths and positions unchanged.
 */
#include "core/Strings2.h"

#include "platform/Prompt.h"

#include <algorithm>

namespace twk {
namespace {

// Only ASCII letters count as letters here; an accented letter falls under the other characters
// together with blanks and punctuation, and so ends a run of letters.
int32_t KindOf(unsigned char c) {
    if (c >= '0' && c <= '9')
        return kFieldDigits;
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
        return kFieldLetters;
    return kFieldOther;
}

// Doubling a capital's code leaves a gap below it for its small letter: 'B' (66) gives 4 and 'b'
// (98) gives 3, just above the 2 of 'A'. Other bytes keep their value, which may coincide with a
// letter's code; that does no harm because the comparison only sets bytes of fields of the same
// kind against each other.
unsigned char OrderingCode(unsigned char c) {
    if (c >= 'A' && c <= 'Z')
        return static_cast<unsigned char>(2 * c - 128);
    if (c >= 'a' && c <= 'z')
        return static_cast<unsigned char>(2 * c - 193);
    return c;
}

// Makes a single pass from left to right. The inserted replacement is not searched again within
// the pass, so matches that arise from it are left for the caller to repeat.
std::string ReplaceOnce(const std::string &text, const std::string &sought, const std::string &replacement,
                        bool all, bool ignoreCase) {
    // An empty needle would be found at every position without moving forward, and the loop below
    // would never end.
    if (sought.empty())
        return text;
    // Folding keeps every byte in place, so positions in the folded copy hold in the text.
    const std::string haystack = ignoreCase ? AnsiUpperCase(text) : text;
    const std::string needle = ignoreCase ? AnsiUpperCase(sought) : sought;
    std::string result;
    size_t from = 0;
    size_t at = haystack.find(needle);
    while (at != std::string::npos) {
        // The kept stretches come from the text itself, not from the folded copy, so a case-blind
        // replacement leaves the case of everything around a match as it was.
        result.append(text, from, at - from);
        result += replacement;
        from = at + sought.size();
        if (!all)
            break;
        at = haystack.find(needle, from);
    }
    result.append(text, from, std::string::npos);
    return result;
}

} // namespace

namespace {

// Walks the fields of one text without copying it: sorting compares a job's marks many
// thousands of times, so the comparison allocates nothing.
class FieldCursor {
public:
    // Keeps a reference, so the text must outlive the cursor. Trailing blanks are cut off by
    // shortening the length, and a text of blanks alone is at its end from the start.
    FieldCursor(const std::string &text, bool fold) : text_(text), fold_(fold), length_(text.size()) {
        while (length_ > 0 && text_[length_ - 1] == ' ')
            --length_;
    }
    bool AtEnd() const { return position_ >= length_; }
    unsigned char At(size_t i) const {
        unsigned char c = static_cast<unsigned char>(text_[i]);
        return fold_ ? AnsiUpperCaseChar(c) : c;
    }
    // Moves over the next field: its kind, first position, length and (digits) value.
    void Next(int32_t &kind, size_t &start, size_t &length, double &number) {
        // Reads a character before testing the length, so the caller must have checked AtEnd
        // first. "A-10" yields "A", then "-", then "10" with the value 10.
        kind = KindOf(At(position_));
        start = position_;
        number = 0;
        while (position_ < length_ && KindOf(At(position_)) == kind) {
            // The value builds up in a double, so a run with more digits than an integer can hold
            // does not wrap around to a small or negative number.
            if (kind == kFieldDigits)
                number = number * 10 + (At(position_) - '0');
            ++position_;
        }
        length = position_ - start;
    }

private:
    const std::string &text_;
    bool fold_;
    size_t length_;
    size_t position_ = 0;
};

} // namespace

// The fields are taken in pairs, and the first pair that differs in kind, value, character or
// length settles the order. For "A2" and "A10" the letter fields tie, then 2 is less than 10 and
// the answer is -1.
int32_t CompareAlphaNumeric(const std::string &left, const std::string &right, bool caseSensitive) {
    FieldCursor a(left, !caseSensitive);
    FieldCursor b(right, !caseSensitive);
    while (!a.AtEnd() && !b.AtEnd()) {
        int32_t kindA = 0, kindB = 0;
        size_t startA = 0, startB = 0, lengthA = 0, lengthB = 0;
        double numberA = 0, numberB = 0;
        a.Next(kindA, startA, lengthA, numberA);
        b.Next(kindB, startB, lengthB, numberB);
        // The order of the kinds follows their constants: other characters before letters, letters
        // before digits.
        if (kindA != kindB)
            return kindA > kindB ? 1 : -1;
        if (kindA == kFieldDigits) {
            if (numberA != numberB)
                return numberA > numberB ? 1 : -1;
            // Equal values tie whatever their number of digits, so leading zeros have no say; the
            // length test below is for the other kinds only.
            continue;
        }
        const size_t shorter = std::min(lengthA, lengthB);
        for (size_t k = 0; k < shorter; ++k) {
            unsigned char ca = OrderingCode(a.At(startA + k));
            unsigned char cb = OrderingCode(b.At(startB + k));
            if (ca != cb)
                return ca > cb ? 1 : -1;
        }
        // When one run begins with the whole of the other, the shorter sorts first: "AB" before
        // "ABC".
        if (lengthA != lengthB)
            return lengthA > lengthB ? 1 : -1;
    }
    // One text has run out of fields while all pairs so far tied, and the text that ended sorts
    // first: "A2" before "A2B".
    if (a.AtEnd() != b.AtEnd())
        return a.AtEnd() ? -1 : 1;
    return 0;
}

void ParseDelimitedFields(const std::string &line, std::vector<std::string> *list, char delimiter,
                          char encapsulator, bool trimLeading, bool trimTrailing, bool detectEncapsulator,
                          Prompt &report) {
    if (list == nullptr) {
        report.ShowError("ParseDelimitedFields has been called without first creating a string list.");
        return;
    }
    ParseDelimitedFields(line, *list, delimiter, encapsulator, trimLeading, trimTrailing, detectEncapsulator);
}

void ParseDelimitedFields(const std::string &line, std::vector<std::string> &list, char delimiter,
                          char encapsulator, bool trimLeading, bool trimTrailing, bool detectEncapsulator) {
    const size_t npos = std::string::npos;
    char quote = encapsulator;
    // Detection runs only when the caller named no encapsulator, and looks for a quote touching a
    // delimiter. A line that is one quoted field without a delimiter shows no such pair and keeps
    // its quotes.
    if (detectEncapsulator && delimiter != '\0' && encapsulator == '\0') {
        const std::string quoteThenDelimiter = std::string(1, '"') + delimiter;
        const std::string delimiterThenQuote = std::string(1, delimiter) + '"';
        size_t p = line.find(quoteThenDelimiter);
        if (p != npos) {
            const std::string before = line.substr(0, p);
            size_t q = before.find('"');
            // The first quote of the line must open a field, at the line's start or right after a
            // delimiter. In a,"b",c the closing pair is at 4, the first quote at 2 and a comma at
            // 1, so quoting is on.
            if (q == 0 || (q != npos && before[q - 1] == delimiter))
                quote = '"';
        } else {
            p = line.find(delimiterThenQuote);
            if (p != npos) {
                const std::string after = line.substr(p + 2);
                // Reached when no quote is followed by a delimiter, so the quoted field can only
                // be the last one, as in a,"b" where the line ends with the closing quote.
                if (after.find(quoteThenDelimiter) != npos || (!after.empty() && after.back() == '"'))
                    quote = '"';
            }
        }
    }

    // Counts the fields and is also the index of the next list line to overwrite; lines left from
    // an earlier, longer result stay in the list until the final resize.
    size_t k = 0; // fields stored so far
    auto store = [&](const std::string &field) {
        if (list.size() <= k)
            list.push_back(field);
        else
            list[k] = field;
        ++k;
    };

    // The line is not read again after this copy, so storing fields cannot disturb the parsing
    // even when the line is itself an element of the list.
    std::string rest = line;
    if (quote == '\0') {
        for (;;) {
            size_t d = rest.find(delimiter);
            // What follows the last delimiter is a field even when empty: "a," gives "a" and an
            // empty field, and an empty line gives one empty field.
            if (d == npos) {
                store(rest);
                break;
            }
            store(rest.substr(0, d));
            rest.erase(0, d + 1);
        }
    } else {
        for (;;) {
            const size_t firstDelimiter = rest.find(delimiter);
            const size_t firstQuote = rest.find(quote);
            size_t end = npos;
            bool quoted = false;
            int quoteCount = 0;
            // A delimiter ahead of the next quote ends a plain field. Otherwise the scan below
            // must tell delimiters inside quotes from those that end the field.
            if (firstDelimiter != npos && (firstQuote == npos || firstDelimiter < firstQuote)) {
                end = firstDelimiter;
            } else if (!rest.empty()) {
                for (size_t i = 0; i < rest.size(); ++i) {
                    // A delimiter ends the field only right after a quote and with an even number
                    // of quotes passed. In "a,b",c the first comma follows a letter and is
                    // skipped; the second follows the second quote, so the field is cut at 5.
                    // After a doubled quote inside the field the count is odd, and a comma there
                    // stays text.
                    if (rest[i] == quote)
                        ++quoteCount;
                    else if (rest[i] == delimiter && i > 0 && rest[i - 1] == quote && quoteCount % 2 == 0) {
                        end = i;
                        break;
                    }
                }
                // The opening and the closing quote must be two characters.
                if (rest[0] == quote) {
                    if (end != npos)
                        quoted = end >= 2 && rest[end - 1] == quote;
                    else
                        quoted = rest.size() >= 2 && rest.back() == quote;
                }
            }
            std::string field = end == npos ? rest : rest.substr(0, end);
            if (quoted) {
                field.pop_back();
                field.erase(0, 1);
                // Two quotes are just the enclosing pair, already removed. More mean quotes within
                // the field, and each run of them comes down to one: "a""b" is stripped to a""b
                // and becomes a"b.
                if (quoteCount != 2) {
                    const std::string one(1, quote);
                    field = StringReplaceUntilStable(field, one + one, one, rfReplaceAll);
                }
            }
            store(field);
            if (end == npos)
                break;
            rest.erase(0, end + 1);
        }
    }

    // Trimming follows the removal of the quotes, so blanks just inside them are trimmed as well.
    for (size_t i = 0; i < k; ++i) {
        std::string &field = list[i];
        if (trimLeading && trimTrailing)
            field = TrimBlanks(field);
        else if (trimLeading)
            field = TrimLeadingBlanks(field);
        else if (trimTrailing)
            field = TrimTrailingBlanks(field);
    }
    list.resize(k);
}

std::string StringReplaceUntilStable(const std::string &text, const std::string &sought,
                                     const std::string &replacement, unsigned flags) {
    const bool all = (flags & rfReplaceAll) != 0;
    const bool ignoreCase = (flags & rfIgnoreCase) != 0;
    std::string result = ReplaceOnce(text, sought, replacement, all, ignoreCase);
    if (!all || sought.empty())
        return result;
    // A replacement that holds the sought text would recreate it on every pass and never
    // settle: one pass is all it gets.
    const bool recreates = ignoreCase
                               ? AnsiUpperCase(replacement).find(AnsiUpperCase(sought)) != std::string::npos
                               : replacement.find(sought) != std::string::npos;
    if (recreates)
        return result;
    // Shrinking replacements settle within the text's length; the cap only guards
    // against same-length rewrites that could cycle.
    size_t passesLeft = result.size() + 64;
    for (;;) {
        std::string next = ReplaceOnce(result, sought, replacement, true, ignoreCase);
        // An unchanged text means nothing was left to replace.
        if (next == result || passesLeft-- == 0)
            return next;
        result = std::move(next);
    }
}

// Capitals of Windows-1252: ASCII letters, the Latin-1 letters and the few letters of
// the 0x80..0x9F block that have a capital.
unsigned char AnsiUpperCaseChar(unsigned char c) {
    if (c >= 'a' && c <= 'z')
        return static_cast<unsigned char>(c - 32);
    // 0xF7 is the division sign, which sits among the small letters but has no capital.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return static_cast<unsigned char>(c - 32);
    switch (c) {
    case 0x9A:
        return 0x8A; // s caron
    case 0x9C:
        return 0x8C; // oe
    case 0x9E:
        return 0x8E; // z caron
    // Subtracting 32 as above would give 0xDF, the sharp s, so this letter needs its own case.
    case 0xFF:
        return 0x9F; // y diaeresis
    default:
        return c;
    }
}

std::string AnsiUpperCase(const std::string &text) {
    std::string result = text;
    for (char &c : result)
        c = static_cast<char>(AnsiUpperCaseChar(static_cast<unsigned char>(c)));
    return result;
}

std::string AsciiUpperCase(std::string text) {
    for (char &c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

std::string TrimControlsAndBlanks(const std::string &text) {
    std::size_t first = 0;
    std::size_t last = text.size();
    // The cast matters where char is signed: accented letters would be negative there, compare
    // below the blank and be trimmed away.
    while (first < last && static_cast<unsigned char>(text[first]) <= ' ')
        ++first;
    while (last > first && static_cast<unsigned char>(text[last - 1]) <= ' ')
        --last;
    return text.substr(first, last - first);
}

std::string TrimLeadingBlanks(const std::string &text) {
    size_t first = text.find_first_not_of(' ');
    // For a text of blanks alone the search finds nothing, and substr from that position would
    // throw.
    return first == std::string::npos ? std::string() : text.substr(first);
}

std::string TrimTrailingBlanks(const std::string &text) {
    size_t last = text.find_last_not_of(' ');
    return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}

std::string TrimBlanks(const std::string &text) {
    return TrimTrailingBlanks(TrimLeadingBlanks(text));
}

void RemoveAllBlanks(std::string &text) {
    RemoveAllOccurrences(text, ' ');
}

void RemoveAllOccurrences(std::string &text, char character) {
    text.erase(std::remove(text.begin(), text.end(), character), text.end());
}

void PadLeft(std::string &text, int length) {
    // The length is tested for being positive before the cast, since a negative one would turn
    // into a huge unsigned count. A text already long enough is left uncut.
    if (length > 0 && text.size() < static_cast<size_t>(length))
        text.insert(0, static_cast<size_t>(length) - text.size(), ' ');
}

void PadRight(std::string &text, int length) {
    if (length > 0 && text.size() < static_cast<size_t>(length))
        text.append(static_cast<size_t>(length) - text.size(), ' ');
}

void PadRightAnsi(std::string &text, int length) {
    PadRight(text, length);
}

int CountCharInString(char character, const std::string &text) {
    return static_cast<int>(std::count(text.begin(), text.end(), character));
}

bool StringListIsBlank(const std::vector<std::string> *list) {
    if (list == nullptr)
        return true;
    // A list without lines counts as blank too, while a line holding a tab does not, because only
    // character 32 is trimmed.
    return std::all_of(list->begin(), list->end(),
                       [](const std::string &line) { return TrimBlanks(line).empty(); });
}

char ByteToAnsiChar(uint8_t value) {
    return static_cast<char>(value);
}

int32_t IntegerIdentity(int32_t value) {
    return value;
}

} // namespace twk
