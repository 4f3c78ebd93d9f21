/*
 * Turns the bytes of a plate nest's result file into a TPlateNestResult, checking words as it goes
 * so that indexes and counts in the result stay within their lists. The file is one forward
 * stream: three nested flags, then for each type its blocks up to an end word. A block holds
 * sheets, patterns that refer to those sheets, and two lists of non-nested items. The parser reads
 * one word ahead, because that word is either a marker or the first value of the next part, and
 * hands it to the helper as a count.
 */
#include "nesting/PlateNestResultReader.h"

#include "core/Files.h"
#include "core/Jobs.h"

namespace twk {
namespace {

// The next word, which must lie in first..last.
int32_t ReadInRange(TWordReader &reader, int32_t first, int32_t last, const char *what) {
    const int32_t value = reader.Next();
    // Both ends are allowed. When last is below first, every value is refused, which callers rely
    // on for empty lists.
    if (value < first || value > last)
        RefuseNestResult(reader,
                         std::string("The ") + what + " " + std::to_string(value) + " is out of range");
    return value;
}

// The caller has already read count, since the same word could have been the type's end marker.
// Zero sheets are accepted.
void ReadSheets(TWordReader &reader, int32_t count, TPlateReportBlock &block) {
    if (count < 0 || count > PlateReportMaxSheetsPerBlock)
        RefuseNestResult(reader, "The sheet count " + std::to_string(count) + " is out of range");
    for (int32_t i = 0; i < count; ++i) {
        TPlateReportSheet sheet;
        sheet.Width = ReadInRange(reader, 1, INT16_MAX, "sheet width");
        sheet.Length = ReadInRange(reader, 1, INT16_MAX, "sheet length");
        sheet.FlipsAllowed = ReadInRange(reader, 0, 1, "flipping flag") == 1;
        sheet.CutWidth = ReadInRange(reader, 0, INT16_MAX, "cut width");
        block.Sheets.push_back(sheet);
    }
}

TPlateReportPattern ReadPattern(TWordReader &reader, int32_t times, const TPlateReportBlock &block,
                                int32_t items) {
    TPlateReportPattern pattern;
    // Only the lower end needs a test: the value comes from a 16-bit word, so it cannot exceed
    // INT16_MAX.
    if (times < 1)
        RefuseNestResult(reader, "The number of times to cut " + std::to_string(times) + " is out of range");
    pattern.TimesToCut = times;
    // Counts from 1 within this block, so the sheets must be read before any pattern. With 2
    // sheets, 1 and 2 pass; with none, any pattern is refused.
    pattern.SheetIndex = ReadInRange(reader, 1, static_cast<int32_t>(block.Sheets.size()), "sheet index");
    const int32_t plates = ReadInRange(reader, 1, PlateReportMaxPlatesPerPattern, "plate count");
    pattern.Plates.reserve(static_cast<std::size_t>(plates));
    for (int32_t i = 0; i < plates; ++i) {
        TPlateReportPlate plate;
        plate.ItemIndex = ReadInRange(reader, 1, items, "item index");
        plate.Flipped = ReadInRange(reader, 0, 1, "flipped flag") == 1;
        plate.X = reader.Next();
        plate.Y = reader.Next();
        pattern.Plates.push_back(plate);
    }
    return pattern;
}

void ReadNonNested(TWordReader &reader, int32_t items, std::vector<TPlateReportNonNested> &list) {
    // Each list may hold at most as many entries as the type has items.
    const int32_t count = ReadInRange(reader, 0, items, "non-nested count");
    for (int32_t i = 0; i < count; ++i) {
        TPlateReportNonNested entry;
        entry.ItemIndex = ReadInRange(reader, 1, items, "item index");
        entry.Quantity = ReadInRange(reader, 0, INT16_MAX, "quantity");
        entry.Reason = ReadInRange(reader, PlateReasonFitsNoStock, PlateReasonNotEnoughStock, "reason");
        list.push_back(entry);
    }
}

} // namespace

TPlateNestResult ParsePlateNestResult(std::string_view bytes, const std::string &fileName,
                                      const TItemCountOfType &itemCount) {
    TWordReader reader(bytes, fileName);
    TPlateNestResult result;
    for (int i = 0; i < 3; ++i) {
        result.Types[i].MaterialType = 10 + i;
        result.Types[i].Nested = ReadInRange(reader, 0, 1, "nested flag") == 1;
    }
    for (TPlateReportType &type : result.Types) {
        int16_t word = reader.Next();
        if (word == PlateNestEndOfType)
            continue;
        // A type that was not nested holds its end word alone: its item file is never read.
        if (!type.Nested)
            RefuseNestResult(reader, "Type " + std::to_string(type.MaterialType) +
                                         " holds results but was not nested");
        // Asked for once per type, and only when a block follows; it bounds the item indexes in
        // all of the type's blocks.
        const int32_t items = itemCount(type.MaterialType);
        // A block with one sheet and no patterns reads as 1, four sheet words, the leftover
        // marker, then 0 and 0 for the two lists.
        while (word != PlateNestEndOfType) {
            TPlateReportBlock block;
            ReadSheets(reader, word, block);
            word = reader.Next();
            while (word != PlateNestLeftoverBlock) {
                block.Patterns.push_back(ReadPattern(reader, word, block, items));
                word = reader.Next();
            }
            ReadNonNested(reader, items, block.NonNested[0]);
            ReadNonNested(reader, items, block.NonNested[1]);
            type.Blocks.push_back(std::move(block));
            word = reader.Next();
        }
    }
    // Words left after the third type's end mean the file doesn't match this layout, so the whole
    // result is rejected.
    if (reader.ByteOffset() != bytes.size())
        RaiseDamagedFileError(fileName, "The file goes on after its last type at byte " +
                                            std::to_string(reader.ByteOffset()) + ".");
    return result;
}

TPlateNestResult ReadPlateNestResult(const std::string &fileName, const TItemCountOfType &itemCount) {
    const std::string bytes = ReadWholeFileWithRetry(fileName, PlateNestResultByteLimit);
    return ParsePlateNestResult(bytes, fileName, itemCount);
}

} // namespace twk
