#pragma once
// The import of a whole file without a window: every line is entered as the invisible
// entry form would enter it (the form's fields laid out for a new item, filled from the
// import line, then the checks of OK), and accepted items are added to the end of the open
// job. Refused lines are counted; the bad-item dialog's answers and the SDS/2 choice are
// fixed in advance. Used by tests, fuzzers and benchmarks; the window's import enters its
// lines with the same fill and checks.
#include "core/SystemOptions.h"
#include "mainwindow/ImportExternalData.h"
#include "mainwindow/ImportLineLayouts.h"
#include "materials/EnterEditMaterialItemTransfer.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace twk {

class THeadlessImportHost : public TImportHost {
public:
    // Accepted items are added to the end of job.
    THeadlessImportHost(TOpenJob &job, Prompt &prompt) : TImportHost(prompt), job_(job) {}
    TOpenJob &OpenJob() override { return job_; }

    // Answers of the dialogs.
    bool CancelKISSImport = false;
    bool AddPlaceholders = true;
    bool CancelAtFirstBadItem = false;
    bool GoOnAfterManyBadLines = true;
    TSDS2MajorMarkCorrectionMode SDS2Choice = TSDS2MajorMarkCorrectionMode::DeleteMajorMarkIfQuantitiesMatch;
    // The "do not show again" choices of this run.
    TSettingsList Settings;
    // The installation's options that the entry checks read.
    TSystemOptions SystemOptions;
    // What was shown.
    std::vector<std::string> Summaries;
    int SDS2DialogsShown = 0;
    int BadItemDialogsShown = 0;
    int BadLineQuestions = 0;

    bool AskUserWhetherToAbortKISSImport(const std::string &line) override;
    int32_t EnterImportedItem(TImportState &run, const TMaterialItem &item, const std::string &watchedMark,
                              int32_t watchedQuantity, TMaterialItem &accepted) override;
    void HandleBadItem(bool placeholderEnabled, bool &placeholderChecked, bool &cancelImport) override;
    bool InsertPlaceholderItem(const TMaterialItem &placeholder) override;
    void DeleteSDS2MainMembers(std::vector<int> &indexes) override;
    bool GoOnAfterBadLines(const std::string &question) override;
    int LinesTakenOut = 0;
    void ImportedLinesTakenOut() override { ++LinesTakenOut; }
    void ShowInformation(const std::string &text) override;
    void ShowErrorSummary(const std::string &summary, const std::string &importFileName) override;

private:
    TOpenJob &job_;
};

// The entry form's fields for a new imported item, as the form fills them in import mode:
// laid out for the item, then filled from the run's current line (which may ask the line's
// questions: the assembly mark through the prompt, the SDS/2 options through askSDS2).
TMaterialItemEntryFields FillImportLineFields(const TOpenJob &openJob, const TSystemOptions &options,
                                              TImportState &run, const TMaterialItem &item,
                                              const std::string &watchedMark,
                                              const std::function<TSDS2MajorMarkCorrectionMode()> &askSDS2,
                                              Prompt &prompt);
// The checks of the form's OK on those fields; the error code 0 when the item is accepted.
TEntryOkOutcome CheckImportLineFields(const TOpenJob &openJob, const TSystemOptions &options,
                                      const TImportState &run, TMaterialItemEntryFields fields,
                                      const TMaterialItem &item, const std::string &watchedMark,
                                      int32_t watchedQuantity);
// Both: one item entered in import mode on plain fields, as the entry form does.
TEntryOkOutcome EnterImportLineWithoutWindow(const TOpenJob &openJob, const TSystemOptions &options,
                                             TImportState &run, const TMaterialItem &item,
                                             const std::string &watchedMark, int32_t watchedQuantity,
                                             const std::function<TSDS2MajorMarkCorrectionMode()> &askSDS2,
                                             Prompt &prompt);

// The open job's settings as the entry form is given them.
TEntryJobSettings OpenJobEntrySettings(const TOpenJob &openJob, const TSystemOptions &options);

// Whether the lines are a file of material items for that job (JudgeImportFileLines), each
// probed line entered on plain fields as the invisible entry form would enter it, asking
// nothing.
bool ImportFileHoldsItemLines(const std::vector<std::string> &lines, const TImportState &run,
                              const TOpenJob &openJob, const TSystemOptions &options);

// Imports the bytes of a file into the host's open job without a window, with the run's
// options. Bytes that are no item file are refused with one error box, and the outcome's
// failure is that refusal.
TImportOutcome ImportBytesWithoutWindow(const std::string &fileName, std::string_view bytes,
                                        TImportState &run, THeadlessImportHost &host);

} // namespace twk
