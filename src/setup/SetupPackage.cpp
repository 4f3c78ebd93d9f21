#include "setup/SetupPackage.h"

#include "core/DisplayStyles.h"
#include "core/Files.h"
#include "core/Folders.h"
#include "core/Globals.h"
#include "core/JobFileSets.h"
#include "core/Jobs.h"
#include "core/SafeSave.h"
#include "core/Version.h"
#include "core/ZipArchive.h"
#include "materials/JobInMemory.h"
#include "nesting/NestMod1.h"
#include "nesting/NestMod3.h"
#include "platform/Error.h"

#include <QPageSize>
#include <QPdfWriter>
#include <QString>
#include <QTemporaryDir>
#include <QTextDocument>
#include <algorithm>
#include <filesystem>
#include <memory>

namespace twk {

namespace {

namespace fs = std::filesystem;

// The plate stock of a new system: common A36 plate thicknesses (sixteenths) in common
// sheet sizes (inches), ten sheets each, 1/8" kerf, pieces may be turned; and checkered plate.
struct TemplatePlate {
    int32_t Type;
    int32_t Thickness;
    int32_t WidthInches;
    int32_t LengthInches;
};
constexpr TemplatePlate TemplatePlates[] = {
    {mtPlate, 3, 48, 96},   {mtPlate, 3, 60, 120},  {mtPlate, 4, 48, 96},   {mtPlate, 4, 60, 120},
    {mtPlate, 4, 96, 240},  {mtPlate, 6, 60, 120},  {mtPlate, 6, 96, 240},  {mtPlate, 8, 60, 120},
    {mtPlate, 8, 96, 240},  {mtPlate, 12, 96, 240}, {mtPlate, 16, 96, 240}, {mtCheckeredPlate, 3, 48, 96},
    {mtCheckeredPlate, 4, 48, 120},
};
constexpr int32_t TemplateAbsoluteLongestStock = 40 * 12 * 16;
constexpr int32_t TemplatePreferredLongestStock = 20 * 12 * 16;

constexpr int kInventoryFolder = 9;
constexpr int kSamplesFolder = 19;

// The short user's guide; the program opens it from its "Document" folder.
constexpr char kUserGuideHtml[] = R"(<!DOCTYPE html>
<html><head><meta charset="windows-1252"><title>Tarnwick User's Guide</title></head>
<body>
<h1>Tarnwick User's Guide</h1>
<p>Tarnwick keeps the bills of material of steel fabricators. A job is a list of material
items with piece mark, quantity, size, length, grade, camber, mill mark, remarks, sequence
and prices. Jobs live in numbered folders of a data tree that several workstations may
share; a job is locked while it is open.</p>
<h2>Opening a job</h2>
<p>File &gt; Open Job shows the folders and their jobs. A new system has two folders:
"INVENTORY / PRICES" with the sample inventory and "SAMPLES" with the job "SAMPLE JOB".
Type a new name to create a job, then choose its dimension system.</p>
<h2>Entering material</h2>
<p>The buttons below the list ("W Shape", "Plate" and the others) add items of their type.
Double-click a line to change it. File &gt; Save keeps the job.</p>
<h2>Sorting, nesting and reports</h2>
<p>Sort the job to group its items, nest lineal material into stock lengths and plates into
stock sheets, and print the unsorted, sorted, estimating, nested and shipping reports to a
printer, a text file or a PDF file.</p>
<h2>Installation</h2>
<p>The setup program installs a new system, reinstalls the current release over an
installed one, or upgrades the data of an earlier release in place, keeping what it
replaces under "Backups".</p>
</body></html>
)";

void WriteFile(const fs::path &file, const std::string &bytes) {
    fs::create_directories(file.parent_path());
    SafeSaveBytes(file.string(), bytes);
}

void CopyProgram(const std::string &programFolder, const std::string &name, const fs::path &folder) {
    fs::create_directories(folder);
    const fs::path target = folder / name;
    fs::copy_file(fs::path(programFolder) / name, target, fs::copy_options::overwrite_existing);
    fs::permissions(target, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
}

void Pack(const fs::path &staging, const std::string &setupFolder, const std::string &archive) {
    fs::create_directories(staging);
    // The lock files that writing the folder left hold nothing to install.
    for (const auto &entry : fs::directory_iterator(staging))
        if (entry.path().extension() == ".Lck")
            fs::remove(entry.path());
    CreateZipFromFolder(FolderAndName(setupFolder, archive), staging.string(), {});
}

void WriteUserGuidePdf(const fs::path &file) {
    QTextDocument document;
    document.setHtml(QString::fromLatin1(kUserGuideHtml));
    QPdfWriter writer(QString::fromStdString(file.string() + ".part"));
    writer.setPageSize(QPageSize(QPageSize::Letter));
    writer.setTitle(QStringLiteral("Tarnwick User's Guide"));
    document.print(&writer);
    // The writer finishes the file when it goes; only a whole file takes the name.
}

// One palette file per display style, named after the style without blanks.
void WriteStyleFiles(const fs::path &folder) {
    const struct {
        const char *Name;
        QPalette::ColorRole Role;
    } roles[] = {{"Window", QPalette::Window},       {"WindowText", QPalette::WindowText},
                 {"Base", QPalette::Base},           {"AlternateBase", QPalette::AlternateBase},
                 {"Text", QPalette::Text},           {"Button", QPalette::Button},
                 {"ButtonText", QPalette::ButtonText}, {"Highlight", QPalette::Highlight},
                 {"HighlightedText", QPalette::HighlightedText}};
    for (const std::string &name : DisplayStyleNames()) {
        const std::optional<QPalette> palette = DisplayStylePalette(name);
        if (!palette)
            continue;
        std::string text = "Name=" + name + "\r\n";
        for (const auto &role : roles)
            text += std::string(role.Name) + "=" + palette->color(role.Role).name().toStdString() + "\r\n";
        std::string file = name;
        file.erase(std::remove(file.begin(), file.end(), ' '), file.end());
        WriteFile(folder / (file + ".Vsf"), text);
    }
}

TMaterialItem SampleItem(int type, const std::string &mark, int quantity, int desc1, int desc2, int desc3,
                         int lengthSixteenths, const std::string &sequence) {
    TMaterialItem item;
    item.MaterialType = type;
    item.PieceMark = mark;
    item.Quantity = quantity;
    item.Desc1 = desc1;
    item.Desc2 = desc2;
    item.Desc3 = desc3;
    item.ItemLength = lengthSixteenths;
    item.GradePrefix = 'A';
    item.Grade = type == mtW ? 992 : 36;
    item.Sequence = sequence;
    return item;
}

// A folder of the sample data: its job directory naming one job, and the job's items
// written by the program's own job writer.
void WriteSampleFolder(const std::string &dataRoot, int folder, const std::string &jobName,
                       const std::vector<TMaterialItem> &items) {
    CreateJobFolder(dataRoot, folder);
    TJobList jobs;
    for (int slot = 1; slot <= MaxJobsPerFolder; ++slot) {
        jobs[slot].Index = slot;
        jobs[slot].FilenameSuffix = JobNumberSuffix(slot);
    }
    jobs[1].Name = jobName;
    TRecordFile file;
    if (WriteJobDirectoryFile(file, jobs, dataRoot, folder, false, true) != kFileOpened)
        RaiseInOutError("The job directory of folder " + std::to_string(folder) + " could not be written.");
    WriteEmptyTypesFile(dataRoot, folder, 1, 'E');
    TFolderAndJobCombo combo;
    combo.Folder.Index = folder;
    combo.Job.Index = 1;
    auto job = std::make_unique<TOpenJob>();
    for (std::size_t k = 0; k < items.size(); ++k)
        job->JobMaterialList[static_cast<int>(k) + 1] = items[k];
    job->JobItemCount = static_cast<int>(items.size());
    job->SetDimensionSystem('E');
    WriteJob(dataRoot, combo, *job, TTypesToWrite::AllTypes, NoJobFileProgress(), NoEventPump());
}

} // namespace

std::string CurrentVersionFileText() { return "161\r\n1.61.0\r\nDecember 1, 2025\r\n"; }

std::string MarkSchemeTemplateBytes() { return "N\r\n"; }

std::string LengthNestingTemplateBytes() { return EncodeLengthNestingValues(NewSystemLengthNestingValues()); }

std::string PlateNestingTemplateBytes() {
    TPlateNestingStocks stocks;
    for (const TemplatePlate &t : TemplatePlates) {
        StockPlateRecord r;
        r.mattype = t.Type;
        r.quantity = 10;
        r.descrip1 = t.Thickness;
        r.descrip2 = t.WidthInches * 16;
        r.length = t.LengthInches * 16;
        r.grade_prefix = 'A';
        r.grade = 36;
        r.cut_or_kerf = 2;
        r.flip_indicator = true;
        stocks.Records.push_back(r);
    }
    stocks.AbsoluteLongestStock = TemplateAbsoluteLongestStock;
    stocks.PreferredLongestStock = TemplatePreferredLongestStock;
    return EncodePlateNestingStocks(stocks);
}

std::string RemoveScriptText() {
    return "#!/bin/sh\n"
           "# Removes the Tarnwick program files of this folder and the user's shortcuts.\n"
           "# The data (Data, folders.txt, TWKUsers, Backups and the settings files) stays.\n"
           "set -eu\n"
           "here=$(cd \"$(dirname \"$0\")\" && pwd)\n"
           "rm -f -- \"$here/twk\" \"$here/setuptwk\"\n"
           "rm -rf -- \"$here/TWK32\" \"$here/TWK64\" \"$here/Shadow\" \"$here/Document\" \"$here/Styles\" "
           "\"$here/Fonts\"\n"
           "data=\"${XDG_DATA_HOME:-$HOME/.local/share}\"\n"
           "config=\"${XDG_CONFIG_HOME:-$HOME/.config}\"\n"
           "apps=\"$data/applications\"\n"
           "desktop=\"$(xdg-user-dir DESKTOP 2>/dev/null || echo \"$HOME/Desktop\")\"\n"
           "# The menu and desktop entries that start this folder's programs, whatever their names.\n"
           "for entry in \"$apps\"/Tarnwick/*.desktop \"$apps\"/*.desktop \"$desktop\"/*.desktop; do\n"
           "  [ -f \"$entry\" ] || continue\n"
           "  if grep -qxF -e \"TryExec=$here/twk\" -e \"TryExec=$here/Remove\" \"$entry\"; then\n"
           "    rm -f -- \"$entry\"\n"
           "  fi\n"
           "done\n"
           "# The sub-menu goes with its last entry.\n"
           "if rmdir -- \"$apps/Tarnwick\" 2>/dev/null; then\n"
           "  rm -f -- \"$data/desktop-directories/tarnwick-Tarnwick.directory\" "
           "\"$config/menus/applications-merged/tarnwick-Tarnwick.menu\"\n"
           "fi\n"
           "rm -f -- \"$here/Remove\"\n"
           "echo \"Tarnwick's program files were removed from $here; its data was kept.\"\n";
}

std::vector<std::string> InstalledReportFontFiles() {
    std::vector<std::string> files;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator("/usr/share/fonts", ec); !ec && it != fs::end(it);
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (it->is_regular_file(ec) && name.starts_with("LiberationMono") && name.ends_with(".ttf"))
            files.push_back(it->path().string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

void WriteSetupFolder(const TSetupPackageInput &input) {
    const std::string &setup = input.SetupFolder;
    ForceDirectoriesVerified(setup);
    QTemporaryDir scratch;
    if (!scratch.isValid())
        RaiseInOutError("A temporary folder for the setup archives could not be made.");
    const fs::path staging = scratch.path().toStdString();

    CopyProgram(input.ProgramFolder, SetupProgramFileName(), setup);
    SafeSaveBytes(FolderAndName(setup, VersionFileName), CurrentVersionFileText());

    const fs::path one = staging / "One";
    CopyProgram(input.ProgramFolder, MainProgramFileName(), one);
    WriteFile(one / "Length.Tmp", LengthNestingTemplateBytes());
    WriteFile(one / "Plate.Tmp", PlateNestingTemplateBytes());
    WriteFile(one / "MkScheme.Tmp", MarkSchemeTemplateBytes());
    Pack(one, setup, "One.Brk");

    const fs::path two = staging / "Two";
    CopyProgram(input.ProgramFolder, SetupProgramFileName(), two);
    WriteFile(two / LinuxProgramFileName("Remove.Exe"), RemoveScriptText());
    fs::permissions(two / LinuxProgramFileName("Remove.Exe"), fs::perms::owner_exec | fs::perms::group_exec |
                                                                  fs::perms::others_exec,
                    fs::perm_options::add);
    Pack(two, setup, "Two.Brk");

    const fs::path document = staging / "Document";
    WriteFile(document / "UserGuide.Htm", kUserGuideHtml);
    WriteUserGuidePdf(document / "UserGuide.Pdf");
    fs::rename(document / "UserGuide.Pdf.part", document / "UserGuide.Pdf");
    Pack(document, setup, "Document.Brk");

    WriteStyleFiles(staging / "Styles");
    Pack(staging / "Styles", setup, "Styles.Brk");

    const fs::path fonts = staging / "Fonts";
    std::string list;
    for (const std::string &font : input.FontFiles) {
        fs::create_directories(fonts);
        const std::string name = fs::path(font).filename().string();
        fs::copy_file(font, fonts / name, fs::copy_options::overwrite_existing);
        list += name + "\r\n";
    }
    WriteFile(fonts / "Fonts.Txt", list);
    Pack(fonts, setup, "Fonts.Brk");

    // The sample folders are written into a data tree of their own and packed as the
    // worker extracts them: into "Data_0009" and "Data_0019".
    const std::string data = (staging / "Samples").string();
    ForceDirectoriesVerified(FolderAndName(data, "Data"));
    WriteSampleFolder(data, kInventoryFolder, "INVENTORY",
                      {SampleItem(mtW, "", 4, 1200, 260, 0, 40 * 12 * 16, ""),
                       SampleItem(mtW, "", 2, 1000, 330, 0, 30 * 12 * 16, ""),
                       SampleItem(mtPlate, "", 6, 8, 96 * 16, 0, 240 * 16, ""),
                       SampleItem(mtAngle, "", 10, 64, 64, 6, 20 * 12 * 16, "")});
    Pack(DataFolderPath(data, kInventoryFolder), setup, "Sample-I.Brk");
    WriteSampleFolder(data, kSamplesFolder, "SAMPLE JOB",
                      {SampleItem(mtW, "B1", 3, 1400, 220, 0, 21 * 12 * 16 + 8, "1"),
                       SampleItem(mtW, "B2", 2, 1200, 260, 0, 18 * 12 * 16, "1"),
                       SampleItem(mtW, "C1", 4, 800, 310, 0, 14 * 12 * 16 + 6, "2"),
                       SampleItem(mtPlate, "P1", 8, 8, 6 * 16, 0, 12 * 16, "1"),
                       SampleItem(mtPlate, "P2", 12, 6, 8 * 16, 0, 10 * 16, "2"),
                       SampleItem(mtAngle, "L1", 6, 64, 48, 6, 8 * 12 * 16, "2")});
    Pack(DataFolderPath(data, kSamplesFolder), setup, "Sample-S.Brk");
}

} // namespace twk
