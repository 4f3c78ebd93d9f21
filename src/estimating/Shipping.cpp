#include "estimating/Shipping.h"

#include "core/Files.h"
#include "core/Folders.h"
#include "core/Jobs.h"
#include "core/SafeSave.h"
#include "core/Strings2.h"
#include "platform/Ansi.h"
#include "platform/Error.h"
#include "reports/PrintoutSettings.h"

#include <QString>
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

// Marks are stored as UTF-16 code units, one a word.
std::string MarkText(const unsigned char *bytes, std::size_t firstWord) {
    char16_t units[kMarkWords];
    bool plain = true;
    for (std::int64_t i = 0; i < kMarkWords; ++i) {
        units[i] = static_cast<char16_t>(WordAt(bytes, firstWord + static_cast<std::size_t>(i)) & 0xFFFF);
        plain = plain && units[i] < 0x80;
    }
    std::string text;
    if (plain) {
        text.assign(kMarkWords, ' ');
        for (std::int64_t i = 0; i < kMarkWords; ++i)
            text[static_cast<std::size_t>(i)] = static_cast<char>(units[i]);
    } else {
        text = QStringToAnsi(QString::fromUtf16(units, kMarkWords));
    }
    return TrimTrailingBlanks(text);
}

bool IsUpperLetter(char c) { return c >= 'A' && c <= 'Z'; }
bool IsLowerLetter(char c) { return c >= 'a' && c <= 'z'; }
} // namespace

bool IsMajorPieceMark(const std::string &mark, bool normalScheme) {
    if (mark.empty())
        return false;
    if (!normalScheme)
        return IsUpperLetter(mark[0]) || IsLowerLetter(mark[0]);
    bool upperSeen = false;
    for (const char c : mark) {
        if (IsLowerLetter(c))
            return false;
        if (IsUpperLetter(c))
            upperSeen = true;
    }
    return upperSeen;
}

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

std::string ShippedHistoryFileName(const std::string &dataRoot, int folderNumber, int jobNumber) {
    return DataFolderPath(dataRoot, folderNumber) + "/Shipped" + JobNumberSuffix(jobNumber);
}

std::string MarkSchemeFileName(const std::string &dataRoot, int folderNumber, int jobNumber) {
    return DataFolderPath(dataRoot, folderNumber) + "/MkScheme." + JobNumberSuffix(jobNumber);
}

namespace {

// Walks every ticket line of the job's history in file order, handing on the mark (trailing
// blanks removed) and the quantity shipped. A job without a history has no lines.
template <typename Visit>
void ForEachShippedLine(const std::string &dataRoot, const TFolderAndJobCombo &job, Visit visit) {
    const std::string name = ShippedHistoryFileName(dataRoot, job.Folder.Index, job.Job.Index);
    struct stat st {};
    if (::stat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return;
    TRecordFile file(name);
    SafeResetTypedFile(file, 4, kOpenReadShared);
    try {
        std::vector<unsigned char> lines;
        const std::int64_t size = file.FileSize();
        while (file.FilePos() < size) {
            const std::int64_t start = file.FilePos();
            if (size - start < kBlockHeadWords)
                RaiseDamagedFileError(name, "The file ends inside the ticket at word " +
                                                std::to_string(start) + ".");
            unsigned char head[4 * kBlockHeadWords];
            SafeBlockRead(file, head, kBlockHeadWords);
            const std::int64_t n = WordAt(head, 0);
            if (n < 0 || n > kMaxMajorMarks ||
                size - file.FilePos() < n * kLineWords + kTicketInformationWords)
                RaiseDamagedFileError(name, "The ticket at word " + std::to_string(start) + " claims " +
                                                std::to_string(n) + " lines, which the file cannot hold.");
            lines.resize(static_cast<std::size_t>(4 * n * kLineWords));
            if (n > 0)
                SafeBlockRead(file, lines.data(), static_cast<std::uint32_t>(n * kLineWords));
            for (std::int64_t i = 0; i < n; ++i) {
                const auto first = static_cast<std::size_t>(i * kLineWords);
                visit(MarkText(lines.data(), first), WordAt(lines.data(), first + kMarkWords));
            }
            SafeSeek(file, file.FilePos() + kTicketInformationWords);
        }
        SafeCloseUntypedFile(file);
    } catch (...) {
        CloseFileQuietly(file);
        throw;
    }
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

namespace {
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

} // namespace twk
