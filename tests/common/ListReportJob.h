#pragma once
// A job on disk for the list printouts: folder 1, job 7 of a data root in the test's own
// folder, opened in job slot 1, with fixed title-block settings, and its items written from
// a small text form:
//   one item per line, fields "name=value" separated by "|": type, mark, qty, d1, d2, d3,
//   len, pre (grade prefix), grade, suf, camber, mill, rem, seq, price (e.g. 12.50),
//   shop, field (hours, e.g. 1.25);
//   "order T w1 w2 ..." gives the sorted index words of type T (else 1..n);
//   "present T" marks type T present even without items; "dim M" makes the job metric.
#include "common/TempDir.h"
#include "core/Folders.h"
#include "core/Globals.h"
#include "core/Jobs.h"
#include "core/PrintoutSettings.h"
#include "core/Strings2.h"
#include "core/SystemOptions.h"
#include "core/UserSettings.h"
#include "core/Version.h"
#include "estimating/Shipping.h"
#include "materials/PriceUnits.h"
#include "platform/Prompt.h"
#include "platform/ScopedEnv.h"
#include "reports/Printout.h"

#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace twk::test {

inline std::vector<std::string> SplitText(const std::string &text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator)) {
        if (!part.empty() && part.back() == '\r')
            part.pop_back();
        parts.push_back(part);
    }
    return parts;
}

// Hundredths of a "12.50" text, split into whole and decimal parts.
inline void SplitHundredths(const std::string &text, int32_t &whole, int32_t &hundredths) {
    const long long total = std::llround(std::stod(text) * 100);
    whole = static_cast<int32_t>(total / 100);
    hundredths = static_cast<int32_t>(total % 100);
}

inline TMaterialItem ParseTestItem(const std::string &line) {
    TMaterialItem item;
    item.Grade = 36;
    for (const std::string &field : SplitText(line, '|')) {
        const std::size_t eq = field.find('=');
        const std::string name = field.substr(0, eq), value = field.substr(eq + 1);
        if (name == "type") item.MaterialType = std::stoi(value);
        else if (name == "mark") item.PieceMark = value;
        else if (name == "qty") item.Quantity = std::stoi(value);
        else if (name == "d1") item.Desc1 = std::stoi(value);
        else if (name == "d2") item.Desc2 = std::stoi(value);
        else if (name == "d3") item.Desc3 = std::stoi(value);
        else if (name == "len") item.ItemLength = std::stoi(value);
        else if (name == "pre") item.GradePrefix = value.empty() ? ' ' : value[0];
        else if (name == "grade") item.Grade = std::stoi(value);
        else if (name == "suf") item.GradeSuffix = value;
        else if (name == "camber") item.Camber = std::stoi(value);
        else if (name == "mill") item.MillMark = value;
        else if (name == "rem") item.Remarks = value;
        else if (name == "seq") item.Sequence = value;
        else if (name == "price") SplitHundredths(value, item.WholePrice, item.DecimalPrice);
        else if (name == "shop") SplitHundredths(value, item.WholeShop, item.DecimalShop);
        else if (name == "field") SplitHundredths(value, item.WholeField, item.DecimalField);
    }
    return item;
}

class ListReportJob {
public:
    ListReportJob() {
        std::filesystem::create_directories(dir / "user");
        std::filesystem::create_directories(DataFolderPath(dataRoot, 1));
        slot.Folder.Index = 1;
        slot.Folder.WorkingDirectory = DataFolderPath(dataRoot, 1);
        slot.Job.Index = 7;
        slot.Job.FilenameSuffix = JobNumberSuffix(7);
        slot.Job.Name = "Job 7";
        printout.SessionTag = tag;
        printout.DataRoot = dataRoot;
        printout.Job = slot;
        userSettings.UserSettingsFolder = (dir / "user").string();
        userSettings.DefaultReportPrinterSettingsFileName = (dir / "user" / "DefReprt.Rec").string();
        userSettings.DefaultLabelPrinterSettingsFileName = (dir / "user" / "DefLabel.Rec").string();
        printout.SystemOptions.SetSystemOptionText(kCompanyName, "Brennick S");
        TPriceUnitArray units;
        units.Fill(puEach);
        units[mtW] = puCWT;
        units[mtPlate] = puSqFt;
        units[mtAngle] = puFt;
        units[mtShopBolt] = pu100;
        WriteEstimatingDefaults(dataRoot, units, CurrentPrompt());
    }

    // The settings a dialog leaves before the body runs (fixed date, 60 lines a page).
    static TPrintoutInfo FixedInfo(const std::string &root = std::string()) {
        TPrintoutInfo info;
        NormalisePrintoutInfo(info, true, false, std::string(), root);
        info.FontFace = "Courier New";
        info.LinesPerPage = 60;
        info.NormalWidthCharsPerLine = 164;
        info.DoubleWidthCharsPerLine = 82;
        info.Date = "06/21/2018";
        info.Contract = "C-77";
        info.Project = "Bridge Deck";
        info.RegularReportRemarks = "Regular remarks";
        return info;
    }

    // Writes the job's item, index, type-sequence and types-present files.
    void WriteJob(const std::string &text) {
        std::map<int, std::vector<TMaterialItem>> byType;
        std::map<int, std::string> orders;
        std::string sequence;
        TTypesPresent present;
        present.Fill(false);
        char dimension = 'E';
        for (const std::string &line : SplitText(text, '\n')) {
            if (TrimBlanks(line).empty())
                continue;
            if (line.rfind("order ", 0) == 0 || line.rfind("present ", 0) == 0 || line.rfind("dim ", 0) == 0) {
                std::istringstream in(line);
                std::string word;
                in >> word;
                if (word == "dim") {
                    in >> dimension;
                    continue;
                }
                int type = 0;
                in >> type;
                present[type] = true;
                if (word == "present") {
                    byType[type];
                    continue;
                }
                std::string &bytes = orders[type];
                for (int value; in >> value;)
                    AppendSmallIntWord(bytes, value);
                continue;
            }
            const TMaterialItem item = ParseTestItem(line);
            byType[item.MaterialType].push_back(item);
            sequence += static_cast<char>(item.MaterialType);
            present[item.MaterialType] = true;
        }
        for (auto &[type, items] : byType) {
            WriteItemFile(MaterialTypeFileName(type, dataRoot, 1, 7), type, items);
            if (type > 23)
                continue;
            std::string bytes = orders[type];
            if (bytes.empty())
                for (std::size_t i = 1; i <= items.size(); ++i)
                    AppendSmallIntWord(bytes, static_cast<int32_t>(i));
            WriteAllBytes(SortedTypeFileName(type, dataRoot, 1, 7), bytes);
        }
        WriteTypesFile(dataRoot, 1, 7, dimension, present);
        WriteUnsortFile(dataRoot, 1, 7, sequence);
    }

    std::string WorkFileName() const { return PrintDataFileName(slot, tag); }
    // The ticket's or listing's state, of this job.
    TShippingState &HandJobTo(TShippingState &shipping) const {
        shipping.DataRoot = dir.str();
        shipping.Job = slot;
        return shipping;
    }
    // What the command hands a print dialog of the job after making it.
    template <typename Dialog> void HandJobTo(Dialog &dialog) const {
        dialog.DataRoot = dir.str();
        dialog.SessionTag = tag;
    }

    TempDir dir;
    const std::string dataRoot = dir.str();
    // The open job (job slot 1): job 7 of folder 1.
    TFolderAndJobCombo slot;
    const std::string tag = "4711";
    ScopedEnv cache{"XDG_CACHE_HOME", (dir / "cache").string()};
    ScopedScriptedPrompt prompt;
    // The user's settings the dialogs are made with: the per-user folder in the test's folder.
    TUserSettings userSettings;
    // The settings a dialog leaves, and the printout a body writes over them.
    TPrintoutInfo info = FixedInfo();
    TPrintout printout{info, *prompt};
};

} // namespace twk::test
