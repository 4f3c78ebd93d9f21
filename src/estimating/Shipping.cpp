#include "estimating/Shipping.h"

#include "core/Files.h"
#include "core/Folders.h"
#include "core/Jobs.h"
#include "core/PrintoutSettings.h"
#include "core/SafeSave.h"
#include "core/Math2.h"
#include "core/Strings2.h"
#include "core/Time_Mod.h"
#include "platform/Ansi.h"
#include "platform/Error.h"
#include "platform/Prompt.h"

#include <QString>
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <sys/stat.h>
#include <unordered_map>
#include <unordered_set>

namespace twk {

bool normal_mark_scheme = true;
ship_tick_rec_array shipping_ticket_info;
int32_t num_main_marks = 0;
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
TDateRecord shipment_date = [] {
    TDateRecord today;
    GetTodayDateRecord(today);
    return today;
}();
std::string shipment_date_text = "1/1/1980";
bool show_ticket_date = true;
bool history_update_pending = false;

namespace {
// A ticket block: n, the date (year, month, day), n lines of 19 mark words and a quantity,
// then the 596 words of ticket information.
constexpr std::int64_t kBlockHeadWords = 4;
constexpr std::int64_t kLineWords = 20;
constexpr std::int64_t kMarkWords = 19;
constexpr std::int64_t kTicketInformationWords = 596;
constexpr std::int64_t kMaxMajorMarks = 7500;

std::int32_t WordAt(const unsigned char *bytes, std::size_t word) {
    const unsigned char *p = bytes + 4 * word;
    return static_cast<std::int32_t>(
        static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
        static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
}

// Marks are stored as UTF-16 code units, one a word; the job keeps them as ANSI bytes.
// This pair is the one codec between the two.
char16_t AnsiByteToMarkUnit(char byte) {
    const auto b = static_cast<unsigned char>(byte);
    if (b < 0x80)
        return b;
    const QString text = AnsiToQString(std::string(1, byte));
    return text.isEmpty() ? u'?' : text.at(0).unicode();
}

char MarkUnitToAnsiByte(char16_t unit) {
    if (unit < 0x80)
        return static_cast<char>(unit);
    const std::string ansi = QStringToAnsi(QString(QChar(unit)));
    return ansi.size() == 1 ? ansi[0] : '?';
}

piece_mark_type MarkFromWords(const unsigned char *bytes, std::size_t firstWord) {
    piece_mark_type mark{};
    for (std::int64_t i = 0; i < kMarkWords; ++i)
        mark[static_cast<std::size_t>(i)] =
            MarkUnitToAnsiByte(static_cast<char16_t>(WordAt(bytes, firstWord + static_cast<std::size_t>(i)) & 0xFFFF));
    return mark;
}

std::string MarkText(const unsigned char *bytes, std::size_t firstWord) {
    return TrimTrailingBlanks(FixedTextToString(MarkFromWords(bytes, firstWord)));
}

// The widths of the ticket tail's text fields, in words, in file order.
constexpr int kTailTextWidths[14] = {40, 40, 75, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40};

void AppendTailText(std::vector<std::int32_t> &tail, const std::string &text, int width) {
    for (int i = 0; i < width; ++i)
        tail.push_back(i < static_cast<int>(text.size()) ? static_cast<unsigned char>(text[static_cast<std::size_t>(i)])
                                                         : 32);
}

void AppendWord(std::string &out, std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
    out += static_cast<char>((v >> 16) & 0xFF);
    out += static_cast<char>((v >> 24) & 0xFF);
}

} // namespace

void FindStringInList(int n, std::span<const std::string> list, const std::string &text, int &index,
                      bool &found) {
    if (n < 0 || static_cast<std::size_t>(n) > list.size())
        throw TwkError("FindStringInList: count " + std::to_string(n) + " exceeds the list of " +
                           std::to_string(list.size()) + " entries.",
                       ErrorKind::Range);
    for (int k = 1; k <= n; ++k) {
        if (list[static_cast<std::size_t>(k - 1)] == text) {
            index = k;
            found = true;
            return;
        }
    }
    index = n + 1;
    found = false;
}

namespace {

// Reads a history block by block from an open file (4-byte records), checking every count
// against the file, so a damaged history is refused by name and never read past its end.
class THistoryWalker {
public:
    explicit THistoryWalker(TRecordFile &file) : file_(file), size_(file.FileSize()) {}

    bool AtEnd() const { return file_.FilePos() >= size_; }
    std::int64_t Position() const { return file_.FilePos(); }

    // The head of the block at the current position: n and the date words.
    void ReadHead(std::int32_t &n, std::int32_t &year, std::int32_t &month, std::int32_t &day) {
        start_ = file_.FilePos();
        if (size_ - start_ < kBlockHeadWords)
            Refuse("The file ends inside the ticket at word " + std::to_string(start_) + ".");
        unsigned char head[4 * kBlockHeadWords];
        SafeBlockRead(file_, head, kBlockHeadWords);
        n = WordAt(head, 0);
        year = WordAt(head, 1);
        month = WordAt(head, 2);
        day = WordAt(head, 3);
        if (n < 0 || n > kMaxMajorMarks || size_ - file_.FilePos() < n * kLineWords + kTicketInformationWords)
            Refuse("The ticket at word " + std::to_string(start_) + " claims " + std::to_string(n) +
                   " lines, which the file cannot hold.");
    }

    // The n lines after the head, 20 words each.
    const std::vector<unsigned char> &ReadLines(std::int32_t n) {
        lines_.resize(static_cast<std::size_t>(4 * n * kLineWords));
        if (n > 0)
            SafeBlockRead(file_, lines_.data(), static_cast<std::uint32_t>(n * kLineWords));
        return lines_;
    }

    void SkipLines(std::int32_t n) { SafeSeek(file_, file_.FilePos() + n * kLineWords); }
    void SkipTail() { SafeSeek(file_, file_.FilePos() + kTicketInformationWords); }

    void ReadTail(TTicketSpecificInformation &ticket) {
        std::vector<unsigned char> tail(4 * kTicketInformationWords);
        SafeBlockRead(file_, tail.data(), static_cast<std::uint32_t>(kTicketInformationWords));
        std::size_t word = 0;
        std::string *fields[] = {&ticket.Contract,    &ticket.Project,     &ticket.Remarks,
                                 &ticket.CustomerPo,  &ticket.ShipVia,     &ticket.ShipmentTrackingNum,
                                 &ticket.ShipToLine1, &ticket.ShipToLine2, &ticket.ShipToLine3,
                                 &ticket.AttentionName, &ticket.JobPhone,  &ticket.BillToLine1,
                                 &ticket.BillToLine2, &ticket.BillToLine3};
        for (int field = 0; field < 14; ++field) {
            std::string text(static_cast<std::size_t>(kTailTextWidths[field]), ' ');
            for (char &c : text)
                c = static_cast<char>(WordAt(tail.data(), word++) & 0xFF);
            *fields[field] = TrimTrailingBlanks(text);
        }
        ticket.CompleteShipment = WordAt(tail.data(), word) == 1;
    }

    // The date of the block just read, as "mm/dd/yyyy"; a date that is no calendar date
    // refuses the file.
    std::string DateText(std::int32_t year, std::int32_t month, std::int32_t day) const {
        TDateRecord date;
        date.Year = static_cast<std::uint16_t>(year);
        date.Month = static_cast<std::uint16_t>(month);
        date.Day = static_cast<std::uint16_t>(day);
        if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31)
            Refuse(BadDate(year, month, day));
        try {
            return DateRecordToText(date);
        } catch (const TwkError &) {
            Refuse(BadDate(year, month, day));
        }
    }

    [[noreturn]] void Refuse(const std::string &detail) const { RaiseDamagedFileError(file_.Name(), detail); }

private:
    std::string BadDate(std::int32_t year, std::int32_t month, std::int32_t day) const {
        return "The ticket at word " + std::to_string(start_) + " has the date " + std::to_string(month) + "/" +
               std::to_string(day) + "/" + std::to_string(year) + ", which is no calendar date.";
    }

    TRecordFile &file_;
    std::int64_t size_;
    std::int64_t start_ = 0;
    std::vector<unsigned char> lines_;
};

std::string OpenJobHistoryFileName() {
    const TFolderAndJobCombo &job = JobSlots[1];
    return ShippedHistoryFileName(DataRoot, job.Folder.Index, job.Job.Index);
}

bool HistoryExists(const std::string &name) {
    struct stat st {};
    return ::stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Opens the history for reading, runs the reader and closes it, also when the reader raises.
template <typename Read> void ReadHistoryFile(const std::string &name, Read read) {
    TRecordFile file(name);
    SafeResetTypedFile(file, 4, kOpenReadShared);
    try {
        read(file);
        SafeCloseUntypedFile(file);
    } catch (...) {
        CloseFileQuietly(file);
        throw;
    }
}

// Walks every ticket line of the job's history in file order, handing on the mark (trailing
// blanks removed) and the quantity shipped. A job without a history has no lines.
template <typename Visit>
void ForEachShippedLine(const std::string &dataRoot, const TFolderAndJobCombo &job, Visit visit) {
    const std::string name = ShippedHistoryFileName(dataRoot, job.Folder.Index, job.Job.Index);
    if (!HistoryExists(name))
        return;
    ReadHistoryFile(name, [&](TRecordFile &file) {
        THistoryWalker walker(file);
        while (!walker.AtEnd()) {
            std::int32_t n = 0, year = 0, month = 0, day = 0;
            walker.ReadHead(n, year, month, day);
            const std::vector<unsigned char> &lines = walker.ReadLines(n);
            for (std::int32_t i = 0; i < n; ++i) {
                const auto first = static_cast<std::size_t>(i * kLineWords);
                visit(MarkText(lines.data(), first), WordAt(lines.data(), first + kMarkWords));
            }
            walker.SkipTail();
        }
    });
}

} // namespace

void ReadShippedMarkList(const std::string &dataRoot, const TFolderAndJobCombo &job, int &count,
                         std::vector<std::string> &marks) {
    count = 0;
    marks.clear();
    std::unordered_set<std::string> seen;
    try {
        ForEachShippedLine(dataRoot, job, [&](std::string mark, std::int32_t) {
            if (seen.insert(mark).second)
                marks.push_back(std::move(mark));
        });
    } catch (...) {
        marks.clear();
        throw;
    }
    count = static_cast<int>(marks.size());
}

void ReadShippedQuantitiesByMark(const std::string &dataRoot, const TFolderAndJobCombo &job, int &count,
                                 std::vector<std::string> &marks, std::vector<std::int64_t> &quantities) {
    count = 0;
    marks.clear();
    quantities.clear();
    std::unordered_map<std::string, std::size_t> position;
    try {
        ForEachShippedLine(dataRoot, job, [&](std::string mark, std::int32_t quantity) {
            std::string padded = mark;
            PadRight(padded, 19);
            auto [it, added] = position.emplace(padded, marks.size());
            if (added) {
                marks.push_back(std::move(padded));
                quantities.push_back(0);
            }
            quantities[it->second] += quantity;
        });
    } catch (...) {
        marks.clear();
        quantities.clear();
        throw;
    }
    count = static_cast<int>(marks.size());
}

void FindMarkInArray(int n, std::span<const std::string> marks, const std::string &paddedMark, int &index,
                     bool &found) {
    FindStringInList(n, marks, paddedMark, index, found);
}

void FindMarkTextInArray(int n, std::span<const std::string> marks, const std::string &mark, int &index,
                         bool &found) {
    std::string padded = mark;
    PadRight(padded, 19);
    FindMarkInArray(n, marks, padded, index, found);
}

std::string DefaultMarkSchemeFileName(const std::string &dataRoot) { return dataRoot + "/MkScheme.Def"; }

bool ReadMarkScheme(const std::string &dataRoot, int folderNumber, int jobNumber) {
    std::string name = MarkSchemeFileName(dataRoot, folderNumber, jobNumber);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(name, ec))
        name = DefaultMarkSchemeFileName(dataRoot);
    const std::string line = SafeReadFirstLine(name, ShortTextFileLineLimit);
    return !line.empty() && line[0] == 'N';
}

void WriteMarkScheme(const std::string &dataRoot, int folderNumber, int jobNumber, bool normalScheme,
                     bool alsoDefault) {
    const std::string text = std::string(normalScheme ? "N" : "A") + "\r\n";
    SafeSaveBytes(MarkSchemeFileName(dataRoot, folderNumber, jobNumber), text);
    if (alsoDefault)
        SafeSaveBytes(DefaultMarkSchemeFileName(dataRoot), text);
}

std::vector<std::int32_t> ConvertedTicketTail(const std::string &contract, const std::string &project,
                                              const std::string &customerPo) {
    std::vector<std::int32_t> tail;
    tail.reserve(kTicketInformationWords);
    for (int field = 0; field < 14; ++field) {
        const std::string &text = field == 0 ? contract : field == 1 ? project : field == 3 ? customerPo : std::string();
        AppendTailText(tail, text, kTailTextWidths[field]);
    }
    tail.push_back(0); // CompleteShipment false
    return tail;
}

std::string ConvertShippedHistoryBytes(std::string_view bytes, const std::string &fileName, int dataVersion,
                                       const std::vector<std::int32_t> &ticketTail) {
    const bool narrow = dataVersion <= 123;
    const std::size_t wordSize = narrow ? 2 : 4;
    const std::size_t markChars = narrow ? 9 : 19;
    const std::size_t words = bytes.size() / wordSize;
    if (bytes.size() % wordSize != 0)
        RaiseDamagedFileError(fileName, "The file ends inside a word at byte " + std::to_string(words * wordSize) + ".");
    const auto word = [&](std::size_t w) -> std::int32_t {
        const auto *p = reinterpret_cast<const unsigned char *>(bytes.data()) + w * wordSize;
        if (narrow)
            return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | p[1] << 8));
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                                         static_cast<std::uint32_t>(p[2]) << 16 |
                                         static_cast<std::uint32_t>(p[3]) << 24);
    };
    std::string out;
    out.reserve(bytes.size() * (narrow ? 2 : 1) + 2400);
    std::size_t w = 0;
    while (w < words) {
        if (words - w < 4)
            RaiseDamagedFileError(fileName, "The ticket at byte " + std::to_string(w * wordSize) + " is incomplete.");
        const std::int32_t n = word(w);
        const std::size_t lineWords = markChars + 1;
        if (n < 0 || n > kMaxMajorMarks || static_cast<std::size_t>(n) * lineWords > words - w - 4)
            RaiseDamagedFileError(fileName, "The ticket at byte " + std::to_string(w * wordSize) + " claims " +
                                                std::to_string(n) + " lines that the file does not hold.");
        for (int i = 0; i < 4; ++i)
            AppendWord(out, word(w + static_cast<std::size_t>(i)));
        w += 4;
        for (std::int32_t line = 0; line < n; ++line) {
            for (std::size_t c = 0; c < markChars; ++c)
                AppendWord(out, narrow ? static_cast<std::int32_t>(word(w + c) & 0xFFFF) : word(w + c));
            for (std::size_t c = markChars; c < static_cast<std::size_t>(kMarkWords); ++c)
                AppendWord(out, 32);
            AppendWord(out, word(w + markChars));
            w += lineWords;
        }
        for (const std::int32_t value : ticketTail)
            AppendWord(out, value);
    }
    return out;
}

bool ConvertShippedHistoryFile(const std::string &historyFileName, const std::string &dataDirectory, int jobNumber,
                               int dataVersion) {
    std::vector<std::int32_t> tail(kTicketInformationWords, 32);
    const std::string printInfoName = PrintInfoFileNameForJob(dataDirectory, jobNumber);
    if (FileExists(printInfoName)) {
        try {
            TPrintoutInfo info;
            ReadPrintoutInfo(printInfoName, info, false);
            tail = ConvertedTicketTail(info.Contract, info.Project, info.CustomerPo);
        } catch (const TwkError &) {
            DeleteFileIfExists(printInfoName, true);
        }
    }
    try {
        const std::string bytes = ReadWholeJobFile(historyFileName);
        SafeSaveBytes(historyFileName, ConvertShippedHistoryBytes(bytes, historyFileName, dataVersion, tail));
        return true;
    } catch (const TwkError &) {
        DeleteFileIfExists(historyFileName, true);
        return false;
    }
}

namespace {

std::string CallSupportParagraph() {
    return "\r\n\r\nPlease call Brennick Industries at " + std::string(SupportTelephoneNumber) +
           " xtn. 2 to report this error.";
}

bool IsBlankMark(const piece_mark_type &mark) {
    for (const char c : mark)
        if (c != ' ')
            return false;
    return true;
}

// The first entry 1..num_main_marks of info with the mark; 0 when the job lacks it.
class TMajorMarkIndex {
public:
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
    out.reserve(static_cast<std::size_t>(4 * (kBlockHeadWords + n * kLineWords + kTicketInformationWords)));
    AppendWord(out, n);
    AppendWord(out, date.Year);
    AppendWord(out, date.Month);
    AppendWord(out, date.Day);
    for (int i = 1; i <= n; ++i) {
        const std::int32_t index = markIndex[i];
        if (index < 1 || index > MaxMajorMarks)
            throw TwkError("Line " + std::to_string(i) + " of the shipping ticket names mark " + std::to_string(index) +
                               ", which is no mark of the job.",
                           ErrorKind::Range);
        const piece_mark_type &mark = info[index].major_mark;
        if (IsBlankMark(mark))
            ShowErrorBox(BlankMarkWrittenMessage(i, n, index, num_main_marks));
        for (const char c : mark)
            AppendWord(out, AnsiByteToMarkUnit(c));
        AppendWord(out, ticketQuantity[i]);
    }
    const std::string *fields[] = {&ticket.Contract,    &ticket.Project,     &ticket.Remarks,
                                   &ticket.CustomerPo,  &ticket.ShipVia,     &ticket.ShipmentTrackingNum,
                                   &ticket.ShipToLine1, &ticket.ShipToLine2, &ticket.ShipToLine3,
                                   &ticket.AttentionName, &ticket.JobPhone,  &ticket.BillToLine1,
                                   &ticket.BillToLine2, &ticket.BillToLine3};
    std::vector<std::int32_t> tail;
    tail.reserve(kTicketInformationWords);
    for (int field = 0; field < 14; ++field)
        AppendTailText(tail, *fields[field], kTailTextWidths[field]);
    tail.push_back(ticket.CompleteShipment ? 1 : 0);
    for (const std::int32_t word : tail)
        AppendWord(out, word);
    return out;
}

// Copies words [from, to) of one history into another file, 5,000 at a time.
void CopyWords(TRecordFile &in, std::int64_t from, std::int64_t to, TRecordFile &out) {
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
    TRecordFile &file = save.Create(4);
    SafeBlockWrite(file, block.data(), static_cast<std::uint32_t>(block.size() / 4));
    return save.CommitIfAbsent();
}

void SkipBlock(THistoryWalker &walker) {
    std::int32_t n = 0, year = 0, month = 0, day = 0;
    walker.ReadHead(n, year, month, day);
    walker.SkipLines(n);
    walker.SkipTail();
}

} // namespace

shipping_ticket_record &AddMajorMarkEntry(const TMaterialItem &item) {
    if (num_main_marks >= MaxMajorMarks)
        throw TwkError("A job holds at most " + std::to_string(MaxMajorMarks) + " major marks.", ErrorKind::Range);
    ++num_main_marks;
    shipping_ticket_record &entry = shipping_ticket_info[num_main_marks];
    entry = shipping_ticket_record{};
    entry.major_mark = ToPieceMarkType(item.PieceMark);
    entry.main_member_quantity = item.Quantity;
    entry.main_member_type = item.MaterialType;
    entry.descrip1 = item.Desc1;
    entry.descrip2 = item.Desc2;
    entry.descrip3 = item.Desc3;
    entry.length = item.ItemLength;
    if (IsDescriptionType(item.MaterialType)) {
        ++num_misc_or_main_desc;
        misc_or_main_desc[num_misc_or_main_desc] = ToRemarksType(item.Remarks);
        entry.index_of_misc_or_main_desc = num_misc_or_main_desc;
    }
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

void SkipToShipment(TRecordFile &file, int k) {
    THistoryWalker walker(file);
    for (int block = 1; block < k; ++block) {
        if (walker.AtEnd())
            walker.Refuse("It holds " + std::to_string(block - 1) + " tickets, not ticket " + std::to_string(k) + ".");
        SkipBlock(walker);
    }
}

void RecordShipmentInHistory(int n, const ship_tick_rec_array &info, const ticket_line_array &markIndex,
                             const ticket_line_array &ticketQuantity, bool append, bool replace, int k,
                             const std::string &dateText, const TTicketSpecificInformation &ticket) {
    const std::string name = OpenJobHistoryFileName();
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

void ReadProductionControlHistory(bool &found, ship_tick_rec_array &info, shipping_history_integer_matrix &history,
                                  shipment_date_byte_matrix &years, shipment_date_byte_matrix &months,
                                  shipment_date_byte_matrix &days, int32_t &dateCount, shipment_date_list &dateTexts) {
    dateCount = 0;
    const std::string name = OpenJobHistoryFileName();
    found = HistoryExists(name);
    if (!found)
        return;
    const TMajorMarkIndex marks(info);
    ReadHistoryFile(name, [&](TRecordFile &file) {
        THistoryWalker walker(file);
        for (int block = 1; !walker.AtEnd(); ++block) {
            std::int32_t n = 0, year = 0, month = 0, day = 0;
            walker.ReadHead(n, year, month, day);
            year = static_cast<std::int16_t>(year & 0xFFFF);
            month = static_cast<std::int16_t>(month & 0xFFFF);
            day = static_cast<std::int16_t>(day & 0xFFFF);
            const std::string text = walker.DateText(year, month, day);
            if (block <= MaxListedShipmentDates) {
                ++dateCount;
                dateTexts[block] = text;
            }
            const auto yearByte = static_cast<std::uint8_t>(year % 100);
            const auto monthByte = static_cast<std::uint8_t>(month);
            const auto dayByte = static_cast<std::uint8_t>(day);
            const std::vector<unsigned char> &lines = walker.ReadLines(n);
            for (std::int32_t i = 0; i < n; ++i) {
                const auto first = static_cast<std::size_t>(i * kLineWords);
                const piece_mark_type mark = MarkFromWords(lines.data(), first);
                const std::int32_t quantity = WordAt(lines.data(), first + kMarkWords);
                const int k = marks.Find(mark);
                if (k == 0) {
                    ShowErrorBox(MarkNotInJobMessage(TrimTrailingBlanks(FixedTextToString(mark))));
                    continue;
                }
                // Used slots run from slot 1, one per distinct date; a mark whose 75 slots are
                // all taken by other dates takes no more.
                auto &row = history[k];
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
            walker.SkipTail();
        }
    });
}

void ReadTicketHistory(const ship_tick_rec_array &info, ticket_line_array &markIndex,
                       ticket_line_array &ticketQuantity, int32_t &lineCount, int k,
                       TTicketSpecificInformation &ticket) {
    ticket = TTicketSpecificInformation{};
    lineCount = 0;
    if (k < 1)
        throw TwkError("There is no stored ticket " + std::to_string(k) + ".", ErrorKind::Range);
    const TMajorMarkIndex marks(info);
    ReadHistoryFile(OpenJobHistoryFileName(), [&](TRecordFile &file) {
        SkipToShipment(file, k);
        THistoryWalker walker(file);
        if (walker.AtEnd())
            walker.Refuse("It holds " + std::to_string(k - 1) + " tickets, not ticket " + std::to_string(k) + ".");
        std::int32_t n = 0, year = 0, month = 0, day = 0;
        walker.ReadHead(n, year, month, day);
        walker.DateText(static_cast<std::int16_t>(year & 0xFFFF), static_cast<std::int16_t>(month & 0xFFFF),
                        static_cast<std::int16_t>(day & 0xFFFF));
        const std::vector<unsigned char> &lines = walker.ReadLines(n);
        for (std::int32_t j = 1; j <= n; ++j) {
            const auto first = static_cast<std::size_t>((j - 1) * kLineWords);
            const piece_mark_type mark = MarkFromWords(lines.data(), first);
            if (IsBlankMark(mark))
                ShowErrorBox(BlankMarkReadMessage());
            markIndex[j] = marks.Find(mark);
            ticketQuantity[j] = WordAt(lines.data(), first + kMarkWords);
        }
        walker.ReadTail(ticket);
        lineCount = n;
    });
}

void SortMarksShell(int n, ship_tick_rec_array &info, shipping_history_integer_matrix &history,
                    shipment_date_byte_matrix &years, shipment_date_byte_matrix &months,
                    shipment_date_byte_matrix &days) {
    if (n < 2)
        return;
    const auto markOf = [&](int k) { return MajorMarkText(info[k]); };
    for (int gap = n - 1; gap >= 1; gap /= 2) {
        for (int i = 1; i <= n - gap; ++i) {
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

double RoundedQuotient(double x, double divisor, int decimals, bool roundUp) {
    if (divisor == 0)
        return 0;
    return RoundToDecimals(x / divisor, decimals, roundUp);
}

double ProrateWeightToQuantity(double weightOfAll, int32_t quantityOfAll, int32_t quantityShipped) {
    if (quantityOfAll == 0)
        return 0;
    return RoundToDecimals(weightOfAll / quantityOfAll * quantityShipped, 2);
}

double ProrateAreaToQuantity(double areaOfAll, int32_t quantityOfAll, int32_t quantityShipped) {
    return ProrateWeightToQuantity(areaOfAll, quantityOfAll, quantityShipped);
}

} // namespace twk
