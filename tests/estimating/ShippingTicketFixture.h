#pragma once
// A job on disk for shipping-ticket entry (the list reports' job: folder 1, job 7) with the
// shipping state cleared, and production-control histories built word by word here, so the
// tests never depend on the history's own writer.
#include "common/ListReportJob.h"
#include "estimating/Shipping.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace twk::test {

inline std::string HistoryWord(std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    std::string bytes;
    for (int shift = 0; shift < 32; shift += 8)
        bytes += static_cast<char>(static_cast<std::uint8_t>(bits >> shift));
    return bytes;
}

// One stored ticket: n, year, month, day; per line 19 mark words (blank-padded) and the
// quantity; then the 596-word tail: Contract (40 words), 13 more texts of blanks (12 of 40
// words and Remarks of 75) and CompleteShipment 0.
inline std::string TicketBlock(int year, int month, int day, const std::vector<std::pair<std::string, int>> &lines,
                               const std::string &contract = {}) {
    std::string bytes = HistoryWord(static_cast<std::int32_t>(lines.size())) + HistoryWord(year) +
                        HistoryWord(month) + HistoryWord(day);
    for (const auto &[mark, quantity] : lines) {
        for (std::size_t i = 0; i < 19; ++i)
            bytes += HistoryWord(i < mark.size() ? static_cast<unsigned char>(mark[i]) : ' ');
        bytes += HistoryWord(quantity);
    }
    for (std::size_t i = 0; i < 40; ++i)
        bytes += HistoryWord(i < contract.size() ? static_cast<unsigned char>(contract[i]) : ' ');
    for (int i = 0; i < 12 * 40 + 75; ++i)
        bytes += HistoryWord(' ');
    bytes += HistoryWord(0);
    return bytes;
}

class ShippingTicketFixture : public ::testing::Test {
protected:
    ShippingTicketFixture() { ClearShippingState(); }
    ~ShippingTicketFixture() override { ClearShippingState(); }

    static void ClearShippingState() {
        num_main_marks = 0;
        num_misc_or_main_desc = 0;
        num_marks_to_print = 0;
        mark_index.Fill(0);
        ticket_quantity.Fill(0);
        num_shipment_dates = 0;
        history_found = false;
        retrieving_existing_ticket = false;
        ticket_num_to_retrieve = 0;
        ticket_specific_information = {};
        shipment_date = TDateRecord{};
        shipment_date_text = "1/1/1980";
        show_ticket_date = true;
        history_update_pending = false;
    }

    void WriteHistory(const std::string &bytes) {
        WriteAllBytes(ShippedHistoryFileName(DataRoot, 1, 7), bytes);
    }

    ListReportJob job;
};

} // namespace twk::test
