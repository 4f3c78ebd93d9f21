// The main window's menu commands: each saves a changed job first, opens its module and
// takes back what the module changed.
#include "mainwindow/ui/TfrmMain.h"

#include "core/Files.h"
#include "core/Folders.h"
#include "core/JobFileSets.h"
#include "core/JobMerge.h"
#include "core/Jobs.h"
#include "core/Shipping.h"
#include "core/Version.h"
#include "core/ui/GUI.h"
#include "core/ui/ListViewOps.h"
#include "core/ui/TDeleteFolderForm.h"
#include "core/ui/TDeleteJobForm.h"
#include "core/ui/TDuplicatePieceMarksForm.h"
#include "core/ui/TNumTimesToMergeForm.h"
#include "core/ui/TRenameFolderForm.h"
#include "core/ui/TRenameJobForm.h"
#include "core/ui/TSequenceExtractionForm.h"
#include "mainwindow/DimensionSystem.h"
#include "mainwindow/MenuCommands.h"
#include "mainwindow/ui/TItemListView.h"
#include "mainwindow/ui/TOpenJobForm.h"
#include "mainwindow/ui/TfrmSetDefaultGrades.h"
#include "mainwindow/ui/TfrmSetDefaultSequence.h"
#include "mainwindow/ui/TfrmSortingOptions.h"
#include "materials/JobInMemory.h"
#include "platform/Ansi.h"
#include "platform/ExceptionGuard.h"
#include "platform/Prompt.h"
#include "platform/ui/QtEventPump.h"

#include <QAction>
#include <QDesktopServices>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSpinBox>
#include <QUrl>

namespace twk {

namespace {

// The folder and job numbers of a slot at one moment. Taken before an offer to open another job
// and compared after it, they tell whether slot 1 changed: 4/7 before and 4/9 after means another
// job is open, while 4/7 both times means the display can stay. Names are not compared.
struct TJobSlotNumbers {
    int Folder = 0;
    int Job = 0;
    explicit TJobSlotNumbers(const TFolderAndJobCombo &slot)
        : Folder(slot.Folder.Index), Job(slot.Job.Index) {}
    bool operator==(const TJobSlotNumbers &) const = default;
};

} // namespace

// An unchanged job costs no write. WriteJob passes its errors on, so a command that calls this
// first stops before it opens anything when the save fails.
void TfrmMain::SaveJobBeforeCommand() {
    if (job_.JobChangeCount > 0)
        WriteJob(TTypesToWrite::AllTypes);
}

void TfrmMain::ConnectListEditingAndMenuCommands() {
    // Material types count from 1 and the buttons from 0, so type 1 is wired to InsertButtons[0].
    // The type is captured by value, which gives each button its own number, and at() throws if
    // there are fewer buttons than types.
    for (int type = 1; type <= MaterialTypeCount; ++type)
        connect(InsertButtons.at(static_cast<std::size_t>(type - 1)), &QPushButton::clicked, this,
                Guarded([this, type] { btnInsertClick(type); }));
    WireMenuEntry("pmnuRepeatPreviousEntry", [this] { btnRepeatPreviousEntryClick(); });
    WireMenuEntry("pmnuEditSelectedItem", [this] { btnEditSelectedItemClick(); });
    connect(ListView1, &QAbstractItemView::doubleClicked, this,
            Guarded([this] { btnEditSelectedItemClick(); }));
    WireMenuEntry("pmnuDeleteSelectedItems", [this] { btnDeleteSelectedItemsClick(); });
    WireMenuEntry("pmnuSelectAllItems", [this] { pmnuSelectAllItemsClick(); });

    connect(btnDefineGrades, &QPushButton::clicked, this, Guarded([this] { btnDefineGradesClick(); }));
    connect(btnSetSequence, &QPushButton::clicked, this, Guarded([this] { btnSetSequenceClick(); }));
    WireMenuEntry("SetDefaultSequence", [this] { SetDefaultSequenceClick(); });
    WireMenuEntry("CopyJob", [this] { CopyJobClick(); });
    WireMenuEntry("SortMaterial", [this] { SortMaterialClick(); });
    WireMenuEntry("AdobePDF", [this] { AdobePDFClick(); });
    WireMenuEntry("HTML", [this] { HTMLClick(); });
    WireMenuEntry("ContactBRKIndustries", [this] { ContactBRKIndustriesClick(); });
    WireMenuEntry("WebSite", [this] { WebSiteClick(); });
}

void TfrmMain::btnSelectAllItemsClick() {
    SelectAllListItems(ListView1);
}

// ---------------------------------------------------------------------------------------
// Default grades and sequence

void TfrmMain::btnDefineGradesClick() {
    SaveJobBeforeCommand();
    TfrmSetDefaultGrades form(this);
    form.default_grade_prefix = job_.JobDefaultGradePrefixes;
    form.default_grade = job_.JobDefaultGrades;
    form.default_grade_suffix = job_.JobDefaultGradeSuffixes;
    ShowModal(form);
    // The dialog's result is not looked at: whatever the form's fields hold when it closes becomes
    // the job's defaults.
    job_.JobDefaultGradePrefixes = form.default_grade_prefix;
    job_.JobDefaultGrades = form.default_grade;
    job_.JobDefaultGradeSuffixes = form.default_grade_suffix;
}

void TfrmMain::btnSetSequenceClick() {
    SaveJobBeforeCommand();
    TfrmSetDefaultSequence form(this);
    form.default_sequence = job_.JobDefaultSequence;
    ShowModal(form);
    job_.JobDefaultSequence = form.default_sequence;
}

void TfrmMain::SetDefaultSequenceClick() {
    btnSetSequenceClick();
    activateWindow();
}

// ---------------------------------------------------------------------------------------
// File

void TfrmMain::CopyJobClick() {
    // The copy is made from the files under DataRoot and not from job_, so changes still in memory
    // have to be written first or the copy would lack them.
    SaveJobBeforeCommand();
    TOpenJobForm dialog(DataRoot, workstation_.JobLockFiles, job_.normal_mark_scheme, this);
    dialog.InchesFirst = InchesFirstDimensionMode(workstation_.SystemOptions);
    ApplyDialogTexts(dialog, CopyJobDialogTexts);
    dialog.OpenJobDialogSpecs = CopyJobDialogSpecs(JobSlots[1].Folder.Index, job_.DimensionSystemIndicator);
    ShowModal(dialog);
    // Slot 2 is read as the target only after this test; without a chosen job there is nothing to
    // copy to.
    if (!JobWasChosen(dialog.OpenJobDialogSpecs))
        return;
    // Both slots are copied by value, so the copy, and the cleanup after a failure, work on the
    // same two jobs throughout.
    const TFolderAndJobCombo source = JobSlots[1];
    const TFolderAndJobCombo target = JobSlots[2];
    bool copyHistory = false;
    // The question comes up only when the source job has a shipped history file; otherwise
    // copyHistory stays false.
    if (FileExists(ShippedHistoryFileName(DataRoot, source.Folder.Index, source.Job.Index)))
        copyHistory = AskYesNo(CopyShippingHistoryQuestion);
    try {
        THourglassGuard hourglass;
        CopyJobFiles(DataRoot, source.Folder.Index, source.Job.Index, target.Folder.Index, target.Job.Index,
                     copyHistory);
    } catch (...) {
        // A copy that never reached its commit left nothing: the job made for it goes too.
        RunGuarded([&] { RemoveJobOfFailedCopy(DataRoot, target.Folder.Index, target.Job.Index); });
        // The lock goes last, so the failed copy's job is still held while it is being removed.
        UnlockJob(JobSlots[2], workstation_.JobLockFiles[2]);
        throw;
    }
    // Taken before the offer, because accepting it can put another job into slot 1.
    const TJobSlotNumbers before(JobSlots[1]);
    OfferToOpenCopiedJob(DataRoot, workstation_.JobLockFiles,
                         [this](const std::string &title) { setWindowTitle(AnsiToQString(title)); });
    if (!(TJobSlotNumbers(JobSlots[1]) == before)) {
        // The kept entry form holds the old job's units and defaults.
        ReleaseEntryForm();
        LoadOpenJobSettings(DataRoot, JobSlots[1], job_);
    }
}

// Merges another job, chosen into slot 2, with the open one. The list is emptied and the window
// disabled for the whole command, and finish brings both back on each path: after a merge, after a
// cancelled dialog and after an error.
void TfrmMain::MergeJobClick() {
    // MergeJob is not given job_, and finish reads the job from disk again, so unsaved changes
    // would be missing from the merge and then lost.
    SaveJobBeforeCommand();
    ClearListView(ListView1, false);
    UpdateStatusLabels();
    MainFormGUIDisabled = true;
    DisableFormControls(this, false, nullptr, crHourGlass);
    // Whatever happens, the other job's lock goes and the open job is shown as it is on disk.
    const auto finish = [this] {
        UnlockJob(JobSlots[2], workstation_.JobLockFiles[2]);
        // The settings are loaded before the rows. LoadOrReloadMainDisplay comes last because it
        // also enables the window, which ends the busy state set above.
        LoadOpenJobSettings(DataRoot, JobSlots[1], job_);
        LoadOrReloadMainDisplay();
    };
    try {
        TOpenJobForm dialog(DataRoot, workstation_.JobLockFiles, job_.normal_mark_scheme, this);
        dialog.InchesFirst = InchesFirstDimensionMode(workstation_.SystemOptions);
        ApplyDialogTexts(dialog, MergeJobDialogTexts);
        dialog.OpenJobDialogSpecs = MergeJobDialogSpecs(
            JobSlots[1].Folder.Index,
            ReadDimensionSystemIndicator(DataRoot, JobSlots[1].Folder.Index, JobSlots[1].Job.Index));
        ShowModal(dialog);
        if (JobWasChosen(dialog.OpenJobDialogSpecs)) {
            // MergeJob asks its questions through these callbacks, so the merging itself needs to
            // know nothing of the forms.
            TMergeJobDialogs dialogs;
            // The return value says whether to go on. The number is handed over even on a cancel,
            // so the caller has to test the result before using it.
            dialogs.AskNumberOfMerges = [this](int &times) {
                TNumTimesToMergeForm form(this);
                ShowModal(form);
                times = form.seNumTimesToMerge->value();
                return !form.Cancel;
            };
            dialogs.ShowDuplicateMarks = [this](const TShippingMarkList &marks, int numDupeMarks,
                                                const TDupeMarkList &dupeMarks) {
                TDuplicatePieceMarksForm form(this);
                form.MajorMarkHistory = marks;
                form.NumDupeMarks = numDupeMarks;
                form.DupeMarkList = dupeMarks;
                ShowModal(form);
            };
            MergeJob(DataRoot, dialogs, QtEventPump());
        }
    } catch (...) {
        // Guarded here, so that a second error while restoring the window does not take the place
        // of the one rethrown below. After a normal run finish is called bare, and its errors
        // reach the caller.
        RunGuarded(finish);
        throw;
    }
    finish();
}

void TfrmMain::ExtractSequencesClick() {
    SaveJobBeforeCommand();
    TOpenJobForm dialog(DataRoot, workstation_.JobLockFiles, job_.normal_mark_scheme, this);
    dialog.InchesFirst = InchesFirstDimensionMode(workstation_.SystemOptions);
    ApplyDialogTexts(dialog, ExtractSequencesDialogTexts);
    dialog.OpenJobDialogSpecs = CopyJobDialogSpecs(JobSlots[1].Folder.Index, job_.DimensionSystemIndicator);
    ShowModal(dialog);
    if (!JobWasChosen(dialog.OpenJobDialogSpecs))
        return;
    bool offer = false;
    try {
        {
            // The inner block ends the hourglass before the extraction form opens, so the user
            // does not work in that form under a wait cursor.
            THourglassGuard hourglass;
            CopyJobSettingsFiles(DataRoot, JobSlots[1].Folder.Index, JobSlots[1].Job.Index,
                                 JobSlots[2].Folder.Index, JobSlots[2].Job.Index);
        }
        TSequenceExtractionForm form(DataRoot, this);
        ShowModal(form);
        // A failed extraction has been shown; its job is not offered.
        offer = !form.Cancel && !form.Failed;
    } catch (...) {
        UnlockJob(JobSlots[2], workstation_.JobLockFiles[2]);
        throw;
    }
    // A cancelled or failed extraction leaves the open job in slot 1 as it was; only the hold on
    // the target in slot 2 has to be given up.
    if (!offer) {
        UnlockJob(JobSlots[2], workstation_.JobLockFiles[2]);
        return;
    }
    const TJobSlotNumbers before(JobSlots[1]);
    OfferToOpenJobWithExtractedSequences(
        DataRoot, workstation_.JobLockFiles, [this](const std::string &title) { setWindowTitle(AnsiToQString(title)); });
    // With the same job still in slot 1 the list and settings are left alone. Otherwise the entry
    // form goes first, then the new job's settings are loaded, and its rows are read last.
    if (!(TJobSlotNumbers(JobSlots[1]) == before)) {
        ReleaseEntryForm();
        LoadOpenJobSettings(DataRoot, JobSlots[1], job_);
        LoadOrReloadMainDisplay();
    }
}

void TfrmMain::RenameFolderClick() {
    SaveJobBeforeCommand();
    TRenameFolderForm form(DataRoot, this);
    ShowModal(form);
}

void TfrmMain::RenameJobClick() {
    SaveJobBeforeCommand();
    {
        TRenameJobForm form(DataRoot, this);
        ShowModal(form);
    }
    // The renamed job may be the open one, so the title is built again from slot 1's name. With no
    // job open an index is 0 and the title stays.
    if (JobSlots[1].Folder.Index > 0 && JobSlots[1].Job.Index > 0)
        setWindowTitle(AnsiToQString(MainWindowTitleForJob(JobSlots[1].Job.Name)));
}

void TfrmMain::DeleteFolderClick() {
    TDeleteFolderForm form(DataRoot, this);
    ShowModal(form);
}

void TfrmMain::DeleteJobClick() {
    TDeleteJobForm form(DataRoot, this);
    ShowModal(form);
}

// ---------------------------------------------------------------------------------------
// Sorting

void TfrmMain::SortMaterialClick() {
    // The reload at the end reads the rows from disk and sets the change count to 0, so edits not
    // written here would be lost even if the user cancels the sorting form.
    SaveJobBeforeCommand();
    ClearListView(ListView1, false);
    UpdateStatusLabels();
    // Nothing in this method lowers the flag or enables the controls directly:
    // LoadOrReloadMainDisplay does that at its end, which is why it runs after an error too.
    MainFormGUIDisabled = true;
    DisableFormControls(this, false, nullptr, crHourGlass);
    try {
        TfrmSortingOptions form(job_.normal_mark_scheme, this);
        ShowModal(form);
    } catch (...) {
        // The list and the window come back whatever the sort did.
        LoadOrReloadMainDisplay();
        throw;
    }
    LoadOrReloadMainDisplay();
}

// ---------------------------------------------------------------------------------------
// Nesting

void TfrmMain::NestMaterialClick() {
    SaveJobBeforeCommand();
    // Empty when the types present in the job include nothing to nest; the command then ends with
    // a message.
    const std::optional<TTypesToNest> kinds = TypesToNestInJob(job_.TypesPresentInJob);
    if (!kinds) {
        ShowErrorBox(NoNestableMaterialMessage);
        return;
    }
    // Only status 2 brings up the question, since the right side of the && is not evaluated for
    // other values. A "no" ends the command before the launch dialog.
    if (JobNestingFilesStatus(DataRoot, JobSlots[1].Folder.Index, JobSlots[1].Job.Index) == 2 &&
        !AskYesNo(AlreadyNestedQuestion))
        return;
    // The hook may be unset, so it is tested before the call; the window is activated either way.
    if (NestLaunchDialog)
        NestLaunchDialog(*kinds);
    activateWindow();
}

// ---------------------------------------------------------------------------------------
// Help

void TfrmMain::AdobePDFClick() {
    SaveJobBeforeCommand();
    // The second argument picks the guide's format: false here for the PDF, true in HTMLClick for
    // the HTML one.
    ShowPdfDocument(UsersGuideFileName(workstation_.ProgramFolder, false), this, false);
}

void TfrmMain::HTMLClick() {
    SaveJobBeforeCommand();
    ShowHtmlDocument(UsersGuideFileName(workstation_.ProgramFolder, true), this, false);
}

void TfrmMain::ContactBRKIndustriesClick() {
    SaveJobBeforeCommand();
    ShowInformationBox(ContactInformationText());
}

void TfrmMain::WebSiteClick() {
    SaveJobBeforeCommand();
    // openUrl hands the address to the desktop's own browser and does not wait for the page. The
    // address must be plain Latin-1 text for this conversion.
    QDesktopServices::openUrl(QUrl(QString::fromLatin1(MakerWebSiteAddress)));
}

} // namespace twk
