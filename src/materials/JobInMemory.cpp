/*
 * Moves the open job's lines between memory and disk, where a type-sequence file holds one byte
 * per line and each material type has its own item file. Reading follows the sequence and takes
 * the next record from the file of each line's type, so the list regains its mixed order; writing
 * deals the lines out again in the same order. What a read finds damaged or cannot open is noted
 * in TOpenJob, and WriteJob relies on those marks to decide which files to copy, replace or leave
 * alone. The job's settings and shipped totals are loaded separately from its lines.
 */
#include "materials/JobInMemory.h"

#include "core/Files.h"
#include "core/Folders.h"
#include "core/JobCommit.h"
#include "core/JobFileSets.h"
#include "core/JobItemFiles.h"
#include "core/Jobs.h"
#include "core/MaterialItemHelpers.h"
#include "core/ShippingHistory.h"
#include "core/Strings2.h"
#include "core/TimeRoutines.h"
#include "materials/PriceUnits.h"
#include "platform/Error.h"
#include "platform/Prompt.h"

#include <algorithm>
#include <array>
#include <limits>
#include <memory>

namespace twk {

TJobFileProgress &NoJobFileProgress() {
    // One shared object serves every caller: it holds no state, and being static it outlives any
    // reference handed out.
    static TNoJobFileProgress none;
    return none;
}

std::string ItemsBeingReadLabel(int count) {
    return std::to_string(count) + " items are being read from file.  Progress:";
}
std::string IndicatorsBeingWrittenLabel(int count) {
    return std::to_string(count) + " indicators are being written to file.  Progress:";
}
std::string ItemsBeingWrittenLabel(int count) {
    return std::to_string(count) + " items are being written to file.  Progress:";
}
std::string ItemsBeingLoadedLabel(int count) {
    return std::to_string(count) + " items are being loaded into display.  Progress:";
}

// WriteJob asks this twice: to choose which item files to rewrite, and after the commit to tell
// which damage marks may go. A choice outside the listed ones selects nothing.
bool TypeSelectedForWrite(TTypesToWrite typesToWrite, int materialType) {
    switch (typesToWrite) {
    case TTypesToWrite::AllTypes:
        return IsValidMaterialType(materialType);
    case TTypesToWrite::OnlyPlates:
        return materialType == mtPlate;
    case TTypesToWrite::OnlyBars:
        return materialType == mtBar;
    case TTypesToWrite::OnlyPlatesAndBars:
        return materialType == mtPlate || materialType == mtBar;
    case TTypesToWrite::OnlyTSAndSquareRectHSS:
        return materialType == mtTube || materialType == mtHSS;
    }
    return false;
}

namespace {

// Moves the bar every 25 lines and lets events run every 250.
void Tick(TJobFileProgress &progress, TEventPump &events, int k) {
    // The last lines may fall between two steps: with 130 lines the bar stops at 125, which is why
    // the loops set the final position themselves.
    if (k % ProgressBarInterval == 0)
        progress.SetPosition(k);
    if (k % ProcessMessagesInterval == 0)
        events.LetEventsThrough();
}

} // namespace

// Walks the type sequence once with up to one open file per type. For the sequence 2, 5, 2 it
// opens file 2 and reads its first record, opens file 5 and reads its first, then takes the second
// record of file 2. Each file's records must therefore lie in the order of the job's lines.
void ReadEntireJob(const std::string &dataRoot, const TFolderAndJobCombo &job, TOpenJob &openJob,
                   TJobFileProgress &progress, TEventPump &events, Prompt &report, TFileRetryPolicy &policy) {
    const int folder = job.Folder.Index;
    const int jobNumber = job.Job.Index;
    // Cleared before anything can fail, so an exception leaves a job of zero lines; list entries
    // beyond JobItemCount carry no meaning.
    openJob.JobLineCountByType.Fill(0);
    openJob.JobItemCount = 0;
    openJob.DamagedItemFiles.Fill(false);
    openJob.UnreadableItemLines.Fill(0);
    const std::string types = ReadCheckedTypeSequence(dataRoot, folder, jobNumber, policy);
    if (types.empty())
        return;
    const int count = static_cast<int>(types.size());
    // Counted ahead of the reading because a message about a file must tell how many lines it
    // costs, and that file is met at its first line.
    TMaterialLineCount listed;
    listed.Fill(0);
    for (const char type : types)
        ++listed[static_cast<unsigned char>(type)];

    progress.Show(ItemsBeingReadLabel(count), count);
    std::array<std::unique_ptr<TRecordFile>, MaterialTypeCount + 1> files;
    // Each file's size, asked once: nobody writes a job's files while it is being opened.
    std::array<std::int64_t, MaterialTypeCount + 1> sizes{};
    // The item of a type whose file turned out damaged: its later lines are placeholders.
    std::array<std::unique_ptr<TMaterialItem>, MaterialTypeCount + 1> damaged;
    // Types whose file is missing or holds not even its count: their lines are left out.
    std::array<bool, MaterialTypeCount + 1> leftOut{};
    // Damaged files (kept as they are until a save writes them anew) and files that cannot be
    // opened (nothing may write over them).
    std::array<bool, MaterialTypeCount + 1> damagedFile{};
    std::array<bool, MaterialTypeCount + 1> unreadable{};
    TMaterialLineCount lines;
    lines.Fill(0);
    // Counts the lines that really enter the list. It falls behind k once a type is left out, so
    // the list stays without gaps.
    int kept = 0;
    const auto closeAll = [&files] {
        for (auto &file : files)
            if (file && file->IsOpen())
                CloseFileQuietly(*file);
    };
    try {
        for (int k = 1; k <= count; ++k) {
            // The cast keeps the byte from turning negative as a signed char; the sequence was
            // checked on reading, so t is a valid index into the arrays by type.
            const int t = static_cast<unsigned char>(types[static_cast<std::size_t>(k - 1)]);
            // True at the first line of a type only. A file closed after damage keeps its entry in
            // files, so it is not opened a second time.
            if (!files[t] && !leftOut[t]) {
                const std::string name = MaterialTypeFileName(t, dataRoot, folder, jobNumber);
                if (!AnyEntryExists(name)) {
                    leftOut[t] = true;
                    report.ShowError(MissingItemFileMessage(t, name, listed[t]));
                } else {
                    files[t] = std::make_unique<TRecordFile>(name, policy);
                    if (!OpenItemFileOrLeaveOut(*files[t], t, listed[t], report)) {
                        leftOut[t] = true;
                        // Kept apart from plain leftOut: such a file may still hold good records,
                        // so a save must neither replace it nor drop its lines from the sequence.
                        unreadable[t] = true;
                        // A file shorter than two bytes cannot hold the count word that precedes
                        // the records.
                        files[t].reset();
                    } else if ((sizes[t] = files[t]->FileSize()) < 2) {
                        SafeCloseUntypedFile(*files[t]);
                        leftOut[t] = true;
                        damagedFile[t] = true;
                        report.ShowError(ItemFileWithoutCountMessage(t, name, listed[t]));
                    } else {
                        // Steps over the count to the first record. Its value is not used, since
                        // the type sequence decides how many records are read.
                        ReadBigEndianWord(*files[t]);
                    }
                }
            }
            if (!leftOut[t]) {
                TMaterialItem &line = openJob.JobMaterialList[kept + 1];
                if (damaged[t]) {
                    line = *damaged[t];
                } else {
                    std::string readError;
                    // A result of 0 means the record could not be read and line now holds the
                    // placeholder. The position of any later record is then unknown, so the file
                    // is closed and the remaining lines of the type take a copy.
                    if (ReadUnsortedItemRecordOrPlaceholder(*files[t], sizes[t], t, line, readError) == 0) {
                        damaged[t] = std::make_unique<TMaterialItem>(line);
                        // Only the copy for later lines loses its piece mark; the line where
                        // reading broke off keeps what the reader put there.
                        damaged[t]->PieceMark.clear();
                        SafeCloseUntypedFile(*files[t]);
                        damagedFile[t] = true;
                        report.ShowError(DamagedItemFileMessage(readError, files[t]->Name()));
                    }
                }
                ++kept;
                ++lines[t];
            }
            Tick(progress, events, k);
        }
        // On this path a failing close raises like any other failure. The handler below closes
        // quietly instead, so that the first error is the one the caller sees.
        for (auto &file : files)
            if (file && file->IsOpen())
                SafeCloseUntypedFile(*file);
    } catch (...) {
        closeAll();
        throw;
    }
    // Set only after all files are read and closed, so the counts never describe a half-read job.
    openJob.JobItemCount = kept;
    openJob.JobLineCountByType = lines;
    // Lines left out or read as placeholders make the job in memory differ from its files: the
    // next save puts them right, before any command reads the files again. A file that cannot
    // be opened is no such difference: the save leaves it and its lines as they are.
    bool repaired = false;
    for (int t = 1; t <= MaterialTypeCount; ++t) {
        openJob.DamagedItemFiles[t] = damagedFile[t];
        if (unreadable[t])
            openJob.UnreadableItemLines[t] = listed[t];
        repaired = repaired || damagedFile[t] || (leftOut[t] && !unreadable[t]);
    }
    // A raised change count marks the job as unsaved even though the user has edited nothing.
    if (repaired)
        ++openJob.JobChangeCount;
    progress.SetPosition(count);
}

// Works in two passes over the list: the first checks and counts the lines, the second writes the
// records. The list must not change between them, although events are let through, because each
// file's leading count comes from the first pass. A type that typesToWrite leaves out keeps its
// old records while the sequence is written in full, so its number and order of lines must be
// unchanged since its file was written.
void WriteJob(const std::string &dataRoot, const TFolderAndJobCombo &job, TOpenJob &openJob,
              TTypesToWrite typesToWrite, TJobFileProgress &progress, TEventPump &events,
              TJobFileOperations &operations) try {
    const int folder = job.Folder.Index;
    const int jobNumber = job.Job.Index;
    // Lines in memory only; those of unreadable files are not in the list and are added to the
    // total through kept.
    const int count = openJob.JobItemCount;
    // The lines of item files that cannot be opened stay listed, after the others.
    int kept = 0;
    for (int t = 1; t <= MaterialTypeCount; ++t)
        kept += openJob.UnreadableItemLines[t];
    // The limit covers both groups because a later read must fit all of them into the list once
    // the files open again.
    if (count < 0 || count + kept > MaxMaterialItems)
        throw TwkError("The job holds " + std::to_string(count + kept) + " lines; at most " +
                           std::to_string(MaxMaterialItems) + " can be saved.",
                       ErrorKind::Range);

    // The type of every line, the types present and the lines per type.
    TTypesPresent present;
    present.Fill(false);
    TMaterialLineCount lines;
    lines.Fill(0);
    std::string types;
    if (count > 0) {
        progress.Show(IndicatorsBeingWrittenLabel(count), count);
        types.resize(static_cast<std::size_t>(count));
        for (int k = 1; k <= count; ++k) {
            const int t = openJob.JobMaterialList[k].MaterialType;
            if (!IsValidMaterialType(t))
                throw TwkError("Line " + std::to_string(k) + " has the material type " + std::to_string(t) +
                                   ", which does not exist.  The job was not saved.",
                               ErrorKind::Range);
            types[static_cast<std::size_t>(k - 1)] = static_cast<char>(t);
            present[t] = true;
            ++lines[t];
            Tick(progress, events, k);
        }
        progress.SetPosition(count);
        progress.Hide();
        events.LetEventsThrough();
    }
    // Runs before the transaction exists, so a refusal leaves nothing to undo. With 3 lines in
    // memory and 2 unreadable lines of another type, the sequence becomes 5 bytes, the last 2
    // being that type.
    for (int t = 1; t <= MaterialTypeCount; ++t) {
        const int unreadable = openJob.UnreadableItemLines[t];
        if (unreadable <= 0)
            continue;
        // Their file can take no line while it cannot be read, and none may be lost.
        if (lines[t] > 0)
            throw TwkError(
                UnreadableTypeNotSavedMessage(t, MaterialTypeFileName(t, dataRoot, folder, jobNumber)),
                ErrorKind::InOut);
        types.append(static_cast<std::size_t>(unreadable), static_cast<char>(t));
        present[t] = true;
    }

    // Every file of the save is written under a temporary name first; the commit then
    // replaces them all at once, so the job reads back whole, old or new, whatever happens.
    TJobFileTransaction save(DataFolderPath(dataRoot, folder), JobNumberSuffix(jobNumber), operations);
    // Each file's treatment is declared before the first Replace or Delete that could touch it.
    // Unreadable comes first: such a file is left alone even if it is also marked damaged.
    for (int t = 1; t <= MaterialTypeCount; ++t) {
        const std::string name = MaterialTypeFileName(t, dataRoot, folder, jobNumber);
        if (openJob.UnreadableItemLines[t] > 0)
            save.LeaveUntouched(name);
        else if (openJob.DamagedItemFiles[t])
            save.KeepCopyIfWrittenOver(name);
    }
    std::array<TRecordFile *, MaterialTypeCount + 1> itemFiles{};
    if (count > 0) {
        progress.Show(ItemsBeingWrittenLabel(count), count);
        for (int k = 1; k <= count; ++k) {
            const TMaterialItem &item = openJob.JobMaterialList[k];
            const int t = item.MaterialType;
            if (TypeSelectedForWrite(typesToWrite, t)) {
                TRecordFile *&file = itemFiles[static_cast<std::size_t>(t)];
                if (!file) {
                    // The file is started at the first line of its type, with the full count
                    // written ahead of the records. A type without lines never gets here, so no
                    // file holding a count of 0 is made.
                    file = &save.Replace(MaterialTypeFileName(t, dataRoot, folder, jobNumber), 1);
                    WriteBigEndianWord(*file, lines[t]);
                }
                WriteUnsortedItemRecord(*file, t, item);
            }
            Tick(progress, events, k);
        }
        progress.SetPosition(count);
    }

    // A job without lines has no sequence file, which ReadEntireJob takes as an empty job.
    if (!types.empty())
        save.ReplaceWithBytes(UnsortFileName(dataRoot, folder, jobNumber), types);
    else
        save.Delete(UnsortFileName(dataRoot, folder, jobNumber));
    save.ReplaceWithBytes(TypesFileName(dataRoot, folder, jobNumber),
                          EncodeTypesFile(openJob.DimensionSystemIndicator, present));
    // Types with unreadable lines were marked present above, so their files escape this deletion.
    for (int t = 1; t <= MaterialTypeCount; ++t)
        if (!present[t])
            save.Delete(MaterialTypeFileName(t, dataRoot, folder, jobNumber));

    // Sorted copies and nest results never outlive a change.
    const int status = JobNestingFilesStatus(dataRoot, folder, jobNumber);
    // Status 1 or 2 means sorted copies may exist, and 2 adds nest results. They go in the same
    // commit as the new lines, so old results cannot be left beside a changed job.
    if (status == 1 || status == 2)
        for (const std::string &name : SortedTypeFileNames(dataRoot, folder, jobNumber))
            save.Delete(name);
    if (status == 2)
        for (const std::string &name : NestingResultFileNames(dataRoot, folder, jobNumber)) {
            // A result written elsewhere may differ in case (linnest_0012).
            const std::string found = FindExistingFileIgnoringCase(name);
            save.Delete(found.empty() ? name : found);
        }

    // Memory is updated only after this returns. If it raises, the change count and damage marks
    // stand and the job still counts as unsaved.
    save.Commit();
    openJob.TypesPresentInJob = present;
    // Unreadable lines are not counted here, though their types are present; their number stays in
    // UnreadableItemLines for the next save.
    openJob.JobLineCountByType = lines;
    for (int t = 1; t <= MaterialTypeCount; ++t) {
        openJob.TypesPresentOnDisk[t] = present[t];
        // Written anew or deleted: what is on disk now is what was read.
        if (!present[t] || (lines[t] > 0 && TypeSelectedForWrite(typesToWrite, t)))
            openJob.DamagedItemFiles[t] = false;
    }

    progress.Hide();
    openJob.JobChangeCount = 0;
    openJob.TimeOfLastJobSave = CurrentMoment();
} catch (...) {
    // Called inside the handler of the whole function, so a failure at any step is reported as a
    // failed save.
    RaiseNamingOperation("The job could not be saved.");
}

// Takes up everything about the job except its lines, which ReadEntireJob loads. Both sets of
// present types start equal because memory and disk agree at this point.
void LoadOpenJobSettings(const std::string &dataRoot, const TFolderAndJobCombo &job, TOpenJob &openJob,
                         Prompt &prompt) {
    const int folder = job.Folder.Index;
    const int jobNumber = job.Job.Index;
    char indicator = 'E';
    TTypesPresent present;
    present.Fill(false);
    ReadTypesFile(dataRoot, folder, jobNumber, indicator, present);
    openJob.TypesPresentInJob = present;
    openJob.TypesPresentOnDisk = present;
    openJob.SetDimensionSystem(indicator);
    openJob.JobDefaultSequence = ReadDefaultSequence(dataRoot, folder, jobNumber);
    LoadDefaultGrades(dataRoot, folder, jobNumber, openJob.JobDefaultGradePrefixes, openJob.JobDefaultGrades,
                      openJob.JobDefaultGradeSuffixes);
    ReadEstimatingDefaults(dataRoot, openJob.PriceUnits, prompt);
    ReadShippedTotalsOfOpenJob(dataRoot, job, openJob);
}

void ReadShippedTotalsOfOpenJob(const std::string &dataRoot, const TFolderAndJobCombo &job,
                                TOpenJob &openJob) {
    std::vector<std::int64_t> quantities;
    ReadShippedQuantitiesByMark(dataRoot, job, openJob.ShippedMarkCount, openJob.ShippedMarks, quantities);
    openJob.ShippedQuantities.clear();
    // Totals are summed in 64 bits but kept in 32. Clamping holds 3,000,000,000 at 2,147,483,647,
    // where a plain cast would turn it into a negative quantity.
    for (const std::int64_t quantity : quantities)
        openJob.ShippedQuantities.push_back(static_cast<int32_t>(std::clamp<std::int64_t>(
            quantity, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max())));
}

} // namespace twk
