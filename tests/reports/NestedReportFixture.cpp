/*
 * Lays out a nesting job in a temporary data root and gives tests the writers for its type, item
 * and nest result files. The constructor fills the job slot and the print settings; the writers
 * then address folder 1 and job 7 by number, so those numbers have to agree with the slot. The
 * work file is found through the slot and the session tag, and ReadableCodes makes its escape
 * codes visible for comparison.
 */
#include "NestedReportFixture.h"

#include "core/Folders.h"
#include "core/Jobs.h"
#include "core/Version.h"
#include "nesting/LengthNestFiles.h"
#include "reports/Printout.h"

#include <filesystem>

namespace twk::test {

// The data folder is created first because the writers put their files into it.
NestedReportJob::NestedReportJob() {
    std::filesystem::create_directories(DataFolderPath(dir.str(), 1));
    slot.Folder.Index = 1;
    slot.Folder.WorkingDirectory = DataFolderPath(dir.str(), 1);
    slot.Job.Index = 7;
    slot.Job.FilenameSuffix = "_0007";
    slot.Job.Name = "NEST TEST";
    printout.SessionTag = tag;
    printout.DataRoot = dir.str();
    printout.Job = slot;
    info.FontFace = "Courier New";
    info.UseColor = false;
    info.LinesPerPage = 60;
    info.DoubleWidthCharsPerLine = 82;
    info.Date = "12/14/2026";
    info.Contract = "C-12";
    info.Project = "MILL BUILDING";
    info.NestedReportDupeMode = 'C';
    for (int type = 1; type <= 23; ++type)
        info.NestedReportTypesToPrint[type] = true;
}

// The body of a destructor runs before the members are destroyed, so the work file is closed while
// dir still exists.
NestedReportJob::~NestedReportJob() {
    printout.PrintoutFile.Close(printout.PrintoutCanceled);
}

void NestedReportJob::WriteTypes(char dimension, const std::vector<int> &types) {
    // Starts with all types absent; only the listed ones are set.
    TTypesPresent present{};
    for (int type : types)
        present[type] = true;
    WriteTypesFile(dir.str(), 1, 7, dimension, present);
}

void NestedReportJob::WriteItems(int materialType, const std::vector<TMaterialItem> &items) {
    WriteItemFile(MaterialTypeFileName(materialType, dir.str(), 1, 7), materialType, items);
}

void NestedReportJob::WriteLengthResult(const std::string &bytes) {
    WriteAllBytes(LengthNestResultFileName(dir.str(), 1, 7), bytes);
}

// The numbers have to agree with each other. Pieces of 480 and 960 sum to 1440, the pattern uses
// 1442, and 3840 - 1442 leaves the drop of 2398. A 20' stock of 3840 means sixteenths of an inch,
// so the pieces are 2'6" and 5'. The parts must be appended in this order, from file head to type
// end.
void NestedReportJob::WriteOneRebarPattern() {
    WriteTypes('E', {21});
    WriteItems(21, {NestedItem(21, "R1", 10, 0, 480), NestedItem(21, "R2", 10, 0, 960)});
    std::string bytes;
    AppendSmallIntWord(bytes, LengthNestFileHead);
    AppendLengthNestTypeHead(bytes, {21, 2, 8, 4, 0, false});
    const std::vector<int32_t> stocks = {3840};
    AppendLengthNestGroupHead(bytes, stocks);
    TLengthNestPattern pattern;
    pattern.StockIndex = 1;
    pattern.Pieces = {1, 2};
    pattern.UsedLength = 1442;
    pattern.Drop = 2398;
    AppendLengthNestPattern(bytes, pattern);
    AppendLengthNestGroupEnd(bytes, {});
    AppendLengthNestTypeEnd(bytes);
    WriteLengthResult(bytes);
}

void NestedReportJob::WritePlateResult(const std::string &bytes) {
    WriteAllBytes(PlateNestResultFileName(dir.str(), 1, 7), bytes);
}

std::string NestedReportJob::WorkFileText() const {
    return ReadAllBytes(PrintDataFileName(slot, tag));
}

bool NestedReportJob::WorkFileExists() const {
    return std::filesystem::exists(PrintDataFileName(slot, tag));
}

TMaterialItem NestedItem(int materialType, const std::string &mark, int desc1, int desc2, int length,
                         const std::string &remarks) {
    TMaterialItem item;
    item.MaterialType = materialType;
    item.PieceMark = mark;
    item.Quantity = 1;
    item.Desc1 = desc1;
    item.Desc2 = desc2;
    item.ItemLength = length;
    item.Grade = 36;
    item.Remarks = remarks;
    return item;
}

std::string ReadableCodes(const std::string &text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A code is the escape character and an 11-character keyword. With fewer than 12
        // characters left, the text is copied as it is.
        if (text[i] != '\x1b' || i + 12 > text.size()) {
            out += text[i];
            continue;
        }
        std::string keyword = text.substr(i + 1, 11);
        keyword.erase(keyword.find_last_not_of(' ') + 1);
        i += 11;
        out += "<" + keyword;
        static const char *withValue[] = {"COLOR", "BRUSHCOLOR", "LPI", "CPL", "CPI", "ESCPMNT", "WEIGHT"};
        static const char *withText[] = {"FACE", "IGNRIFPRINT"};
        for (const char *name : withValue)
            if (keyword == name && i + 9 < text.size()) {
                // The value is right-aligned in 9 characters: LPI padded to 11, then 8 spaces and
                // a 6, becomes <LPI 6>.
                std::string value = text.substr(i + 1, 9);
                value.erase(0, value.find_first_not_of(' '));
                out += " " + value;
                i += 9;
            }
        for (const char *name : withText)
            if (keyword == name && i + 9 < text.size()) {
                // Here the 9 characters hold a length and the text follows, so FACE with 11 and
                // Courier New becomes <FACE Courier New>. The index then skips both.
                const std::size_t length = std::stoul(text.substr(i + 1, 9));
                out += " " + text.substr(i + 10, length);
                i += 9 + length;
            }
        out += ">";
    }
    return out;
}

} // namespace twk::test
