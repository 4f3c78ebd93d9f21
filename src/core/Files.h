#pragma once
// Unit Files: every file and folder operation of the system, each retried while another
// user holds the file, with fixed failure texts; the holder tests and the open-with-wait
// routines with their status messages; and the file and folder utilities built on them.
//
// Names are absolute paths. Core strings of names are passed as they stand; every
// failure text names the file by the name the file object was bound to.
#include "platform/EventPump.h"
#include "platform/ShareMode.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class QObject;

namespace twk {

class Prompt;

// ---------------------------------------------------------------------------------------
// Open modes

// The access of an open and the sharing it grants to others. Each open takes its mode as
// an argument; there is no process-wide open mode.
struct FileOpenMode {
    FileAccess access = FileAccess::ReadWrite;
    FileSharing sharing = FileSharing::ReadWrite;
    friend bool operator==(const FileOpenMode &, const FileOpenMode &) = default;
};

// The numeric form: low two bits the access (0 read, 1 write, 2 read and write), bits 4
// to 6 the sharing (0 and 4 others may read and write, 1 none, 2 others may only read,
// 3 others may only write).
constexpr FileOpenMode OpenModeFromValue(int value) {
    FileOpenMode mode;
    switch (value & 3) {
    case 0:
        mode.access = FileAccess::Read;
        break;
    case 1:
        mode.access = FileAccess::Write;
        break;
    default:
        mode.access = FileAccess::ReadWrite;
        break;
    }
    switch ((value >> 4) & 7) {
    case 1:
        mode.sharing = FileSharing::None;
        break;
    case 2:
        mode.sharing = FileSharing::Read;
        break;
    case 3:
        mode.sharing = FileSharing::Write;
        break;
    default:
        mode.sharing = FileSharing::ReadWrite;
        break;
    }
    return mode;
}

inline constexpr FileOpenMode kDefaultOpenMode = OpenModeFromValue(2);         // read and write, shared
inline constexpr FileOpenMode kOpenReadShared = OpenModeFromValue(0);          // read, others read and write
inline constexpr FileOpenMode kOpenReadExclusive = OpenModeFromValue(16);      // read, no sharing
inline constexpr FileOpenMode kOpenWriteExclusive = OpenModeFromValue(17);     // write, no sharing
inline constexpr FileOpenMode kOpenReadWriteExclusive = OpenModeFromValue(18); // read and write, no sharing
inline constexpr FileOpenMode kOpenReadDenyWrite = OpenModeFromValue(32);      // read, others may only read

// ---------------------------------------------------------------------------------------
// Retry pauses

enum class RetryPauseKind { Short, Long }; // 1,000 ms and 2,500 ms in the program

// The program's pause (ProgramFileRetryPolicy's).
void RetryPause(RetryPauseKind kind);

// The system calls a retry policy sees before they are made: the opens, reads, writes and
// closes of the file objects bound to it, and the folder opens, deletions, renames (the
// first call of each attempt), folder creations and attribute (and date) reads and changes
// of the operations by name it is handed to.
enum class FileCall { Open, Read, Write, Close, Delete, Rename, MakeFolder, ReadAttributes, WriteAttributes };

// How the retrying layer waits between attempts and what its system calls meet. The
// program's own (ProgramFileRetryPolicy) waits for the retry setting and lets every call
// through; a test hands its own to the file objects and operations it drives, to count the
// pauses and the calls and to make calls fail.
class TFileRetryPolicy {
public:
    virtual ~TFileRetryPolicy() = default;
    // One pause between attempts, shown as a wait on the window's display while Wait runs.
    void Pause(RetryPauseKind kind);
    // The program's sleeps for the retry setting of the kind, letting the window's events
    // through now and then.
    virtual void Wait(RetryPauseKind kind);
    // Before each call of the kind: a system error code other than 0 fails the call with
    // that error without making it.
    virtual int BeforeFileCall(FileCall call);
    // Before a file object opens the named file: by default BeforeFileCall(FileCall::Open).
    virtual int BeforeOpen(const std::string &name);
};

// The program's own policy (it holds no state).
TFileRetryPolicy &ProgramFileRetryPolicy();

// ---------------------------------------------------------------------------------------
// File objects

// A binary file of fixed-size records: bound to a name, then opened with a record size;
// positions and counts are in records. Reads and writes go through a buffer, so reading
// or writing a file field by field (records of 1 byte) costs little; the buffer is
// written out before a truncate, a read of other data, and on close. The retrying
// wrappers below pause by the file's retry policy, which must outlive the file.
class TRecordFile {
public:
    TRecordFile() = default;
    explicit TRecordFile(TFileRetryPolicy &policy) : policy_(&policy) {}
    explicit TRecordFile(std::string name, TFileRetryPolicy &policy = ProgramFileRetryPolicy())
        : name_(std::move(name)), policy_(&policy) {}
    ~TRecordFile(); // closes an open file, ignoring errors
    TRecordFile(const TRecordFile &) = delete;
    TRecordFile &operator=(const TRecordFile &) = delete;
    TRecordFile(TRecordFile &&other) noexcept;
    TRecordFile &operator=(TRecordFile &&other) noexcept;

    // Binds the object to a name (the file must be closed).
    void Assign(const std::string &name);
    // The open file was renamed: it is bound to its new name and stays open.
    void Rebind(const std::string &name) {
        name_ = name;
        shownName_.clear();
    }
    const std::string &Name() const noexcept { return name_; }
    // The name the failure texts give: the bound name unless another was set, as a file
    // written under a temporary name shows the name of the file it will replace.
    const std::string &ShownName() const noexcept { return shownName_.empty() ? name_ : shownName_; }
    void ShowAs(const std::string &name) { shownName_ = name; }
    bool IsOpen() const noexcept { return file_.isOpen(); }
    std::uint16_t RecordSize() const noexcept { return recordSize_; }
    FileOpenMode OpenMode() const noexcept { return mode_; }
    TFileRetryPolicy &Policy() const noexcept { return *policy_; }
    void UsePolicy(TFileRetryPolicy &policy) noexcept { policy_ = &policy; }

    // One attempt each; failures raise TwkError (kind InOut) with the system's text.
    // Open the existing file at record 0 (an open file is closed first).
    void Reset(std::uint16_t recordSize, FileOpenMode mode = kDefaultOpenMode);
    // Create or empty the file; always read and write access, the sharing of the mode.
    void Rewrite(std::uint16_t recordSize, FileOpenMode mode = kDefaultOpenMode);
    // Up to count records; answers the number of whole records read (short at the end).
    std::uint32_t BlockRead(void *buffer, std::uint32_t count);
    // Answers the number of whole records written.
    std::uint32_t BlockWrite(const void *buffer, std::uint32_t count);
    void Seek(std::int64_t record);
    std::int64_t FilePos() const;
    std::int64_t FileSize() const; // in whole records
    bool Eof() const;
    // Cuts the file at the current position.
    void Truncate();
    // Writes the buffer out and closes; on a failed write the file stays open.
    void Close();
    // Writes the buffer out and makes the file's data durable (fdatasync).
    void Sync();
    // Closes without writing the buffer out, ignoring errors.
    void Abandon() noexcept;
    // Deletes the bound (closed) file.
    void Erase();

private:
    void openFile(std::uint16_t recordSize, FileOpenMode mode, ShareOpenDisposition disposition);
    void flushWrites();
    void requireOpen() const;

    std::string name_;
    std::string shownName_;
    TFileRetryPolicy *policy_ = &ProgramFileRetryPolicy();
    ShareModeFile file_;
    std::uint16_t recordSize_ = 128;
    FileOpenMode mode_;
    std::int64_t pos_ = 0; // byte position
    // Grown without being zeroed: the bytes past what was read or written are never used,
    // and a first write to new pages is what costs (a job read holds 24 files open at once).
    template <typename T> struct TUnzeroedAllocator : std::allocator<T> {
        template <typename U> struct rebind { using other = TUnzeroedAllocator<U>; };
        template <typename U> void construct(U *at) noexcept { ::new (static_cast<void *>(at)) U; }
        using std::allocator<T>::allocator;
    };
    std::vector<unsigned char, TUnzeroedAllocator<unsigned char>> buffer_;
    std::int64_t bufferStart_ = 0; // byte position of buffer_[0]
    std::size_t bufferLength_ = 0;
    bool bufferDirty_ = false; // true: unwritten data; false: data read from disk
};

// A text file of lines ending with CR LF (reading also takes LF and CR alone).
class TTextFile {
public:
    TTextFile() = default;
    explicit TTextFile(std::string name, TFileRetryPolicy &policy = ProgramFileRetryPolicy())
        : name_(std::move(name)), policy_(&policy) {}
    ~TTextFile();
    TTextFile(const TTextFile &) = delete;
    TTextFile &operator=(const TTextFile &) = delete;
    TTextFile(TTextFile &&other) noexcept;
    TTextFile &operator=(TTextFile &&other) noexcept;

    void Assign(const std::string &name);
    const std::string &Name() const noexcept { return name_; }
    const std::string &ShownName() const noexcept { return name_; }
    bool IsOpen() const noexcept { return file_.isOpen(); }
    TFileRetryPolicy &Policy() const noexcept { return *policy_; }

    // One attempt each; failures raise TwkError (kind InOut).
    void Reset();   // the existing file, for reading
    void Rewrite(); // created or emptied, for writing
    void Append();  // the existing file, for writing at its end
    void Close();
    void Abandon() noexcept;

    // Reading.
    bool Eof();
    std::string ReadLine(); // the text up to the line end, which is passed over
    // The same, refusing a line longer than maxLength (InOut) before it is held whole.
    std::string ReadLine(std::size_t maxLength);
    // Writing.
    void Write(const std::string &text);
    void WriteLine(const std::string &text = std::string()); // text and CR LF
    void Flush();

private:
    void open(FileAccess access, ShareOpenDisposition disposition, bool atEnd);
    bool fill();
    void requireOpen() const;

    std::string name_;
    TFileRetryPolicy *policy_ = &ProgramFileRetryPolicy();
    ShareModeFile file_;
    bool writing_ = false;
    std::int64_t pos_ = 0; // byte position of the next read or write at the descriptor
    std::string buffer_;
    std::size_t bufferPos_ = 0;
    bool endReached_ = false;
};

// ---------------------------------------------------------------------------------------
// Which failures are waited on. Another user's hold and the passing failures of a network
// file system (a stale handle, a name that vanished under its cache) are retried; a
// failure no wait can mend (a full disk, a used-up quota, a read-only file system, a name
// too long, a refused permission, a folder that does not exist on a local disk) is
// answered at once.

// True when another attempt after a pause may succeed where this system error failed.
bool RetryCanHelp(int systemErrorCode, bool networkFileSystem);
// True when the name (or the nearest folder of its path that exists) lies on a network
// file system, whose client may answer from a cache what another workstation has changed.
bool OnNetworkFileSystem(const std::string &name);
// Asks the file server (not a network file system client's cache) about each part of the
// name, so that a name another workstation replaced or removed is looked up afresh at its
// next use. Changes nothing; failures are passed over.
void RefreshNameLookup(const std::string &name) noexcept;
// The names it asks about, in order: the name up to each separator that follows a part,
// then the whole name; none for a name that is not absolute.
std::vector<std::string> NameLookupSteps(const std::string &name);
// What a system error means to a user, in plain words; empty for errors without them.
std::string PlainFailureWords(int systemErrorCode);

// ---------------------------------------------------------------------------------------
// Retrying wrappers. Up to 18 attempts with a pause between; the last failure, or one no
// wait can mend, raises the text that names the operation and the file, followed by what
// happened in plain words.

void SafeResetTypedFile(TRecordFile &file, std::uint16_t recordSize, FileOpenMode mode = kDefaultOpenMode);
void SafeResetTextFile(TTextFile &file);
void SafeRewriteTypedFile(TRecordFile &file, std::uint16_t recordSize, FileOpenMode mode = kDefaultOpenMode);
void SafeRewriteTextFile(TTextFile &file);
void SafeAppendTextFile(TTextFile &file);
// A file or folder this user has just made in a folder that its group shares (a setgid or
// group-writable folder, as the data tree's are) becomes readable and writable by that
// group whatever the user's umask; a folder also becomes enterable by it and setgid like
// its parent. Entries of other users are left as they are.
void ShareNewEntryWithFolderGroup(int fd, const std::string &name) noexcept;
void ShareNewFolderWithFolderGroup(const std::string &folder) noexcept;
// Writes out what is buffered and makes the file durable, retried like a write.
void SafeSyncFile(TRecordFile &file);
// In a catch block: raises the error being handled again; a file failure's message is then
// led by the sentence that names the operation that failed ("The job could not be
// saved."), once.
[[noreturn]] void RaiseNamingOperation(const std::string &operationSentence);
void SafeCloseUntypedFile(TRecordFile &file);
void SafeCloseTextFile(TTextFile &file);
// The first line of an existing text file, "" when the file is empty; opened and closed
// with the retrying wrappers above. A first line longer than maxLength is a damaged file.
std::string SafeReadFirstLine(const std::string &name, std::size_t maxLength,
                              TFileRetryPolicy &policy = ProgramFileRetryPolicy());
// The bound of a line of the small one-value text files (version, default sequence, mark
// scheme): far above what they hold, far below what could hurt.
inline constexpr std::size_t ShortTextFileLineLimit = 255;
// The bound of a settings file (Options.Ini, StateInfo.Ini): thousands of times what the
// program writes.
inline constexpr std::int64_t SettingsFileByteLimit = std::int64_t{1} << 20;
// The whole file, opened for reading (others may read) with the retrying wrappers. A file
// longer than maxBytes is refused at once: a damaged file never sizes an allocation.
std::string ReadWholeFileWithRetry(const std::string &name, std::int64_t maxBytes,
                                   TFileRetryPolicy &policy = ProgramFileRetryPolicy());

// The failure of a stored file that is shorter than its layout, longer than its format
// allows or holds impossible values: "The file <name> could not be read.", then "It is
// damaged: " and the detail. Found at once, never by waiting on short reads.
[[noreturn]] void RaiseDamagedFileError(const std::string &fileName, const std::string &detail);
// Reads exactly count records; a short read is retried from the same position, any
// other read error passes out at once.
void SafeBlockRead(TRecordFile &file, void *buffer, std::uint32_t count);
void SafeBlockWrite(TRecordFile &file, const void *buffer, std::uint32_t count);
void SafeSeek(TRecordFile &file, std::int64_t record);
void SafeTruncate(TRecordFile &file);
void EraseFileVerified(TRecordFile &file, const std::string &name);
void DeleteFileVerified(const std::string &name, bool clearReadOnly,
                        TFileRetryPolicy &policy = ProgramFileRetryPolicy());
void RenameFileVerified(const std::string &oldName, const std::string &newName, bool deleteExistingTarget,
                        TFileRetryPolicy &policy = ProgramFileRetryPolicy());
void CopyFileWithMessage(const std::string &sourceName, const std::string &targetName,
                         TFileRetryPolicy &policy = ProgramFileRetryPolicy());
void CreateDirectoryVerified(const std::string &folder, TFileRetryPolicy &policy = ProgramFileRetryPolicy());
void ForceDirectoriesVerified(const std::string &folder, TFileRetryPolicy &policy = ProgramFileRetryPolicy());
void RemoveDirectoryVerified(const std::string &folder, TFileRetryPolicy &policy = ProgramFileRetryPolicy());
// Verifies that the folder can be entered. The process's current directory is never
// changed (every path is absolute).
void ChangeDirectoryVerified(const std::string &folder, TFileRetryPolicy &policy = ProgramFileRetryPolicy());

// Attribute bits in their Windows places. On Linux: read-only when the owner may not
// write; hidden for a name beginning with "."; directory; archive for every other entry.
inline constexpr std::uint32_t faReadOnly = 0x01;
inline constexpr std::uint32_t faHidden = 0x02;
inline constexpr std::uint32_t faSysFile = 0x04;
inline constexpr std::uint32_t faDirectory = 0x10;
inline constexpr std::uint32_t faArchive = 0x20;

std::uint32_t GetFileAttributesVerified(const std::string &name,
                                        TFileRetryPolicy &policy = ProgramFileRetryPolicy());
// Clears the given bits; only read-only can change on Linux (the owner's write bit is set).
void SetFileAttributesVerified(const std::string &name, std::uint32_t bitsToClear,
                               TFileRetryPolicy &policy = ProgramFileRetryPolicy());
// Last-write time as a packed DOS date and time (local time); -1 after the 18th failure.
std::int32_t FileAgeWithRetry(const std::string &name, TFileRetryPolicy &policy = ProgramFileRetryPolicy());
// Answers the last system error code, 0 on success.
int FileSetDateWithRetry(const std::string &name, std::int32_t dosDateTime,
                         TFileRetryPolicy &policy = ProgramFileRetryPolicy());

void CloseFileQuietly(TRecordFile &file) noexcept;
void CloseTextFileQuietly(TTextFile &file) noexcept;
// Quiet: a file that cannot be deleted is left as it is.
void DeleteFileIfExists(const std::string &name, bool clearReadOnly,
                        TFileRetryPolicy &policy = ProgramFileRetryPolicy()) noexcept;
// DeleteFileVerified when the name is an existing regular file (FileExists), nothing
// when it is not; a file that cannot be deleted raises.
void DeleteFileIfPresent(const std::string &name, bool clearReadOnly,
                         TFileRetryPolicy &policy = ProgramFileRetryPolicy());
bool FolderExists(const std::string &folder);
// True when the name is an existing regular file (links followed).
bool FileExists(const std::string &name);
// True when there is an entry of that name of any kind (a link itself, not followed).
bool AnyEntryExists(const std::string &name);

// ---------------------------------------------------------------------------------------
// Holder tests and opens that wait for a holder. The opens pause by the file's retry policy.

using FileOpenStatus = std::uint8_t;
inline constexpr FileOpenStatus kFileOpened = 0;
inline constexpr FileOpenStatus kFileNotFound = 1;
inline constexpr FileOpenStatus kFileOpenFailed = 2;
inline constexpr FileOpenStatus kFileHeldByAnotherUser = 3;

// True when another open keeps this one from reading with no sharing (any other open).
// A file that cannot be opened for another reason is not held: false.
bool FileIsLockedInSomeSharingMode(const std::string &name,
                                   TFileRetryPolicy &policy = ProgramFileRetryPolicy());
// True when another open denies reading.
bool FileIsLockedInShareExclusiveMode(const std::string &name,
                                      TFileRetryPolicy &policy = ProgramFileRetryPolicy());

// Read, others may only read; at record 0.
FileOpenStatus OpenExistingFileWithRetry(const std::string &name, std::uint16_t recordSize,
                                         TRecordFile &file);
// No sharing; read only or read and write; at the end or at record 0.
FileOpenStatus OpenFileExclusiveWithRetry(const std::string &name, std::uint16_t recordSize,
                                          bool positionAtEnd, bool readOnly, TRecordFile &file);
// Replaces the file by an empty one, kept open for reading and writing with no sharing.
FileOpenStatus CreateFileExclusiveWithRetry(const std::string &name, std::uint16_t recordSize,
                                            TRecordFile &file);

void ShowFileOpenError(const std::string &name, int status, bool beep, Prompt &prompt);
void ShowFileInUseMessage(const std::string &name, bool beep, Prompt &prompt);
void ShowFileNotFoundMessage(const std::string &name, bool beep, Prompt &prompt);

// ---------------------------------------------------------------------------------------
// Time-of-day names

// Hour, minute, second, the hundreds and the units digit of the milliseconds, each
// without leading zeros: 09:05:03.047 gives "95307".
std::string TimeOfDayDigits();
std::string TimeOfDayDigits(int hour, int minute, int second, int millisecond);
// The tag of one program run that prefixes its work files: the time-of-day digits, "_" and
// the process id. The digits alone can repeat (1:15:30.047 and 11:53:00.047 both give
// "1153007"); the process id keeps two running copies apart.
std::string MakeSessionTag();
std::string MakeSessionTag(const std::string &timeOfDayDigits, long processId);
// folder/<digits><extension> that does not exist yet; nothing is created.
std::string UniqueTimeStampFileName(const std::string &folder, const std::string &extension);
// parent/<digits> that does not exist yet; nothing is created.
std::string UniqueTimeStampFolderName(const std::string &parentFolder);

// ---------------------------------------------------------------------------------------
// File and folder utilities

// folder/name with one separator between; the name alone when the folder is empty.
std::string FolderAndName(const std::string &folder, const std::string &name);
// The folder without its trailing separators ("/" or "\\"); a lone "/" stays.
std::string WithoutTrailingSeparators(std::string folder);
std::string MakeValidFileName(const std::string &text, bool longNames);
// Size in bytes; -1 when there is no such file or folder.
std::int64_t FileSizeByName(const std::string &name);
// One attempt at a whole-file copy; failures raise.
void CopyFileByStreams(const std::string &sourceName, const std::string &targetName);
// Appends the source's bytes from the offset to the end of the existing target.
void AppendFileTail(const std::string &sourceName, std::uint32_t byteOffset, const std::string &targetName);
// count records from the current position of one open file to the current position of
// another, in blocks of at most 5,000 records.
void CopyFileBytes(TRecordFile &source, TRecordFile &target, std::uint32_t count);
// The rest of an open source file of 1-, 2- or 4-byte records to an open target.
void CopyRemainingBytes(TRecordFile &source, TRecordFile &target);
void CopyRemainingWords(TRecordFile &source, TRecordFile &target);
void CopyRemainingLongWords(TRecordFile &source, TRecordFile &target);
// Windows-style mask ("*.*", "*.Tmp", "Job_????.Lck") matched without regard to case.
bool FileNameMatchesMask(const std::string &name, const std::string &mask);
// The path of the folder's entry (file or folder) named name without regard to case, the
// exact spelling first, for names that trees made on Windows spell as they please; empty
// when the folder holds no such entry. The name is a plain name, never a mask.
std::string FindFileNameIgnoringCase(const std::string &folder, const std::string &name);
// The existing regular file of a full name, its last part matched without regard to case
// (Linnest_0012 finds linnest_0012); empty when there is none.
std::string FindExistingFileIgnoringCase(const std::string &fileName);
// Deletes every matching file (not folders) of the folder, letting events through before
// each.
void DeleteFilesByMask(const std::string &folder, const std::string &mask, TEventPump &events);
// Deletes the folder with everything below it, letting events through now and then.
// Symbolic links are removed, never followed; a file-system root or the home folder is
// refused (an InOut error).
void DeleteFolderTree(const std::string &folder, TEventPump &events);
bool FolderIsEmpty(const std::string &folder);

// Show a document with the desktop's viewer for its kind; a failure shows an error box.
void ShowHtmlDocument(const std::string &documentPath, QObject *form, bool hideForm, Prompt &prompt);
void ShowPdfDocument(const std::string &documentPath, QObject *form, bool hideForm, Prompt &prompt);
void ShowTextDocument(const std::string &documentPath, QObject *form, bool hideForm, Prompt &prompt);

// The dialog that lets the user choose a folder (mainwindow/ui/FolderPicker.h has the program's).
using FolderPickerFunction = bool (*)(const std::string &caption, const std::string &rootFolder,
                                      const std::string &startFolder, QObject *owner, std::string &chosen);
// Lets the user choose a folder with the picker; answers true and stores it in folder when
// one was chosen.
bool BrowseForFolder(const std::string &caption, const std::string &rootFolder, std::string &folder,
                     bool newDialogStyle, bool endWithSeparator, QObject *owner, FolderPickerFunction picker);

// Setup program.
bool CopyFileVerified(const std::string &sourceFolder, const std::string &targetFolder,
                      const std::string &fileName, bool showMessage, Prompt &prompt);
bool CopyFileWithRetries(const std::string &sourceFolder, const std::string &targetFolder,
                         const std::string &fileName, bool showMessage, Prompt &prompt,
                         TFileRetryPolicy &policy = ProgramFileRetryPolicy());
// Events are let through before each entry.
bool CopyFolderTree(const std::string &sourceFolder, const std::string &targetFolder, const std::string &mask,
                    bool recursive, TEventPump &events, Prompt &prompt);
bool FileCanBeOpened(const std::string &name);
void RenameDirectoryVerified(const std::string &oldFolder, const std::string &newFolder,
                             TFileRetryPolicy &policy = ProgramFileRetryPolicy());

} // namespace twk
