/*
 * Reads a job's lines from one item file per material type and keeps a fault in one file from
 * hiding the lines of the other types. The type sequence says how many lines each type has, and
 * each listed type's file is then read once for that many records. Faults come back as flags on
 * the type's result and as a message on the prompt passed in, while other errors are raised.
 * Writers depend on the flags later: Damaged calls for a copy before the file is replaced, and
 * Unreadable forbids writing to it.
 */
#include "core/JobItemFiles.h"

#include "core/Jobs.h"
#include "core/MaterialItemHelpers.h"
#include "core/SafeSave.h"
#include "core/Strings2.h"
#include "platform/Error.h"
#include "platform/Prompt.h"

#include <cstring>

namespace twk {

namespace {

std::string TypeName(int materialType) {
    return MaterialTypeDescription(materialType, true, true, false);
}

std::string LinesLeftOut(int materialType, int count) {
    // The number decides both noun and verb: 1 gives "its 1 line of ... is left out.", 3 gives
    // "its 3 lines of ... are left out."
    return "The job's other lines have been opened; its " + std::to_string(count) +
           (count == 1 ? " line of " : " lines of ") + TypeName(materialType) +
           (count == 1 ? " is left out." : " are left out.");
}

// What the system said, in plain words where there are some, followed by two blanks.
std::string FailureCause(int systemErrorCode) {
    const std::string words = PlainFailureWords(systemErrorCode);
    if (!words.empty())
        return words + "  ";
    // Without plain words the system's own text is used. Code 0 means there is no system error to
    // describe, so nothing is added to the message.
    return systemErrorCode == 0 ? std::string() : std::string(std::strerror(systemErrorCode)) + ".  ";
}

} // namespace

std::string MissingItemFileMessage(int materialType, const std::string &fileName, int lines) {
    return "The job's " + TypeName(materialType) + " cannot be shown: their item file " + fileName +
           " is missing.  " + LinesLeftOut(materialType, lines);
}

std::string UnreadableItemFileMessage(int materialType, const std::string &fileName, int systemErrorCode,
                                      int lines) {
    return "The job's " + TypeName(materialType) + " cannot be shown: their item file " + fileName +
           " cannot be opened.  " + FailureCause(systemErrorCode) + LinesLeftOut(materialType, lines) +
           "  Nothing is written over that file while it cannot be read.";
}

std::string ItemFileWithoutCountMessage(int materialType, const std::string &fileName, int lines) {
    return "The job's " + TypeName(materialType) + " cannot be shown: their item file " + fileName +
           " is damaged (it ends before its item count).  It is left as it is, and a copy of it is kept "
           "before anything writes over it.  " +
           LinesLeftOut(materialType, lines);
}

std::string DamagedItemFileMessage(const std::string &readError, const std::string &fileName) {
    return readError + DoubleLineBreak + "The item file " + fileName +
           " is damaged from that item on.  It is left as it is, and a copy of it is kept before anything "
           "writes over it; the job's other lines have been opened.";
}

std::string UnreadableTypeNotSavedMessage(int materialType, const std::string &fileName) {
    return "Lines of " + TypeName(materialType) + " cannot be written: their item file " + fileName +
           " cannot be opened, and nothing is written over it while it cannot be read.  Delete the " +
           TypeName(materialType) +
           " added since the job was opened, or have the file made readable and open "
           "the job again.";
}

std::string KeepDamagedItemFileCopy(const std::string &fileName, TFileRetryPolicy &policy) {
    try {
        const std::string bytes = ReadWholeFileWithRetry(fileName, JobFileByteLimit, policy);
        std::string copy = fileName + ".Damaged";
        // The first free name is taken: ".Damaged", then ".Damaged2", ".Damaged3" and so on. Any
        // entry with the name counts as taken, not just a file.
        for (int n = 2; AnyEntryExists(copy); ++n)
            copy = fileName + ".Damaged" + std::to_string(n);
        SafeSaveBytes(copy, bytes, policy);
        return copy;
    } catch (const TwkError &e) {
        // The error is raised anew with the file's name and the cause, keeping the system error
        // code. Callers must let it stop their write, because the damaged file is still the only
        // copy.
        throw TwkError("The item file " + fileName +
                           " is damaged, and a copy of it could not be kept before it is written anew, so it "
                           "is left as it is." +
                           DoubleLineBreak + e.message(),
                       ErrorKind::InOut, e.systemErrorCode());
    }
}

bool OpenItemFileOrLeaveOut(TRecordFile &file, int materialType, int listedLines, Prompt &report) {
    try {
        SafeResetTypedFile(file, 1, kOpenReadShared);
        return true;
    } catch (const TwkError &e) {
        // Only an input/output error on an entry that is still there counts as "cannot be opened".
        // A file that vanished after the caller's own check, or an error of another kind, is
        // raised instead of being reported as unreadable.
        if (e.kind() != ErrorKind::InOut || !AnyEntryExists(file.Name()))
            throw;
        report.ShowError(UnreadableItemFileMessage(materialType, file.Name(), e.systemErrorCode(), listedLines));
        return false;
    }
}

TJobTypeItems ReadJobTypeItems(const std::string &fileName, int materialType, int listedLines, Prompt &report,
                               TFileRetryPolicy &policy) {
    TJobTypeItems read;
    read.ListedLines = listedLines;
    // A missing file sets LeftOut alone. Damaged and Unreadable stay false because there is
    // nothing to copy or protect, so a later save may create the file.
    if (!AnyEntryExists(fileName)) {
        read.LeftOut = true;
        report.ShowError(MissingItemFileMessage(materialType, fileName, listedLines));
        return read;
    }
    TRecordFile file(fileName, policy);
    if (!OpenItemFileOrLeaveOut(file, materialType, listedLines, report)) {
        read.LeftOut = true;
        read.Unreadable = true;
        return read;
    }
    std::string readError;
    try {
        const std::int64_t fileSize = file.FileSize();
        // The item count takes the first two bytes, so a shorter file cannot even hold that. The
        // file is closed before the message is shown.
        if (fileSize < 2) {
            SafeCloseUntypedFile(file);
            read.LeftOut = true;
            read.Damaged = true;
            report.ShowError(ItemFileWithoutCountMessage(materialType, fileName, listedLines));
            return read;
        }
        // This only steps over the stored count. The number of records to read comes from the
        // job's type sequence, so the lines always match what the job lists.
        ReadBigEndianWord(file);
        read.Items.reserve(std::size_t(listedLines));
        while (int(read.Items.size()) < listedLines) {
            TMaterialItem item;
            if (ReadUnsortedItemRecordOrPlaceholder(file, fileSize, materialType, item, readError) == 0) {
                // With 5 listed lines and a failure on the third record, Readable becomes 2,
                // Items[2] is the placeholder with its piece mark, and the resize below fills
                // Items[3] and Items[4] with copies that have none.
                read.Readable = int(read.Items.size());
                read.Items.push_back(item);
                // The later lines of the type are the same item without the piece mark.
                item.PieceMark.clear();
                read.Items.resize(std::size_t(listedLines), item);
                break;
            }
            read.Items.push_back(std::move(item));
            read.Readable = int(read.Items.size());
        }
        // After a read without errors the position is just past the last listed record. After a
        // read error RecordsEnd stays 0, so it must not be used for a damaged file.
        if (readError.empty())
            read.RecordsEnd = file.FilePos();
        SafeCloseUntypedFile(file);
    } catch (...) {
        CloseFileQuietly(file);
        throw;
    }
    if (!readError.empty()) {
        read.Damaged = true;
        report.ShowError(DamagedItemFileMessage(readError, fileName));
    }
    return read;
}

TJobItems ReadJobItems(const std::string &dataRoot, int folderNumber, int jobNumber, Prompt &report,
                       TFileRetryPolicy &policy) {
    return ReadJobItemsOfSequence(dataRoot, folderNumber, jobNumber,
                                  ReadCheckedTypeSequence(dataRoot, folderNumber, jobNumber, policy), report,
                                  policy);
}

TJobItems ReadJobItemsOfSequence(const std::string &dataRoot, int folderNumber, int jobNumber,
                                 const std::string &listed, Prompt &report, TFileRetryPolicy &policy) {
    TJobItems job;
    std::array<int, MaterialTypeCount + 1> counts{};
    // Each byte of the sequence is a type number used directly as an index, so it must not exceed
    // MaterialTypeCount. The cast keeps a byte above 127 from becoming a negative index.
    for (const char type : listed)
        ++counts[static_cast<unsigned char>(type)];
    std::array<bool, MaterialTypeCount + 1> read{};
    for (const char type : listed) {
        const int t = static_cast<unsigned char>(type);
        // For the sequence 3, 1, 3 the file of type 3 is read first, for two lines, then that of
        // type 1 for one line; the second 3 is skipped here.
        if (read[std::size_t(t)])
            continue;
        read[std::size_t(t)] = true;
        job.Types[std::size_t(t)] =
            ReadJobTypeItems(MaterialTypeFileName(t, dataRoot, folderNumber, jobNumber), t,
                             counts[std::size_t(t)], report, policy);
    }
    job.TypeSequence.reserve(listed.size());
    // Types left out are dropped from the sequence too, so the number of entries of a type stays
    // equal to the number of its Items. If type 1 was left out of 3, 1, 3, the result is 3, 3.
    for (const char type : listed)
        if (!job.Types[static_cast<unsigned char>(type)].LeftOut)
            job.TypeSequence += type;
    return job;
}

} // namespace twk
