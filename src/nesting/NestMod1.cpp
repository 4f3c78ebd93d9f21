/*
 * Converts the length-nesting values between their in-memory form and a fixed 263-byte image, and
 * reads and replaces the files that hold it. Reading takes the job's file if it exists, else the
 * default, and passes the bytes to DecodeLengthNestingValues. Writing encodes once and gives the
 * same bytes to the job's file and then, on request, to the default. Decode and encode must walk
 * types and fields in the same order, because the image has no tags or offsets. Trouble with the
 * job's file is thrown, while a default file that cannot be opened is retried and then reported in
 * an error box. A paired sort and a table of starting values complete the code.
 */
#include "nesting/NestMod1.h"

#include "core/Files.h"
#include "core/Folders.h"
#include "core/Jobs.h"
#include "core/SafeSave.h"
#include "core/Strings2.h"
#include "platform/Error.h"
#include "platform/Prompt.h"
#include "platform/RetrySettings.h"

#include <chrono>
#include <thread>

namespace twk {

namespace {

// Three attempts have two pauses between them, so at the full pause a held file costs 500 ms of
// waiting before the error box.
constexpr int kDefaultFileAttempts = 3;
constexpr int kDefaultFilePauseMs = 250;

// Types 1..9 carry the camber byte in a block of 15; types 13..21 have blocks of 14.
constexpr int kCamberBlockTypes = 9;

// The pause between attempts at the default file: 250 ms in the program, scaled with the
// process-wide retry setting so that tests take none.
void PauseBeforeNextAttempt() {
    // Multiplied before dividing, in whole milliseconds: a short pause of 1000 gives 250, while 3
    // gives 750 / 1000 = 0 and the sleep is skipped.
    const int ms = kDefaultFilePauseMs * GetRetryPauses().shortPauseMs / 1000;
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Keeps the value modulo 256, so 255 is stored as it is but 256 becomes 0 and 300 becomes 44.
unsigned char LowByte(int32_t value) { return static_cast<unsigned char>(value & 0xFF); }

// Expects a file already opened with record size 1, so that sizes and counts are bytes, and closes
// it after reading. A longer file is cut at maxBytes. A shorter one gives a shorter string, which
// the decoder then refuses by its size.
std::string ReadWholeFile(TRecordFile &file, std::int64_t maxBytes) {
    const std::int64_t size = file.FileSize();
    std::string bytes(static_cast<std::size_t>(std::min<std::int64_t>(size, maxBytes)), '\0');
    if (!bytes.empty())
        SafeBlockRead(file, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    SafeCloseUntypedFile(file);
    return bytes;
}

} // namespace

// Commit comes last, so an error thrown while creating or writing leaves this function before the
// old file is replaced.
void WriteNestingOptionsJobFile(const std::string &name, const std::string &bytes) {
    TSafeSaveFile save(name);
    TRecordFile &file = save.Create(1);
    SafeBlockWrite(file, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    save.Commit();
}

void WriteNestingOptionsDefaultFile(const std::string &name, const std::string &bytes, Prompt &prompt) {
    for (int attempt = 1; attempt <= kDefaultFileAttempts; ++attempt) {
        // A locked file uses up an attempt without a temporary file being started.
        if (!FileIsLockedInSomeSharingMode(name)) {
            // Each attempt has its own save object, which is destroyed before the pause, so
            // nothing carries over from a failed attempt to the next.
            TSafeSaveFile save(name);
            try {
                // A false result falls through to the pause just as a caught TwkError does; other
                // exception types leave the function at once.
                if (save.TryCreate(1)) {
                    SafeBlockWrite(save.File(), bytes.data(), static_cast<std::uint32_t>(bytes.size()));
                    save.Commit();
                    return;
                }
            } catch (const TwkError &) {
                // Counts as a failed attempt; the default stays as it was.
            }
        }
        if (attempt < kDefaultFileAttempts)
            PauseBeforeNextAttempt();
    }
    // Reached only when all three attempts failed. The function returns nothing, so the box is the
    // only sign of failure and the caller carries on.
    prompt.ShowError("The following file could not be opened for writing: " + std::string(LineBreak) + name);
}

bool ReadNestingOptionsDefaultFile(const std::string &name, std::int64_t maxBytes, std::string &bytes,
                                   Prompt &prompt) {
    TRecordFile file;
    // The loop has no end condition because it leaves by the break once the file is open or by the
    // return after the third failure. Only opening is retried; an error while reading goes
    // straight to the caller.
    for (int attempt = 1;; ++attempt) {
        if (OpenExistingFileWithRetry(name, 1, file) == kFileOpened)
            break;
        if (attempt == kDefaultFileAttempts) {
            prompt.ShowError("The following file could not be opened for reading: " + std::string(LineBreak) +
                             name);
            return false;
        }
        PauseBeforeNextAttempt();
    }
    // Assigned only after a complete read, so on a false return the caller's string is unchanged.
    bytes = ReadWholeFile(file, maxBytes);
    return true;
}

std::string DefaultLengthNestingValuesFileName(const std::string &dataRoot) { return dataRoot + "/Nestvals.Len"; }

void DecodeLengthNestingValues(std::string_view bytes, const std::string &fileName, TLengthNestingValues &values) {
    // Checked before anything is stored, and it covers every unchecked next() below: 2 shop
    // limits, 9 types of 15 bytes and 9 types of 14 make 2 + 135 + 126 = 263.
    if (bytes.size() < static_cast<std::size_t>(LengthNestingValuesFileSize))
        RaiseDamagedFileError(fileName, "The file holds " + std::to_string(bytes.size()) + " bytes; " +
                                            std::to_string(LengthNestingValuesFileSize) + " were expected.");
    std::size_t pos = 0;
    // The step through unsigned char keeps bytes above 127 positive: a stored 200 is read as 200
    // feet, not -56, on platforms where char is signed.
    const auto next = [&] { return static_cast<int32_t>(static_cast<unsigned char>(bytes[pos++])); };
    values.AbsoluteLongestStock = next() * SixteenthsPerFoot;
    values.PreferredLongestStock = next() * SixteenthsPerFoot;
    for (int t = 1; t <= 21; ++t) {
        if (!IsLinealType(t))
            continue;
        // The order of the reads from here on is the file's layout. A stored 40 becomes 40 * 192 =
        // 7680 sixteenths.
        for (int slot = 1; slot <= LengthNestingStockSlots; ++slot)
            values.StockLengths[t][slot] = next() * SixteenthsPerFoot;
        values.PreferredStock[t] = next() * SixteenthsPerFoot;
        values.CutWidth[t] = next();
        values.MillingClearance[t] = next();
        values.SquaringClearance[t] = next();
        values.SafetyBuffer[t] = next();
        // For types 13..21 next() must not be called, since they have no camber byte; taking one
        // would shift every later field by one.
        values.NestCamber[t] = t <= kCamberBlockTypes ? next() != '0' : false;
    }
}

// Lengths survive a round trip only in whole feet: 7690 sixteenths is stored as 40 and read back
// as 7680. Any change of order or field here needs the same change in DecodeLengthNestingValues
// and in LengthNestingValuesFileSize.
std::string EncodeLengthNestingValues(const TLengthNestingValues &values) {
    std::string bytes;
    bytes.reserve(LengthNestingValuesFileSize);
    const auto feet = [&](int32_t sixteenths) { bytes.push_back(static_cast<char>(LowByte(sixteenths / SixteenthsPerFoot))); };
    const auto raw = [&](int32_t value) { bytes.push_back(static_cast<char>(LowByte(value))); };
    feet(values.AbsoluteLongestStock);
    feet(values.PreferredLongestStock);
    for (int t = 1; t <= 21; ++t) {
        if (!IsLinealType(t))
            continue;
        for (int slot = 1; slot <= LengthNestingStockSlots; ++slot)
            feet(values.StockLengths[t][slot]);
        feet(values.PreferredStock[t]);
        raw(values.CutWidth[t]);
        raw(values.MillingClearance[t]);
        raw(values.SquaringClearance[t]);
        raw(values.SafetyBuffer[t]);
        if (t <= kCamberBlockTypes)
            bytes.push_back(values.NestCamber[t] ? '1' : '0');
    }
    return bytes;
}

bool ReadDefaultLengthNestingValues(const std::string &dataRoot, TLengthNestingValues &values, Prompt &prompt) {
    std::string bytes;
    const std::string defaultFile = DefaultLengthNestingValuesFileName(dataRoot);
    if (!ReadNestingOptionsDefaultFile(defaultFile, LengthNestingValuesFileSize, bytes, prompt))
        return false;
    // Starts as a copy of the caller's values because the decoder skips the plate types, whose
    // entries must come back as they were. It also keeps the caller's values whole if the decoder
    // throws.
    TLengthNestingValues read = values;
    DecodeLengthNestingValues(bytes, defaultFile, read);
    values = read;
    return true;
}

bool ReadLengthNestingValues(const std::string &dataRoot, int folderNumber, int jobNumber,
                             TLengthNestingValues &values, Prompt &prompt) {
    const std::string jobFile = LengthNestingValuesFilePath(dataRoot, folderNumber, jobNumber);
    // Only a job file that does not exist leads to the defaults. One that exists but is held or
    // too short raises an error, so the job's own settings are never silently replaced by the
    // shop's.
    if (!FileExists(jobFile))
        return ReadDefaultLengthNestingValues(dataRoot, values, prompt);
    TRecordFile file;
    file.Assign(jobFile);
    SafeResetTypedFile(file, 1, kOpenReadDenyWrite);
    const std::string bytes = ReadWholeFile(file, LengthNestingValuesFileSize);
    // Decoded into a copy, so a refused file changes none of the caller's values.
    TLengthNestingValues read = values;
    DecodeLengthNestingValues(bytes, file.Name(), read);
    values = read;
    return true;
}

void ReadLengthNestingValues(const std::string &dataRoot, int folderNumber, int jobNumber, Prompt &prompt,
                             TLengthNestingStockLengthList &stockLengths, TLengthNestingIntegerParameterList &preferredStock,
                             TLengthNestingIntegerParameterList &cutWidth,
                             TLengthNestingIntegerParameterList &millingClearance,
                             TLengthNestingIntegerParameterList &squaringClearance,
                             TLengthNestingIntegerParameterList &safetyBuffer, TLengthNestingCamberList &nestCamber,
                             int32_t &absoluteLongestStock, int32_t &preferredLongestStock) {
    // The members are filled by position, in the order the struct declares them. Five of them
    // share one type, so two swapped arguments would still compile and mix up, say, cut width and
    // safety buffer.
    TLengthNestingValues values{stockLengths,  preferredStock, cutWidth,
                                millingClearance, squaringClearance, safetyBuffer,
                                nestCamber,    absoluteLongestStock, preferredLongestStock};
    // On false none of the reference arguments is touched, and this overload does not pass the
    // result on; callers keep whatever they put in beforehand.
    if (!ReadLengthNestingValues(dataRoot, folderNumber, jobNumber, values, prompt))
        return;
    stockLengths = values.StockLengths;
    preferredStock = values.PreferredStock;
    cutWidth = values.CutWidth;
    millingClearance = values.MillingClearance;
    squaringClearance = values.SquaringClearance;
    safetyBuffer = values.SafetyBuffer;
    nestCamber = values.NestCamber;
    absoluteLongestStock = values.AbsoluteLongestStock;
    preferredLongestStock = values.PreferredLongestStock;
}

void WriteLengthNestingValues(const std::string &dataRoot, int folderNumber, int jobNumber,
                              const TLengthNestingValues &values, bool asDefaults, Prompt &prompt) {
    const std::string bytes = EncodeLengthNestingValues(values);
    // The job's file goes first, so if it cannot be written the exception also keeps these values
    // from becoming the default.
    WriteNestingOptionsJobFile(LengthNestingValuesFilePath(dataRoot, folderNumber, jobNumber), bytes);
    if (asDefaults)
        WriteNestingOptionsDefaultFile(DefaultLengthNestingValuesFileName(dataRoot), bytes, prompt);
}

void WriteLengthNestingValues(const std::string &dataRoot, int folderNumber, int jobNumber,
                              const TLengthNestingStockLengthList &stockLengths,
                              const TLengthNestingIntegerParameterList &preferredStock,
                              const TLengthNestingIntegerParameterList &cutWidth,
                              const TLengthNestingIntegerParameterList &millingClearance,
                              const TLengthNestingIntegerParameterList &squaringClearance,
                              const TLengthNestingIntegerParameterList &safetyBuffer,
                              const TLengthNestingCamberList &nestCamber, int32_t absoluteLongestStock,
                              int32_t preferredLongestStock, bool asDefaults, Prompt &prompt) {
    // Filled by position like the reading overload, so the order must follow the struct's
    // declaration.
    const TLengthNestingValues values{stockLengths,  preferredStock, cutWidth,
                                      millingClearance, squaringClearance, safetyBuffer,
                                      nestCamber,    absoluteLongestStock, preferredLongestStock};
    WriteLengthNestingValues(dataRoot, folderNumber, jobNumber, values, asDefaults, prompt);
}

// Sorts in place. Equal lengths may still change their relative order, because a swap across a
// wide gap can carry one past the other: 30, 30, 20 first swaps the outer two.
void SortStockLengthsWithQuantities(int count, std::span<int32_t> lengths, std::span<int32_t> quantities) {
    // Also turns away zero and negative counts, which the casts to size_t below would otherwise
    // make huge.
    if (count < 2)
        return;
    if (static_cast<std::size_t>(count) > lengths.size() || static_cast<std::size_t>(count) > quantities.size())
        throw TwkError("SortStockLengthsWithQuantities: " + std::to_string(count) + " stocks exceed the lists.",
                       ErrorKind::Range);
    // Element i - 1 holds stock i.
    for (int gap = count - 1; gap >= 1; gap /= 2) {
        for (int i = 1; i <= count - gap; ++i) {
            // Stocks j and j + gap are compared, and after a swap the smaller one keeps moving
            // down by gap until it fits or j drops to 0 or below.
            for (int j = i; j > 0 && lengths[j - 1] > lengths[j + gap - 1]; j -= gap) {
                std::swap(lengths[j - 1], lengths[j + gap - 1]);
                std::swap(quantities[j - 1], quantities[j + gap - 1]);
            }
        }
    }
}

namespace {

// A new system's shop: stock lengths in feet per lineal type (ascending, 0 = unused
// slot), the preferred stock in feet, and the allowances in sixteenths.
struct TNewSystemTypeRow {
    // Index into the lists of TLengthNestingValues, so the order of the rows does not matter.
    int Type;
    int StockFeet[LengthNestingStockSlots];
    int PreferredFeet;
    int CutWidth, MillingClearance, SquaringClearance, SafetyBuffer;
};

constexpr int kNewSystemAbsoluteLongestFeet = 60;
constexpr int kNewSystemPreferredLongestFeet = 60;

// One row for each of the 18 lineal types; the plate types have none. In each row the preferred
// length is also one of the stock lengths, and no length exceeds the 60-foot limits above.
constexpr TNewSystemTypeRow kNewSystemRows[] = {
    {mtW, {20, 25, 30, 35, 40, 45, 50, 55, 60}, 40, 2, 4, 2, 8},
    {mtS, {20, 25, 30, 35, 40, 45, 50, 55, 60}, 40, 2, 4, 2, 8},
    {mtM, {20, 25, 30, 35, 40, 0, 0, 0, 0}, 40, 2, 4, 2, 8},
    {mtHP, {20, 25, 30, 35, 40, 45, 50, 55, 60}, 40, 2, 4, 2, 8},
    {mtWT, {20, 25, 30, 35, 40, 0, 0, 0, 0}, 40, 2, 4, 2, 8},
    {mtST, {20, 25, 30, 35, 40, 0, 0, 0, 0}, 40, 2, 4, 2, 8},
    {mtMT, {20, 25, 30, 35, 40, 0, 0, 0, 0}, 40, 2, 4, 2, 8},
    {mtC, {20, 25, 30, 35, 40, 0, 0, 0, 0}, 40, 2, 4, 2, 8},
    {mtMC, {20, 25, 30, 35, 40, 0, 0, 0, 0}, 40, 2, 4, 2, 8},
    {mtBar, {12, 20, 0, 0, 0, 0, 0, 0, 0}, 20, 2, 4, 2, 4},
    {mtAngle, {20, 25, 30, 35, 40, 0, 0, 0, 0}, 40, 2, 4, 2, 8},
    {mtTube, {20, 24, 40, 48, 0, 0, 0, 0, 0}, 40, 2, 4, 2, 8},
    {mtHSS, {20, 24, 40, 48, 0, 0, 0, 0, 0}, 40, 2, 4, 2, 8},
    {mtRoundTube, {20, 24, 40, 48, 0, 0, 0, 0, 0}, 40, 2, 4, 2, 8},
    {mtRoundHSS, {20, 24, 40, 48, 0, 0, 0, 0, 0}, 40, 2, 4, 2, 8},
    {mtPipe, {21, 42, 0, 0, 0, 0, 0, 0, 0}, 21, 2, 4, 2, 8},
    {mtRod, {12, 20, 0, 0, 0, 0, 0, 0, 0}, 20, 2, 4, 2, 4},
    {mtRebar, {20, 40, 60, 0, 0, 0, 0, 0, 0}, 60, 2, 0, 0, 0},
};

} // namespace

TLengthNestingValues NewSystemLengthNestingValues() {
    TLengthNestingValues values;
    values.AbsoluteLongestStock = kNewSystemAbsoluteLongestFeet * SixteenthsPerFoot;
    values.PreferredLongestStock = kNewSystemPreferredLongestFeet * SixteenthsPerFoot;
    for (const TNewSystemTypeRow &row : kNewSystemRows) {
        // Slots count from 1 but the row's array from 0. An unused slot stays 0 after the
        // conversion, which keeps its meaning.
        for (int slot = 1; slot <= LengthNestingStockSlots; ++slot)
            values.StockLengths[row.Type][slot] = row.StockFeet[slot - 1] * SixteenthsPerFoot;
        values.PreferredStock[row.Type] = row.PreferredFeet * SixteenthsPerFoot;
        values.CutWidth[row.Type] = row.CutWidth;
        values.MillingClearance[row.Type] = row.MillingClearance;
        values.SquaringClearance[row.Type] = row.SquaringClearance;
        values.SafetyBuffer[row.Type] = row.SafetyBuffer;
        values.NestCamber[row.Type] = false;
    }
    return values;
}

} // namespace twk
