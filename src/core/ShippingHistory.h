#pragma once
// A job's production-control history file and its piece-mark scheme: the block layout, the
// one reader of blocks, the shipped-mark readers, and the conversion from older releases.
//
// A ticket block is a run of 4-byte little-endian words: n, the date (year, month, day),
// n lines of 19 mark words (UTF-16 code units) and a quantity, then the 596 words of ticket
// information.
#include "core/Files.h"
#include "core/Globals.h"
#include "core/Jobs.h"
#include "core/PrintoutSettings.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace twk {

// The most major marks a job's shipping listings hold (and lines a ticket block holds).
inline constexpr int MaxMajorMarks = 7500;

inline constexpr std::int64_t ShippedBlockHeadWords = 4;
inline constexpr std::int64_t ShippedLineWords = 20;
inline constexpr std::int64_t ShippedMarkWords = 19;
inline constexpr std::int64_t TicketInformationWords = 596;

// The texts of one stored ticket, in file order: the ticket part of the printout settings
// (TicketTextFields). Widths in the file: Remarks 75, every other text 40.
struct TTicketSpecificInformation {
    std::string Contract;
    std::string Project;
    std::string Remarks;
    std::string CustomerPo;
    std::string ShipVia;
    std::string ShipmentTrackingNum;
    std::string ShipToLine1;
    std::string ShipToLine2;
    std::string ShipToLine3;
    std::string AttentionName;
    std::string JobPhone;
    std::string BillToLine1;
    std::string BillToLine2;
    std::string BillToLine3;
    bool CompleteShipment = false;
    bool operator==(const TTicketSpecificInformation &) const = default;
};

// Each text of the ticket in file order, with its width in words and the printout settings'
// field that holds it (Remarks is ShippingTicketRemarks); a word CompleteShipment follows
// them in the file, and it is the settings' CompleteShipment too.
struct TTicketTextField {
    std::string TTicketSpecificInformation::*Ticket;
    std::string TPrintoutInfo::*Printout;
    int Width;
};
inline constexpr TTicketTextField TicketTextFields[] = {
    {&TTicketSpecificInformation::Contract, &TPrintoutInfo::Contract, 40},
    {&TTicketSpecificInformation::Project, &TPrintoutInfo::Project, 40},
    {&TTicketSpecificInformation::Remarks, &TPrintoutInfo::ShippingTicketRemarks, 75},
    {&TTicketSpecificInformation::CustomerPo, &TPrintoutInfo::CustomerPo, 40},
    {&TTicketSpecificInformation::ShipVia, &TPrintoutInfo::ShipVia, 40},
    {&TTicketSpecificInformation::ShipmentTrackingNum, &TPrintoutInfo::ShipmentTrackingNum, 40},
    {&TTicketSpecificInformation::ShipToLine1, &TPrintoutInfo::ShipToLine1, 40},
    {&TTicketSpecificInformation::ShipToLine2, &TPrintoutInfo::ShipToLine2, 40},
    {&TTicketSpecificInformation::ShipToLine3, &TPrintoutInfo::ShipToLine3, 40},
    {&TTicketSpecificInformation::AttentionName, &TPrintoutInfo::AttentionName, 40},
    {&TTicketSpecificInformation::JobPhone, &TPrintoutInfo::JobPhone, 40},
    {&TTicketSpecificInformation::BillToLine1, &TPrintoutInfo::BillToLine1, 40},
    {&TTicketSpecificInformation::BillToLine2, &TPrintoutInfo::BillToLine2, 40},
    {&TTicketSpecificInformation::BillToLine3, &TPrintoutInfo::BillToLine3, 40},
};

// The ticket part of the printout settings, and the ticket's texts into the settings.
TTicketSpecificInformation TicketInformationOfPrintout(const TPrintoutInfo &info);
void CopyTicketTextsToPrintoutSettings(const TTicketSpecificInformation &ticket, TPrintoutInfo &info);
// The 596 words of the ticket information as a block stores them.
std::vector<std::int32_t> TicketTailWords(const TTicketSpecificInformation &ticket);

// Word `word` of a run of history words.
std::int32_t ShippedWordAt(const unsigned char *bytes, std::size_t word);
void AppendShippedWord(std::string &out, std::int32_t value);
// Marks are stored as UTF-16 code units, one a word; the job keeps them as ANSI bytes.
// This pair is the one codec between the two.
char16_t AnsiByteToMarkUnit(char byte);
char MarkUnitToAnsiByte(char16_t unit);
// The mark of the 19 words from firstWord, and the same without its trailing blanks.
piece_mark_type ShippedMarkFromWords(const unsigned char *bytes, std::size_t firstWord);
std::string ShippedMarkText(const unsigned char *bytes, std::size_t firstWord);
// The text as `width` words, one byte each, blank-padded.
void AppendTicketTailText(std::vector<std::int32_t> &tail, const std::string &text, int width);

// Reads a history block by block from an open file (4-byte records), checking every count
// against the file, so a damaged history is refused by name and never read past its end.
class THistoryWalker {
public:
    explicit THistoryWalker(TRecordFile &file) : file_(file), size_(file.FileSize()) {}

    bool AtEnd() const { return file_.FilePos() >= size_; }
    std::int64_t Position() const { return file_.FilePos(); }

    // The head of the block at the current position: n and the date words.
    void ReadHead(std::int32_t &n, std::int32_t &year, std::int32_t &month, std::int32_t &day);
    // The n lines after the head, 20 words each.
    const std::vector<unsigned char> &ReadLines(std::int32_t n);
    void SkipLines(std::int32_t n);
    void SkipTail();
    void ReadTail(TTicketSpecificInformation &ticket);
    // The date of the block just read, as "mm/dd/yyyy"; a date that is no calendar date
    // refuses the file.
    std::string DateText(std::int32_t year, std::int32_t month, std::int32_t day) const;

    [[noreturn]] void Refuse(const std::string &detail) const;

private:
    std::string BadDate(std::int32_t year, std::int32_t month, std::int32_t day) const;

    TRecordFile &file_;
    std::int64_t size_;
    std::int64_t start_ = 0;
    std::vector<unsigned char> lines_;
};

bool ShippedHistoryExists(const std::string &name);

// Opens the history for reading, runs the reader and closes it, also when the reader raises.
template <typename Read>
void ReadShippedHistoryFile(const std::string &name, TFileRetryPolicy &policy, Read read) {
    TRecordFile file(name, policy);
    SafeResetTypedFile(file, 4, kOpenReadShared);
    try {
        read(file);
        SafeCloseUntypedFile(file);
    } catch (...) {
        CloseFileQuietly(file);
        throw;
    }
}

// Searches entries 1..n (entry k is list[k - 1]) for the first one equal to text (case and
// blanks significant). Not found: found is false and index is n + 1, where a caller appends.
// An n beyond the list raises a range error.
void FindStringInList(int n, std::span<const std::string> list, const std::string &text, int &index,
                      bool &found);

// Every distinct piece mark in the history of the job (folder and job numbers of the pair),
// trailing blanks removed, in order of first appearance; entry k is marks[k - 1]. A job
// without a history gives count 0. A block whose line count does not fit in the rest of the
// file (or exceeds the 7,500 major marks of a job) is refused with a file error naming the
// file; read failures raise from the retrying file operations.
void ReadShippedMarkList(const std::string &dataRoot, const TFolderAndJobCombo &job, int &count,
                         std::vector<std::string> &marks);

// Every distinct mark of the job's history, padded to 19 characters, with the total quantity
// shipped of it, in order of first appearance; entry k is marks[k - 1] / quantities[k - 1].
void ReadShippedQuantitiesByMark(const std::string &dataRoot, const TFolderAndJobCombo &job, int &count,
                                 std::vector<std::string> &marks, std::vector<std::int64_t> &quantities);

// Linear search of entries 1..n for a mark already padded to 19 characters; not found gives
// index n + 1.
void FindMarkInArray(int n, std::span<const std::string> marks, const std::string &paddedMark, int &index,
                     bool &found);
// The same with a mark text, padded to 19 characters first.
void FindMarkTextInArray(int n, std::span<const std::string> marks, const std::string &mark, int &index,
                         bool &found);

// Converts a history written by data version 80 to 150 to the current layout: each block
// keeps its line count, date, marks and quantities and gains the 596-word ticket tail. The
// tail carries Contract, Project and CustomerPo of the job's printout settings
// (dataDirectory/PrntInfo. + suffix, already in its current form) and blanks elsewhere;
// without a readable settings file (an unreadable one is deleted) every tail word is 32.
// Versions up to 123 stored 16-bit words and 9-character marks. The new file replaces the
// history only when complete. A history that cannot be converted is deleted and false is
// answered; nothing is raised.
bool ConvertShippedHistoryFile(const std::string &historyFileName, const std::string &dataDirectory,
                               int jobNumber, int dataVersion);
// The same conversion on the history's bytes and the tail's 596 words; raises the
// damaged-file error naming fileName.
std::string ConvertShippedHistoryBytes(std::string_view bytes, const std::string &fileName, int dataVersion,
                                       const std::vector<std::int32_t> &ticketTail);
// The tail of a converted block from the three texts (Windows-1252 bytes).
std::vector<std::int32_t> ConvertedTicketTail(const std::string &contract, const std::string &project,
                                              const std::string &customerPo);

} // namespace twk
