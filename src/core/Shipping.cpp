/*
 * Keeps the open job's table of major marks and stores, reads and totals the shipping tickets in
 * that job's history file. AddMajorMarkEntry fills the table and clears the matching shipment
 * rows; ReadProductionControlHistory then adds up the stored quantities per mark and date.
 * RecordShipmentInHistory creates, appends or replaces a ticket, and ReadTicketHistory brings one
 * back. The file names a mark by its text and memory by its table index, so the marks must be in
 * the table before a history is read.
 */
#include "core/Shipping.h"

#include "core/Files.h"
#include "core/Folders.h"
#include "core/Jobs.h"
#include "core/SafeSave.h"
#include "core/Math2.h"
#include "core/Strings2.h"
#include "core/Time_Mod.h"
#include "core/Version.h"
#include "platform/Error.h"
#include "platform/Prompt.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

namespace twk {

ship_tick_rec_array shipping_ticket_info;
int32_t num_main_marks = 0;
// Row k of this matrix and of the three date matrices belongs to entry k of shipping_ticket_info,
// so the five must be moved together, as SortMarksShell does.
shipping_history_integer_matrix quantity_history;
IndexedArray<remarks_type, 1, MaxMajorMarks> misc_or_main_desc;
int32_t num_misc_or_main_desc = 0;
shipment_date_byte_matrix shipment_year;
shipment_date_byte_matrix shipment_month;
shipment_date_byte_matrix shipment_day;
bool history_found = false;
shipment_date_list shipment_dates;
int32_t num_shipment_dates = 0;
int32_t num_marks_to_print = 0;
ticket_line_array mark_index;
ticket_line_array ticket_quantity;
bool retrieving_existing_ticket = false;
int32_t ticket_num_to_retrieve = 0;
TTicketSpecificInformation ticket_specific_information;
// Set from the clock once, while the globals are initialised, so it holds the day the program
// started until something assigns it.
TDateRecord shipment_date = [] {
    TDateRecord today;
    GetTodayDateRecord(today);
    return today;
}();
std::string shipment_date_text = "1/1/1980";
bool show_ticket_date = true;
bool history_update_pending = false;

namespace {

std::string OpenJobHistoryFileName() {
    const TFolderAndJobCombo &job = JobSlots[1];
    return ShippedHistoryFileName(DataRoot, job.Folder.Index, job.Job.Index);
}

std::string CallSupportParagraph() {
    return "\r\n\r\nPlease call Brennick Industries at " + std::string(SupportTelephoneNumber) +
           " xtn. 2 to report this error.";
}

// True for a mark made of blanks alone; a mark of zero bytes does not count as blank here.
bool IsBlankMark(const piece_mark_type &mark) {
    for (const char c : mark)
        if (c != ' ')
            return false;
    return true;
}

// The first entry 1..num_main_marks of info with the mark; 0 when the job lacks it.
class TMajorMarkIndex {
public:
    // Runs from the last entry to the first so that the lowest index wins for a repeated mark:
    // with the same mark at 3 and 7, 7 is stored first and 3 overwrites it. Entries added or
    // sorted afterwards are not seen.
    explicit TMajorMarkIndex(const ship_tick_rec_array &info) {
        for (int k = num_main_marks; k >= 1; --k)
            index_[FixedTextToString(info[k].major_mark)] = k;
    }
    int Find(const piece_mark_type &mark) const {
        const auto found = index_.find(FixedTextToString(mark));
        return found == index_.end() ? 0 : found->second;
    }

private:
    std::unordered_map<std::string, int> index_;
};

// One ticket block as the file stores it.
std::string TicketBlockBytes(int n, const ship_tick_rec_array &info, const ticket_line_array &markIndex,
                             const ticket_line_array &ticketQuantity, const std::string &dateText,
                             const TTicketSpecificInformation &ticket) {
    if (n < 0 || n > MaxMajorMarks)
        throw TwkError("A shipping ticket cannot hold " + std::to_string(n) + " lines.", ErrorKind::Range);
    TDateRecord date;
    bool error = false;
    TextToDateRecord(dateText, date, error);
    if (error)
        throw TwkError("The shipment date \"" + dateText + "\" is not a date; the ticket was not stored.",
                       ErrorKind::Conversion);
    std::string out;
    // Four bytes a word: the head, n lines of a mark and a quantity, then the ticket's texts and
    // its flag.
    out.reserve(static_cast<std::size_t>(
        4 * (ShippedBlockHeadWords + n * ShippedLineWords + TicketInformationWords)));
    AppendShippedWord(out, n);
    AppendShippedWord(out, date.Year);
    AppendShippedWord(out, date.Month);
    AppendShippedWord(out, date.Day);
    for (int i = 1; i <= n; ++i) {
        const std::int32_t index = markIndex[i];
        // Index 0, which ReadTicketHistory leaves for a mark the job lacks, is refused here, so
        // such a line cannot be stored again.
        if (index < 1 || index > MaxMajorMarks)
            throw TwkError("Line " + std::to_string(i) + " of the shipping ticket names mark " + std::to_string(index) +
                               ", which is no mark of the job.",
                           ErrorKind::Range);
        const piece_mark_type &mark = info[index].major_mark;
        // A blank mark is only reported; its line is still written, so the line count in the head
        // stays true.
        if (IsBlankMark(mark))
            ShowErrorBox(BlankMarkWrittenMessage(i, n, index, num_main_marks));
        // Marks go out as converted character codes, unlike the ticket texts below, whose bytes
        // are stored unconverted.
        for (const char c : mark)
            AppendShippedWord(out, AnsiByteToMarkUnit(c));
        AppendShippedWord(out, ticketQuantity[i]);
    }
    // This is the order in the file. It must match both TicketTailTextWidths and the field table
    // that THistoryWalker::ReadTail walks, or texts would come back in the wrong fields.
    const std::string *fields[] = {&ticket.Contract,    &ticket.Project,     &ticket.Remarks,
                                   &ticket.CustomerPo,  &ticket.ShipVia,     &ticket.ShipmentTrackingNum,
                                   &ticket.ShipToLine1, &ticket.ShipToLine2, &ticket.ShipToLine3,
                                   &ticket.AttentionName, &ticket.JobPhone,  &ticket.BillToLine1,
                                   &ticket.BillToLine2, &ticket.BillToLine3};
    std::vector<std::int32_t> tail;
    tail.reserve(TicketInformationWords);
    for (int field = 0; field < 14; ++field)
        AppendTicketTailText(tail, *fields[field], TicketTailTextWidths[field]);
    tail.push_back(ticket.CompleteShipment ? 1 : 0);
    for (const std::int32_t word : tail)
        AppendShippedWord(out, word);
    return out;
}

// Copies words [from, to) of one history into another file, 5,000 at a time.
void CopyWords(TRecordFile &in, std::int64_t from, std::int64_t to, TRecordFile &out) {
    // A range of 12,000 words goes out as 5,000, 5,000 and 2,000. An empty range copies nothing,
    // as for the part before the first ticket or after the last.
    constexpr std::int64_t kRun = 5000;
    std::vector<unsigned char> buffer(4 * kRun);
    SafeSeek(in, from);
    for (std::int64_t at = from; at < to; at += kRun) {
        const auto count = static_cast<std::uint32_t>(std::min(kRun, to - at));
        SafeBlockRead(in, buffer.data(), count);
        SafeBlockWrite(out, buffer.data(), count);
    }
}

// A new history holding the block; false when a history appeared meanwhile (another
// workstation's first ticket), which is then kept and appended to.
bool CreateHistory(const std::string &name, const std::string &block) {
    TSafeSaveFile save(name);
    // Records are four bytes long, so counts and positions are in words and the block's byte size
    // is divided by four.
    TRecordFile &file = save.Create(4);
    SafeBlockWrite(file, block.data(), static_cast<std::uint32_t>(block.size() / 4));
    return save.CommitIfAbsent();
}

// Steps over one whole ticket. ReadHead has checked that the lines and the tail fit in the file,
// so the two skips stay inside it.
void SkipBlock(THistoryWalker &walker) {
    std::int32_t n = 0, year = 0, month = 0, day = 0;
    walker.ReadHead(n, year, month, day);
    walker.SkipLines(n);
    walker.SkipTail();
}

} // namespace

// Appends a mark to the table and gives back its entry for the caller to complete. The reference
// points into the global table, so after a sort it may stand for another mark.
shipping_ticket_record &AddMajorMarkEntry(const TMaterialItem &item) {
    if (num_main_marks >= MaxMajorMarks)
        throw TwkError("A job holds at most " + std::to_string(MaxMajorMarks) + " major marks.", ErrorKind::Range);
    ++num_main_marks;
    shipping_ticket_record &entry = shipping_ticket_info[num_main_marks];
    // The slot may still hold values from earlier use, and the assignments below do not set every
    // field.
    entry = shipping_ticket_record{};
    entry.major_mark = ToPieceMarkType(item.PieceMark);
    entry.main_member_quantity = item.Quantity;
    entry.main_member_type = item.MaterialType;
    entry.descrip1 = item.Desc1;
    entry.descrip2 = item.Desc2;
    entry.descrip3 = item.Desc3;
    entry.length = item.ItemLength;
    // A mark adds at most one text, so the text count cannot pass the mark count as long as both
    // are reset together. The entry keeps the text's index, which stays right through a sort
    // because the texts themselves do not move.
    if (IsDescriptionType(item.MaterialType)) {
        ++num_misc_or_main_desc;
        misc_or_main_desc[num_misc_or_main_desc] = ToRemarksType(item.Remarks);
        entry.index_of_misc_or_main_desc = num_misc_or_main_desc;
    }
    // ReadProductionControlHistory takes a slot above zero as used, so a leftover quantity would
    // count as shipped for this mark.
    quantity_history[num_main_marks].fill(0);
    shipment_year[num_main_marks].fill(0);
    shipment_month[num_main_marks].fill(0);
    shipment_day[num_main_marks].fill(0);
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

// Takes a file standing at its beginning to the start of ticket k by walking the k - 1 before it,
// since a ticket's length depends on its lines. With exactly k - 1 tickets it stops at the end
// without an error, so callers test AtEnd before they read ticket k.
void SkipToShipment(TRecordFile &file, int k) {
    THistoryWalker walker(file);
    for (int block = 1; block < k; ++block) {
        if (walker.AtEnd())
            walker.Refuse("It holds " + std::to_string(block - 1) + " tickets, not ticket " + std::to_string(k) + ".");
        SkipBlock(walker);
    }
}

// With replace the ticket takes the place of ticket k; with append it goes to the end; with
// neither, a new history is tried first and the ticket is appended if one already exists. replace
// wins over append, and k counts only for replace.
void RecordShipmentInHistory(int n, const ship_tick_rec_array &info, const ticket_line_array &markIndex,
                             const ticket_line_array &ticketQuantity, bool append, bool replace, int k,
                             const std::string &dateText, const TTicketSpecificInformation &ticket) {
    const std::string name = OpenJobHistoryFileName();
    // Built before any file is opened, so a bad date or mark index raises its error with the
    // history untouched.
    const std::string block = TicketBlockBytes(n, info, markIndex, ticketQuantity, dateText, ticket);
    const auto blockWords = static_cast<std::uint32_t>(block.size() / 4);
    if (replace) {
        if (k < 1)
            throw TwkError("There is no stored ticket " + std::to_string(k) + " to replace.", ErrorKind::Range);
        // The whole new history goes to a temporary file renamed over the old one, so an
        // interrupted replace loses no ticket. Other writers wait until the rename.
        TRecordFile in(name);
        SafeResetTypedFile(in, 4, kOpenReadDenyWrite);
        try {
            TSafeSaveFile save(name);
            TRecordFile &out = save.Create(4);
            SkipToShipment(in, k);
            // start and after bound the old ticket. If it fills words 100 to 299, start is 100 and
            // after is 300, and the new file is words 0 to 99, the new block, then everything from
            // word 300 on.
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
    } else if (append || !CreateHistory(name, block)) {
        // Reached with append set, or when CreateHistory found a history already there. The size
        // is taken under the exclusive open, so it is both the place to write and the length to
        // cut back to on failure.
        TRecordFile file(name);
        SafeResetTypedFile(file, 4, kOpenReadWriteExclusive);
        const std::int64_t size = file.FileSize();
        try {
            SafeSeek(file, size);
            SafeBlockWrite(file, block.data(), blockWords);
            SafeCloseUntypedFile(file);
        } catch (...) {
            // A block written in part would make every later reader refuse the history.
            try {
                // Cutting back is a best effort: a TwkError raised here is swallowed so that the
                // rethrow below still reports the first failure.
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

// Adds the stored tickets to the per-mark rows and lists the ticket dates. It adds to what the
// rows hold, so they must be cleared first, as AddMajorMarkEntry does; a second call without that
// would count shipments twice. Without a history file the rows are left as they are.
void ReadProductionControlHistory(bool &found, ship_tick_rec_array &info, shipping_history_integer_matrix &history,
                                  shipment_date_byte_matrix &years, shipment_date_byte_matrix &months,
                                  shipment_date_byte_matrix &days, int32_t &dateCount, shipment_date_list &dateTexts) {
    dateCount = 0;
    const std::string name = OpenJobHistoryFileName();
    found = ShippedHistoryExists(name);
    if (!found)
        return;
    const TMajorMarkIndex marks(info);
    ReadShippedHistoryFile(name, [&](TRecordFile &file) {
        THistoryWalker walker(file);
        for (int block = 1; !walker.AtEnd(); ++block) {
            std::int32_t n = 0, year = 0, month = 0, day = 0;
            walker.ReadHead(n, year, month, day);
            // Only the low 16 bits of each date word count, taken with their sign: 65535 becomes
            // -1, which DateText refuses.
            year = static_cast<std::int16_t>(year & 0xFFFF);
            month = static_cast<std::int16_t>(month & 0xFFFF);
            day = static_cast<std::int16_t>(day & 0xFFFF);
            const std::string text = walker.DateText(year, month, day);
            // Tickets beyond the list's limit are not listed by date, but their quantities are
            // still added below.
            if (block <= MaxListedShipmentDates) {
                ++dateCount;
                dateTexts[block] = text;
            }
            // DateText has accepted the date, so month and day fit a byte. The year keeps its last
            // two digits, 2024 as 24.
            const auto yearByte = static_cast<std::uint8_t>(year % 100);
            const auto monthByte = static_cast<std::uint8_t>(month);
            const auto dayByte = static_cast<std::uint8_t>(day);
            const std::vector<unsigned char> &lines = walker.ReadLines(n);
            for (std::int32_t i = 0; i < n; ++i) {
                const auto first = static_cast<std::size_t>(i * ShippedLineWords);
                const piece_mark_type mark = ShippedMarkFromWords(lines.data(), first);
                const std::int32_t quantity = ShippedWordAt(lines.data(), first + ShippedMarkWords);
                const int k = marks.Find(mark);
                // An unknown mark is reported and its quantity left out, while the ticket's other
                // lines still count.
                if (k == 0) {
                    ShowErrorBox(MarkNotInJobMessage(TrimTrailingBlanks(FixedTextToString(mark))));
                    continue;
                }
                // Used slots run from slot 1, one per distinct date; a mark whose 75 slots are
                // all taken by other dates takes no more.
                auto &row = history[k];
                for (std::size_t slot = 0; slot < row.size(); ++slot) {
                    // If 5 pieces went out on 3/1 and 4 on 3/8, a further 2 on 3/1 reach the first
                    // slot and raise it to 7. The free-slot test comes first because the dates of
                    // an unused slot mean nothing.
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
            walker.SkipTail();
        }
    });
}

// Loads ticket k into the line arrays. A mark the job lacks gets index 0 rather than an error, so
// callers must test the index before using it. lineCount is set last, so a ticket that fails part
// way leaves it at 0.
void ReadTicketHistory(const ship_tick_rec_array &info, ticket_line_array &markIndex,
                       ticket_line_array &ticketQuantity, int32_t &lineCount, int k,
                       TTicketSpecificInformation &ticket) {
    ticket = TTicketSpecificInformation{};
    lineCount = 0;
    if (k < 1)
        throw TwkError("There is no stored ticket " + std::to_string(k) + ".", ErrorKind::Range);
    const TMajorMarkIndex marks(info);
    ReadShippedHistoryFile(OpenJobHistoryFileName(), [&](TRecordFile &file) {
        SkipToShipment(file, k);
        THistoryWalker walker(file);
        if (walker.AtEnd())
            walker.Refuse("It holds " + std::to_string(k - 1) + " tickets, not ticket " + std::to_string(k) + ".");
        std::int32_t n = 0, year = 0, month = 0, day = 0;
        walker.ReadHead(n, year, month, day);
        // Called for its check alone: a ticket with an impossible date is refused before its lines
        // are read.
        walker.DateText(static_cast<std::int16_t>(year & 0xFFFF), static_cast<std::int16_t>(month & 0xFFFF),
                        static_cast<std::int16_t>(day & 0xFFFF));
        const std::vector<unsigned char> &lines = walker.ReadLines(n);
        for (std::int32_t j = 1; j <= n; ++j) {
            const auto first = static_cast<std::size_t>((j - 1) * ShippedLineWords);
            const piece_mark_type mark = ShippedMarkFromWords(lines.data(), first);
            if (IsBlankMark(mark))
                ShowErrorBox(BlankMarkReadMessage());
            markIndex[j] = marks.Find(mark);
            ticketQuantity[j] = ShippedWordAt(lines.data(), first + ShippedMarkWords);
        }
        walker.ReadTail(ticket);
        lineCount = n;
    });
}

// Shell sort of entries 1 to n by mark text. Each swap carries the mark's quantity and date rows
// along, so row k still belongs to entry k afterwards.
void SortMarksShell(int n, ship_tick_rec_array &info, shipping_history_integer_matrix &history,
                    shipment_date_byte_matrix &years, shipment_date_byte_matrix &months,
                    shipment_date_byte_matrix &days) {
    if (n < 2)
        return;
    const auto markOf = [&](int k) { return MajorMarkText(info[k]); };
    // For n = 10 the gaps are 9, 4, 2 and 1. The last pass, with gap 1, is a plain insertion sort
    // and settles the final order.
    for (int gap = n - 1; gap >= 1; gap /= 2) {
        for (int i = 1; i <= n - gap; ++i) {
            // The test of j comes first, since stepping back by gap can bring j to zero or below,
            // where there is no entry to compare.
            for (int j = i; j >= 1 && CompareAlphaNumeric(markOf(j), markOf(j + gap), false) > 0; j -= gap) {
                std::swap(info[j], info[j + gap]);
                std::swap(history[j], history[j + gap]);
                std::swap(years[j], years[j + gap]);
                std::swap(months[j], months[j + gap]);
                std::swap(days[j], days[j + gap]);
            }
        }
    }
}

// A zero divisor gives 0, so callers need not test for it themselves.
double RoundedQuotient(double x, double divisor, int decimals, bool roundUp) {
    if (divisor == 0)
        return 0;
    return RoundToDecimals(x / divisor, decimals, roundUp);
}

// Rounding comes after the multiplication. 100 for 3 pieces with all 3 shipped gives 100, while
// rounding the single piece to 33.33 first would give 99.99.
double ProrateWeightToQuantity(double weightOfAll, int32_t quantityOfAll, int32_t quantityShipped) {
    if (quantityOfAll == 0)
        return 0;
    return RoundToDecimals(weightOfAll / quantityOfAll * quantityShipped, 2);
}

double ProrateAreaToQuantity(double areaOfAll, int32_t quantityOfAll, int32_t quantityShipped) {
    return ProrateWeightToQuantity(areaOfAll, quantityOfAll, quantityShipped);
}

} // namespace twk
