/*
 * Stands in for the system's printers and its raw spooler, so that printer-layer tests need no
 * device. Tests fill the installed list and the default name, and the queries look printers up
 * there by name at the time of the call. FakePrinters puts such a system under a real TPrinters
 * and keeps a pointer to it, so a test can change the printers or read counts later. The fake
 * spooler collects what is written and can be told to fail on opening or writing.
 */
#pragma once
// Printers and a raw spooler in memory, for the printer-layer tests.
#include "reports/Printers2.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace twk::test {

struct FakePrinter {
    std::string Name;
    std::optional<TDeviceMode> Mode; // none: the printer cannot give a device mode
    std::string MakeAndModel;
    std::vector<std::string> BinNames;
    std::vector<std::int16_t> BinNumbers;
    int BinCount = -2; // -2: as many as BinNumbers
    bool Raw = false;  // a queue without a driver
};

// A printer with a device mode and nothing else.
inline FakePrinter PrinterNamed(const std::string &name) {
    FakePrinter printer;
    printer.Name = name;
    printer.Mode = TDeviceMode{};
    return printer;
}

class FakePrinterSystem : public TPrinterSystem {
public:
    std::vector<FakePrinter> Installed;
    std::string Default;
    // Counts the requests for a device mode, including those for unknown names, so a test can tell
    // how often the printer layer asked.
    int Loads = 0;

    std::vector<std::string> PrinterNames() override {
        std::vector<std::string> names;
        for (const FakePrinter &printer : Installed)
            names.push_back(printer.Name);
        return names;
    }
    std::string DefaultPrinterName() override { return Default; }
    std::optional<TDeviceMode> LoadDeviceMode(const std::string &name) override {
        ++Loads;
        const FakePrinter *printer = Find(name);
        // An unknown printer and one without a mode give the same empty answer.
        return printer ? printer->Mode : std::nullopt;
    }
    std::string MakeAndModel(const std::string &name) override {
        const FakePrinter *printer = Find(name);
        return printer ? printer->MakeAndModel : std::string();
    }
    bool IsRawQueue(const std::string &name) override {
        const FakePrinter *printer = Find(name);
        return printer && printer->Raw;
    }
    TBinReport PaperBins(const std::string &name) override {
        // An unknown name gets this report back as it was default-constructed.
        TBinReport report;
        if (const FakePrinter *printer = Find(name)) {
            report.Names = printer->BinNames;
            report.Numbers = printer->BinNumbers;
            report.NameCount = static_cast<int>(printer->BinNames.size());
            // The count can be made to disagree with the list: two BinNumbers with BinCount -2
            // report 2, while BinCount -1 reports -1 with both numbers still in place.
            report.BinCount = printer->BinCount == -2 ? static_cast<int>(printer->BinNumbers.size()) : printer->BinCount;
        }
        return report;
    }

private:
    // Names must match exactly, case included, and the first of two equal names wins. The pointer
    // leads into Installed, so it is good only until that list changes.
    const FakePrinter *Find(const std::string &name) const {
        for (const FakePrinter &printer : Installed)
            if (printer.Name == name)
                return &printer;
        return nullptr;
    }
};

// The record spans jobs: Bytes keeps growing over several jobs, Closed stays true after the first
// close, and Printer and Document hold the latest job's values.
struct FakeRawSpooler : public TRawPrintSpooler {
    std::string Printer, Document, Bytes;
    bool OpenFails = false, WriteFails = false, Closed = false;
    int Jobs = 0; // raw jobs opened

    bool Open(const std::string &printer, const std::string &documentName, int &errorNumber,
              std::string &errorText) override {
        // A refused job returns before anything is recorded, so Jobs counts successful openings
        // only.
        if (OpenFails) {
            errorNumber = 1030;
            errorText = "The printer or class does not exist.";
            return false;
        }
        Printer = printer;
        Document = documentName;
        ++Jobs;
        return true;
    }
    bool Write(std::string_view bytes, std::string &errorText) override {
        // A failed write adds nothing to Bytes.
        if (WriteFails) {
            errorText = "Broken pipe";
            return false;
        }
        Bytes += bytes;
        return true;
    }
    bool Close(std::string &) override {
        Closed = true;
        return true;
    }
    // An abort is just counted; bytes already written stay in Bytes and Closed is not touched.
    void Abort() override { ++Aborts; }
    int Aborts = 0; // raw jobs withdrawn
};

// A test's printers over the fake system; the default printer is current.
class FakePrinters : public TPrinters {
public:
    explicit FakePrinters(std::vector<FakePrinter> printers, std::string defaultName = {})
        : TPrinters(MakeSystem(std::move(printers), std::move(defaultName))),
          system(static_cast<FakePrinterSystem *>(&PrinterSystem())) {}
    // Not owned: the base class was given the system and this points into it. The cast holds
    // because MakeSystem creates exactly this type. Bases are constructed before members, so
    // PrinterSystem() can be asked here.
    FakePrinterSystem *system;

private:
    // Static because it runs before the base class exists. The lists are filled before the system
    // is handed over, so a question asked during TPrinters' construction already sees them.
    static std::unique_ptr<TPrinterSystem> MakeSystem(std::vector<FakePrinter> printers,
                                                      std::string defaultName) {
        auto fake = std::make_unique<FakePrinterSystem>();
        fake->Installed = std::move(printers);
        fake->Default = std::move(defaultName);
        return fake;
    }
};

} // namespace twk::test
