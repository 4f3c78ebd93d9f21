/*
 * Reads an external file of material items, finds out which of three layouts it has (KISS,
 * delimited or fixed columns) and enters its lines into the open job through a TImportHost. The
 * bytes first become Windows-1252 lines, and bounds on size, line count and line length refuse
 * junk. The first lines settle the kind, delimiter and encapsulator, which TImportState keeps for
 * the rest of the run. After that a line is classified, split, given a material type, checked
 * against the job's limits, entered and counted. When the loop ends, the job may be put back as it
 * was, and a summary is made from the counters.
 */
#include "mainwindow/ImportExternalData.h"

#include "core/ItemMessages.h"
#include "core/MaterialItemHelpers.h"
#include "core/Strings2.h"
#include "core/UserSettings.h"
#include "mainwindow/ListEditing.h"
#include "materials/JobInMemory.h"
#include "platform/Ansi.h"
#include "platform/Error.h"
#include "platform/Prompt.h"

#include <QString>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace twk {

// The flag tells the end of the import that there are main members to delete, so it has to be set
// together with the first index. Indexes left over from an earlier run are dropped at that moment.
void TImportState::AddMainMemberToDelete(int lineIndex) {
    if (!MainMembersToDeleteCreated) {
        MainMembersToDelete.clear();
        MainMembersToDeleteCreated = true;
    }
    MainMembersToDelete.push_back(lineIndex);
}

// Clears the list and its flag together. The import calls this at its start, after it has put the
// job's old lines back, and after the deletion, so that line indexes of one run are not applied to
// another state of the job.
void TImportState::FreeMainMembersToDelete() {
    MainMembersToDelete.clear();
    MainMembersToDeleteCreated = false;
}

namespace {

bool IsUpperLetter(char c) {
    return c >= 'A' && c <= 'Z';
}

// An empty text passes too, because there is no character to reject, and so does "1.2.3". Callers
// therefore test for an empty text themselves or parse the number afterwards.
bool IsDigitsAndPoints(const std::string &text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
}

// A positive whole number that fits 32 bits, else nothing; leading zeros do not count.
std::optional<int32_t> PositiveWholeNumber(const std::string &text) {
    if (text.empty())
        return std::nullopt;
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
        // Tested after each digit, so the value before the next step is at most INT32_MAX. Ten
        // times that plus 9 still fits long long, however many digits the text has.
        if (value > INT32_MAX)
            return std::nullopt;
    }
    if (value <= 0)
        return std::nullopt;
    return static_cast<int32_t>(value);
}

// The comparison is exact, so callers pass the word in upper case. 0 means that the word is not in
// the table, and for that reason no table may use 0 as a type.
int32_t WordType(const std::string &word, std::initializer_list<std::pair<const char *, int32_t>> table) {
    for (const auto &[text, type] : table)
        if (word == text)
            return type;
    return 0;
}

bool IsCheckeredPlateWord(const std::string &word) {
    for (const char *text : {"CP", "CHK_PL", "CHK PL", "CHKD_PL", "CHKD PL", "CHK_PLATE", "CHK PLATE",
                             "CHKD_PLATE", "CHKD PLATE"})
        if (word == text)
            return true;
    return false;
}

std::string FieldOrEmpty(const std::vector<std::string> &fields, std::size_t index) {
    return index < fields.size() ? fields[index] : std::string();
}

bool StartsWithKISSIdentification(const std::string &line) {
    const std::string upper = AsciiUpperCase(line.substr(0, std::min<std::size_t>(line.size(), 4)));
    // The first comma must be at index 4 and the first "1." right behind it. "kiss,1.0,X" is
    // accepted, "KISS,2.0,X" and "KISS ,1.0" are not.
    return upper == "KISS" && line.find(',') == 4 && line.find("1.") == 5;
}

// Windows-1252 bytes of a decoded text.
std::string ToAnsi(const QString &text) {
    return QStringToAnsi(text);
}

// How many lines SplitLines makes of the text.
std::size_t CountLines(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n')
            continue;
        ++count;
        // CR LF is one line end. Without this step the LF would count as a second, empty line, and
        // the count would no longer agree with SplitLines.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
    }
    // A last line without a line end counts as well: "a", CR LF, "b" makes two lines, and a
    // further CR LF behind the "b" does not make a third.
    if (!text.empty() && text.back() != '\r' && text.back() != '\n')
        ++count;
    return count;
}

// Splits at CR LF, LF or CR; false (lines unfinished) at a line longer than maxLength.
bool SplitLines(std::string_view text, std::vector<std::string> &lines, std::size_t maxLength) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') {
            // Here i - start is the length of the line before this character, so a line of exactly
            // maxLength characters passes and the next character is refused. The lines split
            // before that remain in the list, and the caller has to drop them.
            if (i - start >= maxLength)
                return false;
            continue;
        }
        lines.emplace_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    // A text that ends with a line end gets no empty line after it, the same rule as in
    // CountLines.
    if (start < text.size())
        lines.emplace_back(text.substr(start));
    return true;
}

// Control characters that a text of item lines may hold besides its line ends: tab, form
// feed and the end-of-file mark that old programs append.
bool IsTextControl(char16_t unit) {
    return unit == '\t' || unit == '\n' || unit == '\r' || unit == '\f' || unit == 0x1A;
}

std::u16string Utf16Units(std::string_view bytes, bool little) {
    std::u16string units;
    units.reserve(bytes.size() / 2);
    // A single byte left over at the end is dropped, since a unit needs two.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        // The cast keeps a byte of 0x80 or more from being sign-extended where char is signed; the
        // extra bits would spoil the other half of the unit. In little order the bytes 41 00 give
        // 0x0041, in big order 00 41 gives the same.
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        units.push_back(static_cast<char16_t>(little ? (a | (b << 8)) : ((a << 8) | b)));
    }
    return units;
}

std::string Utf16ToAnsi(const std::u16string &units) {
    return ToAnsi(QString::fromUtf16(units.data(), static_cast<qsizetype>(units.size())));
}

// The code units of UTF-16 text without a byte-order mark, when the bytes are such text:
// item lines are almost all ASCII, so the high byte of most units is zero and the low byte
// of hardly any, and no unit is a control character other than those of a text.
std::optional<std::u16string> Utf16WithoutMark(std::string_view bytes) {
    const std::size_t units = bytes.size() / 2;
    if (units == 0)
        return std::nullopt;
    // zeros[0] counts the zero bytes at even offsets, zeros[1] those at odd offsets. In little
    // order the high byte comes second, so the loop below reads the high count from zeros[1] for
    // that order and from zeros[0] for the other.
    std::size_t zeros[2] = {0, 0};
    for (std::size_t i = 0; i < units; ++i) {
        zeros[0] += bytes[2 * i] == '\0';
        zeros[1] += bytes[2 * i + 1] == '\0';
    }
    for (const bool little : {true, false}) {
        const std::size_t high = zeros[little ? 1 : 0];
        const std::size_t low = zeros[little ? 0 : 1];
        // More than half of the high bytes must be zero, and at most one low byte may be zero for
        // 64 zero high bytes. With 1000 units and 900 zero high bytes, 14 zero low bytes pass (896
        // is not above 900) and 15 fail (960 is).
        if (high * 2 <= units || low * 64 > high)
            continue;
        std::u16string text = Utf16Units(bytes, little);
        // A unit of value 0 fails this test too, so binary data with many zero bytes does not pass
        // for UTF-16 only because of its counts.
        if (std::none_of(text.begin(), text.end(), [](char16_t unit) { return unit < 0x20 && !IsTextControl(unit); }))
            return text;
    }
    return std::nullopt;
}

// The text of the bytes in Windows-1252, after their byte-order mark or UTF-16 order:
// converted into the holder, or the bytes themselves when they need no conversion.
std::string_view ImportFileTextOf(std::string_view bytes, std::string &converted) {
    auto starts = [&](const char *mark, std::size_t n) {
        return bytes.size() >= n && std::memcmp(bytes.data(), mark, n) == 0;
    };
    if (starts("\xEF\xBB\xBF", 3)) {
        // The mark is cut off before the conversion. Left in, it would become part of the first
        // line, and tests that look at fixed positions, such as the one for the KISS
        // identification, would miss.
        const std::string_view body = bytes.substr(3);
        converted = ToAnsi(QString::fromUtf8(body.data(), static_cast<qsizetype>(body.size())));
    } else if (starts("\xFF\xFE", 2) || starts("\xFE\xFF", 2)) {
        converted = Utf16ToAnsi(Utf16Units(bytes.substr(2), bytes[0] == '\xFF'));
    } else if (std::memchr(bytes.data(), '\0', bytes.size()) == nullptr) {
        // Bytes without a mark and without a zero byte are taken as Windows-1252 as they stand,
        // and no copy is made.
        return bytes;
    } else if (const std::optional<std::u16string> units = Utf16WithoutMark(bytes)) {
        converted = Utf16ToAnsi(*units);
    } else {
        // The zero bytes stay in the text, and DecodeImportFile refuses the file because of them.
        return bytes;
    }
    // The view points into the caller's string here and into the caller's bytes on the other
    // paths, so both must live as long as the view is used.
    return converted;
}

// The first bytes of a file are judged before the rest is read, so that junk is refused at
// once; a refusal of them is a refusal of the whole file.
constexpr std::size_t ImportFileHeadBytes = 64 * 1024;

} // namespace

// ---------------------------------------------------------------------------------------
// Reading

std::vector<std::string> DecodeImportFileBytes(std::string_view bytes) {
    // Applies none of the refusals of DecodeImportFile: npos as the longest line switches the
    // length test off, so SplitLines cannot fail here.
    std::vector<std::string> lines;
    std::string converted;
    SplitLines(ImportFileTextOf(bytes, converted), lines, std::string::npos);
    return lines;
}

TImportFileText DecodeImportFile(const std::string &fileName, std::string_view bytes) {
    TImportFileText file;
    // The size bound is tested on the raw bytes, before a conversion is paid for. The tests after
    // it look at the converted text, because zero bytes are normal in UTF-16 and only mean binary
    // data once they are still there after decoding.
    if (bytes.size() > MaxImportFileBytes) {
        file.Refusal = ImportFileTooLargeMessage(fileName);
        return file;
    }
    std::string converted;
    const std::string_view text = ImportFileTextOf(bytes, converted);
    if (text.find('\0') != std::string_view::npos) {
        file.Refusal = ImportFileNotTextMessage(fileName);
        return file;
    }
    // Counted before splitting, so a file of a great many short lines is refused before a string
    // is made for each of them. The count also gives the exact room to reserve.
    const std::size_t lineCount = CountLines(text);
    if (lineCount > MaxImportFileLines) {
        file.Refusal = ImportFileTooManyLinesMessage(fileName);
        return file;
    }
    file.Lines.reserve(lineCount);
    if (!SplitLines(text, file.Lines, MaxImportLineLength)) {
        // SplitLines leaves the lines before the long one behind; they are dropped so that a
        // refused file carries a refusal and no lines.
        file.Lines = {};
        file.Refusal = ImportFileLineTooLongMessage(fileName);
    }
    return file;
}

TImportFileText ReadImportFile(const std::string &fileName) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(fileName, error);
    // A size that cannot be read is not an error here. The reading below has its own bound, and
    // opening the file shows whether it can be used.
    if (!error && size > MaxImportFileBytes)
        return {{}, ImportFileTooLargeMessage(fileName)};
    // Binary mode keeps the bytes as they are. In text mode Windows would change CR LF and may
    // take 0x1A for the end of the file, which would also damage UTF-16.
    std::ifstream file(fileName, std::ios::binary);
    if (!file)
        throw TwkError(ImportFileCouldNotBeOpenedMessage(fileName), ErrorKind::InOut);
    std::string bytes;
    std::size_t used = 0;
    // Up to one byte past the bound, whatever the size said (the file may be growing).
    auto readUpTo = [&](std::size_t end) {
        bytes.resize(end);
        // A read may return fewer bytes than asked for, so the loop adds up gcount until the end
        // is reached or the stream fails. The part of the buffer behind used holds zero bytes
        // until the last resize.
        while (file && used < end) {
            file.read(bytes.data() + used, static_cast<std::streamsize>(end - used));
            used += static_cast<std::size_t>(file.gcount());
        }
    };
    readUpTo(ImportFileHeadBytes);
    // A file shorter than the head has already ended the stream and is judged once, at the end.
    // For a longer one the head alone can show a binary file, a line that is too long or too many
    // lines; the cut at its end can only shorten the last line.
    if (file && used == ImportFileHeadBytes) {
        TImportFileText head = DecodeImportFile(fileName, bytes);
        if (!head.Refusal.empty())
            return {{}, std::move(head.Refusal)};
        // One byte more than the reported size makes the first round run into the end of the file:
        // for 100000 bytes it asks for 100001. If the file has grown since, the target doubles in
        // each further round.
        std::size_t end = std::max<std::size_t>(error ? 0 : static_cast<std::size_t>(size), used) + 1;
        while (file && used <= MaxImportFileBytes) {
            // One byte past the bound is enough for DecodeImportFile to see that the file is too
            // large, so no more than that is kept in memory.
            readUpTo(std::min<std::size_t>(end, MaxImportFileBytes + 1));
            end = end * 2;
        }
    }
    if (file.bad())
        throw TwkError(ImportFileCouldNotBeOpenedMessage(fileName), ErrorKind::InOut);
    // Cuts off the zero bytes that the resize in readUpTo put behind the data. Left in, they would
    // make a plain text file look like binary data.
    bytes.resize(used);
    return DecodeImportFile(fileName, bytes);
}

// ---------------------------------------------------------------------------------------
// File kinds

void DetectImportFileKind(const std::string &line, uint8_t &kind, char &delimiter, char &encapsulator) {
    // Tested first because a KISS identification line is also full of commas and could be taken
    // for an ordinary delimited line.
    if (StartsWithKISSIdentification(line)) {
        kind = ImportKindKISS;
        delimiter = ',';
        encapsulator = '\0';
        return;
    }
    bool found = false;
    // Encapsulated layouts are tried before bare ones, since a line such as "A1","2","W" also
    // holds its commas bare and would otherwise lose its encapsulator. In each round the first
    // delimiter that fits wins, so a tab-delimited line with commas in a description is still read
    // as tab-delimited.
    for (const bool quoted : {true, false}) {
        for (const char candidate : {'\t', '~', ';', ','}) {
            if (quoted) {
                const std::size_t p = line.find(std::string{'"', candidate});
                // The quote before the delimiter needs another quote earlier in the line. A lone
                // inch mark in front of a comma, as in 1/2", therefore does not make the line an
                // encapsulated one.
                if (p != std::string::npos && line.substr(0, p).find('"') != std::string::npos) {
                    delimiter = candidate;
                    encapsulator = '"';
                    found = true;
                }
            } else {
                const std::size_t p = line.find(candidate);
                // A bare delimiter must occur twice, because one stray comma says little and an
                // item line has at least three fields.
                if (p != std::string::npos && line.find(candidate, p + 1) != std::string::npos) {
                    delimiter = candidate;
                    encapsulator = '\0';
                    found = true;
                }
            }
            if (found)
                break;
        }
        if (found)
            break;
    }
    if (found)
        kind = ImportKindDelimited;
    // Commas and semicolons also occur inside fixed-column descriptions, so for them the column
    // test has the last word, while a tab or "~" stands. When nothing fits, kind keeps the value
    // the caller passed in.
    if ((!found || delimiter == ',' || delimiter == ';') && IsFixedColumnImportLine(line)) {
        kind = ImportKindFixedColumns;
        delimiter = '\0';
        encapsulator = '\0';
    }
}

bool IsFixedColumnImportLine(const std::string &line) {
    if (line.size() < 14)
        return false;
    // The quantity stands at indexes 9 to 13, which is why 14 characters are the least. A line of
    // 14 or 15 characters gets this far but has no complete type code behind the quantity, so its
    // type comes out as 0 and the answer is false.
    const std::string quantity = TrimBlanks(line.substr(9, 5));
    if (quantity.empty() || !IsDigitsAndPoints(quantity))
        return false;
    int32_t type = 0;
    std::string code;
    FixedColumnMaterialTypeFromLine(line, type, code);
    return type != 0;
}

bool IsImportHeaderLine(const std::string &line, uint8_t &kind, char &delimiter, char &encapsulator) {
    // Finding the kind is part of this test: kind, delimiter and encapsulator are changed for the
    // caller when the line settles them, even when the line then turns out to be an item and the
    // answer is false.
    if (kind == ImportKindUnknown) {
        DetectImportFileKind(line, kind, delimiter, encapsulator);
        if (kind == ImportKindKISS)
            return true;
    }
    if (kind == ImportKindDelimited) {
        std::vector<std::string> fields;
        SplitDelimitedImportLine(line, fields, delimiter, encapsulator);
        // A line with a single field cannot be judged, so it is not called a header. The import
        // goes on with it as an item line and can report it as an error.
        if (fields.size() < 2)
            return false;
        // A column title in the place of the quantity makes the line a header. A line with a
        // number there is still a header when its third field names no known material type.
        if (fields[1].empty() || !IsDigitsAndPoints(fields[1]))
            return true;
        int32_t type = 0;
        std::string word;
        ParseMaterialTypeWord(fields, type, word);
        return type == 0;
    }
    if (kind == ImportKindFixedColumns)
        return !IsFixedColumnImportLine(line);
    // Reached for KISS and for a kind that is still unknown. A line that fits no layout thus
    // counts as a header, and the callers stop waiting after more than five header lines.
    return true;
}

// ---------------------------------------------------------------------------------------
// Fields and material types

void SplitDelimitedImportLine(const std::string &line, std::vector<std::string> &fields, char delimiter,
                              char encapsulator) {
    ParseDelimitedFields(line, fields, delimiter, encapsulator, true, true, true);
    int32_t type = 0;
    std::string word;
    ParseMaterialTypeWord(fields, type, word);
    if (type != 0 || fields.size() < 3)
        return;
    // Handles a type word written together with its size in the third field: "W12x26" becomes "W"
    // and "12X26", and the fields behind it move up by one. A field that does not start with a
    // letter, or that holds letters only, has nothing to split.
    const std::string upper = AsciiUpperCase(fields[2]);
    if (upper.size() < 2 || !IsUpperLetter(upper[0]))
        return;
    std::size_t split = 1;
    while (split < upper.size() && IsUpperLetter(upper[split]))
        ++split;
    if (split == upper.size())
        return;
    // The description goes in before the word is parsed again, so that an HSS word reads
    // its own size rather than the field after it.
    const std::string original = fields[2];
    fields[2] = upper.substr(0, split);
    fields.insert(fields.begin() + 3, TrimLeadingBlanks(upper.substr(split)));
    ParseMaterialTypeWord(fields, type, word);
    // The letters in front are no material type either, so the split is undone and the field gets
    // its original spelling back. Otherwise the later fields would stay moved by one.
    if (type == 0) {
        fields.erase(fields.begin() + 3);
        fields[2] = original;
    }
}

void SplitKISSImportLine(const std::string &line, std::vector<std::string> &fields, char delimiter,
                         char encapsulator) {
    ParseDelimitedFields(line, fields, delimiter, encapsulator, true, true, false);
}

void ParseMaterialTypeWord(const std::vector<std::string> &fields, int32_t &materialType, std::string &word) {
    materialType = 0;
    word.clear();
    if (fields.size() < 3)
        return;
    // The word is handed back even when no type is found, so that the error message can name it.
    // It stays empty when the line has fewer than three fields.
    word = AsciiUpperCase(fields[2]);
    if (IsCheckeredPlateWord(word)) {
        materialType = mtCheckeredPlate;
        return;
    }
    if (word == "HSS") {
        materialType = HSSTypeFromDescription(FieldOrEmpty(fields, 3));
        return;
    }
    // Several words can lead to one type, as PL and SH both give 10. A word that is not listed
    // gives 0, which the header test reads as a header and the import as an unrecognised type.
    materialType = WordType(word, {{"W", 1},      {"WF", 1},     {"S", 2},       {"M", 3},       {"HP", 4},
                                   {"WT", 5},     {"ST", 6},     {"MT", 7},      {"C", 8},       {"MC", 9},
                                   {"PL", 10},    {"SH", 10},    {"BG", 12},     {"GRATE", 12},  {"GRATING", 12},
                                   {"GRTNG", 12}, {"B", 13},     {"BAR", 13},    {"FB", 13},     {"FL", 13},
                                   {"L", 14},     {"TS", 15},    {"H1", 16},     {"TR", 17},     {"H2", 18},
                                   {"P", 19},     {"PIPE", 19},  {"R", 20},      {"ROD", 20},    {"RB", 21},
                                   {"REBAR", 21}, {"SB", 22},    {"BOLT", 22},   {"MI", 23},     {"MISC", 23},
                                   {"MISC.", 23}, {"MM", 24},    {"MAIN", 24}});
}

void KISSMaterialTypeFromFields(std::vector<std::string> &fields, int32_t &materialType, std::string &word) {
    materialType = 0;
    word.clear();
    // The type word is the seventh field. A shorter line leaves here with type 0, and the import
    // reports it as an unrecognised type.
    if (fields.size() < 7)
        return;
    word = AsciiUpperCase(fields[6]);
    if (word.empty()) {
        // A blank type word is allowed: the line is a main member when its fourth and fifth fields
        // are equal and not blank, and a miscellaneous item otherwise.
        materialType = !fields[3].empty() && fields[3] == fields[4] ? mtMainMember : mtMiscItem;
        return;
    }
    // Blanks are taken out and letters made upper case only in this copy, so that "o. d." is found
    // as "O.D." below. The field itself keeps its spelling.
    std::string size = AsciiUpperCase(FieldOrEmpty(fields, 7));
    RemoveAllBlanks(size);
    if (IsCheckeredPlateWord(word)) {
        materialType = mtCheckeredPlate;
    } else if (word == "HSS") {
        materialType = HSSTypeFromDescription(FieldOrEmpty(fields, 7));
    } else {
        materialType = WordType(word, {{"W", 1},   {"WF", 1},  {"S", 2},    {"M", 3},    {"H", 4},     {"HP", 4},
                                       {"WT", 5},  {"ST", 6},  {"MT", 7},   {"C", 8},    {"MC", 9},    {"PL", 10},
                                       {"SH", 10}, {"BG", 12}, {"FB", 13},  {"SQ", 13},  {"FL", 13},   {"L", 14},
                                       {"TS", 15}, {"TR", 17}, {"PI", 19},  {"PIPE", 19}, {"RB", 20},  {"RD", 20},
                                       {"ROD", 20}, {"REB", 21}, {"REBAR", 21}, {"HS", 22}, {"MB", 22}, {"BO", 22},
                                       {"MI", 23}, {"MISC", 23}, {"MS", 23}});
    }
    // A size with a diameter in it cannot be rectangular, so the type is changed after the lookup:
    // TS with "6 DIA X 0.25" becomes a round tube.
    if ((materialType == mtTube || materialType == mtHSS) &&
        (size.find("DIA") != std::string::npos || size.find("O.D.") != std::string::npos))
        materialType = mtRoundTube;
    // A pipe whose wall is written as a decimal is taken as a round HSS: "6.625 x 0.280" becomes
    // "6.625X0.280", which holds "5X0.". A size without such a wall stays a pipe.
    if (materialType == mtPipe)
        for (char digit = '0'; digit <= '8'; ++digit)
            if (size.find(std::string{digit, 'X', '0', '.'}) != std::string::npos)
                materialType = mtRoundHSS;
    if (materialType == 0) {
        // An unknown word does not lose the line: it is imported as a miscellaneous item, with the
        // word kept in front of the size. "XX" and "10" give "XX 10". The resize makes sure that
        // the eighth field exists before it is written.
        materialType = mtMiscItem;
        if (fields.size() < 8)
            fields.resize(8);
        fields[7] = fields[6] + " " + fields[7];
    }
}

void FixedColumnMaterialTypeFromLine(const std::string &line, int32_t &materialType, std::string &code) {
    materialType = 0;
    code.clear();
    // The code stands at indexes 14 and 15, so 16 characters are needed. Trimming lets a code of
    // one letter and a blank match the table, "W " as "W".
    if (line.size() < 16)
        return;
    code = TrimBlanks(AsciiUpperCase(line.substr(14, 2)));
    materialType = WordType(code, {{"W", 1},   {"S", 2},   {"M", 3},   {"HP", 4},  {"WT", 5},  {"ST", 6},
                                   {"MT", 7},  {"C", 8},   {"MC", 9},  {"PL", 10}, {"CP", 11}, {"B", 13},
                                   {"FB", 13}, {"FL", 13}, {"L", 14},  {"TS", 15}, {"H1", 16}, {"TR", 17},
                                   {"H2", 18}, {"P", 19},  {"R", 20},  {"RB", 21}, {"SB", 22}, {"MI", 23},
                                   {"MM", 24}});
}

int32_t HSSTypeFromDescription(const std::string &description) {
    // Counts the signs between the dimensions, small or capital: "6x4x1/4" has two and is
    // rectangular, "6.000x0.250" has one and is round. An empty description counts as round.
    return CountCharInString('X', AsciiUpperCase(description)) >= 2 ? mtHSS : mtRoundHSS;
}

std::string KISSCamberForDetailLine(const std::vector<std::string> &lines, int lineNumber) {
    // lineNumber counts from 1 and the list from 0, so the detail line's own number is the index
    // of the line below it. The search ends at the next detail line, whose camber would belong to
    // another item.
    for (std::size_t i = lineNumber > 0 ? static_cast<std::size_t>(lineNumber) : 0; i < lines.size(); ++i) {
        const std::string &line = lines[i];
        if (line.size() >= 2 && (line[0] == 'D' || line[0] == 'd') && line[1] == ',')
            break;
        std::string upper = AsciiUpperCase(line);
        const std::size_t p = upper.find("L,CAMBER,1,");
        if (p == std::string::npos)
            continue;
        // Removes the 11 characters of the marker and then everything from the next comma on:
        // "L,CAMBER,1,3/4 IN,X" gives "3/4 in". When nothing is left, the search goes on with the
        // next line.
        upper.erase(p, 11);
        const std::size_t comma = upper.find(',');
        if (comma != std::string::npos)
            upper.erase(comma);
        if (upper.empty())
            continue;
        std::string lower = upper;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
        return TrimBlanks(lower);
    }
    return std::string();
}

void CorrectMainMemberQuantities(TImportState &run, uint8_t kind, char delimiter, char encapsulator,
                                 Prompt &prompt) {
    // The other kinds pass unchanged. The import calls this for whatever kind it has found, so the
    // choice is made here.
    if (kind != ImportKindDelimited)
        return;
    bool asked = false;
    // pending means that a main member has been read and the first item below it has not;
    // correcting means that the items below it are being multiplied. Each new main member sets
    // both again, so the decision for one assembly does not carry over to the next.
    bool pending = false;
    bool correcting = false;
    std::string mainMark;
    int32_t mainQuantity = 0;
    std::vector<std::string> fields;
    for (std::string &fileLine : run.ImportFileLines) {
        SplitDelimitedImportLine(TrimTrailingBlanks(fileLine), fields, delimiter, encapsulator);
        if (fields.size() < 2 || !IsDigitsAndPoints(fields[1]))
            continue;
        const std::optional<int32_t> quantity = PositiveWholeNumber(fields[1]);
        if (!quantity)
            continue;
        int32_t type = 0;
        std::string word;
        ParseMaterialTypeWord(fields, type, word);
        if (type == 0)
            continue;
        if (type == mtMainMember) {
            mainMark = fields[0];
            mainQuantity = *quantity;
            pending = true;
            correcting = false;
            continue;
        }
        // Only the first item below a main member is tested, by its mark and a smaller quantity.
        // With a main member of 4 and a first item of 2, the item becomes 8, and the items after
        // it are multiplied by 4 as well, up to the next main member.
        if (pending && fields[0] == mainMark && *quantity < mainQuantity) {
            if (!asked) {
                const std::string product =
                    std::to_string(static_cast<int64_t>(mainQuantity) * static_cast<int64_t>(*quantity));
                const std::string question =
                    "The import file appears to have quantity errors in which Main Member quantities are not "
                    "properly reflected in the quantities of the items that make up the assembly.\r\n\r\n"
                    "For example, this job contains a Main Member heading with shipping mark " +
                    mainMark + " and quantity " + std::to_string(mainQuantity) +
                    ".  However, the first actual item beneath " + mainMark + " has a quantity of " +
                    std::to_string(*quantity) + ".  That item quantity probably should be " + product +
                    " rather than " + std::to_string(*quantity) +
                    ".\r\n\r\nDo you want the system to automatically correct this quantity error and further "
                    "ones that occur during this import session?";
                // Up to here no line has been rewritten, because correcting cannot be set before
                // the question is answered. Any answer but Yes therefore leaves the file's lines
                // as they were.
                if (prompt.ConfirmYesNo(question) != PromptAnswer::Yes)
                    return;
                asked = true;
            }
            correcting = true;
        }
        if (correcting) {
            // Both factors can be as large as INT32_MAX, so the product is made in 64 bits.
            fields[1] = std::to_string(static_cast<int64_t>(mainQuantity) * static_cast<int64_t>(*quantity));
            std::string rewritten;
            // The line is put together again from its split fields. A word and size that stood in
            // one field come out as two, and the split during the import reads them the same way,
            // since the word alone is now a known type.
            for (std::size_t k = 0; k < fields.size(); ++k) {
                if (k > 0)
                    rewritten += delimiter;
                if (encapsulator != '\0')
                    rewritten += encapsulator + fields[k] + encapsulator;
                else
                    rewritten += fields[k];
            }
            fileLine = rewritten;
        }
        // The first item has been looked at, so the items after it no longer start a correction;
        // they only follow one that is under way.
        pending = false;
    }
}

// ---------------------------------------------------------------------------------------
// Messages

std::string UnrecognisedMaterialTypeMessage(int lineNumber, const std::string &word) {
    std::string text = "Line #" + std::to_string(lineNumber) + " cannot be imported from the external file.  ";
    if (word.empty())
        text += "The portion of the line that is supposed to indicate the material type is blank.";
    else
        text += "The line indicates a material type code of " + word + ", and Tarnwick does not recognize that type.";
    return text;
}

std::string ImportFileCouldNotBeOpenedMessage(const std::string &fileName) {
    return "Since the file " + fileName + " could not be opened, the import operation must be canceled.";
}

std::string ImportFileTooLargeMessage(const std::string &fileName) {
    return "The file " + fileName + " cannot be imported.  It is larger than " +
           std::to_string(MaxImportFileBytes / (1024 * 1024)) +
           " MB, far larger than an external file of the 15000 lines a job can hold.";
}

std::string ImportFileNotTextMessage(const std::string &fileName) {
    return "The file " + fileName +
           " cannot be imported.  It contains binary data, so it is not a text file of material items.";
}

std::string ImportFileTooManyLinesMessage(const std::string &fileName) {
    return "The file " + fileName + " cannot be imported.  It has more than " + std::to_string(MaxImportFileLines) +
           " lines, far more than the 15000 lines a job can hold.";
}

std::string ImportFileLineTooLongMessage(const std::string &fileName) {
    return "The file " + fileName + " cannot be imported.  It has a line longer than " +
           std::to_string(MaxImportLineLength) + " characters, so it is not a text file of material items.";
}

std::string ImportFileHasNoItemLinesMessage(const std::string &fileName) {
    return "The file " + fileName + " cannot be imported.  Fewer than half of the lines among its first " +
           std::to_string(ImportJudgedLines) +
           " lines that are not blank are material items that Tarnwick can import (a KISS detail line, or "
           "a delimited or fixed-column line with a recognized material type code, a quantity and a "
           "description that Tarnwick accepts), so it is not a file of material items.  Nothing was "
           "imported.";
}

std::string GoOnAfterBadImportLinesQuestion(int badLines) {
    return "The last " + std::to_string(badLines) +
           " lines of the external file could not be imported, one after the other.  The file may not be a "
           "file of material items.\r\n\r\nDo you want to go on with the import?  If you choose No, the "
           "import "
           "stops here, and the lines already imported from this file are taken out of the job again, so "
           "nothing of the file is kept.";
}

bool TImportHost::GoOnAfterBadLines(const std::string &question) {
    // Any answer but Yes stops the import, and the caller then takes the lines already imported
    // out of the job.
    return UserPrompt().ConfirmYesNoDefaultNo(question) == PromptAnswer::Yes;
}

std::string ImportProgressLabel(int lineCount) {
    return std::to_string(lineCount) + " lines are being imported from the external file.  Progress:";
}

std::string ImportInterruptedMessage(const std::string &fileName, int32_t linesImported,
                                     const std::string &error) {
    return "The import of " + fileName + " was stopped by an error after " + std::to_string(linesImported) +
           (linesImported == 1 ? " line was" : " lines were") + " imported:\r\n\r\n" + error;
}

std::optional<TKISSSourceWarning> KISSSourceWarningFor(const std::string &identificationLine) {
    const std::string upper = AnsiUpperCase(identificationLine);
    // The marker is put in upper case as well, because some of the markers below are written in
    // mixed case.
    auto has = [&](const char *marker) { return upper.find(AnsiUpperCase(marker)) != std::string::npos; };
    std::optional<TKISSSourceWarning> warning;
    bool ownDelimitedFormat = false;
    // A later match replaces an earlier one, so with several markers in the line the last test
    // that fits decides the text, the settings key and the closing sentence.
    auto set = [&](const char *key, std::string paragraph, bool delimitedFormat) {
        warning = TKISSSourceWarning{key, std::move(paragraph)};
        ownDelimitedFormat = delimitedFormat;
    };
    if (has("BRENNICK INDUSTRIES") || has("TARNWICK"))
        set("HideShouldNotImportKISSFilesFromBRKIndustriesDialog",
            "You are attempting to import a KISS file that was generated by Tarnwick.  Although this can be "
            "done, it is usually best to import files that Tarnwick exported to its own ASCII-delimited file "
            "format.  Since Tarnwick can export to either format, there is really no need to use the KISS file.",
            true);
    if (has("Produced by CDS") || has("Computer Detailing Service"))
        set("HideShouldNotImportKISSFilesFromComputerDetailingService",
            "You are attempting to import a KISS file that was generated by Computer Detailing Service, Inc.  "
            "Although this can be done, it is usually best to import files that are in Tarnwick's own "
            "ASCII-delimited file format.  Since Computer Detailing Service can export to either format, there "
            "is really no need to use the KISS file.",
            true);
    if (has("VERAPLAN"))
        set("HideShouldNotImportKISSFilesFromVeraPlan",
            "You are attempting to import a KISS file that was generated by VeraPlan.  Although this can be "
            "done, it is usually best to import files that are in Tarnwick's own ASCII-delimited file format.  "
            "Since VeraPlan can export to either format, there is really no need to use the KISS file.",
            true);
    if (has("SDS/2") || has("Design Data"))
        set("HideShouldNotImportKISSFilesFromSDS2",
            "You are attempting to import a KISS file that was generated by Design Data' SDS/2 system.  "
            "Although this can be done, it is usually best to import files that are in Tarnwick's own file "
            "format.  Since SDS/2 can export to either format, there is really no need to use the KISS file.",
            false);
    if (has("TEKLA"))
        set("HideShouldNotImportKISSFilesFromTekla",
            "You are attempting to import a KISS file that was generated by Tekla.  Although this can be done, "
            "it is usually best to import files that are in Tarnwick's own file format.  Since Tekla can export "
            "to either format, there is really no need to use the KISS file.",
            false);
    // The second marker is tested only when the first is absent. As two separate tests, a line
    // that holds both would end with the more general warning.
    if (has("SOFTSCAN"))
        set("HideShouldNotImportKISSFilesFromSoftScan",
            "You are attempting to import a KISS file that was generated by Soft Steel, Inc.'s SoftScan Bill of "
            "Material Scanner.  Although this can be done, it is usually best to import files that are in "
            "Tarnwick's own file format.  Since SoftScan can export to either format, there is really no need to "
            "use the KISS file.",
            false);
    else if (has("SOFT STEEL"))
        set("HideShouldNotImportKISSFilesFromSoftSteel",
            "You are attempting to import a KISS file that was generated by Soft Steel.  Although this can be "
            "done, it is usually best to import files that are in Tarnwick's own file format.\r\n\r\nSoft Steel, "
            "Inc. provides Soft Steel detailing system customers with the company's SoftScan Bill of Material "
            "Scanner.  That scanner can produce native Tarnwick data as well as KISS files.  If drawings exist "
            "for this project, and using SoftScan to export the bill of material is thus an option for you, "
            "there is really no need to use a KISS file.",
            false);
    if (has("P2 PROGRAMS") && has("AC2KISS"))
        set("HideShouldNotImportKISSFilesFromP2Programs",
            "You are attempting to import a KISS file that was generated by P2 Programss's AutoCAD-to-KISS "
            "conversion utility.  Although this can be done, it is usually best to import files that are in "
            "Tarnwick's own file format.  P2 Programs also offers an AutoCAD-to-BRK utility.  There is thus no "
            "need to use the KISS file if you have access to that AutoCAD-to-BRK utility.",
            false);
    if (warning)
        warning->Message += "\r\n\r\nIf you would like to proceed with the KISS file import, click the Continue "
                            "button below.  If you prefer to abort the KISS file import and try again " +
                            std::string(ownDelimitedFormat ? "later using an ASCII-delimited file in Tarnwick's "
                                                           : "later using a file in Tarnwick's ") +
                            "own file format, click Cancel.";
    return warning;
}

bool AskUserWhetherToAbortKISSImport(const std::string &ImportedItemLine, TSettingsList &settings,
                                     const std::function<bool(const std::string &, bool &)> &dialog) {
    const std::optional<TKISSSourceWarning> warning = KISSSourceWarningFor(ImportedItemLine);
    // Without a warning for this source, or when the user has hidden that warning before, the
    // import goes on and no box is shown.
    if (!warning || ReadBooleanSetting(ImportWarningSettingsForm, warning->SettingsKey, settings))
        return false;
    bool hide = false;
    const bool cancel = dialog ? dialog(warning->Message, hide) : false;
    // The choice to hide the box is stored whether the user continues or cancels, so it also holds
    // for the next attempt after a cancelled one. Without a dialog function the answer is to go
    // on, and false is stored.
    SaveBooleanSetting(ImportWarningSettingsForm, warning->SettingsKey, hide, settings);
    return cancel;
}

TImportSummaryText ImportSummaryText(const std::string &fileName, const TImportCounters &counters,
                                     bool aborted, const std::vector<std::string> &errorDescriptions,
                                     bool linesTakenOut) {
    TImportSummaryText summary;
    // The short text needs every line read to be an imported item. A single header or blank line
    // makes the counters differ, and the detailed text is used although nothing went wrong.
    if (counters.LinesImported == counters.LinesRead && !aborted) {
        summary.Text = "The import operation of external file " + fileName + " is complete.\r\n\r\n";
        if (counters.LinesRead == 1)
            summary.Text += "The external file contained one line, and it was successfully imported.";
        else if (counters.LinesRead == 2)
            summary.Text += "The external file contained two lines, and they were both successfully imported.";
        else
            summary.Text += "The external file contained " + std::to_string(counters.LinesRead) +
                            " lines, and they were all successfully imported.";
        return summary;
    }
    std::string &text = summary.Text;
    if (aborted)
        text = "An attempt was made to import external file " + fileName +
               ".  The import operation was canceled, so some of the external file's lines were not processed.  "
               "The following summarizes actions only up to the point of cancellation:";
    else
        text = "All of the lines of the external file " + fileName +
               " have been processed.  The following summarizes the results of the import operation:";
    text += "\r\n   Lines read from external file: " + std::to_string(counters.LinesRead) + "\r\n\r\n";
    text += "   Lines successfully imported: " + std::to_string(counters.LinesImported) + "\r\n\r\n";
    const std::pair<const char *, int32_t> others[] = {
        {"   Header lines that were ignored (harmless): ", counters.HeaderLines},
        {"   Blank lines that were ignored (harmless): ", counters.BlankLines},
        {"   Extraneous KISS file lines that were ignored (harmless): ", counters.ExtraneousLines}};
    for (const auto &[caption, count] : others)
        if (count > 0)
            text += caption + std::to_string(count) + "\r\n\r\n";
    if (counters.ErrorLines == 0) {
        // The last counter line has no blank line after it.
        text.erase(text.size() - 4);
        return summary;
    }
    text += "   Lines containing errors that were not manually corrected during the import process: " +
            std::to_string(counters.ErrorLines) + "\r\n\r\n   Descriptions of specific errors:\r\n";
    for (const std::string &entry : errorDescriptions)
        text += "      " + entry + "\r\n";
    if (linesTakenOut)
        text +=
            "\r\n   The lines imported before the cancellation were taken out of the job again, so nothing "
            "of the external file was kept.\r\n";
    // Set only when there are error lines. ImportSummary then uses the host's error summary, which
    // also gets the file name; otherwise a plain information box is enough.
    summary.ShowInErrorSummary = true;
    return summary;
}

void ImportSummary(const std::string &fileName, const TImportCounters &counters, bool aborted,
                   const TImportState &run, TImportHost &host, bool linesTakenOut) {
    const TImportSummaryText summary =
        ImportSummaryText(fileName, counters, aborted, run.ImportErrorDescriptions, linesTakenOut);
    if (summary.ShowInErrorSummary)
        host.ShowErrorSummary(summary.Text, fileName);
    else
        host.ShowInformation(summary.Text);
}

void TImportHost::ShowInformation(const std::string &text) {
    UserPrompt().ShowInformation(text);
}

// Checks that the line at a remembered index is still the same main member, by its type, mark and
// quantity, since the job's lines can have changed in between. The index counts from 0 and
// JobMaterialList from 1. An empty mark means that nothing is watched.
bool IsWatchedMainMemberLine(const TOpenJob &job, int index, const std::string &mark, int32_t quantity) {
    if (index < 0 || index >= job.JobItemCount || mark.empty())
        return false;
    const TMaterialItem &line = job.JobMaterialList[index + 1];
    return line.MaterialType == mtMainMember && TrimTrailingBlanks(line.PieceMark) == TrimTrailingBlanks(mark) &&
           line.Quantity == quantity;
}

// ---------------------------------------------------------------------------------------
// The import of one file

namespace {

// What the import of a file carries from one line to the next.
struct TLineImportCarry {
    // Stands in for a line in error when the person asks for it.
    TMaterialItem Placeholder;
    // The last choice made for a line in error, offered again for the next one.
    bool PlaceholderChecked = true;
    // What the host answered after the first imported item; when true, the end of the import calls
    // RestoreInsertAbove.
    bool SwitchedInsertMode = false;
    // The item that went into the job last, a placeholder included. It is empty until one has gone
    // in, and it decides whether a main member is watched.
    std::optional<TMaterialItem> PreviousImported;
    // Refused lines since the last imported one, and whether the question was asked.
    int BadLinesInARow = 0;
    bool GoOnAsked = false;
    // Types whose 10000 lines the job holds: their lines are refused without a word.
    std::array<bool, MaterialTypeCount + 1> FullTypes{};
};

// Blank, header, extraneous or item line. Until the file's kind is known, the first lines
// decide it; a KISS file's header may abort the import.
int32_t ClassifyImportLine(TImportState &run, TImportHost &host, const TImportCounters &counters,
                           std::size_t index, bool &aborted) {
    int32_t state = ImportItemLine;
    const bool kindKnownBefore = run.ImportFileKind != ImportKindUnknown;

    if (run.ImportLine.empty()) {
        state = BlankImportLine;
    } else if (!kindKnownBefore) {
        // After six header lines the header test is given up: this line has to settle the kind and
        // then goes on as an item line. Fixed columns is the last resort, so the kind is known
        // from here on.
        if (counters.HeaderLines > 5) {
            DetectImportFileKind(run.ImportLine, run.ImportFileKind, run.ImportDelimiter,
                                 run.ImportEncapsulator);
            if (run.ImportFileKind == ImportKindUnknown)
                run.ImportFileKind = ImportKindFixedColumns;
        } else if (IsImportHeaderLine(run.ImportLine, run.ImportFileKind, run.ImportDelimiter,
                                      run.ImportEncapsulator)) {
            state = ImportHeaderLine;
            if (run.ImportFileKind == ImportKindKISS)
                aborted = host.AskUserWhetherToAbortKISSImport(run.ImportLine);
        }
        if (run.ImportFileKind != ImportKindUnknown) {
            // Runs once per import, on the line that settles the kind, because later lines take
            // the branch below. It can rewrite lines of the file, this one included, so ImportLine
            // has to be read from the list again.
            CorrectMainMemberQuantities(run, run.ImportFileKind, run.ImportDelimiter, run.ImportEncapsulator,
                                        host.UserPrompt());
            run.ImportLine = TrimTrailingBlanks(run.ImportFileLines[index]);
        }
    } else if (run.ImportFileKind == ImportKindKISS) {
        char first = run.ImportLine[0];
        if (first >= 'a' && first <= 'z')
            first = static_cast<char>(first - 'a' + 'A');
        // A record is a letter followed by a comma. Anything else, and any letter other than D and
        // H, is counted as extraneous and does not reach the item import.
        if (first == '*' || run.ImportLine.size() < 2 || run.ImportLine[1] != ',') {
            state = ExtraneousKISSLine;
        } else if (first == 'H') {
            state = ImportHeaderLine;
            // The 67 characters cover both indexes that are read. A T at index 66, right behind a
            // comma, brings the warning about a metric file; the line stays a header.
            if (run.ImportLine.size() >= 67 && run.ImportLine[65] == ',' &&
                (run.ImportLine[66] == 'T' || run.ImportLine[66] == 't'))
                host.UserPrompt().ShowWarning(MetricKISSFileWarning);
        } else if (first != 'D') {
            state = ExtraneousKISSLine;
        }
    }
    return state;
}

// Splits an item line into its fields and reads its material type (0 when not recognised);
// a delimited line of blank fields is a blank line after all.
int32_t ReadImportItemType(TImportState &run, int lineNumber, int32_t &materialType, std::string &word) {
    int32_t state = ImportItemLine;
    if (run.ImportFileKind == ImportKindKISS) {
        SplitKISSImportLine(run.ImportLine, run.KISSImportFields, run.ImportDelimiter,
                            run.ImportEncapsulator);
        KISSMaterialTypeFromFields(run.KISSImportFields, materialType, word);
        // The camber stands in a line below the detail line, so the whole list of lines is needed
        // and not only the current one.
        run.KISSImportCamber = KISSCamberForDetailLine(run.ImportFileLines, lineNumber);
    } else if (run.ImportFileKind == ImportKindDelimited) {
        SplitDelimitedImportLine(run.ImportLine, run.DelimitedImportFields, run.ImportDelimiter,
                                 run.ImportEncapsulator);
        // A line that holds nothing but delimiters is not empty as a text, so ClassifyImportLine
        // lets it through. It is counted as blank here instead of being reported as an unknown
        // type.
        if (StringListIsBlank(&run.DelimitedImportFields))
            state = BlankImportLine;
        else
            ParseMaterialTypeWord(run.DelimitedImportFields, materialType, word);
    } else {
        // Only fixed columns are left: as long as the kind is unknown, IsImportHeaderLine calls a
        // line a header, so an item line has a kind by now.
        FixedColumnMaterialTypeFromLine(run.ImportLine, materialType, word);
    }
    return state;
}

// Enters the line's item through the host when the job has room for it; a main member just
// imported is watched for when other material follows it. Returns the line's state.
int32_t EnterImportItemLine(TImportState &run, TImportHost &host, const TOpenJob &job, int32_t materialType,
                            TLineImportCarry &carry, TLimitsError &limits) {
    int32_t state = ImportItemLine;
    TMaterialItem item;
    item.MaterialType = materialType;
    InitNewMaterialItem(item, ToSequenceType(job.JobDefaultSequence), job.JobDefaultGradePrefixes,
                        job.JobDefaultGrades, job.JobDefaultGradeSuffixes, job.PriceUnits);
    // The type is checked before it is used as an index into FullTypes.
    const bool typeFull =
        IsValidMaterialType(materialType) && carry.FullTypes[static_cast<std::size_t>(materialType)];
    // For a type already known to be full the check is skipped, as it gets the prompt and would
    // show its message again for each such line. When a limit is met, the state still says item
    // line, so the caller has to look at both the state and limits.
    limits = typeFull ? TLimitsError::TooManyItemsInType
                      : CheckLimitsBeforeAddingNewItem(job, item, host.UserPrompt());
    if (limits == TLimitsError::NoLimitsError) {
        std::string watchedMark;
        int32_t watchedQuantity = 0;
        // Only the first item after a main member carries the watched mark and quantity. Once that
        // item is accepted it becomes the previous one, and the lines after it pass an empty mark.
        if (job.normal_mark_scheme && carry.PreviousImported &&
            carry.PreviousImported->MaterialType == mtMainMember && materialType != mtMainMember) {
            watchedMark = carry.PreviousImported->PieceMark;
            watchedQuantity = carry.PreviousImported->Quantity;
        }
        TMaterialItem accepted;
        state = host.EnterImportedItem(run, item, watchedMark, watchedQuantity, accepted);
        // The item as the host accepted it is kept, not the one prepared here. After a refusal the
        // previous item stays, so the next line can still follow the main member.
        if (state == ImportItemLine)
            carry.PreviousImported = accepted;
    }
    return state;
}

// Counts the line by its state. A line in error is described for the summary and, when the
// person asks for it, leaves a placeholder item in its place.
void CountImportLine(TImportState &run, TImportHost &host, const TOpenJob &job, int lineNumber, int32_t state,
                     int32_t materialType, TLimitsError limits, TImportOutcome &outcome,
                     TLineImportCarry &carry) {
    TImportCounters &counters = outcome.Counters;
    if (state == ImportItemLine && limits == TLimitsError::NoLimitsError) {
        // One good line ends the series of refused ones. Header, blank and extraneous lines
        // neither end it nor add to it.
        carry.BadLinesInARow = 0;
        ++counters.LinesImported;
        if (counters.LinesImported == 1 && !carry.SwitchedInsertMode)
            carry.SwitchedInsertMode = host.FirstItemImported();
    } else if (state == ExtraneousKISSLine) {
        ++counters.ExtraneousLines;
    } else if (state == ImportHeaderLine) {
        ++counters.HeaderLines;
    } else if (state == BlankImportLine) {
        ++counters.BlankLines;
    } else {
        ++counters.ErrorLines;
        // A line left out for a limit is refused by no entry check: its reason is the limit.
        std::string reason = MaterialItemErrorText(state);
        if (limits == TLimitsError::TooManyItemsInJob)
            reason = TooManyItemsInJobMessage;
        else if (limits == TLimitsError::TooManyItemsInType)
            reason = TooManyItemsInTypeMessage(materialType);
        run.ImportErrorDescriptions.push_back("Line #" + std::to_string(lineNumber) + " " + reason);
        if (limits == TLimitsError::TooManyItemsInJob) {
            // No line left can go in, and each would repeat the limit's message twice
            // (for the item and for the placeholder).
            outcome.Aborted = true;
        } else if (limits == TLimitsError::TooManyItemsInType) {
            // The type's later lines cannot go in either; a placeholder would only fill the
            // job with Misc. Items.
            carry.FullTypes[static_cast<std::size_t>(materialType)] = true;
        } else {
            // The placeholder is an item of its own type and needs room too, so the limits are
            // checked for it separately. Without room the choice is offered disabled and
            // unchecked.
            const bool enabled = CheckLimitsBeforeAddingNewItem(job, carry.Placeholder, host.UserPrompt()) ==
                                 TLimitsError::NoLimitsError;
            bool checked = enabled && carry.PlaceholderChecked;
            bool cancel = false;
            host.HandleBadItem(enabled, checked, cancel);
            outcome.Aborted = cancel;
            if (enabled) {
                // Kept only when there was a choice. Otherwise the unchecked state forced by a
                // full job would replace what the user chose earlier.
                carry.PlaceholderChecked = checked;
                if (checked) {
                    // The remark goes into a copy, so the template stays clean for the next line
                    // in error. The inserted placeholder is not counted as an imported line, but
                    // it becomes the previous item, and a main member above it is then no longer
                    // watched.
                    TMaterialItem marker = carry.Placeholder;
                    marker.Remarks = "ERROR: IMPORT LINE " + std::to_string(lineNumber);
                    if (host.InsertPlaceholderItem(marker))
                        carry.PreviousImported = marker;
                }
            }
            // A line after which the user has already cancelled is not counted, and the question
            // comes at most once per import, when the series reaches BadImportLinesBeforeQuestion.
            // Lines refused for a limit do not get here.
            if (!outcome.Aborted && ++carry.BadLinesInARow >= BadImportLinesBeforeQuestion &&
                !carry.GoOnAsked) {
                carry.GoOnAsked = true;
                outcome.Aborted =
                    !host.GoOnAfterBadLines(GoOnAfterBadImportLinesQuestion(carry.BadLinesInARow));
                // Only a No to this question takes the imported lines out again. A cancel in
                // HandleBadItem or a full job also stops the import but keeps what has been
                // imported.
                outcome.LinesTakenOut = outcome.Aborted;
            }
        }
    }
}

// The job's lines as they were before an import, put back when the user stops it at the
// question after refused lines.
struct TJobLinesBefore {
    std::vector<TMaterialItem> Lines;
    TMaterialLineCount ByType{};
    int ChangeCount = 0;

    // Copies every line instead of remembering a count, so that lines put in between the old ones
    // or changed during the import are undone as well. It has to be made before the first item
    // goes in.
    explicit TJobLinesBefore(const TOpenJob &job)
        : ByType(job.JobLineCountByType), ChangeCount(job.JobChangeCount) {
        Lines.reserve(static_cast<std::size_t>(job.JobItemCount));
        for (int k = 1; k <= job.JobItemCount; ++k)
            Lines.push_back(job.JobMaterialList[k]);
    }
    // Writes the old lines back to their places from 1 on and lowers JobItemCount, which cuts off
    // what lies behind them. The counts by type and the change count go back with them, so the
    // four agree again.
    void PutBack(TOpenJob &job) const {
        for (std::size_t k = 0; k < Lines.size(); ++k)
            job.JobMaterialList[static_cast<int>(k) + 1] = Lines[k];
        job.JobItemCount = static_cast<int>(Lines.size());
        job.JobLineCountByType = ByType;
        job.JobChangeCount = ChangeCount;
    }
};

} // namespace

// Runs the first lines through the same detection, splitting and type reading as the import, but
// enters nothing: the accepts function says whether an item would pass. The caller gets two counts
// and can refuse a file in which too few item lines are whole.
TImportFileShare JudgeImportFileLines(const std::vector<std::string> &lines, const TImportState &options,
                                      const std::function<bool(TImportState &, int32_t)> &accepts) {
    // A state of its own keeps the caller's run unchanged; only the settings that bear on how an
    // item is read are copied from it.
    TImportState probe;
    probe.ImportDefaultSequence = options.ImportDefaultSequence;
    probe.AttemptToPlacePlateThicknessBeforeWidth = options.AttemptToPlacePlateThicknessBeforeWidth;
    probe.AttemptToPlaceCheckeredPlateThicknessBeforeWidth =
        options.AttemptToPlaceCheckeredPlateThicknessBeforeWidth;
    probe.AttemptToPlaceBarWidthBeforeThickness = options.AttemptToPlaceBarWidthBeforeThickness;
    // Corrections that would ask are left undone: the probe asks nothing.
    probe.AssemblyMarkCorrectionAnswer = 0;
    probe.SDS2MajorMarkCorrectionMode = TSDS2MajorMarkCorrectionMode::NotYetDecided;

    TImportFileShare share;
    int headerLines = 0;
    std::size_t judged = 0;
    std::size_t end = 0;
    // Blank lines do not use up the number of lines to judge. At the end of this loop, end lies
    // one past the last line that will be looked at.
    while (end < lines.size() && judged < ImportJudgedLines)
        judged += TrimTrailingBlanks(lines[end++]).empty() ? 0 : 1;
    // A KISS detail line's camber lies in the few lines below it.
    const std::size_t camberEnd = std::min(lines.size(), end + 100);
    probe.ImportFileLines.assign(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(camberEnd));

    for (std::size_t i = 0; i < end; ++i) {
        probe.ImportLine = TrimTrailingBlanks(lines[i]);
        const std::string &line = probe.ImportLine;
        if (line.empty())
            continue;
        // The kind is found as the import finds it; the line that settles it may be an item.
        if (probe.ImportFileKind == ImportKindUnknown) {
            if (headerLines > 5) {
                DetectImportFileKind(line, probe.ImportFileKind, probe.ImportDelimiter,
                                     probe.ImportEncapsulator);
                if (probe.ImportFileKind == ImportKindUnknown)
                    probe.ImportFileKind = ImportKindFixedColumns;
            } else if (IsImportHeaderLine(line, probe.ImportFileKind, probe.ImportDelimiter,
                                          probe.ImportEncapsulator)) {
                ++headerLines;
                continue;
            }
        } else if (probe.ImportFileKind == ImportKindKISS &&
                   !((line[0] == 'D' || line[0] == 'd') && line.size() > 1 && line[1] == ',')) {
            continue; // header, comment, camber and other lines the import passes over
        }
        int32_t materialType = 0;
        std::string word;
        if (ReadImportItemType(probe, static_cast<int>(i) + 1, materialType, word) == BlankImportLine)
            continue;
        // A line of unknown type counts here but not below, so it weighs against the file.
        // Headers, blank lines and the KISS lines skipped above weigh neither way.
        ++share.ItemLines;
        if (materialType != 0 && accepts(probe, materialType))
            ++share.WholeItemLines;
    }
    return share;
}

// Imports a whole file: resets the run, takes a copy of the job's lines, works through the file
// line by line, and then closes in a fixed order: undo, deletion of collected main members, insert
// mode, summary. The host enters the items and shows the boxes. An exception inside the loop is
// kept as text in the outcome and does not leave the function.
TImportOutcome ImportFileLinesOneAtATime(const std::string &fileName, std::vector<std::string> lines,
                                         TImportState &run, TImportHost &host) {
    // Both questions are asked at most once per import, so every import starts unanswered.
    run.ImportAssemblyMark.clear();
    run.AssemblyMarkCorrectionAnswer = -1;
    run.SDS2MajorMarkCorrectionMode = TSDS2MajorMarkCorrectionMode::NotYetDecided;
    run.ImportFileKind = ImportKindUnknown;
    run.ImportDelimiter = '\0';
    run.ImportEncapsulator = '\0';
    run.ImportErrorDescriptions.clear();
    run.DelimitedImportFields.clear();
    run.KISSImportFields.clear();
    run.KISSImportCamber.clear();
    // The run owns the lines because the quantity correction rewrites them and the search for a
    // KISS camber looks ahead in them.
    run.ImportFileLines = std::move(lines);
    // Only main members imported in this run are ever watched for.
    run.FreeMainMembersToDelete();

    TImportOutcome outcome;
    TImportCounters &counters = outcome.Counters;
    TLineImportCarry carry;

    carry.Placeholder.MaterialType = mtMiscItem;
    // A reference to the live job, so the limit checks see the items that earlier lines have
    // added.
    const TOpenJob &job = host.OpenJob();
    const TJobLinesBefore before(job);
    InitNewMaterialItem(carry.Placeholder, ToSequenceType(job.JobDefaultSequence),
                        job.JobDefaultGradePrefixes, job.JobDefaultGrades, job.JobDefaultGradeSuffixes,
                        job.PriceUnits);

    // An error ends the loop but not the steps after it: the insert mode is still restored and the
    // summary still shown. The lines imported before the error stay in the job.
    try {
        std::size_t next = 0;
        while (!outcome.Aborted && next < run.ImportFileLines.size()) {
            const int lineNumber = static_cast<int>(next) + 1;
            run.ImportLine = TrimTrailingBlanks(run.ImportFileLines[next]);
            ++next;
            // Set before the line is worked on, so a line that raises an error is included in the
            // number of lines read.
            counters.LinesRead = lineNumber;
            int32_t materialType = 0;
            std::string word;

            int32_t state = ClassifyImportLine(run, host, counters, next - 1, outcome.Aborted);
            if (state == ImportItemLine)
                state = ReadImportItemType(run, lineNumber, materialType, word);

            TLimitsError limits = TLimitsError::NoLimitsError;
            if (state == ImportItemLine && materialType == 0) {
                // Type 0 must not reach the entry of items. The message is shown at once, and the
                // state makes CountImportLine treat the line as an error with the choice of a
                // placeholder.
                state = UnrecognisedMaterialTypeLine;
                host.UserPrompt().ShowError(UnrecognisedMaterialTypeMessage(lineNumber, word));
            } else if (state == ImportItemLine) {
                state = EnterImportItemLine(run, host, job, materialType, carry, limits);
            }

            CountImportLine(run, host, job, lineNumber, state, materialType, limits, outcome, carry);
            host.ShowProgress(lineNumber, static_cast<int>(run.ImportFileLines.size()));
        }
    } catch (const std::exception &error) {
        outcome.Failure = error.what();
    }

    if (outcome.LinesTakenOut) {
        before.PutBack(host.OpenJob());
        // The collected indexes point to lines that are gone after PutBack. If they were kept, the
        // deletion below would remove lines the job had before the import.
        run.FreeMainMembersToDelete();
        host.ImportedLinesTakenOut();
    }
    if (run.MainMembersToDeleteCreated) {
        // The main members are deleted together after the last line. Deleting one during the loop
        // would move the lines behind it and make other collected indexes wrong. This also happens
        // after an error or a cancel that keeps the lines.
        host.DeleteSDS2MainMembers(run.MainMembersToDelete);
        run.FreeMainMembersToDelete();
    }
    if (carry.SwitchedInsertMode)
        host.RestoreInsertAbove();
    // A failure is summarised like a cancel, since the file was not read to its end. The summary
    // reads the error descriptions from the run, so they are cleared only after it.
    ImportSummary(fileName, counters, outcome.Aborted || !outcome.Failure.empty(), run, host,
                  outcome.LinesTakenOut);
    if (!outcome.Failure.empty())
        host.UserPrompt().ShowError(
            ImportInterruptedMessage(fileName, counters.LinesImported, outcome.Failure));
    run.ImportFileLines.clear();
    run.ImportErrorDescriptions.clear();
    run.DelimitedImportFields.clear();
    run.KISSImportFields.clear();
    return outcome;
}

} // namespace twk
