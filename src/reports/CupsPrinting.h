#pragma once
// The CUPS side of the printer layer: raw jobs to a queue (label printers) and what the
// scheduler says of a queue (its make and model, its paper sources). The queue list and
// the page settings come through Qt (reports/ui/QtPrinterSystem.h).
#include "reports/Printers2.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

typedef struct _http_s http_t;

namespace twk {

// A raw job through a CUPS scheduler: the user's own (server empty) or the one at that
// address (a host name, or the path of a local socket). Every refusal of the scheduler,
// at the start, on a write or at the end, is reported with its text. The scheduler holds
// the document's bytes until Close completes it, so an aborted job never reaches the device.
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
    void Abort() override;

private:
    std::string server_;
    http_t *http_ = nullptr;
    std::string printer_;
    int job_ = 0;
};

// A printout drawn into a PDF file of the program's own, for one printer queue: the job's
// title and the CUPS options (name, value) the printer's settings give.
struct TSpooledPrintJob {
    std::string Printer;
    std::string File;
    std::string Title;
    std::vector<std::pair<std::string, std::string>> Options;
};

// The printer settings a spooled job carries to the queue.
struct TPrintJobSettings {
    int Copies = 1;
    bool Collate = false;
    // The paper's name ("Letter", "A4", "Custom.WxHmm"); empty: the queue's. A landscape
    // page needs no option (the file's pages are landscape themselves), but turns the
    // automatic sides to the short edge.
    std::string Media;
    bool Landscape = false;
    enum class TSides { Unset, OneSided, LongEdge, ShortEdge, Automatic } Sides = TSides::Unset;
    bool Monochrome = false;
    // Further options the system print dialog chose (page set, pages per sheet ...).
    std::vector<std::pair<std::string, std::string>> Extra;
};
std::vector<std::pair<std::string, std::string>> CupsJobOptions(const TPrintJobSettings &settings);

// Hands a finished spool file to its queue.
class TPrintFileSpooler {
public:
    virtual ~TPrintFileSpooler() = default;
    // Sends the file as one job. Once stop answers true before the job is complete, the job
    // is withdrawn from the scheduler (cancelled, its document never finished) and Submit
    // answers true: a stop is no error. False, with the scheduler's error text, when the job
    // was refused.
    virtual bool Submit(const TSpooledPrintJob &job, const std::function<bool()> &stop,
                        std::string &errorText) = 0;
};

// Through the user's CUPS scheduler (server empty) or the one at that address.
class TCupsPrintFileSpooler : public TPrintFileSpooler {
public:
    explicit TCupsPrintFileSpooler(std::string server = {}) : server_(std::move(server)) {}
    bool Submit(const TSpooledPrintJob &job, const std::function<bool()> &stop,
                std::string &errorText) override;

private:
    std::string server_;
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
