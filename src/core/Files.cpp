#include "core/Files.h"

#include "platform/Error.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wterminate"

namespace twk {

TRecordFile::~TRecordFile() {}
TRecordFile::TRecordFile(TRecordFile &&) noexcept {}
TRecordFile &TRecordFile::operator=(TRecordFile &&) noexcept { return *this; }
void TRecordFile::Assign(const std::string &name) { name_ = name; }
void TRecordFile::Reset(std::uint16_t, FileOpenMode) { RaiseInOutError("not built yet"); }
void TRecordFile::Rewrite(std::uint16_t, FileOpenMode) { RaiseInOutError("not built yet"); }
std::uint32_t TRecordFile::BlockRead(void *, std::uint32_t) { RaiseInOutError("not built yet"); }
std::uint32_t TRecordFile::BlockWrite(const void *, std::uint32_t) { RaiseInOutError("not built yet"); }
void TRecordFile::Seek(std::int64_t) { RaiseInOutError("not built yet"); }
std::int64_t TRecordFile::FilePos() const { return 0; }
std::int64_t TRecordFile::FileSize() const { return 0; }
bool TRecordFile::Eof() const { return true; }
void TRecordFile::Truncate() { RaiseInOutError("not built yet"); }
void TRecordFile::Close() { RaiseInOutError("not built yet"); }
void TRecordFile::Abandon() noexcept {}
void TRecordFile::Erase() { RaiseInOutError("not built yet"); }
TTextFile::~TTextFile() {}
TTextFile::TTextFile(TTextFile &&) noexcept {}
TTextFile &TTextFile::operator=(TTextFile &&) noexcept { return *this; }
void TTextFile::Assign(const std::string &name) { name_ = name; }
void TTextFile::Reset() { RaiseInOutError("not built yet"); }
void TTextFile::Rewrite() { RaiseInOutError("not built yet"); }
void TTextFile::Append() { RaiseInOutError("not built yet"); }
void TTextFile::Close() { RaiseInOutError("not built yet"); }
void TTextFile::Abandon() noexcept {}
bool TTextFile::Eof() { return true; }
std::string TTextFile::ReadLine() { RaiseInOutError("not built yet"); }
void TTextFile::Write(const std::string &) { RaiseInOutError("not built yet"); }
void TTextFile::WriteLine(const std::string &) { RaiseInOutError("not built yet"); }
void TTextFile::Flush() { RaiseInOutError("not built yet"); }

void RetryPause(RetryPauseKind kind) { RaiseInOutError("not built yet"); }
void SetRetryPauseObserver(RetryPauseObserver observer, void *context) { RaiseInOutError("not built yet"); }
void SafeResetTypedFile(TRecordFile &file, std::uint16_t recordSize, FileOpenMode mode) { RaiseInOutError("not built yet"); }
void SafeResetTextFile(TTextFile &file) { RaiseInOutError("not built yet"); }
void SafeRewriteTypedFile(TRecordFile &file, std::uint16_t recordSize, FileOpenMode mode) { RaiseInOutError("not built yet"); }
void SafeRewriteTextFile(TTextFile &file) { RaiseInOutError("not built yet"); }
void SafeAppendTextFile(TTextFile &file) { RaiseInOutError("not built yet"); }
void SafeCloseUntypedFile(TRecordFile &file) { RaiseInOutError("not built yet"); }
void SafeCloseTextFile(TTextFile &file) { RaiseInOutError("not built yet"); }
void SafeBlockRead(TRecordFile &file, void *buffer, std::uint32_t count) { RaiseInOutError("not built yet"); }
void SafeBlockWrite(TRecordFile &file, const void *buffer, std::uint32_t count) { RaiseInOutError("not built yet"); }
void SafeSeek(TRecordFile &file, std::int64_t record) { RaiseInOutError("not built yet"); }
void SafeTruncate(TRecordFile &file) { RaiseInOutError("not built yet"); }
void EraseFileVerified(TRecordFile &file, const std::string &name) { RaiseInOutError("not built yet"); }
void DeleteFileVerified(const std::string &name, bool clearReadOnly) { RaiseInOutError("not built yet"); }
void RenameFileVerified(const std::string &oldName, const std::string &newName, bool deleteExistingTarget) { RaiseInOutError("not built yet"); }
void CopyFileWithMessage(const std::string &sourceName, const std::string &targetName) { RaiseInOutError("not built yet"); }
void CreateDirectoryVerified(const std::string &folder) { RaiseInOutError("not built yet"); }
void ForceDirectoriesVerified(const std::string &folder) { RaiseInOutError("not built yet"); }
void RemoveDirectoryVerified(const std::string &folder) { RaiseInOutError("not built yet"); }
void ChangeDirectoryVerified(const std::string &folder) { RaiseInOutError("not built yet"); }
std::uint32_t GetFileAttributesVerified(const std::string &name) { RaiseInOutError("not built yet"); }
void SetFileAttributesVerified(const std::string &name, std::uint32_t bitsToClear) { RaiseInOutError("not built yet"); }
std::int32_t FileAgeWithRetry(const std::string &name) { RaiseInOutError("not built yet"); }
int FileSetDateWithRetry(const std::string &name, std::int32_t dosDateTime) { RaiseInOutError("not built yet"); }
void CloseFileQuietly(TRecordFile &file) noexcept {}
void CloseTextFileQuietly(TTextFile &file) noexcept {}
void DeleteFileIfExists(const std::string &name, bool clearReadOnly) noexcept {}
bool FolderExists(const std::string &folder) { RaiseInOutError("not built yet"); }
bool FileIsLockedInSomeSharingMode(const std::string &name) { RaiseInOutError("not built yet"); }
bool FileIsLockedInShareExclusiveMode(const std::string &name) { RaiseInOutError("not built yet"); }
FileOpenStatus OpenExistingFileWithRetry(const std::string &name, std::uint16_t recordSize, TRecordFile &file) { RaiseInOutError("not built yet"); }
FileOpenStatus OpenFileExclusiveWithRetry(const std::string &name, std::uint16_t recordSize, bool positionAtEnd, bool readOnly, TRecordFile &file) { RaiseInOutError("not built yet"); }
FileOpenStatus CreateFileExclusiveWithRetry(const std::string &name, std::uint16_t recordSize, TRecordFile &file) { RaiseInOutError("not built yet"); }
void ShowFileOpenError(const std::string &name, int status, bool beep) { RaiseInOutError("not built yet"); }
void ShowFileInUseMessage(const std::string &name, bool beep) { RaiseInOutError("not built yet"); }
void ShowFileNotFoundMessage(const std::string &name, bool beep) { RaiseInOutError("not built yet"); }
std::string TimeOfDayDigits() { RaiseInOutError("not built yet"); }
std::string TimeOfDayDigits(int hour, int minute, int second, int millisecond) { RaiseInOutError("not built yet"); }
std::string UniqueTimeStampFileName(const std::string &folder, const std::string &extension) { RaiseInOutError("not built yet"); }
std::string UniqueTimeStampFolderName(const std::string &parentFolder) { RaiseInOutError("not built yet"); }
std::string MakeValidFileName(const std::string &text, bool longNames) { RaiseInOutError("not built yet"); }
std::int64_t FileSizeByName(const std::string &name) { RaiseInOutError("not built yet"); }
void CopyFileByStreams(const std::string &sourceName, const std::string &targetName) { RaiseInOutError("not built yet"); }
void AppendFileTail(const std::string &sourceName, std::uint32_t byteOffset, const std::string &targetName) { RaiseInOutError("not built yet"); }
void CopyFileBytes(TRecordFile &source, TRecordFile &target, std::uint32_t count) { RaiseInOutError("not built yet"); }
void CopyRemainingBytes(TRecordFile &source, TRecordFile &target) { RaiseInOutError("not built yet"); }
void CopyRemainingWords(TRecordFile &source, TRecordFile &target) { RaiseInOutError("not built yet"); }
void CopyRemainingLongWords(TRecordFile &source, TRecordFile &target) { RaiseInOutError("not built yet"); }
bool FileNameMatchesMask(const std::string &name, const std::string &mask) { RaiseInOutError("not built yet"); }
void DeleteFilesByMask(const std::string &folder, const std::string &mask) { RaiseInOutError("not built yet"); }
void DeleteFolderTree(const std::string &folder) { RaiseInOutError("not built yet"); }
bool FolderIsEmpty(const std::string &folder) { RaiseInOutError("not built yet"); }
void ShowHtmlDocument(const std::string &documentPath, QWidget *form, bool hideForm) { RaiseInOutError("not built yet"); }
void ShowPdfDocument(const std::string &documentPath, QWidget *form, bool hideForm) { RaiseInOutError("not built yet"); }
void ShowTextDocument(const std::string &documentPath, QWidget *form, bool hideForm) { RaiseInOutError("not built yet"); }
bool BrowseForFolder(const std::string &caption, const std::string &rootFolder, std::string &folder, bool newDialogStyle, bool endWithSeparator, QWidget *owner) { RaiseInOutError("not built yet"); }
void SetFolderPicker(FolderPickerFunction picker) { RaiseInOutError("not built yet"); }
bool CopyFileVerified(const std::string &sourceFolder, const std::string &targetFolder, const std::string &fileName, bool showMessage) { RaiseInOutError("not built yet"); }
bool CopyFileWithRetries(const std::string &sourceFolder, const std::string &targetFolder, const std::string &fileName, bool showMessage) { RaiseInOutError("not built yet"); }
bool CopyFolderTree(const std::string &sourceFolder, const std::string &targetFolder, const std::string &mask, bool recursive) { RaiseInOutError("not built yet"); }
bool FileCanBeOpened(const std::string &name) { RaiseInOutError("not built yet"); }
void RenameDirectoryVerified(const std::string &oldFolder, const std::string &newFolder) { RaiseInOutError("not built yet"); }
}