#pragma once
// The CUPS side of the printer layer: raw jobs to a queue (label printers) and what the
// scheduler says of a queue (its make and model, its paper sources). The queue list and
// the page settings come through Qt (reports/ui/QtPrinterSystem.h).
#include "reports/Printers2.h"

#include <string>
#include <vector>

typedef struct _http_s http_t;

namespace twk {

// A raw job through a CUPS scheduler: the user's own (server empty) or the one at that
// address (a host name, or the path of a local socket). Every refusal of the scheduler,
// at the start, on a write or at the end, is reported with its text.
class TCupsRawPrintSpooler : public TRawPrintSpooler {
public:
    explicit TCupsRawPrintSpooler(std::string server = {});
    ~TCupsRawPrintSpooler() override;
    TCupsRawPrintSpooler(const TCupsRawPrintSpooler &) = delete;
    TCupsRawPrintSpooler &operator=(const TCupsRawPrintSpooler &) = delete;

    bool Open(const std::string &printer, const std::string &documentName, int &errorNumber,
              std::string &errorText) override;
    bool Write(std::string_view bytes, std::string &errorText) override;
    bool Close(std::string &errorText) override;

private:
    void Disconnect();

    std::string server_;
    http_t *http_ = nullptr;
    std::string printer_;
    int job_ = 0;
};

// The queue's make and model ("printer-make-and-model"); empty when CUPS does not know it.
std::string CupsMakeAndModel(const std::string &printer);
// Whether the scheduler knows the queue as a raw one: no driver (no make and model) or the
// make and model CUPS gives such queues, "Local Raw Printer".
bool CupsQueueIsRaw(const std::string &printer);
// The queue's paper sources ("media-source-supported"), each with its bin code.
TPrinterSystem::TBinReport CupsPaperBins(const std::string &printer);
// The bin code of a CUPS media-source keyword (auto 7, manual 4, tractor 8 ...); the
// position-th keyword that has none gets 256 + position.
std::int16_t CupsBinNumber(const std::string &keyword, int position);

} // namespace twk
