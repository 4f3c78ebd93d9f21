#pragma once
// The data of a new system: the initial folder list, the default price units, the data
// folders 1 to 52 with their empty job directories, and the system-wide default settings
// files made from the templates that the primary archive brings (the piece-mark scheme's
// "MkScheme.Tmp" becomes "MkScheme.Def"; no ".Tmp" file is left).
#include "platform/Prompt.h"

#include <functional>
#include <string>

namespace twk {

// What the installation form shows while the worker runs.
class TInstallationProgress {
public:
    virtual ~TInstallationProgress() = default;
    virtual void SetStatus(const std::string &text) = 0;
    virtual void ActivateTaskGauge(const std::string &labelCaption) = 0;
    virtual void UpdateTaskGauge(int percentComplete) = 0;
    virtual void DeactivateTaskGauge() = 0;
    virtual void UpdateOverallGauge(int percentComplete) = 0;
    virtual void ActivateOverallGauge(const std::string &labelCaption) { (void)labelCaption; }
    virtual void DeactivateOverallGauge() {}

    // The overall gauge as the worker sets it; the worker reads it back to scale an
    // archive's progress into the part of the gauge that archive owns.
    void SetOverall(int percentComplete) {
        overall_ = percentComplete;
        UpdateOverallGauge(percentComplete);
    }
    int OverallPercent() const { return overall_; }

private:
    int overall_ = 0;
};

// Shows nothing (tools and tests).
class TSilentInstallationProgress : public TInstallationProgress {
public:
    void SetStatus(const std::string &) override {}
    void ActivateTaskGauge(const std::string &) override {}
    void UpdateTaskGauge(int) override {}
    void DeactivateTaskGauge() override {}
    void UpdateOverallGauge(int) override {}
};

// Extracts the primary archive (the program's own files and the templates "Length.Tmp",
// "Plate.Tmp" and "MkScheme.Tmp") from the source folder into the target folder.
using TPrimaryArchiveExtractor =
    std::function<void(const std::string &sourceFolder, const std::string &targetFolder)>;

// The price unit of each material type in a new system (element k for type k):
// hundredweight for the shapes, plates, bars, angles, rod and rebar, square feet for bar
// grating, feet for tubes, HSS and pipe, hundreds for bolts, each for misc items, pounds
// for main members.
extern const unsigned char DefaultPriceUnits[24];

// "folders.txt" of 9,999 slots, all names empty but slot 9 "INVENTORY / PRICES" and slot
// 19 "SAMPLES". A failure to write it is shown as the opening error of "folders.txt".
void CreateInitialFolderList(const std::string &targetFolder, Prompt &prompt);
// "Estimate.Def": the 24 default price units, one byte each. Failures raise.
void WriteDefaultEstimatingValues(const std::string &targetFolder);
// The whole new-system data tree in the target folder (see the header comment). Failures
// of the file layer raise and end the work; what was done stays done.
void CreateInitialData(const std::string &sourceFolder, const std::string &targetFolder,
                       TInstallationProgress &progress, Prompt &prompt,
                       const TPrimaryArchiveExtractor &extractPrimaryArchive);

} // namespace twk
