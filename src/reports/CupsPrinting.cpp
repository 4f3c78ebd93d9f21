#include "reports/CupsPrinting.h"

#include <cups/cups.h>

#include <algorithm>
#include <cctype>
#include <map>

namespace twk {

namespace {

std::string LowerCase(std::string text) {
    for (char &c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string LastErrorText() {
    const char *text = cupsLastErrorString();
    return text ? text : "";
}

} // namespace

TCupsRawPrintSpooler::TCupsRawPrintSpooler(std::string server) : server_(std::move(server)) {}

TCupsRawPrintSpooler::~TCupsRawPrintSpooler() {
    if (job_ != 0)
        cupsCancelJob2(http_ ? http_ : CUPS_HTTP_DEFAULT, printer_.c_str(), job_, 0);
    Disconnect();
}

void TCupsRawPrintSpooler::Disconnect() {
    if (http_)
        httpClose(http_);
    http_ = nullptr;
}

bool TCupsRawPrintSpooler::Open(const std::string &printer, const std::string &documentName, int &errorNumber,
                                std::string &errorText) {
    Disconnect();
    job_ = 0;
    printer_ = printer;
    if (!server_.empty()) {
        http_ = httpConnect2(server_.c_str(), ippPort(), nullptr, AF_UNSPEC, HTTP_ENCRYPTION_IF_REQUESTED, 1, 30000,
                             nullptr);
        if (!http_) {
            errorNumber = static_cast<int>(cupsLastError());
            errorText = "The print scheduler at " + server_ + " cannot be reached.";
            return false;
        }
    }
    http_t *http = http_ ? http_ : CUPS_HTTP_DEFAULT;
    job_ = cupsCreateJob(http, printer.c_str(), documentName.c_str(), 0, nullptr);
    if (job_ == 0) {
        errorNumber = static_cast<int>(cupsLastError());
        errorText = LastErrorText();
        Disconnect();
        return false;
    }
    if (cupsStartDocument(http, printer.c_str(), job_, documentName.c_str(), CUPS_FORMAT_RAW, 1) !=
        HTTP_STATUS_CONTINUE) {
        errorNumber = static_cast<int>(cupsLastError());
        errorText = LastErrorText();
        cupsCancelJob2(http, printer.c_str(), job_, 0);
        job_ = 0;
        Disconnect();
        return false;
    }
    return true;
}

bool TCupsRawPrintSpooler::Write(std::string_view bytes, std::string &errorText) {
    if (job_ == 0) {
        errorText = "No raw job is open.";
        return false;
    }
    if (bytes.empty())
        return true;
    if (cupsWriteRequestData(http_ ? http_ : CUPS_HTTP_DEFAULT, bytes.data(), bytes.size()) !=
        HTTP_STATUS_CONTINUE) {
        errorText = LastErrorText();
        return false;
    }
    return true;
}

bool TCupsRawPrintSpooler::Close(std::string &errorText) {
    if (job_ == 0)
        return true;
    const ipp_status_t status = cupsFinishDocument(http_ ? http_ : CUPS_HTTP_DEFAULT, printer_.c_str());
    job_ = 0;
    Disconnect();
    if (status > IPP_STATUS_OK_CONFLICTING) {
        errorText = LastErrorText();
        return false;
    }
    return true;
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
