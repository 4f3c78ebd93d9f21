/*
 * Reads, writes and converts a job's shipping history: tickets one after another, each a head of
 * four words, its lines and a fixed tail of texts. THistoryWalker steps through a ticket in that
 * order, and its ReadHead checks that the rest of the ticket fits in the file. The mark list and
 * the totals per mark are gathered on top of it through ForEachShippedLine. TicketTextFields ties
 * the ticket's texts to the printout settings and to their place in the tail.
 * ConvertShippedHistoryFile brings an older history to this layout, adding the tail its tickets
 * lack.
 */
#include "core/ShippingHistory.h"

#include "core/Folders.h"
#include "core/PrintoutSettings.h"
#include "core/SafeSave.h"
#include "core/Strings2.h"
#include "core/Time_Mod.h"
#include "platform/Ansi.h"
#include "platform/Error.h"

#include <QString>
#include <filesystem>
#include <sys/stat.h>
#include <unordered_map>
#include <unordered_set>

namespace twk {

// Puts the word together lowest byte first, so neither the machine's byte order nor the alignment
// of bytes matters. The bytes 2C 01 00 00 give 300.
std::int32_t ShippedWordAt(const unsigned char *bytes, std::size_t word) {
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
    // From 0x80 up a byte and its UTF-16 unit can differ, so it goes through the code page
    // conversion; a byte without a result becomes a question mark.
    const QString text = AnsiToQString(std::string(1, byte));
    return text.isEmpty() ? u'?' : text.at(0).unicode();
}

char MarkUnitToAnsiByte(char16_t unit) {
    if (unit < 0x80)
        return static_cast<char>(unit);
    // A unit without a single-byte form becomes one question mark, so the mark's other characters
    // keep their places.
    const std::string ansi = QStringToAnsi(QString(QChar(unit)));
    return ansi.size() == 1 ? ansi[0] : '?';
}

piece_mark_type ShippedMarkFromWords(const unsigned char *bytes, std::size_t firstWord) {
    piece_mark_type mark{};
    for (std::int64_t i = 0; i < ShippedMarkWords; ++i)
        mark[static_cast<std::size_t>(i)] = MarkUnitToAnsiByte(
            static_cast<char16_t>(ShippedWordAt(bytes, firstWord + static_cast<std::size_t>(i)) & 0xFFFF));
    return mark;
}

std::string ShippedMarkText(const unsigned char *bytes, std::size_t firstWord) {
    return TrimTrailingBlanks(FixedTextToString(ShippedMarkFromWords(bytes, firstWord)));
}

// Adds exactly width words: a longer text is cut, a shorter one filled with blanks (32). With
// width 5, "AB" gives 65, 66, 32, 32, 32. The cast to unsigned char keeps codes above 127
// positive.
void AppendTicketTailText(std::vector<std::int32_t> &tail, const std::string &text, int width) {
    for (int i = 0; i < width; ++i)
        tail.push_back(i < static_cast<int>(text.size())
                           ? static_cast<unsigned char>(text[static_cast<std::size_t>(i)])
                           : 32);
}

// The reverse of ShippedWordAt, lowest byte first whatever the machine's own order.
void AppendShippedWord(std::string &out, std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
    out += static_cast<char>((v >> 16) & 0xFF);
    out += static_cast<char>((v >> 24) & 0xFF);
}

// Must be the first call for each ticket. It notes start_, which the error messages name, and
// checks the size once, so that ReadLines, SkipLines, SkipTail and ReadTail need no check of their
// own.
void THistoryWalker::ReadHead(std::int32_t &n, std::int32_t &year, std::int32_t &month, std::int32_t &day) {
    start_ = file_.FilePos();
    if (size_ - start_ < ShippedBlockHeadWords)
        Refuse("The file ends inside the ticket at word " + std::to_string(start_) + ".");
    unsigned char head[4 * ShippedBlockHeadWords];
    SafeBlockRead(file_, head, ShippedBlockHeadWords);
    n = ShippedWordAt(head, 0);
    year = ShippedWordAt(head, 1);
    month = ShippedWordAt(head, 2);
    day = ShippedWordAt(head, 3);
    // The range of n is tested first, so the size is worked out only for a count from 0 to
    // MaxMajorMarks.
    if (n < 0 || n > MaxMajorMarks || size_ - file_.FilePos() < n * ShippedLineWords + TicketInformationWords)
        Refuse("The ticket at word " + std::to_string(start_) + " claims " + std::to_string(n) +
               " lines, which the file cannot hold.");
}

// n must be the count ReadHead accepted. The result is the walker's own buffer, which the next
// call overwrites, so callers take what they need before going on to another ticket.
const std::vector<unsigned char> &THistoryWalker::ReadLines(std::int32_t n) {
    lines_.resize(static_cast<std::size_t>(4 * n * ShippedLineWords));
    if (n > 0)
        SafeBlockRead(file_, lines_.data(), static_cast<std::uint32_t>(n * ShippedLineWords));
    return lines_;
}

void THistoryWalker::SkipLines(std::int32_t n) {
    SafeSeek(file_, file_.FilePos() + n * ShippedLineWords);
}

void THistoryWalker::SkipTail() {
    SafeSeek(file_, file_.FilePos() + TicketInformationWords);
}

void THistoryWalker::ReadTail(TTicketSpecificInformation &ticket) {
    std::vector<unsigned char> tail(4 * TicketInformationWords);
    SafeBlockRead(file_, tail.data(), static_cast<std::uint32_t>(TicketInformationWords));
    std::size_t word = 0;
    // The fields follow each other in table order, one word per character with the character in
    // the low byte. After the loop, word stands on the flag behind the last text.
    for (const TTicketTextField &field : TicketTextFields) {
        std::string text(static_cast<std::size_t>(field.Width), ' ');
        for (char &c : text)
            c = static_cast<char>(ShippedWordAt(tail.data(), word++) & 0xFF);
        ticket.*field.Ticket = TrimTrailingBlanks(text);
    }
    ticket.CompleteShipment = ShippedWordAt(tail.data(), word) == 1;
}

std::string THistoryWalker::DateText(std::int32_t year, std::int32_t month, std::int32_t day) const {
    TDateRecord date;
    date.Year = static_cast<std::uint16_t>(year);
    date.Month = static_cast<std::uint16_t>(month);
    date.Day = static_cast<std::uint16_t>(day);
    // The signed values are tested, not the unsigned fields filled above. A day up to 31 passes in
    // any month, and the finer check is left to DateRecordToText; a TwkError from it becomes the
    // same damaged-file message.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31)
        Refuse(BadDate(year, month, day));
    try {
        return DateRecordToText(date);
    } catch (const TwkError &) {
        Refuse(BadDate(year, month, day));
    }
}

void THistoryWalker::Refuse(const std::string &detail) const {
    RaiseDamagedFileError(file_.Name(), detail);
}

std::string THistoryWalker::BadDate(std::int32_t year, std::int32_t month, std::int32_t day) const {
    return "The ticket at word " + std::to_string(start_) + " has the date " + std::to_string(month) + "/" +
           std::to_string(day) + "/" + std::to_string(year) + ", which is no calendar date.";
}

// Only a regular file counts. A directory of that name, or a path stat cannot reach, is taken as
// no history.
bool ShippedHistoryExists(const std::string &name) {
    struct stat st {};
    return ::stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Places are counted from 1 and the first match wins. When text is absent, index becomes n + 1,
// the place just after the searched part; with n = 0 that is 1.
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

// Walks every ticket line of the job's history in file order, handing on the mark (trailing
// blanks removed) and the quantity shipped. A job without a history has no lines.
template <typename Visit>
void ForEachShippedLine(const std::string &dataRoot, const TFolderAndJobCombo &job, Visit visit) {
    const std::string name = ShippedHistoryFileName(dataRoot, job.Folder.Index, job.Job.Index);
    if (!ShippedHistoryExists(name))
        return;
    ReadShippedHistoryFile(name, ProgramFileRetryPolicy(), [&](TRecordFile &file) {
        THistoryWalker walker(file);
        while (!walker.AtEnd()) {
            std::int32_t n = 0, year = 0, month = 0, day = 0;
            // The date is read but not checked, so a ticket with a bad date still gives its lines
            // here, unlike in ReadProductionControlHistory.
            walker.ReadHead(n, year, month, day);
            const std::vector<unsigned char> &lines = walker.ReadLines(n);
            for (std::int32_t i = 0; i < n; ++i) {
                const auto first = static_cast<std::size_t>(i * ShippedLineWords);
                visit(ShippedMarkText(lines.data(), first),
                      ShippedWordAt(lines.data(), first + ShippedMarkWords));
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
            // The set tells whether the mark is new, while the vector keeps the order of first
            // appearance. insert copies the mark, so it can still be moved into the vector.
            if (seen.insert(mark).second)
                marks.push_back(std::move(mark));
        });
    } catch (...) {
        // A history that fails half way gives an empty list, not a partial one; count is still 0
        // from above.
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
            // Marks are listed padded to 19 characters, the form FindMarkTextInArray makes before
            // it searches.
            std::string padded = mark;
            PadRight(padded, 19);
            // marks.size() is the place a new mark gets, because it is pushed right below; a known
            // mark keeps its earlier place. Lines A 5, B 2 and A 3 end as A 8 and B 2.
            auto [it, added] = position.emplace(padded, marks.size());
            if (added) {
                marks.push_back(std::move(padded));
                quantities.push_back(0);
            }
            // Summed in 64 bits, since a total can pass the 32-bit range of a single line.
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

TTicketSpecificInformation TicketInformationOfPrintout(const TPrintoutInfo &info) {
    TTicketSpecificInformation ticket;
    // The copy runs over the field table, so a text added there is carried here, in the copy back
    // to the settings and in the tail. The flag is no text and is copied on its own.
    for (const TTicketTextField &field : TicketTextFields)
        ticket.*field.Ticket = info.*field.Printout;
    ticket.CompleteShipment = info.CompleteShipment;
    return ticket;
}

void CopyTicketTextsToPrintoutSettings(const TTicketSpecificInformation &ticket, TPrintoutInfo &info) {
    for (const TTicketTextField &field : TicketTextFields)
        info.*field.Printout = ticket.*field.Ticket;
    info.CompleteShipment = ticket.CompleteShipment;
}

// Written in table order with the flag last, just as THistoryWalker::ReadTail takes it apart.
std::vector<std::int32_t> TicketTailWords(const TTicketSpecificInformation &ticket) {
    std::vector<std::int32_t> tail;
    tail.reserve(TicketInformationWords);
    for (const TTicketTextField &field : TicketTextFields)
        AppendTicketTailText(tail, ticket.*field.Ticket, field.Width);
    tail.push_back(ticket.CompleteShipment ? 1 : 0);
    return tail;
}

std::vector<std::int32_t> ConvertedTicketTail(const std::string &contract, const std::string &project,
                                              const std::string &customerPo) {
    TTicketSpecificInformation ticket;
    ticket.Contract = contract;
    ticket.Project = project;
    ticket.CustomerPo = customerPo;
    return TicketTailWords(ticket);
}

// Up to version 123 a word has 2 bytes and a mark 9 characters; after that 4 bytes and 19
// characters. A narrow ticket with 2 lines thus takes 4 + 2 * 10 = 24 words, or 48 bytes. The
// source has no tail, so the same ticketTail is added after each ticket.
std::string ConvertShippedHistoryBytes(std::string_view bytes, const std::string &fileName, int dataVersion,
                                       const std::vector<std::int32_t> &ticketTail) {
    const bool narrow = dataVersion <= 123;
    const std::size_t wordSize = narrow ? 2 : 4;
    const std::size_t markChars = narrow ? 9 : 19;
    const std::size_t words = bytes.size() / wordSize;
    if (bytes.size() % wordSize != 0)
        RaiseDamagedFileError(fileName, "The file ends inside a word at byte " +
                                            std::to_string(words * wordSize) + ".");
    const auto word = [&](std::size_t w) -> std::int32_t {
        const auto *p = reinterpret_cast<const unsigned char *>(bytes.data()) + w * wordSize;
        // The sign is kept, so FF FF gives -1 and a negative line count is caught below.
        if (narrow)
            return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | p[1] << 8));
        return static_cast<std::int32_t>(
            static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
            static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
    };
    std::string out;
    out.reserve(bytes.size() * (narrow ? 2 : 1) + 2400);
    std::size_t w = 0;
    while (w < words) {
        // Also keeps words - w - 4 in the next check from wrapping round, as these sizes are
        // unsigned.
        if (words - w < 4)
            RaiseDamagedFileError(fileName,
                                  "The ticket at byte " + std::to_string(w * wordSize) + " is incomplete.");
        const std::int32_t n = word(w);
        const std::size_t lineWords = markChars + 1;
        if (n < 0 || n > MaxMajorMarks || static_cast<std::size_t>(n) * lineWords > words - w - 4)
            RaiseDamagedFileError(fileName, "The ticket at byte " + std::to_string(w * wordSize) +
                                                " claims " + std::to_string(n) +
                                                " lines that the file does not hold.");
        for (int i = 0; i < 4; ++i)
            AppendShippedWord(out, word(w + static_cast<std::size_t>(i)));
        w += 4;
        for (std::int32_t line = 0; line < n; ++line) {
            // For narrow files the mask undoes the sign extension made by word, so a character
            // code of 0x8000 or more stays positive in the wider word.
            for (std::size_t c = 0; c < markChars; ++c)
                AppendShippedWord(out,
                                  narrow ? static_cast<std::int32_t>(word(w + c) & 0xFFFF) : word(w + c));
            // Fills the mark up to the stored width with blanks, so that the quantity lands where
            // readers look for it.
            for (std::size_t c = markChars; c < static_cast<std::size_t>(ShippedMarkWords); ++c)
                AppendShippedWord(out, 32);
            AppendShippedWord(out, word(w + markChars));
            w += lineWords;
        }
        for (const std::int32_t value : ticketTail)
            AppendShippedWord(out, value);
    }
    return out;
}

bool ConvertShippedHistoryFile(const std::string &historyFileName, const std::string &dataDirectory,
                               int jobNumber, int dataVersion) {
    // The tail used when no print information can be read. Its flag word is 32 as well, which
    // ReadTail takes as not complete because it looks for 1.
    std::vector<std::int32_t> tail(TicketInformationWords, 32);
    const std::string printInfoName = PrintInfoFileNameForJob(dataDirectory, jobNumber);
    if (FileExists(printInfoName)) {
        try {
            TPrintoutInfo info;
            // Only the ticket's texts are taken; the per-user font does not matter.
            ReadPrintoutInfo(printInfoName, info, false, std::string(), std::string());
            tail = ConvertedTicketTail(info.Contract, info.Project, info.CustomerPo);
        } catch (const TwkError &) {
            // Print information that cannot be read is deleted, and the conversion goes on with
            // the blank tail, which is replaced only after a full read.
            DeleteFileIfExists(printInfoName, true);
        }
    }
    try {
        const std::string bytes = ReadWholeJobFile(historyFileName);
        // The whole history is converted in memory first, so damage found on the way raises its
        // error before anything is saved.
        SafeSaveBytes(historyFileName, ConvertShippedHistoryBytes(bytes, historyFileName, dataVersion, tail));
        return true;
    } catch (const TwkError &) {
        // A TwkError from reading, converting or saving ends here: the history file is deleted and
        // false tells the caller that it was not converted.
        DeleteFileIfExists(historyFileName, true);
        return false;
    }
}

} // namespace twk
