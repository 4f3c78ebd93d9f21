#pragma once
// A job on disk for shipping-ticket entry (the list reports' job: folder 1, job 7) with the
// shipping state cleared; histories are built word by word (HistoryWords.h), so the tests
// never depend on the history's own writer.
#include "HistoryWords.h"
#include "common/ListReportJob.h"
#include "core/Shipping.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace twk::test {

// A stored ticket whose only text is its Contract.
inline std::string TicketBlock(int year, int month, int day, const std::vector<std::pair<std::string, int>> &lines,
                               const std::string &contract) {
    TicketTexts texts;
    texts.Texts[0] = contract;
    return TicketBlock(year, month, day, lines, texts);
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
