/*
 * Converts a plate stock list to and from its file bytes, one 16-bit word at a time. The record
 * writer and the record reader mirror each other in field order and in their branches on bar
 * grating, so a change to one needs the same change in the other. Decoding checks the count and
 * the size before it reads a record, and each record's material type as that record starts.
 * Encoding checks the whole list before it produces a byte.
 */
#include "core/PlateStockList.h"

#include "core/Globals.h"
#include "core/Jobs.h"
#include "core/Strings2.h"
#include "platform/Error.h"

namespace twk {

namespace {

constexpr int StockListProgressStep = 20;
constexpr int StockListPumpStep = 200;

void AppendStockPlate(std::string &bytes, const StockPlateRecord &r) {
    AppendSmallIntWord(bytes, r.mattype);
    AppendSmallIntWord(bytes, r.quantity);
    AppendSmallIntWord(bytes, r.descrip1);
    AppendSmallIntWord(bytes, r.descrip2);
    // Bar grating stores descrip3 here and no camber later; the other types do the reverse. Either
    // way a record has the same number of words, which the decoder's size check relies on.
    if (r.mattype == mtBarGrating)
        AppendSmallIntWord(bytes, r.descrip3);
    AppendSmallIntWord(bytes, r.length);
    // The cast through unsigned char keeps a character code above 127 from being written as a
    // negative word.
    AppendSmallIntWord(bytes, static_cast<unsigned char>(r.grade_prefix));
    AppendSmallIntWord(bytes, r.grade);
    // The suffix fills a fixed number of words: a short one is padded with blanks and a longer one
    // is cut.
    for (std::size_t i = 0; i < GradeSuffixLength; ++i)
        AppendSmallIntWord(bytes,
                           static_cast<unsigned char>(i < r.grade_suffix.size() ? r.grade_suffix[i] : ' '));
    if (r.mattype != mtBarGrating)
        AppendSmallIntWord(bytes, r.camber);
    AppendSmallIntWord(bytes, r.cut_or_kerf);
    AppendSmallIntWord(bytes, r.flip_indicator ? 1 : 0);
}

StockPlateRecord ReadStockPlate(TWordReader &in, int index) {
    StockPlateRecord r;
    // The type is read first because it decides which of the later fields are present. The offset
    // in the message steps back two bytes to the word just read.
    r.mattype = in.Next();
    if (!IsPlateNestingType(r.mattype))
        RaiseDamagedFileError(in.FileName(), "Stock record " + std::to_string(index) + " (byte " +
                                                 std::to_string(in.ByteOffset() - 2) +
                                                 ") has material type " + std::to_string(r.mattype) +
                                                 ", not 10, 11 or 12.");
    r.quantity = in.Next();
    r.descrip1 = in.Next();
    r.descrip2 = in.Next();
    if (r.mattype == mtBarGrating)
        r.descrip3 = in.Next();
    r.length = in.Next();
    r.grade_prefix = static_cast<char>(in.Next() & 0xFF);
    r.grade = in.Next();
    std::string suffix(GradeSuffixLength, ' ');
    for (char &c : suffix)
        c = static_cast<char>(in.Next() & 0xFF);
    // Removes the padding the writer added, so trailing blanks in a suffix do not survive a round
    // trip.
    r.grade_suffix = TrimTrailingBlanks(suffix);
    if (r.mattype != mtBarGrating)
        r.camber = in.Next();
    r.cut_or_kerf = in.Next();
    r.flip_indicator = in.Next() == 1;
    return r;
}

} // namespace

// With no progress object, events are not let through either. At record 200 both steps fall due,
// and the bar moves first so that the events let through can show its new position.
void ReportStockListRecord(TStockListProgress *progress, TEventPump &events, int count) {
    if (progress == nullptr)
        return;
    if (count % StockListProgressStep == 0)
        progress->SetPosition(count);
    if (count % StockListPumpStep == 0)
        events.LetEventsThrough();
}

TPlateNestingStocks DecodePlateNestingStocks(std::string_view bytes, const std::string &fileName,
                                             TStockListProgress *progress, TEventPump &events) {
    TWordReader in(bytes, fileName);
    const int count = in.Next();
    if (count < 0 || count > MaxStockPlates)
        RaiseDamagedFileError(fileName, "The file claims " + std::to_string(count) +
                                            " stock records; a list holds 0 to " +
                                            std::to_string(MaxStockPlates) + ".");
    // The 2 stands for the two length limits; the count word has already been read. Three records
    // need 3 * 22 + 2 = 68 further words, reported as 69 with the count word. Extra words at the
    // end are accepted.
    const std::size_t needed = std::size_t{StockPlateRecordWords} * static_cast<std::size_t>(count) + 2;
    if (in.WordsLeft() < needed)
        RaiseDamagedFileError(fileName, "The file holds " + std::to_string(in.WordsLeft() + 1) + " words; " +
                                            std::to_string(count) + " stock records need " +
                                            std::to_string(needed + 1) + ".");
    if (progress != nullptr) {
        progress->SetRange(count);
        events.LetEventsThrough();
    }
    TPlateNestingStocks stocks;
    stocks.Records.reserve(static_cast<std::size_t>(count));
    // Counts from 1 because the index serves both as the record number in error messages and as
    // the number of records done for the progress bar.
    for (int i = 1; i <= count; ++i) {
        stocks.Records.push_back(ReadStockPlate(in, i));
        ReportStockListRecord(progress, events, i);
    }
    stocks.AbsoluteLongestStock = in.Next();
    stocks.PreferredLongestStock = in.Next();
    return stocks;
}

std::string EncodePlateNestingStocks(const TPlateNestingStocks &stocks) {
    if (stocks.Records.size() > static_cast<std::size_t>(MaxStockPlates))
        throw TwkError("A stock list holds at most " + std::to_string(MaxStockPlates) + " records.",
                       ErrorKind::Range);
    // The decoder refuses these types, so writing one would produce a file that could not be read
    // back.
    for (const StockPlateRecord &r : stocks.Records)
        if (!IsPlateNestingType(r.mattype))
            throw TwkError("A stock record of material type " + std::to_string(r.mattype) +
                               " cannot be stored; only 10, 11 and 12 can.",
                           ErrorKind::Range);
    std::string bytes;
    // Two bytes for each word: the count, 22 for each record and the two limits. Three records
    // give (1 + 66 + 2) * 2 = 138 bytes.
    bytes.reserve((1 + stocks.Records.size() * StockPlateRecordWords + 2) * 2);
    AppendSmallIntWord(bytes, static_cast<int32_t>(stocks.Records.size()));
    for (const StockPlateRecord &r : stocks.Records)
        AppendStockPlate(bytes, r);
    AppendSmallIntWord(bytes, stocks.AbsoluteLongestStock);
    AppendSmallIntWord(bytes, stocks.PreferredLongestStock);
    return bytes;
}

} // namespace twk
