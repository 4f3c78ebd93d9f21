#pragma once
// Import of item files written by detailing systems and other programs: KISS files,
// delimited files (comma, semicolon, tab or tilde, quoted or not) and fixed-column files.
// The file is checked (size, encoding, binary content) and read once into a list of lines;
// its kind is recognised from the first lines; every item line is entered with the entry
// form's fields and checks (the fields filled from the import state through
// mainwindow/ImportLineLayouts.h). The window side (the dialogs, the entry form shown for a
// refused line, the list) is reached through TImportHost, so a whole file imports without
// a window in tests, fuzzers and benchmarks.
#include "core/Globals.h"
#include "core/Workstation.h"
#include "platform/Prompt.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace twk {

// ---- Import state (read by the entry form while a line is imported) -----------------

inline constexpr uint8_t ImportKindUnknown = 0;
inline constexpr uint8_t ImportKindDelimited = 1;
inline constexpr uint8_t ImportKindFixedColumns = 2;
inline constexpr uint8_t ImportKindKISS = 3;

// The state of one import: made by the import command (which sets the options above the
// per-line part), handed to the loop and, for each line, to the entry form's fill.
struct TImportState {
    std::vector<std::string> ImportFileLines;
    // "Line #", the line number, a blank and the error text, one per refused line.
    std::vector<std::string> ImportErrorDescriptions;
    // The current line, trailing blanks removed.
    std::string ImportLine;
    uint8_t ImportFileKind = ImportKindUnknown;
    char ImportDelimiter = '\0';    // '\0' until known
    char ImportEncapsulator = '\0'; // '"' when delimited fields are quoted, else '\0'
    std::vector<std::string> DelimitedImportFields;
    std::vector<std::string> KISSImportFields;
    std::string KISSImportCamber;
    // The sequence of imported items that carry none; empty when no default applies.
    std::string ImportDefaultSequence;
    bool AttemptToPlacePlateThicknessBeforeWidth = true;
    bool AttemptToPlaceCheckeredPlateThicknessBeforeWidth = true;
    bool AttemptToPlaceBarWidthBeforeThickness = true;
    std::string ImportAssemblyMark;
    // -1 not asked yet, 1 correct, 0 do not.
    int32_t AssemblyMarkCorrectionAnswer = -1;
    TSDS2MajorMarkCorrectionMode SDS2MajorMarkCorrectionMode = TSDS2MajorMarkCorrectionMode::NotYetDecided;
    // 0-based lines of main members made redundant by the import (ascending), and whether
    // the list exists (it is created with its first index and freed after use).
    std::vector<int> MainMembersToDelete;
    bool MainMembersToDeleteCreated = false;
    void AddMainMemberToDelete(int lineIndex);
    void FreeMainMembersToDelete();
};

// Line states of the import loop; other values are entry-form error codes.
inline constexpr int32_t ImportItemLine = 0;
inline constexpr int32_t ExtraneousKISSLine = 996;
inline constexpr int32_t ImportHeaderLine = 997;
inline constexpr int32_t BlankImportLine = 998;
inline constexpr int32_t UnrecognisedMaterialTypeLine = 999;

// ---- Reading the file -----------------------------------------------------------------

// An import file holds at most 15000 item lines; the widest layout's line is a few hundred
// characters (the fixed-column layout ends at column 85), twice the bytes in UTF-16, and a
// KISS file adds a few header, camber and comment lines to its items. A file past these
// bounds is no item file and is refused before its lines are imported.
inline constexpr std::uintmax_t MaxImportFileBytes = 64u * 1024 * 1024;
inline constexpr std::size_t MaxImportFileLines = 1000000;
inline constexpr std::size_t MaxImportLineLength = 32767;

// The file's lines (CR LF, LF or CR end a line). Windows-1252 unless a byte-order mark
// names UTF-8 or UTF-16, or the bytes are UTF-16 text without a mark (a zero high byte in
// most code units, in either byte order, and no other control characters than tab, form
// feed, line ends and the end-of-file mark); UTF text is converted to Windows-1252 ('?'
// where it has no character).
std::vector<std::string> DecodeImportFileBytes(std::string_view bytes);

struct TImportFileText {
    std::vector<std::string> Lines;
    // Why the file cannot be imported, naming it; empty when it can (then Lines holds it).
    std::string Refusal;
};
// The lines of a file's bytes, or the refusal of bytes that are no item file: more than
// MaxImportFileBytes, NUL bytes that are not UTF-16 text, more than MaxImportFileLines
// lines or a line longer than MaxImportLineLength.
TImportFileText DecodeImportFile(const std::string &fileName, std::string_view bytes);
// The same from a file: its size is judged before anything is read, and its first 64 KiB
// before the rest; raises the file error when it cannot be read.
TImportFileText ReadImportFile(const std::string &fileName);

// ---- File kinds -------------------------------------------------------------------------

void DetectImportFileKind(const std::string &line, uint8_t &kind, char &delimiter, char &encapsulator);
bool IsFixedColumnImportLine(const std::string &line);
bool IsImportHeaderLine(const std::string &line, uint8_t &kind, char &delimiter, char &encapsulator);

// ---- Fields and material types ----------------------------------------------------------

void SplitDelimitedImportLine(const std::string &line, std::vector<std::string> &fields, char delimiter,
                              char encapsulator);
void SplitKISSImportLine(const std::string &line, std::vector<std::string> &fields, char delimiter,
                         char encapsulator);
// A type of 0: not recognised; word is what was read, for the message.
void ParseMaterialTypeWord(const std::vector<std::string> &fields, int32_t &materialType, std::string &word);
// May rewrite the size description (field 7) of an unknown shape word.
void KISSMaterialTypeFromFields(std::vector<std::string> &fields, int32_t &materialType, std::string &word);
void FixedColumnMaterialTypeFromLine(const std::string &line, int32_t &materialType, std::string &code);
// 16 (square or rectangular HSS) with two or more "X", else 18 (round HSS).
int32_t HSSTypeFromDescription(const std::string &description);

// The camber of the KISS detail line of that 1-based number, from the camber lines below it.
std::string KISSCamberForDetailLine(const std::vector<std::string> &lines, int lineNumber);

// Multiplies the quantities of the items below a Main Member heading when the first of
// them carries less than the heading (after asking once). Delimited files only; rewrites
// lines of the run's ImportFileLines.
void CorrectMainMemberQuantities(TImportState &run, uint8_t kind, char delimiter, char encapsulator,
                                 Prompt &prompt);

// ---- Messages ---------------------------------------------------------------------------

inline constexpr char MetricKISSFileWarning[] =
    "This is a metric KISS file.  Tarnwick currently can import only Imperial KISS files.\r\n\r\n"
    "Import will continue, but errors are to be expected.  You can later cancel the import if too many "
    "errors occur.";
std::string UnrecognisedMaterialTypeMessage(int lineNumber, const std::string &word);
std::string ImportFileCouldNotBeOpenedMessage(const std::string &fileName);
std::string ImportFileTooLargeMessage(const std::string &fileName);
std::string ImportFileNotTextMessage(const std::string &fileName);
std::string ImportFileTooManyLinesMessage(const std::string &fileName);
std::string ImportFileLineTooLongMessage(const std::string &fileName);
// Whether a file is a file of item lines of the layout its first lines give it: judged by
// its first ImportJudgedLines lines that are not blank, of which those the import would
// take as item lines (neither header lines nor KISS lines it ignores) count. A line is
// whole when it is of a known type and accepted by the entry checks (accepts answers for
// the probe's current line; it must ask nothing and change nothing); a type code alone is
// not enough. The file is refused whole before any line is imported when it has no whole
// line, or more than ImportFloodBadLines bad lines and fewer whole ones: a box for each
// line of a log or a bank export would be a flood. A few bad lines among good ones are
// refused one by one as the import meets them.
inline constexpr std::size_t ImportJudgedLines = 1000;
inline constexpr int ImportFloodBadLines = 20;
struct TImportFileShare {
    int ItemLines = 0;
    int WholeItemLines = 0;
    bool Importable() const {
        const int badLines = ItemLines - WholeItemLines;
        return WholeItemLines > 0 && (badLines <= ImportFloodBadLines || badLines <= WholeItemLines);
    }
};
TImportFileShare JudgeImportFileLines(const std::vector<std::string> &lines, const TImportState &options,
                                      const std::function<bool(TImportState &, int32_t)> &accepts);
std::string ImportFileHasNoItemLinesMessage(const std::string &fileName);
// After this many refused lines in a row the import asks once whether to go on.
inline constexpr int BadImportLinesBeforeQuestion = 10;
std::string GoOnAfterBadImportLinesQuestion(int badLines);
// The label of the window's progress bar while the lines are imported.
std::string ImportProgressLabel(int lineCount);
// A failure after the file was read: the real error and how far the import came.
std::string ImportInterruptedMessage(const std::string &fileName, int32_t linesImported,
                                     const std::string &error);

// The warning given before a KISS file from a system that writes this system's own
// formats: the settings key that hides it and the dialog's message.
struct TKISSSourceWarning {
    std::string SettingsKey;
    std::string Message;
};
std::optional<TKISSSourceWarning> KISSSourceWarningFor(const std::string &identificationLine);
// The form name the KISS warnings' settings are kept under.
inline constexpr char ImportWarningSettingsForm[] = "frmMain";
// True to abort. dialog shows the warning (message in, "do not show again" out) and
// answers true for Cancel; settings keep the "do not show again" choices.
bool AskUserWhetherToAbortKISSImport(const std::string &ImportedItemLine, TSettingsList &settings,
                                     const std::function<bool(const std::string &, bool &)> &dialog);

struct TImportCounters {
    int32_t LinesRead = 0;
    int32_t LinesImported = 0;
    int32_t ErrorLines = 0;
    int32_t HeaderLines = 0;
    int32_t BlankLines = 0;
    int32_t ExtraneousLines = 0;
};

struct TImportSummaryText {
    std::string Text;
    bool ShowInErrorSummary = false; // else an information box
};
// linesTakenOut: the import was stopped at the question after refused lines and nothing of
// the file was kept.
TImportSummaryText ImportSummaryText(const std::string &fileName, const TImportCounters &counters,
                                     bool aborted, const std::vector<std::string> &errorDescriptions,
                                     bool linesTakenOut = false);

// ---- The import of one file -------------------------------------------------------------

// What the import asks of the window; its messages and questions go to the host's prompt.
class TImportHost {
public:
    explicit TImportHost(Prompt &prompt) : prompt_(prompt) {}
    virtual ~TImportHost() = default;
    Prompt &UserPrompt() { return prompt_; }
    // The job the imported items go into.
    virtual TOpenJob &OpenJob() = 0;
    // The KISS-source warning of the identification line; true aborts the import.
    virtual bool AskUserWhetherToAbortKISSImport(const std::string &line) = 0;
    // Enters the item of the run's current line through the entry form in import mode with
    // the main member to watch for; answers 0 when it was accepted and inserted (accepted
    // then holds it), else the form's error code.
    virtual int32_t EnterImportedItem(TImportState &run, const TMaterialItem &item,
                                      const std::string &watchedMark, int32_t watchedQuantity,
                                      TMaterialItem &accepted) = 0;
    // After the first imported line ("Insert above" gives way to "Insert below"); answers
    // true when it switched.
    virtual bool FirstItemImported() { return false; }
    // The bad-item dialog: the placeholder check box (enabled or not, checked in and out)
    // and whether the user chose to cancel the import.
    virtual void HandleBadItem(bool placeholderEnabled, bool &placeholderChecked, bool &cancelImport) = 0;
    // Adds the placeholder where the refused item would have gone.
    virtual bool InsertPlaceholderItem(const TMaterialItem &placeholder) = 0;
    virtual void DeleteSDS2MainMembers(std::vector<int> &indexes) = 0;
    // Undoes FirstItemImported's switch.
    virtual void RestoreInsertAbove() {}
    virtual void ShowInformation(const std::string &text);
    virtual void ShowErrorSummary(const std::string &summary, const std::string &importFileName) = 0;
    // After every line: how many of the file's lines have been taken.
    virtual void ShowProgress(int /*linesRead*/, int /*lineCount*/) {}
    // Asked once, after BadImportLinesBeforeQuestion refused lines in a row; false ends the
    // import and takes its lines out of the job again. Stopping is the default answer.
    virtual bool GoOnAfterBadLines(const std::string &question);
    // The job's lines were put back as they were before the import.
    virtual void ImportedLinesTakenOut() {}

private:
    Prompt &prompt_;
};

// Shows the summary of an import: an information box, or with refused lines the error
// summary dialog.
void ImportSummary(const std::string &fileName, const TImportCounters &counters, bool aborted,
                   const TImportState &run, TImportHost &host, bool linesTakenOut = false);

struct TImportOutcome {
    TImportCounters Counters;
    bool Aborted = false;
    // Stopped at the question after refused lines: the job is as it was before the import.
    bool LinesTakenOut = false;
    std::string Failure; // the error that interrupted the import, empty when none
};

// Imports the lines of one file (already read) through the host, with the run's options;
// its per-line state starts afresh. The summary is shown at the end, and after it a failure
// that interrupted the loop. An item line past the job's 15000 lines stops the import after
// the limit's one message; past its type's 10000 lines, the type's lines are refused from
// then on after the limit's one message, with neither bad-item dialog nor placeholder. A
// line left out for a limit is described in the summary by the limit's message.
TImportOutcome ImportFileLinesOneAtATime(const std::string &fileName, std::vector<std::string> lines,
                                         TImportState &run, TImportHost &host);

// True when line index+1 of the open job is a Main Member with that mark and quantity: only
// such a line is ever marked for deletion as a redundant SDS/2 heading.
bool IsWatchedMainMemberLine(const TOpenJob &job, int index, const std::string &mark, int32_t quantity);

} // namespace twk
