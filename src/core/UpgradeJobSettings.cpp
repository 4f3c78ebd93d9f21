/*
 * Each conversion checks that the old bytes are long enough or reads them through a checked
 * reader, picks the old group or record for each current type, and builds the complete new
 * contents in memory. The Upgrade functions wrap this with file handling: skip a missing file,
 * read it, convert, then hand the result to SafeSaveBytes. No conversion looks for a version mark,
 * so the caller must choose the function, and the release or pre126 argument, that matches the
 * release which wrote the file.
 */
#include "core/UpgradeJobSettings.h"

#include "core/Files.h"
#include "core/Jobs.h"
#include "core/PlateStockList.h"
#include "core/SafeSave.h"
#include "core/Strings2.h"
#include "platform/Error.h"

namespace twk {

namespace {

// Byte offset of a lineal type's group: types 1-9 carry a camber flag (15 bytes), the
// later ones not (14 bytes); after the 2 header bytes.
std::size_t LinealGroupOffset(int position) {
    // Position 9 starts at 2 + 8 * 15 = 122 and ends at 137, where the 14-byte groups begin.
    // Position 16, the last old group, starts at 221 and ends at 235, which is
    // OldLengthNestingValuesFileSize.
    return position <= 9 ? 2 + static_cast<std::size_t>(position - 1) * 15
                         : 137 + static_cast<std::size_t>(position - 10) * 14;
}

// The old group that each current lineal type takes, by position (1-9 are types 1-9,
// positions 10.. are types 13..).
int OldLinealTypeFor(int currentType) {
    // Old group 15 serves the current types 15, 16 and 18. The later types shift down because of
    // these insertions, for example 19 takes 17 and 21 takes 19. kOldOf in
    // ConvertDefaultGradesPre126 follows the same mapping, so the two must agree.
    switch (currentType) {
    case 16: return 15;
    case 17: return 16;
    case 18: return 15;
    case 19: return 17;
    case 20: return 18;
    case 21: return 19;
    default: return currentType;
    }
}

// Types 10 to 12 have no group in the file, so type 13 sits at position 10 and type 19 at 16.
// Callers must not pass 10 to 12, whose results would collide with positions 7 to 9.
int LinealPosition(int type) { return type <= 9 ? type : type - 3; }

// Keeps the low byte as 0 to 255, so a word such as 0x0141 gives 0x41.
int WordAsCharCode(int16_t word) { return static_cast<unsigned char>(word & 0xFF); }

// Sets only a minimum; a longer file passes. The callers index the bytes without further checks,
// so this has to run first.
void RequireSize(std::string_view bytes, std::size_t size, const std::string &fileName) {
    if (bytes.size() < size)
        RaiseDamagedFileError(fileName, "The file holds " + std::to_string(bytes.size()) + " bytes, fewer than the " +
                                            std::to_string(size) + " of its layout.");
}

// The high byte comes first: the bytes 0x01 0x2C give 1 * 256 + 44 = 300. The casts keep bytes
// above 127 from counting as negative, so the result is 0 to 65535. The caller must make sure that
// at + 1 is inside the bytes.
int32_t BigEndianWord(std::string_view bytes, std::size_t at) {
    return static_cast<unsigned char>(bytes[at]) * 256 + static_cast<unsigned char>(bytes[at + 1]);
}

void RewriteIfExists(const std::string &fileName, std::string (*convert)(std::string_view, const std::string &)) {
    if (!FileExists(fileName))
        return;
    const std::string bytes = ReadWholeJobFile(fileName);
    // The conversion finishes before SafeSaveBytes is entered, so a damaged file raises while the
    // old one is still untouched.
    SafeSaveBytes(fileName, convert(bytes, fileName));
}

void UpgradePlateNestingFile(const std::string &fileName, bool pre126) {
    if (!FileExists(fileName))
        return;
    // Reading and writing have separate try blocks because their failures end differently: the
    // first removes the file, the second keeps it. Joining them would delete readable stock after
    // a mere write failure.
    std::string converted;
    try {
        converted = ConvertPlateNestingValues(ReadWholeJobFile(fileName), fileName, pre126);
    } catch (const TwkError &) {
        // Unreadable stock: the job falls back to the system's default plates.
        DeleteFileIfExists(fileName, true);
        return;
    }
    try {
        SafeSaveBytes(fileName, converted);
    } catch (const TwkError &) {
        // The old file stays as it was (the new one was written aside).
    }
}

} // namespace

std::string ConvertLengthNestingValuesPre125(std::string_view bytes, const std::string &fileName) {
    // After this check every old group can be read, since the last one ends exactly at the
    // required size.
    RequireSize(bytes, OldLengthNestingValuesFileSize, fileName);
    std::string out(bytes.substr(0, 2));
    for (int type = 1; type <= 21; ++type) {
        if (type >= 10 && type <= 12)
            continue;
        const int old = OldLinealTypeFor(type);
        const std::size_t from = LinealGroupOffset(LinealPosition(old));
        out += bytes.substr(from, 14);
        // Types 1 to 9 map to themselves, so the old group also has a flag as its 15th byte. Any
        // value other than '0' is normalised to '1'.
        if (type <= 9)
            out += bytes[from + 14] == '0' ? '0' : '1';
    }
    // By now out holds 2 + 9 * 15 + 9 * 14 = 263 bytes. An old file of 235 to 263 bytes therefore
    // gives 263, and a longer one keeps its bytes from offset 263 on at the same place.
    if (bytes.size() > out.size())
        out += bytes.substr(out.size()); // the file grows; nothing past the new layout is cut
    return out;
}

// The values have no markers, so the order of the Next calls is the file layout; one call too many
// or too few shifts everything after it.
std::string ConvertPlateNestingValues(std::string_view bytes, const std::string &fileName, bool pre126) {
    TWordReader in(bytes, fileName);
    const int count = in.Next();
    // Must come before reserve, where a negative count would turn into a huge size. Zero is valid:
    // the two longest-stock values are still read.
    if (count < 0 || count > MaxStockPlates)
        RaiseDamagedFileError(fileName, "The file claims " + std::to_string(count) + " stock plates, outside 0.." +
                                            std::to_string(MaxStockPlates) + ".");
    TPlateNestingStocks stocks;
    stocks.Records.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        StockPlateRecord plate;
        plate.mattype = in.Next();
        plate.quantity = in.Next();
        plate.descrip1 = in.Next();
        plate.descrip2 = in.Next();
        // Only material type 12 has a third description value, so its records are one value longer
        // than the others.
        if (plate.mattype == 12)
            plate.descrip3 = in.Next();
        plate.length = in.Next();
        // The older layout has the grade before its prefix and no suffix; the later one has the
        // prefix first and ten suffix values, one character in each.
        if (pre126) {
            plate.grade = in.Next();
            plate.grade_prefix = static_cast<char>(WordAsCharCode(in.Next()));
        } else {
            plate.grade_prefix = static_cast<char>(WordAsCharCode(in.Next()));
            plate.grade = in.Next();
            std::string suffix;
            for (int c = 0; c < 10; ++c)
                suffix += static_cast<char>(WordAsCharCode(in.Next()));
            plate.grade_suffix = TrimTrailingBlanks(suffix);
        }
        plate.cut_or_kerf = in.Next();
        plate.flip_indicator = in.Next() == 1;
        stocks.Records.push_back(std::move(plate));
    }
    stocks.AbsoluteLongestStock = in.Next();
    stocks.PreferredLongestStock = in.Next();
    // The encoder is not given the file name, so its error is raised again as a damaged-file error
    // that names the file being converted.
    try {
        return EncodePlateNestingStocks(stocks);
    } catch (const TwkError &error) {
        RaiseDamagedFileError(fileName, error.message());
    }
}

std::string ConvertDefaultGradesPre126(int release, std::string_view bytes, const std::string &fileName) {
    // With 3 bytes a record, this asks for 69 bytes after release 124 and 63 up to it.
    const int records = release > 124 ? 23 : 21;
    RequireSize(bytes, static_cast<std::size_t>(records) * 3, fileName);
    TDefaultGradePrefixList prefixes;
    TDefaultGradeList grades;
    TDefaultGradeSuffixList suffixes;
    for (int type = 1; type <= DefaultGradeTypes; ++type) {
        int old = type;
        if (records == 21) {
            // Indexed by current type, with entry 0 as filler because types start at 1. Type 19,
            // for example, takes old record 17, at offset 16 * 3 = 48.
            static constexpr int kOldOf[24] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                               12, 13, 14, 15, 15, 16, 15, 17, 18, 19, 20, 21};
            old = kOldOf[type];
        }
        const std::size_t at = static_cast<std::size_t>(old - 1) * 3;
        prefixes[type] = bytes[at];
        grades[type] = BigEndianWord(bytes, at + 1);
        // These releases stored no suffix, so each type gets an empty one.
        suffixes[type].clear();
    }
    return EncodeDefaultGrades(prefixes, grades, suffixes);
}

std::string ConvertDefaultGrades130To151(std::string_view bytes, const std::string &fileName) {
    // One prefix byte, two grade bytes and ten suffix bytes; type 2 therefore starts at offset 13,
    // its grade at 14 and its suffix at 16.
    constexpr std::size_t kRecord = 13;
    RequireSize(bytes, DefaultGradeTypes * kRecord, fileName);
    TDefaultGradePrefixList prefixes;
    TDefaultGradeList grades;
    TDefaultGradeSuffixList suffixes;
    for (int type = 1; type <= DefaultGradeTypes; ++type) {
        const std::size_t at = static_cast<std::size_t>(type - 1) * kRecord;
        prefixes[type] = bytes[at];
        grades[type] = BigEndianWord(bytes, at + 1);
        suffixes[type] = TrimTrailingBlanks(std::string(bytes.substr(at + 3, 10)));
    }
    return EncodeDefaultGrades(prefixes, grades, suffixes);
}

void UpgradeJobNestingFilePre125(const std::string &fileName) {
    RewriteIfExists(fileName, ConvertLengthNestingValuesPre125);
}

void UpgradeJobPlateNestingFilePre126(const std::string &fileName) { UpgradePlateNestingFile(fileName, true); }

void UpgradeJobPlateNestingFile130To151(const std::string &fileName) { UpgradePlateNestingFile(fileName, false); }

// Does the steps of RewriteIfExists itself, because the conversion also needs the release, which
// the function pointer there has no parameter for.
void UpgradeJobSettingsFilePre126(int release, const std::string &fileName) {
    if (!FileExists(fileName))
        return;
    const std::string bytes = ReadWholeJobFile(fileName);
    SafeSaveBytes(fileName, ConvertDefaultGradesPre126(release, bytes, fileName));
}

void UpgradeJobSettingsFile130To151(const std::string &fileName) {
    RewriteIfExists(fileName, ConvertDefaultGrades130To151);
}

} // namespace twk
