/*
 * Keeps a job's shipped-ticket history, a file of 4-byte words with one block per ticket whose
 * length depends on its line count, and the major marks those tickets refer to. Writing turns the
 * ticket in TShippingState into a block, then appends it, starts a file with it or puts it in an
 * old block's place. Reading walks the blocks from the start, either to sum quantities per mark
 * and date or to load one ticket. Lines store the mark's text, which is looked up among entries
 * 1..num_main_marks, so AddMajorMarkEntry has to fill these before a read. Further helpers sort
 * the entries and prorate weights and areas.
 */
#include "estimating/Shipping.h"

#include "core/Files.h"
#include "core/Folders.h"
#include "core/JobCommit.h"
#include "core/Jobs.h"
#include "core/Math2.h"
#include "core/SafeSave.h"
#include "core/Strings2.h"
#include "core/Time_Mod.h"
#include "core/Version.h"
#include "platform/Error.h"
#include "platform/Prompt.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

namespace twk {

TDateRecord TShippingState::TodaysShipmentDate() {
    TDateRecord today;
    GetTodayDateRecord(today);
    return today;
}

namespace {

std::string OpenJobHistoryFileName(const TShippingState &shipping) {
    return ShippedHistoryFileName(shipping.DataRoot, shipping.Job.Folder.Index, shipping.Job.Job.Index);
}

std::string CallSupportParagraph() {
    return "\r\n\r\nPlease call Brennick Industries at " + std::string(SupportTelephoneNumber) +
           " xtn. 2 to report this error.";
}

// Only blanks count: a mark of zero characters, as in an entry never filled, is not blank here.
bool IsBlankMark(const piece_mark_type &mark) {
    for (const char c : mark)
        if (c != ' ')
            return false;
    return true;
}

// The first entry 1..num_main_marks with the mark; 0 when the job lacks it.
class TMajorMarkIndex {
public:
    explicit TMajorMarkIndex(const TShippingState &shipping) {
        // Runs downward so that for a mark entered twice the lowest k is stored last and wins:
        // with the same mark at 3 and 7, Find gives 3.
        for (int k = shipping.num_main_marks; k >= 1; --k)
            index_[FixedTextToString(shipping.shipping_ticket_info[k].major_mark)] = k;
    }
    int Find(const piece_mark_type &mark) const {
        const auto found = index_.find(FixedTextToString(mark));
        return found == index_.end() ? 0 : found->second;
    }

private:
    std::unordered_map<std::string, int> index_;
};

// One ticket block as the file stores it.
std::string TicketBlockBytes(const TShippingState &shipping, Prompt &prompt) {
    const int n = shipping.num_marks_to_print;
    const ship_tick_rec_array &info = shipping.shipping_ticket_info;
    const std::string &dateText = shipping.shipment_date_text;
    const TTicketSpecificInformation &ticket = shipping.ticket_specific_information;
    if (n < 0 || n > MaxMajorMarks)
        throw TwkError("A shipping ticket cannot hold " + std::to_string(n) + " lines.", ErrorKind::Range);
    // The stored date comes from shipment_date_text alone; shipment_date is not looked at, so
    // whoever changes one has to keep the other in step.
    TDateRecord date;
    bool error = false;
    TextToDateRecord(dateText, date, error);
    if (error)
        throw TwkError("The shipment date \"" + dateText + "\" is not a date; the ticket was not stored.",
                       ErrorKind::Conversion);
    std::string out;
    out.reserve(static_cast<std::size_t>(
        4 * (ShippedBlockHeadWords + n * ShippedLineWords + TicketInformationWords)));
    AppendShippedWord(out, n);
    AppendShippedWord(out, date.Year);
    AppendShippedWord(out, date.Month);
    AppendShippedWord(out, date.Day);
    for (int i = 1; i <= n; ++i) {
        const std::int32_t index = shipping.mark_index[i];
        // A retrieved line whose mark the job lacks has index 0 from ReadTicketHistory, so storing
        // that ticket again raises here unless the line has been given another mark or dropped.
        if (index < 1 || index > MaxMajorMarks)
            throw TwkError("Line " + std::to_string(i) + " of the shipping ticket names mark " + std::to_string(index) +
                               ", which is no mark of the job.",
                           ErrorKind::Range);
        const piece_mark_type &mark = info[index].major_mark;
        if (IsBlankMark(mark))
            prompt.ShowError(BlankMarkWrittenMessage(i, n, index, shipping.num_main_marks));
        // Each character of the mark takes a whole word, followed by one word for the quantity;
        // the readers rely on this order through ShippedMarkWords.
        for (const char c : mark)
            AppendShippedWord(out, AnsiByteToMarkUnit(c));
        AppendShippedWord(out, shipping.ticket_quantity[i]);
    }
    for (const std::int32_t word : TicketTailWords(ticket))
        AppendShippedWord(out, word);
    return out;
}

// Copies words [from, to) of one history into another file, 5,000 at a time.
void CopyWords(TRecordFile &in, std::int64_t from, std::int64_t to, TRecordFile &out) {
    constexpr std::int64_t kRun = 5000;
    std::vector<unsigned char> buffer(4 * kRun);
    SafeSeek(in, from);
    // Positions and counts are in words, not bytes: 12,000 words go as 5,000, 5,000 and 2,000.
    // When from equals to, nothing is copied, as when the first or last ticket is replaced.
    for (std::int64_t at = from; at < to; at += kRun) {
        const auto count = static_cast<std::uint32_t>(std::min(kRun, to - at));
        SafeBlockRead(in, buffer.data(), count);
        SafeBlockWrite(out, buffer.data(), count);
    }
}

// A new history holding the block; false when a history appeared meanwhile (another
// workstation's first ticket), which is then kept and appended to.
bool CreateHistory(const std::string &name, const std::string &block, TFileRetryPolicy &policy) {
    TSafeSaveFile save(name, policy);
    TRecordFile &file = save.Create(4);
    SafeBlockWrite(file, block.data(), static_cast<std::uint32_t>(block.size() / 4));
    return save.CommitIfAbsent();
}

// The parts have to be passed in file order, because the line count that says how far to skip
// stands in the head.
void SkipBlock(THistoryWalker &walker) {
    std::int32_t n = 0, year = 0, month = 0, day = 0;
    walker.ReadHead(n, year, month, day);
    walker.SkipLines(n);
    walker.SkipTail();
}

} // namespace

shipping_ticket_record &AddMajorMarkEntry(TShippingState &shipping, const TMaterialItem &item) {
    if (shipping.num_main_marks >= MaxMajorMarks)
        throw TwkError("A job holds at most " + std::to_string(MaxMajorMarks) + " major marks.", ErrorKind::Range);
    // Entries count from 1, so the number is raised before it is used and the first mark becomes
    // entry 1.
    const int32_t k = ++shipping.num_main_marks;
    shipping_ticket_record &entry = shipping.shipping_ticket_info[k];
    // Clears whatever an earlier use left in the entry. The weight, the area and the detail error
    // flag stay at their defaults for the caller to fill.
    entry = shipping_ticket_record{};
    entry.major_mark = ToPieceMarkType(item.PieceMark);
    entry.main_member_quantity = item.Quantity;
    entry.main_member_type = item.MaterialType;
    entry.descrip1 = item.Desc1;
    entry.descrip2 = item.Desc2;
    entry.descrip3 = item.Desc3;
    entry.length = item.ItemLength;
    if (IsDescriptionType(item.MaterialType)) {
        // Remarks are numbered apart from the marks: if only marks 2 and 5 are misc items or main
        // members, their remarks are entries 1 and 2.
        const int32_t remarks = ++shipping.num_misc_or_main_desc;
        shipping.misc_or_main_desc[remarks] = ToRemarksType(item.Remarks);
        entry.index_of_misc_or_main_desc = remarks;
    }
    // ReadProductionControlHistory takes a quantity of 0 or less as a free slot, so a row that
    // kept old quantities would have the new shipments added to them or placed after them.
    shipping.quantity_history[k].fill(0);
    shipping.shipment_year[k].fill(0);
    shipping.shipment_month[k].fill(0);
    shipping.shipment_day[k].fill(0);
    return entry;
}

std::string MajorMarkText(const shipping_ticket_record &entry) {
    return TrimTrailingBlanks(FixedTextToString(entry.major_mark));
}

std::string MarkNotInJobMessage(const std::string &mark) {
    return "Piece mark " + mark + " " +
           "was found in one of the job's Production-Control history files, but that mark "
           "cannot be found in the job itself.  This is an indication that the Production-Control "
           "history is somehow corrupted.  Results may be unpredictable." +
           CallSupportParagraph();
}

std::string BlankMarkReadMessage() {
    return "A blank piece mark was somehow found while reading one of this job's Production-Control History "
           "files.  This is an indication that the Production-Control history is somehow corrupted.  Results may "
           "be unpredictable." +
           CallSupportParagraph();
}

std::string BlankMarkWrittenMessage(int lineNumber, int lineCount, int markIndex, int mainMarks) {
    return "A blank piece mark was somehow written to the Production-Control History file.\r\n\r\n"
           "current_mark_num = " +
           std::to_string(lineNumber) + "\r\n\r\nnum_marks_to_print = " + std::to_string(lineCount) +
           "\r\n\r\nmark_index = " + std::to_string(markIndex) + "\r\n\r\nnum_main_marks = " +
           std::to_string(mainMarks) + CallSupportParagraph();
}

void SkipToShipment(TRecordFile &file, int k) {
    THistoryWalker walker(file);
    // For k = 3 this passes blocks 1 and 2, and for k = 1 it passes none. A file of exactly k - 1
    // blocks ends the loop at the end of the file without an error, which is why the callers test
    // AtEnd themselves before they read ticket k.
    for (int block = 1; block < k; ++block) {
        if (walker.AtEnd())
            walker.Refuse("It holds " + std::to_string(block - 1) + " tickets, not ticket " + std::to_string(k) + ".");
        SkipBlock(walker);
    }
}

void RecordShipmentInHistory(const TShippingState &shipping, bool append, Prompt &prompt,
                             TFileRetryPolicy &policy) {
    const std::string name = OpenJobHistoryFileName(shipping);
    const std::string block = TicketBlockBytes(shipping, prompt);
    const auto blockWords = static_cast<std::uint32_t>(block.size() / 4);
    const int k = shipping.ticket_num_to_retrieve;
    if (shipping.retrieving_existing_ticket) {
        if (k < 1)
            throw TwkError("There is no stored ticket " + std::to_string(k) + " to replace.", ErrorKind::Range);
        // The whole new history goes to a temporary file renamed over the old one, so an
        // interrupted replace loses no ticket. Other writers wait until the rename.
        TRecordFile in(name, policy);
        SafeResetTypedFile(in, 4, kOpenReadDenyWrite);
        try {
            TSafeSaveFile save(name, policy);
            TRecordFile &out = save.Create(4);
            SkipToShipment(in, k);
            // The new block may be longer or shorter than the old one, so both ends of the old one
            // are needed. If it covers words 300 to 399, start is 300 and after is 400: words
            // 0..299 are copied, the new block is written, and the copy goes on from word 400.
            const std::int64_t start = in.FilePos();
            THistoryWalker walker(in);
            if (walker.AtEnd())
                walker.Refuse("It holds " + std::to_string(k - 1) + " tickets, not ticket " + std::to_string(k) + ".");
            SkipBlock(walker);
            const std::int64_t after = in.FilePos();
            CopyWords(in, 0, start, out);
            SafeBlockWrite(out, block.data(), blockWords);
            CopyWords(in, after, in.FileSize(), out);
            save.Commit();
            SafeCloseUntypedFile(in);
        } catch (...) {
            CloseFileQuietly(in);
            throw;
        }
    } else if (append || !CreateHistory(name, block, policy)) {
        TRecordFile file(name, policy);
        SafeResetTypedFile(file, 4, kOpenReadWriteExclusive);
        // Taken after the exclusive open, so no other workstation can lengthen the file between
        // this and the write. It is both where the block starts and the size a failed write is cut
        // back to.
        const std::int64_t size = file.FileSize();
        try {
            CheckJobLockOfFile(name, policy);
            SafeSeek(file, size);
            SafeBlockWrite(file, block.data(), blockWords);
            SafeCloseUntypedFile(file);
        } catch (...) {
            // A block written in part would make every later reader refuse the history.
            try {
                // An error while cutting back is dropped, so the caller gets the error that
                // stopped the write and not a later one.
                if (file.IsOpen()) {
                    file.Seek(size);
                    file.Truncate();
                }
            } catch (const TwkError &) {
            }
            CloseFileQuietly(file);
            throw;
        }
    }
}

void ReadProductionControlHistory(TShippingState &shipping, Prompt &prompt, TFileRetryPolicy &policy) {
    int32_t &dateCount = shipping.num_shipment_dates;
    shipment_date_list &dateTexts = shipping.shipment_dates;
    shipping_history_integer_matrix &history = shipping.quantity_history;
    shipment_date_byte_matrix &years = shipping.shipment_year;
    shipment_date_byte_matrix &months = shipping.shipment_month;
    shipment_date_byte_matrix &days = shipping.shipment_day;
    // Only the date list starts afresh here. The slot rows are not cleared, so a second read into
    // the same rows would count every shipment twice.
    dateCount = 0;
    const std::string name = OpenJobHistoryFileName(shipping);
    shipping.history_found = ShippedHistoryExists(name);
    if (!shipping.history_found)
        return;
    // Built once for the whole file, so each history line costs one lookup and not a search
    // through the marks. It holds entry numbers, so the entries must not be sorted while it is in
    // use.
    const TMajorMarkIndex marks(shipping);
    ReadShippedHistoryFile(name, policy, [&](TRecordFile &file) {
        THistoryWalker walker(file);
        for (int block = 1; !walker.AtEnd(); ++block) {
            std::int32_t n = 0, year = 0, month = 0, day = 0;
            walker.ReadHead(n, year, month, day);
            // Only the low 16 bits of each date word count, taken as a signed number: a year word
            // of 0x000107E8 gives 0x07E8, which is 2024.
            year = static_cast<std::int16_t>(year & 0xFFFF);
            month = static_cast<std::int16_t>(month & 0xFFFF);
            day = static_cast<std::int16_t>(day & 0xFFFF);
            const std::string text = walker.DateText(year, month, day);
            // Tickets after the 750th are missing from the date list only; their quantities still
            // go into the slots below.
            if (block <= MaxListedShipmentDates) {
                ++dateCount;
                dateTexts[block] = text;
            }
            // Slots keep the year without its century, 2024 as 24, so the byte is made the same
            // way here before it is compared with them.
            const auto yearByte = static_cast<std::uint8_t>(year % 100);
            const auto monthByte = static_cast<std::uint8_t>(month);
            const auto dayByte = static_cast<std::uint8_t>(day);
            const std::vector<unsigned char> &lines = walker.ReadLines(n);
            for (std::int32_t i = 0; i < n; ++i) {
                // The offset in words of line i within the block's lines; the quantity is the word
                // right after the mark.
                const auto first = static_cast<std::size_t>(i * ShippedLineWords);
                const piece_mark_type mark = ShippedMarkFromWords(lines.data(), first);
                const std::int32_t quantity = ShippedWordAt(lines.data(), first + ShippedMarkWords);
                const int k = marks.Find(mark);
                if (k == 0) {
                    prompt.ShowError(MarkNotInJobMessage(TrimTrailingBlanks(FixedTextToString(mark))));
                    continue;
                }
                // Used slots run from slot 1, one per distinct date; a mark whose 75 slots are
                // all taken by other dates takes no more.
                auto &row = history[k];
                // A mark shipped as 5 on March 1, 2 on March 4 and 4 more on March 1 ends with 9
                // in slot 1 and 2 in slot 2. The free-slot test comes first because the date bytes
                // of an unused slot mean nothing.
                for (std::size_t slot = 0; slot < row.size(); ++slot) {
                    if (row[slot] <= 0) {
                        row[slot] = quantity;
                        years[k][slot] = yearByte;
                        months[k][slot] = monthByte;
                        days[k][slot] = dayByte;
                        break;
                    }
                    if (years[k][slot] == yearByte && months[k][slot] == monthByte && days[k][slot] == dayByte) {
                        row[slot] += quantity;
                        break;
                    }
                }
            }
            // Leaves the walker at the next head; without it the loop would read the ticket's
            // texts as a line count and a date.
            walker.SkipTail();
        }
    });
}

void ReadTicketHistory(TShippingState &shipping, int32_t &lineCount, Prompt &prompt,
                       TFileRetryPolicy &policy) {
    const int k = shipping.ticket_num_to_retrieve;
    TTicketSpecificInformation &ticket = shipping.ticket_specific_information;
    // Cleared before anything can raise, so after a failure the caller finds no texts and a line
    // count of 0, not those of the ticket loaded before.
    ticket = TTicketSpecificInformation{};
    lineCount = 0;
    if (k < 1)
        throw TwkError("There is no stored ticket " + std::to_string(k) + ".", ErrorKind::Range);
    const TMajorMarkIndex marks(shipping);
    ReadShippedHistoryFile(OpenJobHistoryFileName(shipping), policy, [&](TRecordFile &file) {
        SkipToShipment(file, k);
        THistoryWalker walker(file);
        if (walker.AtEnd())
            walker.Refuse("It holds " + std::to_string(k - 1) + " tickets, not ticket " + std::to_string(k) + ".");
        std::int32_t n = 0, year = 0, month = 0, day = 0;
        walker.ReadHead(n, year, month, day);
        // The text is not used; the call is made for its check, so that a ticket with a bad date
        // is refused here as it is in ReadProductionControlHistory.
        walker.DateText(static_cast<std::int16_t>(year & 0xFFFF), static_cast<std::int16_t>(month & 0xFFFF),
                        static_cast<std::int16_t>(day & 0xFFFF));
        const std::vector<unsigned char> &lines = walker.ReadLines(n);
        for (std::int32_t j = 1; j <= n; ++j) {
            const auto first = static_cast<std::size_t>((j - 1) * ShippedLineWords);
            const piece_mark_type mark = ShippedMarkFromWords(lines.data(), first);
            // The line is still loaded after the box, so line j here remains line j of the stored
            // ticket.
            if (IsBlankMark(mark))
                prompt.ShowError(BlankMarkReadMessage());
            shipping.mark_index[j] = marks.Find(mark);
            shipping.ticket_quantity[j] = ShippedWordAt(lines.data(), first + ShippedMarkWords);
        }
        walker.ReadTail(ticket);
        // Set only once the tail has been read too, so a count above 0 means the whole ticket was
        // loaded.
        lineCount = n;
    });
}

// A shell sort in place. Entry numbers change, and mark_index is not adjusted, so ticket lines
// chosen earlier would point at other marks; sort before lines are built. The remarks in
// misc_or_main_desc need no move, since each entry carries its own index into them.
void SortMarksShell(TShippingState &shipping) {
    const int n = shipping.num_main_marks;
    ship_tick_rec_array &info = shipping.shipping_ticket_info;
    shipping_history_integer_matrix &history = shipping.quantity_history;
    shipment_date_byte_matrix &years = shipping.shipment_year;
    shipment_date_byte_matrix &months = shipping.shipment_month;
    shipment_date_byte_matrix &days = shipping.shipment_day;
    if (n < 2)
        return;
    const auto markOf = [&](int k) { return MajorMarkText(info[k]); };
    // The gap starts at n - 1 and is halved down to 1: 9, 4, 2, 1 for ten marks. The last pass,
    // with gap 1, is what guarantees the final order.
    for (int gap = n - 1; gap >= 1; gap /= 2) {
        for (int i = 1; i <= n - gap; ++i) {
            // j >= 1 is tested first, as entry 0 does not exist. Equal marks are not swapped, so
            // duplicates cannot keep the loop going.
            for (int j = i; j >= 1 && CompareAlphaNumeric(markOf(j), markOf(j + gap), false) > 0; j -= gap) {
                // All five arrays are matched by row number alone, so leaving one out would give a
                // mark another mark's shipments or dates.
                std::swap(info[j], info[j + gap]);
                std::swap(history[j], history[j + gap]);
                std::swap(years[j], years[j + gap]);
                std::swap(months[j], months[j + gap]);
                std::swap(days[j], days[j + gap]);
            }
        }
    }
}

double RoundedQuotient(double x, double divisor, int decimals, bool roundUp) {
    if (divisor == 0)
        return 0;
    return RoundToDecimals(x / divisor, decimals, roundUp);
}

double ProrateWeightToQuantity(double weightOfAll, int32_t quantityOfAll, int32_t quantityShipped) {
    if (quantityOfAll == 0)
        return 0;
    // Rounds once, after multiplying: 1,000 pounds for 3 pieces with 2 shipped gives 666.67, while
    // rounding the weight of one piece first would give 2 times 333.33, or 666.66.
    return RoundToDecimals(weightOfAll / quantityOfAll * quantityShipped, 2);
}

double ProrateAreaToQuantity(double areaOfAll, int32_t quantityOfAll, int32_t quantityShipped) {
    // Areas follow the same rule as weights, including the 2 decimals, so a change to the weight
    // rounding changes the areas too.
    return ProrateWeightToQuantity(areaOfAll, quantityOfAll, quantityShipped);
}

} // namespace twk
