#pragma once
// A job's production-control history built word by word, as the tests expect it on disk:
// little-endian 32-bit words; per ticket n, year, month, day, n lines of 19 mark words and
// the quantity, then the 596-word tail of texts (one byte a word, blank-padded) and the
// complete-shipment word.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace twk::test {

inline void PutWord(std::string &out, std::int32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        out += static_cast<char>(static_cast<std::uint32_t>(value) >> shift & 0xFF);
}

// A text field of the given width: one byte a word, blanks after it.
inline void PutTextWords(std::string &out, const std::string &text, int width) {
    for (int i = 0; i < width; ++i)
        PutWord(out, i < static_cast<int>(text.size()) ? static_cast<unsigned char>(text[i]) : ' ');
}

// The texts of a ticket in file order: Contract, Project, Remarks, CustomerPo, ShipVia,
// ShipmentTrackingNum, ShipToLine1-3, AttentionName, JobPhone, BillToLine1-3.
struct TicketTexts {
    std::vector<std::string> Texts = std::vector<std::string>(14);
    bool Complete = false;
};

inline std::string TicketBlock(int year, int month, int day,
                               const std::vector<std::pair<std::string, int>> &lines,
                               const TicketTexts &texts = {}) {
    std::string block;
    PutWord(block, static_cast<std::int32_t>(lines.size()));
    PutWord(block, year);
    PutWord(block, month);
    PutWord(block, day);
    for (const auto &[mark, quantity] : lines) {
        PutTextWords(block, mark, 19);
        PutWord(block, quantity);
    }
    for (std::size_t field = 0; field < 14; ++field)
        PutTextWords(block, texts.Texts[field], field == 2 ? 75 : 40);
    PutWord(block, texts.Complete ? 1 : 0);
    return block;
}

} // namespace twk::test
