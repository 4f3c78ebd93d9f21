/*
 * Sends raw label jobs and finished PDF printouts to a CUPS scheduler and asks it what a queue is
 * and which paper sources it has. Both spoolers go the same way: connect, create the job, start
 * its one document, write the bytes, finish the document. A job given up before that last step has
 * its connection closed first and is then cancelled over a new one. The queue questions use the
 * default CUPS connection and free what CUPS hands them.
 */
#include "reports/CupsPrinting.h"

#include <cups/cups.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>

namespace twk {

namespace {

std::string LowerCase(std::string text) {
    for (char &c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// CUPS keeps the error of the latest call, so this has to be read before a clean-up call such as
// CancelJob replaces it. A null text becomes an empty one, as std::string cannot be built from
// null.
std::string LastErrorText() {
    const char *text = cupsLastErrorString();
    return text ? text : "";
}

// A connection of the job's own, never the thread's shared one: cutting it off is how a
// document under way is withdrawn, as the scheduler drops a request that never ended.
http_t *ConnectTo(const std::string &server) {
    const std::string host = server.empty() ? std::string(cupsServer()) : server;
    // Waits at most 30000 ms and gives null on failure; the caller owns the connection and ends it
    // with httpClose.
    return httpConnect2(host.c_str(), ippPort(), nullptr, AF_UNSPEC,
                        server.empty() ? cupsEncryption() : HTTP_ENCRYPTION_IF_REQUESTED, 1, 30000, nullptr);
}

std::string UnreachableText(const std::string &server) {
    return "The print scheduler at " + (server.empty() ? std::string(cupsServer()) : server) +
           " cannot be reached.";
}

// The job holds no finished document yet, so the device has had nothing of it.
void CancelJob(const std::string &server, const std::string &printer, int job) {
    // A new connection is needed, as the callers have closed the job's own by now. If the
    // scheduler cannot be reached, nothing is reported.
    if (http_t *http = ConnectTo(server)) {
        cupsCancelJob2(http, printer.c_str(), job, 0);
        httpClose(http);
    }
}

} // namespace

TCupsRawPrintSpooler::TCupsRawPrintSpooler(std::string server) : server_(std::move(server)) {}

TCupsRawPrintSpooler::~TCupsRawPrintSpooler() { Abort(); }

// The connection goes first, so the scheduler sees the document break off, and the job is
// cancelled after that. Both members are cleared, so a second call, or the destructor after it,
// does nothing.
void TCupsRawPrintSpooler::Abort() {
    if (http_)
        httpClose(http_);
    http_ = nullptr;
    if (job_ != 0)
        CancelJob(server_, printer_, job_);
    job_ = 0;
}

bool TCupsRawPrintSpooler::Open(const std::string &printer, const std::string &documentName, int &errorNumber,
                                std::string &errorText) {
    Abort();
    // Set after Abort, which still needs the old queue's name to cancel a job left open.
    printer_ = printer;
    http_ = ConnectTo(server_);
    if (!http_) {
        errorNumber = static_cast<int>(cupsLastError());
        errorText = UnreachableText(server_);
        return false;
    }
    job_ = cupsCreateJob(http_, printer.c_str(), documentName.c_str(), 0, nullptr);
    if (job_ == 0) {
        // Both error values are taken before Abort, whose own CUPS calls could overwrite them.
        errorNumber = static_cast<int>(cupsLastError());
        errorText = LastErrorText();
        Abort();
        return false;
    }
    if (cupsStartDocument(http_, printer.c_str(), job_, documentName.c_str(), CUPS_FORMAT_RAW, 1) !=
        HTTP_STATUS_CONTINUE) {
        errorNumber = static_cast<int>(cupsLastError());
        errorText = LastErrorText();
        Abort();
        return false;
    }
    return true;
}

bool TCupsRawPrintSpooler::Write(std::string_view bytes, std::string &errorText) {
    if (job_ == 0) {
        errorText = "No raw job is open.";
        return false;
    }
    // In a chunked HTTP body a chunk of length zero marks the end, so empty input is answered here
    // and not sent.
    if (bytes.empty())
        return true;
    if (cupsWriteRequestData(http_, bytes.data(), bytes.size()) != HTTP_STATUS_CONTINUE) {
        errorText = LastErrorText();
        return false;
    }
    return true;
}

bool TCupsRawPrintSpooler::Close(std::string &errorText) {
    if (job_ == 0)
        return true;
    const ipp_status_t status = cupsFinishDocument(http_, printer_.c_str());
    // Cleared whatever the status says, so that a later Abort or the destructor does not cancel a
    // job that was handed over.
    job_ = 0;
    httpClose(http_);
    http_ = nullptr;
    // The IPP codes 0 to 2, up to the one named here, count as success; higher ones are refusals.
    if (status > IPP_STATUS_OK_CONFLICTING) {
        errorText = LastErrorText();
        return false;
    }
    return true;
}

std::vector<std::pair<std::string, std::string>> CupsJobOptions(const TPrintJobSettings &settings) {
    // One copy, an empty media name and Unset sides add no option, so the queue's own defaults
    // hold for them.
    std::vector<std::pair<std::string, std::string>> options;
    if (!settings.Media.empty())
        options.emplace_back("media", settings.Media);
    if (settings.Copies > 1) {
        options.emplace_back("copies", std::to_string(settings.Copies));
        options.emplace_back("multiple-document-handling",
                             settings.Collate ? "separate-documents-collated-copies"
                                              : "separate-documents-uncollated-copies");
    }
    using TSides = TPrintJobSettings::TSides;
    switch (settings.Sides) {
    case TSides::OneSided: options.emplace_back("sides", "one-sided"); break;
    case TSides::LongEdge: options.emplace_back("sides", "two-sided-long-edge"); break;
    case TSides::ShortEdge: options.emplace_back("sides", "two-sided-short-edge"); break;
    case TSides::Automatic:
        options.emplace_back("sides", settings.Landscape ? "two-sided-short-edge" : "two-sided-long-edge");
        break;
    case TSides::Unset: break;
    }
    if (settings.Monochrome)
        options.emplace_back("print-color-mode", "monochrome");
    // Must stay last: cupsAddOption replaces an option of the same name, so a dialog choice wins
    // over the settings above.
    options.insert(options.end(), settings.Extra.begin(), settings.Extra.end());
    return options;
}

bool TCupsPrintFileSpooler::Submit(const TSpooledPrintJob &job, const std::function<bool()> &stop,
                                   std::string &errorText) {
    if (stop())
        return true;
    std::ifstream in(job.File, std::ios::binary);
    if (!in) {
        errorText = "The printout's spool file " + job.File + " cannot be read.";
        return false;
    }
    http_t *http = ConnectTo(server_);
    if (!http) {
        errorText = UnreachableText(server_);
        return false;
    }
    cups_option_t *options = nullptr;
    int count = 0;
    // cupsAddOption may move the array and returns the new count, so both are carried from call to
    // call; the array is freed once the job is created.
    for (const auto &[name, value] : job.Options)
        count = cupsAddOption(name.c_str(), value.c_str(), count, &options);
    const int id = cupsCreateJob(http, job.Printer.c_str(), job.Title.c_str(), count, options);
    cupsFreeOptions(count, options);
    if (id == 0) {
        errorText = LastErrorText();
        httpClose(http);
        return false;
    }
    bool ok = cupsStartDocument(http, job.Printer.c_str(), id, job.Title.c_str(), CUPS_FORMAT_PDF, 1) ==
              HTTP_STATUS_CONTINUE;
    bool stopped = false;
    std::vector<char> buffer(1 << 16);
    // stop is asked before each block of up to 65536 bytes, and not at all once a call has failed,
    // so stopped stays false on errors.
    while (ok && !(stopped = stop())) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        const auto read = static_cast<std::size_t>(in.gcount());
        if (read == 0)
            break;
        ok = cupsWriteRequestData(http, buffer.data(), read) == HTTP_STATUS_CONTINUE;
    }
    if (ok && !stopped && in.bad()) {
        errorText = "The printout's spool file " + job.File + " cannot be read.";
        ok = false;
    } else if (ok && !stopped) {
        // The last moment a stop can keep the pages from the printer.
        stopped = stop();
        if (!stopped) {
            // Past this call the document is handed over, so this path returns without CancelJob.
            ok = cupsFinishDocument(http, job.Printer.c_str()) <= IPP_STATUS_OK_CONFLICTING;
            if (!ok)
                errorText = LastErrorText();
            httpClose(http);
            return ok;
        }
    } else if (!ok) {
        errorText = LastErrorText();
    }
    httpClose(http);
    // Stopped and failed jobs end here. ok is still true for a stop, which is no error, and the
    // error text was taken before these calls could replace it.
    CancelJob(server_, job.Printer, id);
    return ok;
}

std::string CupsMakeAndModel(const std::string &printer) {
    cups_dest_t *dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, printer.c_str(), nullptr);
    if (!dest)
        return {};
    const char *value = cupsGetOption("printer-make-and-model", dest->num_options, dest->options);
    std::string text = value ? value : "";
    cupsFreeDests(1, dest);
    return text;
}

bool CupsQueueIsRaw(const std::string &printer) {
    cups_dest_t *dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, printer.c_str(), nullptr);
    if (!dest)
        return false;
    const char *value = cupsGetOption("printer-make-and-model", dest->num_options, dest->options);
    const std::string model = LowerCase(value ? value : "");
    cupsFreeDests(1, dest);
    return model.empty() || model == "local raw printer";
}

std::int16_t CupsBinNumber(const std::string &keyword, int position) {
    static const std::map<std::string, std::int16_t> codes = {
        {"main", 1},     {"top", 1},           {"upper", 1},     {"tray-1", 1}, {"bottom", 2},
        {"lower", 2},    {"tray-2", 2},        {"middle", 3},    {"tray-3", 3}, {"manual", 4},
        {"envelope", 5}, {"auto", kBinAuto},   {"tractor", kBinTractor},          {"large-capacity", 11},
    };
    // Case does not matter. A keyword outside the table gets kBinUser plus the position given, so
    // a caller has to pass a new position for each such keyword to keep the codes apart.
    const auto found = codes.find(LowerCase(keyword));
    return found != codes.end() ? found->second : static_cast<std::int16_t>(kBinUser + position);
}

TPrinterSystem::TBinReport CupsPaperBins(const std::string &printer) {
    TPrinterSystem::TBinReport report;
    cups_dest_t *dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, printer.c_str(), nullptr);
    if (!dest)
        return report;
    if (cups_dinfo_t *info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest)) {
        if (ipp_attribute_t *sources = cupsFindDestSupported(CUPS_HTTP_DEFAULT, dest, info, "media-source")) {
            // Counts the sources without a code of their own: "main", "roll" and "side" give 1,
            // 256 and 257.
            int unnamed = 0;
            for (int i = 0; i < ippGetCount(sources); ++i) {
                const char *keyword = ippGetString(sources, i, nullptr);
                if (!keyword)
                    continue;
                const std::int16_t number = CupsBinNumber(keyword, unnamed);
                if (number >= kBinUser)
                    ++unnamed;
                report.Names.push_back(std::string(keyword).substr(0, 24));
                report.Numbers.push_back(number);
            }
        }
        cupsFreeDestInfo(info);
    }
    cupsFreeDests(1, dest);
    report.NameCount = static_cast<int>(report.Names.size());
    report.BinCount = static_cast<int>(report.Numbers.size());
    return report;
}

} // namespace twk
