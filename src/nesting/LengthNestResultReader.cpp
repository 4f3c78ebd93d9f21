/*
 * Turns the words of a length result file into types, groups, patterns and non-nested entries in a
 * single forward pass. ParseLengthNestResult reads one word ahead where a list can end, since that
 * word is either an end mark or the start of the next part. The two helpers check counts and stock
 * lengths, and a value out of range goes to RefuseNestResult, which raises. A caller therefore
 * gets the complete list or an error, not a partly read nest.
 */
#include "nesting/LengthNestResultReader.h"

#include "core/Files.h"
#include "core/Jobs.h"

namespace twk {
namespace {

// A count word: 0..limit.
int32_t ReadCount(TWordReader &reader, int32_t limit, const char *what) {
    // The caller sets the limit: for non-nested entries it is the type's item count, so a damaged
    // word can't start a long run of reads.
    const int32_t count = reader.Next();
    if (count < 0 || count > limit)
        RefuseNestResult(reader, std::string("The ") + what + " " + std::to_string(count) + " is out of range");
    return count;
}

// The count comes in as an argument because the caller has already read that word to see whether
// it was the end-of-type mark. A count of 0 is accepted and leaves the list empty; a pattern in
// such a group is then refused, as no stock index fits.
void ReadStockList(TWordReader &reader, int16_t count, TLengthReportGroup &group) {
    if (count < 0 || count > LengthReportMaxStocksPerGroup)
        RefuseNestResult(reader, "The stock count " + std::to_string(count) + " is out of range");
    for (int i = 0; i < count; ++i) {
        const int32_t length = reader.Next();
        if (length <= 0)
            RefuseNestResult(reader, "The stock length " + std::to_string(length) + " is out of range");
        group.StockLengths.push_back(length);
    }
}

} // namespace

// The reader already stands behind the offending word, and a word is 2 bytes: with the offset at
// 10, the error names byte 8.
void RefuseNestResult(const TWordReader &reader, const std::string &what) {
    RaiseDamagedFileError(reader.FileName(), what + " at byte " + std::to_string(reader.ByteOffset() - 2) + ".");
}

std::vector<TLengthReportType> ParseLengthNestResult(std::string_view bytes, const std::string &fileName,
                                                     const TItemCountOfType &itemCount) {
    TWordReader reader(bytes, fileName);
    std::vector<TLengthReportType> types;
    reader.Next(); // the head word
    while (!reader.AtEnd()) {
        TLengthReportType type;
        type.MaterialType = reader.Next();
        if (type.MaterialType < 1 || type.MaterialType > 21 || (type.MaterialType >= 10 && type.MaterialType <= 12))
            RefuseNestResult(reader, "The material type " + std::to_string(type.MaterialType) + " is not a lineal type");
        type.CutWidth = reader.Next();
        type.MillingClearance = reader.Next();
        type.SquaringClearance = reader.Next();
        type.SafetyBuffer = reader.Next();
        // This word must be consumed for types 1..9, or the words after it would be read one place
        // off. Its value isn't kept.
        if (type.MaterialType <= 9)
            reader.Next(); // the nest-camber setting
        const int32_t items = itemCount(type.MaterialType);

        int16_t word = reader.Next();
        TLengthReportGroup group;
        // The first group is read without looking for an end of type, so a type needs at least one
        // group: an end mark here is a negative count and is refused.
        ReadStockList(reader, word, group);
        word = reader.Next();
        while (word != LengthNestEndOfTypeWord) {
            while (word != LengthNestEndOfPatternsWord) {
                TLengthReportPattern pattern;
                pattern.StockIndex = word;
                if (word < 1 || word > static_cast<int32_t>(group.StockLengths.size()))
                    RefuseNestResult(reader, "The stock index " + std::to_string(word) + " is out of range");
                pattern.Source = reader.Next() & 0xFF;
                int16_t piece = reader.Next();
                while (piece > 0) {
                    if (piece > items)
                        RefuseNestResult(reader, "The item index " + std::to_string(piece) + " is beyond the item file");
                    if (static_cast<int32_t>(pattern.Pieces.size()) >= LengthReportMaxPiecesPerPattern)
                        RefuseNestResult(reader, "The pattern has too many pieces");
                    pattern.Pieces.push_back(piece);
                    piece = reader.Next();
                }
                // The first word that isn't above 0 ends the pieces and is itself the used length,
                // negated: the words 3, 7, -3800 give pieces 3 and 7 and a total of 3800.
                pattern.LinealTotal = -static_cast<int32_t>(piece);
                pattern.Drop = reader.Next();
                group.Patterns.push_back(std::move(pattern));
                word = reader.Next();
            }
            const int32_t nonNested = ReadCount(reader, items, "non-nested count");
            for (int32_t i = 0; i < nonNested; ++i) {
                TLengthReportNonNested entry;
                entry.ItemIndex = reader.Next();
                if (entry.ItemIndex < 1 || entry.ItemIndex > items)
                    RefuseNestResult(reader, "The item index " + std::to_string(entry.ItemIndex) + " is beyond the item file");
                entry.Quantity = reader.Next();
                if (entry.Quantity < 0)
                    RefuseNestResult(reader, "The quantity " + std::to_string(entry.Quantity) + " is out of range");
                entry.Reason = reader.Next();
                group.NonNested.push_back(entry);
            }
            type.Groups.push_back(std::move(group));
            group = {};
            // This word decides the outer loop: the end-of-type mark stops it, and another value
            // is the stock count of the next group.
            word = reader.Next();
            if (word != LengthNestEndOfTypeWord) {
                ReadStockList(reader, word, group);
                word = reader.Next();
            }
        }
        types.push_back(std::move(type));
    }
    return types;
}

} // namespace twk
