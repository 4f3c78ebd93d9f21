#pragma once
// A job on disk for shipping-ticket entry (the list reports' job: folder 1, job 7) with a
// fresh shipping state; histories are built word by word (HistoryWords.h), so the tests
// never depend on the history's own writer.
#include "HistoryWords.h"
#include "common/ListReportJob.h"
#include "estimating/Shipping.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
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
    // No date yet: the tests that need one set it.
    ShippingTicketFixture() { shipping.shipment_date = TDateRecord{}; }

    void WriteHistory(const std::string &bytes) {
        WriteAllBytes(ShippedHistoryFileName(job.dataRoot, 1, 7), bytes);
    }

    ListReportJob job;
    // Megabytes: on the heap.
    std::unique_ptr<TShippingState> state = std::make_unique<TShippingState>();
    TShippingState &shipping = job.HandJobTo(*state);
};

} // namespace twk::test
