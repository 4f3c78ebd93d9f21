/*
 * Builds the folder from which the program is installed: the setup program and the version file
 * lie there openly, and the rest goes into seven ".Brk" zip archives. WriteSetupFolder drives the
 * work: the contents of each archive are first written to a staging folder inside a temporary
 * directory, and Pack then zips that folder. The nesting templates come from the encoders of the
 * nesting modules and the sample jobs from the program's own job writer, so their formats follow
 * the program's. A step that raises ends the work.
 */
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
#include "platform/Prompt.h"
#include "setup/Uninstall.h"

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
    // In sixteenths of an inch and stored as it stands: 3 is 3/16", 16 is a full inch.
    int32_t Thickness;
    // Width and length are whole inches here; PlateNestingTemplateBytes turns them into
    // sixteenths.
    int32_t WidthInches;
    int32_t LengthInches;
};
constexpr TemplatePlate TemplatePlates[] = {
    {mtPlate, 3, 48, 96},   {mtPlate, 3, 60, 120},  {mtPlate, 4, 48, 96},   {mtPlate, 4, 60, 120},
    {mtPlate, 4, 96, 240},  {mtPlate, 6, 60, 120},  {mtPlate, 6, 96, 240},  {mtPlate, 8, 60, 120},
    {mtPlate, 8, 96, 240},  {mtPlate, 12, 96, 240}, {mtPlate, 16, 96, 240}, {mtCheckeredPlate, 3, 48, 96},
    {mtCheckeredPlate, 4, 48, 120},
};
// 40 feet in sixteenths of an inch: 40 * 12 * 16 = 7680.
constexpr int32_t TemplateAbsoluteLongestStock = 40 * 12 * 16;
// 20 feet, or 3840 sixteenths. The longest sheets of the table, at 240 inches, are exactly this
// long.
constexpr int32_t TemplatePreferredLongestStock = 20 * 12 * 16;

// Both numbers have to match the slots that CreateInitialFolderList names: 9 is "INVENTORY /
// PRICES" and 19 is "SAMPLES". Changed here alone, the sample jobs would land in a folder without
// a name.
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
Double-click a line to change it.</p>
<p>There is no Save command: Tarnwick writes the open job to disk by itself. It does so
before it carries out the next menu command, when the job is closed or the program ends,
after every 50 entries or changes, and at the first entry or change made more than 15
minutes after the job was last written.</p>
<h2>Sorting, nesting and reports</h2>
<p>Sort the job to group its items, nest lineal material into stock lengths and plates into
stock sheets, and print the unsorted, sorted, estimating, nested and shipping reports to a
printer, a text file or a PDF file.</p>
<h2>External Data Interface</h2>
<p>Data Exchange &gt; Import External Data adds the material items of a text file, written
by a detailing system or another program, to the open job. Every line goes through the
same checks as an item typed by hand; a line that fails them is shown in the entry form,
where it can be corrected or cancelled, and may be replaced by a Misc. Item placeholder
whose remarks read "ERROR: IMPORT LINE" and the line number. A summary of the import is
shown at the end.</p>
<p>Three kinds of file are understood, told apart by their first lines: delimited files,
fixed-column files and KISS files. A file may be ANSI (Windows-1252), UTF-8 or UTF-16 text.
Up to six title lines (for example Mark,Qty,Type,Size) may come before the items; they are
counted as header lines and ignored, and so are blank lines.</p>
<p>A file is refused with one message before anything is imported when, among its first
1000 lines that are not blank, no item line can be imported, or more than 20 item lines
cannot be and they outnumber those that can: it is not a file of material items. Any other
file is imported line by line, each line that cannot be imported shown as it comes. When
ten lines in a row cannot be imported,
Tarnwick asks once whether to go on. A job holds at most 15000 lines, and at most 10000
lines of one material type: when the job is full the import stops after one message, and
when a type is full its further lines are left out after one message.</p>

<h3>Delimited files</h3>
<p>One item a line, its fields separated by commas, semicolons, tabs or tildes (~), each
field optionally enclosed in double quotes ("B1","2","W","12X26"). Blanks around a field
are ignored. Fields left out at the end of a line are empty.</p>
<table border="1" cellspacing="0" cellpadding="3">
<tr><th>field</th><th>contents</th></tr>
<tr><td>1</td><td>piece mark</td></tr>
<tr><td>2</td><td>quantity</td></tr>
<tr><td>3</td><td>material type code (table below); a code with its size, such as W12X26, is
also read</td></tr>
<tr><td>4</td><td>size description (table below); the description of a Misc. Item or a Main
Member</td></tr>
<tr><td>5</td><td>length, as typed in the entry form (20'-6 1/2, or inches in an inches
job)</td></tr>
<tr><td>6</td><td>mill mark</td></tr>
<tr><td>7</td><td>grade (A992, A36)</td></tr>
<tr><td>8</td><td>camber (shapes and plates; a leading c= is ignored)</td></tr>
<tr><td>9</td><td>remarks</td></tr>
<tr><td>10</td><td>price (a leading $ is ignored)</td></tr>
<tr><td>11</td><td>price unit of a Misc. Item or Main Member (codes below)</td></tr>
<tr><td>12</td><td>shop hours</td></tr>
<tr><td>13</td><td>field hours</td></tr>
<tr><td>14</td><td>sequence (empty: the job's default sequence, when you choose to apply
it)</td></tr>
<tr><td>15, 16</td><td>not used</td></tr>
<tr><td>17</td><td>weight each of a Misc. Item</td></tr>
</table>
<p>Example: <code>B12,2,W,12X26,20'-6,,A992,3/4,BEAM AT GRID 3</code></p>

<h3>Material type codes</h3>
<p>Codes may be written in upper or lower case.</p>
<table border="1" cellspacing="0" cellpadding="3">
<tr><th>material type</th><th>delimited files</th><th>fixed-column files</th><th>KISS files</th></tr>
<tr><td>W Shape</td><td>W, WF</td><td>W</td><td>W, WF</td></tr>
<tr><td>S Shape</td><td>S</td><td>S</td><td>S</td></tr>
<tr><td>M Shape</td><td>M</td><td>M</td><td>M</td></tr>
<tr><td>HP Shape</td><td>HP</td><td>HP</td><td>H, HP</td></tr>
<tr><td>WT, ST, MT Shape</td><td>WT, ST, MT</td><td>WT, ST, MT</td><td>WT, ST, MT</td></tr>
<tr><td>C, MC Shape</td><td>C, MC</td><td>C, MC</td><td>C, MC</td></tr>
<tr><td>Plate</td><td>PL, SH</td><td>PL</td><td>PL, SH</td></tr>
<tr><td>Checkered Plate</td><td>CP, CHK_PL, CHKD_PL, CHK_PLATE, CHKD_PLATE (also with a blank
for the _)</td><td>CP</td><td>as delimited</td></tr>
<tr><td>Bar Grating</td><td>BG, GRATE, GRATING, GRTNG</td><td>(none)</td><td>BG</td></tr>
<tr><td>Bar</td><td>B, BAR, FB, FL</td><td>B, FB, FL</td><td>FB, SQ, FL</td></tr>
<tr><td>Angle</td><td>L</td><td>L</td><td>L</td></tr>
<tr><td>Sq./Rect. Tube</td><td>TS</td><td>TS</td><td>TS</td></tr>
<tr><td>Sq./Rect. HSS</td><td>H1; HSS with a size of two X (6X6X1/4)</td><td>H1</td><td>HSS with
a size of two X</td></tr>
<tr><td>Round Tube</td><td>TR</td><td>TR</td><td>TR; TS or HSS whose size holds DIA or
O.D.</td></tr>
<tr><td>Round HSS</td><td>H2; HSS with a size of one X (6.625X.280)</td><td>H2</td><td>HSS with
a size of one X; PIPE with a wall size such as 6.625X0.280</td></tr>
<tr><td>Pipe</td><td>P, PIPE</td><td>P</td><td>PI, PIPE</td></tr>
<tr><td>Rod</td><td>R, ROD</td><td>R</td><td>RB, RD, ROD</td></tr>
<tr><td>Rebar</td><td>RB, REBAR</td><td>RB</td><td>REB, REBAR</td></tr>
<tr><td>Shop Bolt</td><td>SB, BOLT</td><td>SB</td><td>HS, MB, BO</td></tr>
<tr><td>Misc. Item</td><td>MI, MISC, MISC.</td><td>MI</td><td>MI, MISC, MS; any other
shape word (it goes in front of the description)</td></tr>
<tr><td>Main Member</td><td>MM, MAIN</td><td>MM</td><td>an empty shape with the assembly mark
as piece mark</td></tr>
</table>

<h3>Size descriptions</h3>
<p>The size description (delimited field 4, KISS field 8) holds the dimensions in the order
below, separated by an X.</p>
<table border="1" cellspacing="0" cellpadding="3">
<tr><th>material type</th><th>description</th><th>example</th></tr>
<tr><td>W, S, M, HP, WT, ST, MT, C, MC Shapes</td><td>depth X weight</td><td>12X26</td></tr>
<tr><td>Plate, Checkered Plate</td><td>thickness X width (a gauge as 10G)</td><td>1/2X12</td></tr>
<tr><td>Bar Grating</td><td>bearing bar depth X bearing bar thickness X width, a blank and
the mesh type</td><td>1 1/4 X 3/16 X 24 19W4</td></tr>
<tr><td>Bar</td><td>width X thickness</td><td>4X3/8</td></tr>
<tr><td>Angle</td><td>leg X leg X thickness</td><td>4X4X3/8</td></tr>
<tr><td>Sq./Rect. Tube and HSS</td><td>face X face X thickness</td><td>6X4X1/4</td></tr>
<tr><td>Round Tube and HSS</td><td>diameter X wall</td><td>6.625X.280</td></tr>
<tr><td>Pipe</td><td>diameter, a blank and the strength: STD, XS, XXS or SCH and a
number</td><td>6 SCH 40</td></tr>
<tr><td>Rod</td><td>diameter</td><td>3/4</td></tr>
<tr><td>Rebar</td><td>size</td><td>#5 (or 1/4 PLAIN)</td></tr>
<tr><td>Shop Bolt</td><td>diameter (the length goes in the length field; a KISS file may
write diameter X length)</td><td>3/4</td></tr>
<tr><td>Misc. Item, Main Member</td><td>the description</td><td>ANCHOR BOLT ASSY</td></tr>
</table>
<p>Price unit codes: E or EACH (Each, also when empty), H or 100 (per 100), L or LB (Lb.),
C or CWT (CWT), F, FT or FOOT (Foot).</p>

<h3>Fixed-column files</h3>
<p>One item a line, each value in its columns (counted from 1 at the left). Dimensions,
lengths and cambers are whole numbers of sixteenths of an inch (1/2 inch is 8, 20'-0 is
3840), except the depth and weight of rolled shapes, written as they read (12 and 26).</p>
<table border="1" cellspacing="0" cellpadding="3">
<tr><th>columns</th><th>contents</th></tr>
<tr><td>1-9</td><td>piece mark</td></tr>
<tr><td>10-14</td><td>quantity</td></tr>
<tr><td>15-16</td><td>material type code (table above)</td></tr>
<tr><td>18-23</td><td>first dimension (the first of the size description above)</td></tr>
<tr><td>24-29</td><td>second dimension</td></tr>
<tr><td>30-35</td><td>third dimension</td></tr>
<tr><td>36-40</td><td>length in sixteenths</td></tr>
<tr><td>41</td><td>grade prefix letter (A of A36)</td></tr>
<tr><td>42-45</td><td>grade number and suffix</td></tr>
<tr><td>46-75</td><td>remarks; the description of a Main Member</td></tr>
<tr><td>46-69, 70-76</td><td>description and weight each of a Misc. Item</td></tr>
<tr><td>77-82</td><td>mill mark</td></tr>
<tr><td>83-85</td><td>camber in sixteenths; column 83 is the price unit code of a Misc. Item or
Main Member</td></tr>
<tr><td>86-92</td><td>price</td></tr>
<tr><td>93-97</td><td>shop hours</td></tr>
<tr><td>98-102</td><td>field hours</td></tr>
<tr><td>103-106</td><td>sequence</td></tr>
</table>
<p>Special dimension codes: a plate, bar, angle, tube or HSS thickness of 209 and above is a
gauge (209 to 247: 209 plus the gauge number, so 219 is 10G); a pipe strength of 1, 2 or 3 is STD, XS or
XXS and any other number a schedule (40 is SCH 40); a rebar size of 4 is 1/4 inch plain and
an even number is twice the bar number (10 is #5); a bolt diameter is in sixteenths.
Fixed-column files carry no Bar Grating and no Round Tube dimensions.</p>

<h3>KISS files</h3>
<p>A KISS file begins with its identification line KISS,1.0 (imperial KISS files only: a
metric one is imported with a warning). Header lines begin H, comment lines *; each item
is a detail line beginning D, its fields separated by commas:</p>
<table border="1" cellspacing="0" cellpadding="3">
<tr><th>field</th><th>contents</th></tr>
<tr><td>1</td><td>D</td></tr>
<tr><td>4</td><td>assembly mark</td></tr>
<tr><td>5</td><td>piece mark</td></tr>
<tr><td>6</td><td>quantity</td></tr>
<tr><td>7</td><td>shape code (table above)</td></tr>
<tr><td>8</td><td>size description (table above)</td></tr>
<tr><td>9</td><td>grade</td></tr>
<tr><td>10</td><td>length in millimetres</td></tr>
<tr><td>12</td><td>remarks (a bar grating's mesh type when its size names none)</td></tr>
<tr><td>15</td><td>weight each of a Misc. Item</td></tr>
</table>
<p>A line L,CAMBER,1, and the camber, placed below a detail line, gives that item's camber.
KISS files carry no mill marks, prices, hours or sequences; the job's default sequence is
given when you choose to apply it.</p>

<h2>Installation</h2>
<p>The setup program installs a new system, reinstalls the current release over an
installed one, or upgrades the data of an earlier release in place, keeping what it
replaces under "Backups".</p>
</body></html>
)";

void WriteFile(const fs::path &file, const std::string &bytes) {
    // Lets a caller name a file in a staging folder that does not exist yet. For a folder that is
    // already there the call does nothing.
    fs::create_directories(file.parent_path());
    SafeSaveBytes(file.string(), bytes);
}

// Copies one program file under its own name into a folder, which is made when missing. A program
// that is not in programFolder makes copy_file throw, and that ends the packaging.
void CopyProgram(const std::string &programFolder, const std::string &name, const fs::path &folder) {
    fs::create_directories(folder);
    const fs::path target = folder / name;
    // Without overwrite_existing the copy would throw when a setup folder is built again over an
    // earlier one.
    fs::copy_file(fs::path(programFolder) / name, target, fs::copy_options::overwrite_existing);
    // Replaces the whole mode with rwxr-xr-x (0755), whatever the source file had, so the copy can
    // be run by all users but changed by its owner alone.
    fs::permissions(target, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
}

// Zips one staging folder into the setup folder under the archive's name. Lock files are looked
// for at the top level of staging, not in subfolders, and ".Lck" has to match in upper and lower
// case.
void Pack(const fs::path &staging, const std::string &setupFolder, const std::string &archive) {
    // Staging may be missing: WriteStyleFiles makes no folder when no style has a palette, and
    // directory_iterator throws on a folder that is not there.
    fs::create_directories(staging);
    // The lock files that writing the folder left hold nothing to install.
    for (const auto &entry : fs::directory_iterator(staging))
        if (entry.path().extension() == ".Lck")
            fs::remove(entry.path());
    // Comes after the lock files are gone, as the folder is zipped in the state it has now.
    CreateZipFromFolder(FolderAndName(setupFolder, archive), staging.string(), {});
}

// Leaves its result under the given name plus ".part", so the caller has to rename it after the
// return. The folder must exist already, since the PDF writer makes none; WriteSetupFolder sees to
// that by writing the HTML guide there first.
void WriteUserGuidePdf(const fs::path &file) {
    QTextDocument document;
    // The HTML declares windows-1252, which differs from Latin-1 in the bytes 0x80 to 0x9F. As
    // long as the guide keeps to plain ASCII, the PDF and the HTML file show the same characters.
    document.setHtml(QString::fromLatin1(kUserGuideHtml));
    QPdfWriter writer(QString::fromStdString(file.string() + ".part"));
    writer.setPageSize(QPageSize(QPageSize::Letter));
    writer.setTitle(QStringLiteral("Tarnwick User's Guide"));
    document.print(&writer);
    // The writer finishes the file when it goes; only a whole file takes the name.
}

// One palette file per display style, named after the style without blanks.
void WriteStyleFiles(const fs::path &folder) {
    // Pairs the key written to the file with the palette role its colour is read from. A row added
    // here adds a line to each style file.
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
        // A style without a palette of its own gets no file.
        if (!palette)
            continue;
        // The first line keeps the style's name with its blanks, which the file name loses. Below
        // it comes one line for each role, with the colour as QColor::name gives it, in the form
        // "#rrggbb". All lines end in CR LF.
        std::string text = "Name=" + name + "\r\n";
        for (const auto &role : roles)
            text += std::string(role.Name) + "=" + palette->color(role.Role).name().toStdString() + "\r\n";
        std::string file = name;
        // std::remove merely moves the kept characters to the front, and erase then cuts off the
        // rest. A style called "Dark Blue" would go to "DarkBlue.Vsf". Names that differ in
        // nothing but blanks would share one file.
        file.erase(std::remove(file.begin(), file.end(), ' '), file.end());
        WriteFile(folder / (file + ".Vsf"), text);
    }
}

// Fills one item of the sample jobs. What the three descriptions hold depends on the type: a plate
// gives its thickness, its width and 0, both dimensions in sixteenths like the length. Fields that
// are not set here keep the defaults of TMaterialItem.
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
    // With the prefix above, W shapes become A992 and the other types A36.
    item.Grade = type == mtW ? 992 : 36;
    item.Sequence = sequence;
    return item;
}

// A folder of the sample data: its job directory naming one job, and the job's items
// written by the program's own job writer.
void WriteSampleFolder(const std::string &dataRoot, int folder, const std::string &jobName,
                       const std::vector<TMaterialItem> &items, Prompt &prompt) {
    // Comes first, as the directory, types and job files below belong to this folder.
    CreateJobFolder(dataRoot, folder, prompt);
    TJobList jobs;
    // Each slot gets its number and file suffix, used or not; slot 1 alone gets a name below.
    for (int slot = 1; slot <= MaxJobsPerFolder; ++slot) {
        jobs[slot].Index = slot;
        jobs[slot].FilenameSuffix = JobNumberSuffix(slot);
    }
    jobs[1].Name = jobName;
    TRecordFile file;
    // A failure raises here, where CreateInitialFolderList shows a message through the prompt, so
    // packaging stops before an archive is made from a folder without its job directory.
    if (WriteJobDirectoryFile(file, jobs, dataRoot, folder, false, true) != kFileOpened)
        RaiseInOutError("The job directory of folder " + std::to_string(folder) + " could not be written.");
    // Slot 1 and the letter 'E' come back below in combo and SetDimensionSystem; a change has to
    // be made in both places.
    WriteEmptyTypesFile(dataRoot, folder, 1, 'E');
    TFolderAndJobCombo combo;
    // Tells WriteJob where the job goes: this folder and slot 1, the slot that was named above.
    combo.Folder.Index = folder;
    combo.Job.Index = 1;
    auto job = std::make_unique<TOpenJob>();
    // The vector counts from 0 and the material list from 1, so items[0] goes to entry 1.
    for (std::size_t k = 0; k < items.size(); ++k)
        job->JobMaterialList[static_cast<int>(k) + 1] = items[k];
    // Has to be set by hand, since filling the list entries does not count them and WriteJob is
    // given no number of items.
    job->JobItemCount = static_cast<int>(items.size());
    job->SetDimensionSystem('E');
    WriteJob(dataRoot, combo, *job, TTypesToWrite::AllTypes, NoJobFileProgress(), NoEventPump());
}

} // namespace

// Three lines, each ended by CR LF: the release number, its dotted form and its date. The number
// is written out here and not taken from CurrentRelease, so a new release has to change this text
// as well.
std::string CurrentVersionFileText() { return "161\r\n1.61.0\r\nDecember 1, 2025\r\n"; }

// Packed as "MkScheme.Tmp", which CreateInitialData copies to the default mark scheme file of a
// new system.
std::string MarkSchemeTemplateBytes() { return "N\r\n"; }

// Holds no values of its own: both the defaults and their encoding come from the nesting module,
// so a change there reaches the template without an edit here.
std::string LengthNestingTemplateBytes() { return EncodeLengthNestingValues(NewSystemLengthNestingValues()); }

// Turns the plate table into the stock file of a new system, one record for each row in the order
// of the table. Quantity, grade, kerf and turning are the same for all rows, so a plate that needs
// its own value for one of them needs a new field in TemplatePlate.
std::string PlateNestingTemplateBytes() {
    TPlateNestingStocks stocks;
    for (const TemplatePlate &t : TemplatePlates) {
        StockPlateRecord r;
        r.mattype = t.Type;
        r.quantity = 10;
        r.descrip1 = t.Thickness;
        // Inches become sixteenths, the unit the thickness already has: a sheet of 96 by 240 is
        // stored as 1536 by 3840.
        r.descrip2 = t.WidthInches * 16;
        r.length = t.LengthInches * 16;
        r.grade_prefix = 'A';
        r.grade = 36;
        // Sixteenths as well: 2/16 is the 1/8" kerf.
        r.cut_or_kerf = 2;
        r.flip_indicator = true;
        stocks.Records.push_back(r);
    }
    // Both limits are in sixteenths like the record lengths; 7680 leaves room for sheets twice as
    // long as the longest one in the table.
    stocks.AbsoluteLongestStock = TemplateAbsoluteLongestStock;
    stocks.PreferredLongestStock = TemplatePreferredLongestStock;
    return EncodePlateNestingStocks(stocks);
}

// Returns the shell script that is packed as the Remove program. Without "--yes" it deletes
// nothing itself: it asks on a terminal, or else replaces itself with the setup program, started
// with UninstallArgument. That constant is spliced in so that both sides use the same word. An
// answer that does not begin with y or Y, the end of input included, leaves everything in place.
// The names in the "for item" list have to keep up with what is installed, since a program file
// not listed there stays behind.
std::string RemoveScriptText() {
    // "set -eu" ends the script at a failing command or an unset variable, hence "${1:-}" for a
    // missing argument. The order of the deletions counts: rmdir succeeds only on an empty
    // sub-menu, so the entries go before it, and "Remove" goes last, so that a run that broke off
    // can be repeated. The shell still has the deleted script open and can print the closing
    // lines. grep -xF compares whole lines literally, which spares the entries of a Tarnwick in
    // another folder.
    return "#!/bin/sh\n"
           "# Removes the Tarnwick program files of this folder and the user's shortcuts.\n"
           "# The data (Data, folders.txt, TWKUsers, Backups and the settings files) stays.\n"
           "# It asks first: on a terminal there, otherwise (the Uninstall menu entry) through the\n"
           "# setup program's dialogs, which run it again with --yes and show what it lists.\n"
           "# With --yes it removes at once and lists on standard output what it removed.\n"
           "set -eu\n"
           "here=$(cd \"$(dirname \"$0\")\" && pwd)\n"
           "if [ \"${1:-}\" != \"--yes\" ]; then\n"
           "  if [ -t 0 ] && [ -t 1 ]; then\n"
           "    printf 'Remove the Tarnwick program files from %s? Its data is kept. [y/N] ' \"$here\"\n"
           "    read -r answer || answer=\n"
           "    case \"$answer\" in [yY]*) ;; *) echo 'Nothing was removed.'; exit 1 ;; esac\n"
           "  elif [ -x \"$here/setuptwk\" ]; then\n"
           "    exec \"$here/setuptwk\" " +
           std::string(UninstallArgument) +
           "\n"
           "  else\n"
           "    echo \"Nothing was removed: run $0 in a terminal, or with --yes.\" >&2\n"
           "    exit 1\n"
           "  fi\n"
           "fi\n"
           "gone() {\n"
           "  rm -rf -- \"$1\"\n"
           "  echo \"$1\"\n"
           "}\n"
           "echo 'Removed:'\n"
           "for item in twk setuptwk TWK32 TWK64 Shadow Document Styles Fonts; do\n"
           "  if [ -e \"$here/$item\" ] || [ -L \"$here/$item\" ]; then gone \"$here/$item\"; fi\n"
           "done\n"
           "data=\"${XDG_DATA_HOME:-$HOME/.local/share}\"\n"
           "config=\"${XDG_CONFIG_HOME:-$HOME/.config}\"\n"
           "apps=\"$data/applications\"\n"
           "desktop=\"$(xdg-user-dir DESKTOP 2>/dev/null || echo \"$HOME/Desktop\")\"\n"
           "# The menu and desktop entries that start this folder's programs, whatever their names.\n"
           "for entry in \"$apps\"/Tarnwick/*.desktop \"$apps\"/*.desktop \"$desktop\"/*.desktop; do\n"
           "  [ -f \"$entry\" ] || continue\n"
           "  if grep -qxF -e \"TryExec=$here/twk\" -e \"TryExec=$here/Remove\" \"$entry\"; then\n"
           "    gone \"$entry\"\n"
           "  fi\n"
           "done\n"
           "# The sub-menu goes with its last entry.\n"
           "if rmdir -- \"$apps/Tarnwick\" 2>/dev/null; then\n"
           "  rm -f -- \"$data/desktop-directories/tarnwick-Tarnwick.directory\" "
           "\"$config/menus/applications-merged/tarnwick-Tarnwick.menu\"\n"
           "  echo \"$apps/Tarnwick\"\n"
           "fi\n"
           "gone \"$here/Remove\"\n"
           "echo\n"
           "echo \"Tarnwick's program files were removed from $here; its data was kept.\"\n";
}

// Collects the Liberation Mono fonts found below the system's font folder, as full paths. An empty
// result is possible and WriteSetupFolder copes with it.
std::vector<std::string> InstalledReportFontFiles() {
    std::vector<std::string> files;
    std::error_code ec;
    // The error_code forms keep a missing font folder from throwing: the loop then ends at once
    // and the list stays empty. it.increment(ec) stands in for ++, which would throw; an error on
    // the way ends the search with the files found so far.
    for (auto it = fs::recursive_directory_iterator("/usr/share/fonts", ec); !ec && it != fs::end(it);
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Upper and lower case count in both tests: "LiberationMono-Bold.ttf" is taken,
        // "LiberationMono-Bold.TTF" is not.
        if (it->is_regular_file(ec) && name.starts_with("LiberationMono") && name.ends_with(".ttf"))
            files.push_back(it->path().string());
    }
    // Directory order is unspecified, so sorting gives the same font list for the same set of
    // files.
    std::sort(files.begin(), files.end());
    return files;
}

// Fills the setup folder from the programs in ProgramFolder and the given fonts. When a step
// raises, the files written to the setup folder before it stay there. The prompt serves the sample
// folders alone.
void WriteSetupFolder(const TSetupPackageInput &input, Prompt &prompt) {
    const std::string &setup = input.SetupFolder;
    ForceDirectoriesVerified(setup);
    QTemporaryDir scratch;
    // QTemporaryDir does not throw when it cannot make its folder, so it has to be asked. It
    // deletes the folder with its contents when this function is left, by return or by exception,
    // and so no staging folder needs cleaning up.
    if (!scratch.isValid())
        RaiseInOutError("A temporary folder for the setup archives could not be made.");
    const fs::path staging = scratch.path().toStdString();

    // Lies openly beside the archives, so it can be started before anything is extracted.
    CopyProgram(input.ProgramFolder, SetupProgramFileName(), setup);
    SafeSaveBytes(FolderAndName(setup, VersionFileName), CurrentVersionFileText());

    const fs::path one = staging / "One";
    CopyProgram(input.ProgramFolder, MainProgramFileName(), one);
    // These three names have to match those that CreateInitialData looks for in the target folder.
    // It copies each to its default settings file and then deletes the ".Tmp" files.
    WriteFile(one / "Length.Tmp", LengthNestingTemplateBytes());
    WriteFile(one / "Plate.Tmp", PlateNestingTemplateBytes());
    WriteFile(one / "MkScheme.Tmp", MarkSchemeTemplateBytes());
    Pack(one, setup, "One.Brk");

    const fs::path two = staging / "Two";
    // The setup program is packed a second time because the Remove script looks for it in its own
    // folder to show the dialogs.
    CopyProgram(input.ProgramFolder, SetupProgramFileName(), two);
    WriteFile(two / LinuxProgramFileName("Remove.Exe"), RemoveScriptText());
    // The add option leaves the read and write bits as they are. Without it the call would set the
    // mode to the three execute bits alone, and a script that cannot be read cannot be run by the
    // shell.
    fs::permissions(two / LinuxProgramFileName("Remove.Exe"), fs::perms::owner_exec | fs::perms::group_exec |
                                                                  fs::perms::others_exec,
                    fs::perm_options::add);
    Pack(two, setup, "Two.Brk");

    const fs::path document = staging / "Document";
    WriteFile(document / "UserGuide.Htm", kUserGuideHtml);
    WriteUserGuidePdf(document / "UserGuide.Pdf");
    // The writer was destroyed when WriteUserGuidePdf returned, so the ".part" file is complete.
    // The rename has to come before Pack, or the archive would hold the temporary name. When there
    // is no such file it throws, and the guide is not packed.
    fs::rename(document / "UserGuide.Pdf.part", document / "UserGuide.Pdf");
    Pack(document, setup, "Document.Brk");

    WriteStyleFiles(staging / "Styles");
    Pack(staging / "Styles", setup, "Styles.Brk");

    const fs::path fonts = staging / "Fonts";
    std::string list;
    for (const std::string &font : input.FontFiles) {
        // Made on the first font and left alone after that; without fonts, writing the list below
        // makes the folder.
        fs::create_directories(fonts);
        // Drops the folder, so the files lie side by side in the archive. Names have to be unique:
        // of two fonts with the same name the later one would replace the earlier.
        const std::string name = fs::path(font).filename().string();
        fs::copy_file(font, fonts / name, fs::copy_options::overwrite_existing);
        list += name + "\r\n";
    }
    // Written without fonts too, as an empty list, so the archive still holds a Fonts.Txt.
    // Otherwise it has one bare file name a line, in the order of FontFiles.
    WriteFile(fonts / "Fonts.Txt", list);
    Pack(fonts, setup, "Fonts.Brk");

    // The sample folders are written into a data tree of their own and packed as the
    // worker extracts them: into "Data_0009" and "Data_0019".
    const std::string data = (staging / "Samples").string();
    // The outer "Data" folder is made before the numbered ones, as in CreateInitialData.
    ForceDirectoriesVerified(FolderAndName(data, "Data"));
    // Stock items: piece mark and sequence stay empty. Lengths are spelled out as feet * 12 * 16,
    // so 40 feet is 7680 sixteenths; the plate's 96 * 16 by 240 * 16 is a sheet of 96 by 240
    // inches, and its thickness of 8 is 1/2".
    WriteSampleFolder(data, kInventoryFolder, "INVENTORY",
                      {SampleItem(mtW, "", 4, 1200, 260, 0, 40 * 12 * 16, ""),
                       SampleItem(mtW, "", 2, 1000, 330, 0, 30 * 12 * 16, ""),
                       SampleItem(mtPlate, "", 6, 8, 96 * 16, 0, 240 * 16, ""),
                       SampleItem(mtAngle, "", 10, 64, 64, 6, 20 * 12 * 16, "")},
                      prompt);
    // Packs the one numbered folder and not the whole tree, so neither sample archive holds the
    // other's job.
    Pack(DataFolderPath(data, kInventoryFolder), setup, "Sample-I.Brk");
    // These items carry piece marks and the sequences "1" and "2". A last term adds sixteenths to
    // whole feet: 21 * 12 * 16 + 8 = 4040 is 21'-0 1/2, and 14 * 12 * 16 + 6 = 2694 is 14'-0 3/8.
    WriteSampleFolder(data, kSamplesFolder, "SAMPLE JOB",
                      {SampleItem(mtW, "B1", 3, 1400, 220, 0, 21 * 12 * 16 + 8, "1"),
                       SampleItem(mtW, "B2", 2, 1200, 260, 0, 18 * 12 * 16, "1"),
                       SampleItem(mtW, "C1", 4, 800, 310, 0, 14 * 12 * 16 + 6, "2"),
                       SampleItem(mtPlate, "P1", 8, 8, 6 * 16, 0, 12 * 16, "1"),
                       SampleItem(mtPlate, "P2", 12, 6, 8 * 16, 0, 10 * 16, "2"),
                       SampleItem(mtAngle, "L1", 6, 64, 48, 6, 8 * 12 * 16, "2")},
                      prompt);
    // Follows WriteSampleFolder, which has by then written the job directory, the types file and
    // the job itself.
    Pack(DataFolderPath(data, kSamplesFolder), setup, "Sample-S.Brk");
}

} // namespace twk
