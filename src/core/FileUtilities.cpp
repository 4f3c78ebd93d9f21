// The file and folder utilities of unit Files, built on its retrying operations.
#include "core/Files.h"

#include "core/FilesInternal.h"
#include "core/Strings2.h"
#include "core/WindowsServices.h"
#include "platform/Error.h"
#include "platform/Prompt.h"
#include "platform/UserAccount.h"
#include "platform/WorkerThread.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <exception>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace twk {

namespace {

// Copies, deletes, matches, renames and displays files and folders for the rest of the program.
// Tree deletion is the most guarded path: the top folder is checked first, then each level is
// emptied of files, its subfolders are descended into through open descriptors, and each is
// removed once empty. Raw copies pass from ReadAll to WriteAll through a callback, while record
// copies go through TRecordFile blocks. Some functions raise on failure and others answer with a
// bool or an empty string, so callers must know which kind they use. Long loops over folder
// entries call the event pump to keep the program responsive.
constexpr std::uint32_t kBlockRecords = 5000;
// ReadAll moves at most this many bytes at a time, so the memory a copy needs does not grow with
// the file. kBlockRecords counts records instead, and its buffers scale with the record size.
constexpr std::size_t kCopyChunk = 64 * 1024;

// One listed name with its kind, settled at listing time so that later loops need no further
// look-up.
struct DirEntry {
    std::string name;
    bool isFolder; // a real folder, not a link to one
};

// The entries of an open folder apart from "." and "..", without following links.
std::vector<DirEntry> ListEntries(int dirFd) {
    std::vector<DirEntry> entries;
    // closedir closes the descriptor given to fdopendir, so the listing works on a duplicate and
    // the caller's dirFd stays open for its later *at calls.
    int fd = dup(dirFd);
    if (fd < 0)
        RaiseSystemFileError(errno);
    DIR *dir = fdopendir(fd);
    if (!dir) {
        // Saved before close, which may change errno.
        int code = errno;
        close(fd);
        RaiseSystemFileError(code);
    }
    // A duplicate shares its read position with dirFd. Without the rewind, a second listing of the
    // same folder, as DeleteTreeBelow makes, would start where the first one ended and find
    // nothing.
    rewinddir(dir);
    while (dirent *e = readdir(dir)) {
        std::string name = e->d_name;
        if (name == "." || name == "..")
            continue;
        // Must come before the push_back, which moves name away.
        const bool isFolder = ListedEntryIsFolder(dirFd, name.c_str(), e->d_type);
        entries.push_back({std::move(name), isFolder});
    }
    closedir(dir);
    return entries;
}

// Hands the file to sink piece by piece from offset to the end. pread takes its position as an
// argument, so the descriptor's own position is neither used nor moved. An offset at or past the
// end returns at once without calling sink.
void ReadAll(int fd, const std::function<void(const char *, std::size_t)> &sink, off_t offset) {
    std::vector<char> chunk(kCopyChunk);
    for (;;) {
        ssize_t n = pread(fd, chunk.data(), chunk.size(), offset);
        if (n < 0) {
            // A signal interrupted the read before any data came; the same offset is simply read
            // again.
            if (errno == EINTR)
                continue;
            RaiseSystemFileError(errno);
        }
        if (n == 0)
            return;
        sink(chunk.data(), std::size_t(n));
        offset += n;
    }
}

// Writes at the descriptor's current position until the whole length is out. write may take only
// part of the data: if it accepts 40000 of 65536 bytes, the next turn offers the remaining 25536.
void WriteAll(int fd, const char *data, std::size_t length) {
    while (length > 0) {
        ssize_t n = write(fd, data, length);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            RaiseSystemFileError(errno);
        }
        // No progress and no error code would repeat forever, so it is reported as a full disk.
        if (n == 0)
            RaiseSystemFileError(ENOSPC);
        data += n;
        length -= std::size_t(n);
    }
}

// tolower is undefined for negative values other than EOF, and a plain char above 127 may be
// negative, hence the cast. Folding goes byte by byte, so it does not treat a multi-byte UTF-8
// letter as one character.
char FoldCase(char c) {
    return char(std::tolower(static_cast<unsigned char>(c)));
}

// Device and inode together identify an entry whatever path led to it; an inode number alone is
// unique only within one file system.
bool SameEntry(const struct stat &a, const struct stat &b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Both the environment's and the user account's home are returned, since HOME may be unset or
// point elsewhere. The same folder may appear twice, which does no harm to callers that only
// compare against each one.
std::vector<std::string> HomeFolders() {
    std::vector<std::string> homes;
    if (const char *home = std::getenv("HOME"); home && *home)
        homes.emplace_back(home);
    if (const auto home = CurrentUserHomeFolder())
        homes.emplace_back(*home);
    return homes;
}

[[noreturn]] void RefuseTreeDelete(const std::string &folder) {
    RaiseInOutError(
        "The folder " + folder +
            " is a file-system root or the home folder (or holds it), and it will not be deleted.",
        EPERM);
}

// A file-system root (or any mount point), a home folder or a folder that holds one is
// never deleted; nor is a symbolic link followed into another tree.
void CheckTreeMayBeDeleted(const std::string &folder) {
    struct stat st {};
    // lstat looks at the entry itself, so that a link can be recognised below instead of being
    // followed.
    if (lstat(folder.c_str(), &st) != 0)
        return; // opening it reports the failure
    if (S_ISLNK(st.st_mode))
        RefuseTreeDelete(folder);
    struct stat parent {};
    // The parent gives away two cases: at a mount point it lies on another device, and at the root
    // ".." is the root itself. A parent that cannot be examined also refuses the deletion.
    if (stat((folder + "/..").c_str(), &parent) != 0 || parent.st_dev != st.st_dev || SameEntry(parent, st))
        RefuseTreeDelete(folder);
    std::error_code ec;
    const std::filesystem::path canonical = std::filesystem::canonical(folder, ec);
    for (const std::string &home : HomeFolders()) {
        struct stat homeStat {};
        // Comparing identities catches a home folder reached under a different spelling or through
        // a link in the path.
        if (stat(home.c_str(), &homeStat) == 0 && SameEntry(homeStat, st))
            RefuseTreeDelete(folder);
        std::error_code homeEc;
        std::filesystem::path homeCanonical = std::filesystem::canonical(home, homeEc);
        if (!ec && !homeEc) {
            // Shows whether the home lies within the folder. For home /home/u, folder /home gives
            // "u" and is refused, and the home itself gives "." and is refused; folder
            // /home/u/docs gives ".." and folder /srv gives "../home/u", so both pass this test.
            auto rel = homeCanonical.lexically_relative(canonical);
            if (!rel.empty() && *rel.begin() != "..")
                RefuseTreeDelete(folder);
        }
    }
}

// Deletes the files of one open folder. A file's blocks are freed outside the folder's
// lock, so a few deletions at once take a fraction of the time of one after another; the
// calling thread takes its share and lets events through now and then. The first failure
// stops every thread and is raised once all have stopped.
void DeleteFilesAt(int dirFd, const std::string &folder, const std::vector<std::string> &names,
                   TEventPump &events) {
    constexpr std::size_t kHelpers = 3;
    constexpr std::size_t kFilesPerHelper = 64; // fewer are not worth a thread
    // Often enough to keep a window painted; each call costs more than a file's deletion.
    constexpr int kFilesBetweenEvents = 32;
    // Shared by all threads: each next++ hands out an index once, so no two threads take the same
    // name and a slow deletion holds up only its own thread.
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    std::mutex errorMutex;
    std::exception_ptr firstError;
    auto work = [&](bool callerThread) {
        int done = 0;
        for (std::size_t i = next++; !failed && i < names.size(); i = next++) {
            try {
                // Only the calling thread may run the pump. The count is taken before it is
                // raised, so events pass before its 1st, 33rd and 65th file. An exception from the
                // pump is caught here like a failed deletion.
                if (callerThread && done++ % kFilesBetweenEvents == 0)
                    events.LetEventsThrough();
                DeleteFileVerifiedAt(dirFd, names[i], JoinPath(folder, names[i]), true,
                                     ProgramFileRetryPolicy());
            } catch (...) {
                // Several threads can fail at nearly the same time; the lock lets just the first
                // one store its exception.
                const std::lock_guard<std::mutex> lock(errorMutex);
                if (!firstError)
                    firstError = std::current_exception();
                failed = true;
            }
        }
    };
    std::size_t helperCount = 0;
    // The caller counts as one worker, so a helper is added only when names exceed the share of
    // those already there: 64 names get no helper, 65 get one, 129 two, and 193 or more three.
    while (helperCount < kHelpers && (helperCount + 1) * kFilesPerHelper < names.size())
        ++helperCount;
    std::vector<TWorkerThread> helpers(helperCount);
    try {
        for (TWorkerThread &helper : helpers)
            helper.Start([&] { work(false); });
    } catch (const std::system_error &) {
        // no more threads to be had: the others do the work
    }
    // The caller works through the same index counter, so all names are dealt with even if no
    // helper could be started.
    work(true);
    // The helpers use this function's locals by reference, so they must have finished before it
    // returns or raises. Only then can firstError be read without the lock.
    for (TWorkerThread &helper : helpers)
        helper.Finish();
    if (firstError)
        std::rethrow_exception(firstError);
}

// Empties one open folder but leaves the folder itself to the caller. folderStat supplies the
// device that subfolders must share, and as each level passes on its own, the whole descent stays
// on one file system. Each level of depth keeps a descriptor open.
void DeleteTreeBelow(int dirFd, const std::string &folder, const struct stat &folderStat,
                     TEventPump &events) {
    // The files first, then each folder with everything below it.
    std::vector<std::string> files;
    for (DirEntry &entry : ListEntries(dirFd))
        if (!entry.isFolder)
            files.push_back(std::move(entry.name));
    DeleteFilesAt(dirFd, folder, files, events);
    // Listed afresh after the files have gone. Entries that are not folders are passed over here;
    // one that appeared meanwhile is not deleted by this loop.
    for (const DirEntry &entry : ListEntries(dirFd)) {
        if (!entry.isFolder)
            continue;
        events.LetEventsThrough();
        const std::string path = JoinPath(folder, entry.name);
        // Opening relative to dirFd keeps the descent in the folder already checked, even if a
        // parent path is renamed. O_NOFOLLOW makes the open fail if the name has become a link
        // since it was listed.
        int subFd = openat(dirFd, entry.name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (subFd < 0) {
            int code = errno;
            try {
                // Raised and caught at once, so that RaiseDescribed runs while the system error is
                // the current exception.
                RaiseSystemFileError(code);
            } catch (...) {
                RaiseDescribed("The folder " + path + " could not be opened.");
            }
        }
        struct stat subStat {};
        // Examines the opened folder rather than its name, so the answer concerns exactly what
        // will be emptied. A different device means something is mounted here, and the deletion
        // stops.
        if (fstat(subFd, &subStat) != 0 || subStat.st_dev != folderStat.st_dev) {
            close(subFd);
            RefuseTreeDelete(path);
        }
        // The check on the top folder compares home paths; this one compares identities again at
        // each level, before anything in the subfolder is deleted.
        for (const std::string &home : HomeFolders()) {
            struct stat homeStat {};
            if (stat(home.c_str(), &homeStat) == 0 && SameEntry(homeStat, subStat)) {
                close(subFd);
                RefuseTreeDelete(path);
            }
        }
        try {
            DeleteTreeBelow(subFd, path, subStat, events);
        } catch (...) {
            close(subFd);
            throw;
        }
        close(subFd);
        // The folder must be empty by now, and it is removed by name relative to its parent, which
        // is still open.
        RemoveDirectoryVerifiedAt(dirFd, entry.name, path, ProgramFileRetryPolicy());
    }
}

enum class DocumentKind { Html, Pdf, Text };

// Shared by the three public Show functions. The extension selects the program to launch, and kind
// selects the wording when there is none or when launching it raises. Launch errors end in a
// message, so the caller does not learn of them.
void ShowDocument(DocumentKind kind, const std::string &path, QObject *form, bool hideForm, Prompt &prompt) {
    const char *extension = kind == DocumentKind::Html  ? ".HTML"
                            : kind == DocumentKind::Pdf ? ".PDF"
                                                        : ".TXT";
    const std::string program = AssociatedExecutable(extension);
    if (!program.empty()) {
        try {
            // Not waited for: no events to let through.
            LaunchProgram(program, {path}, std::string(), 1, false, false, false, form, hideForm,
                          NoEventPump(), prompt);
        } catch (...) {
            std::string text = "The document " + path + " could not be displayed." + DoubleLineBreak;
            switch (kind) {
            case DocumentKind::Html:
                text += "This was due to an error in launching the default browser.";
                break;
            case DocumentKind::Pdf:
                text += "This was due to an error in launching the default viewer for PDF files.";
                break;
            case DocumentKind::Text:
                text += "This was due to an error in launching the default viewer for text files.";
                break;
            }
            prompt.ShowError(text);
        }
        return;
    }
    switch (kind) {
    case DocumentKind::Html:
        prompt.ShowError(
            "Sorry...this PC has no program registered as the default browser for HTML files.  Thus, " +
            path + " cannot be displayed." + DoubleLineBreak +
            "A web browser such as Mozilla Firefox can be downloaded from its maker's web site, "
            "https://www.mozilla.org/firefox/.");
        break;
    case DocumentKind::Pdf:
        prompt.ShowError(
            "Sorry...this PC has no program registered as the default viewer for PDF files.  Thus, " + path +
            " cannot be displayed." + DoubleLineBreak +
            "Adobe Acrobat Reader displays these files and is available both on the Tarnwick CD and Web "
            "site.");
        break;
    case DocumentKind::Text:
        prompt.ShowError(
            "Sorry...this PC has no program registered as the default editor for text files.  Thus, " + path +
            " cannot be opened." + DoubleLineBreak +
            "A text editor such as gedit or Kate is often the application used to display these files, "
            "and one is supplied with most Linux desktops.  Any other text editor or a word processor "
            "is also suitable for this text file.  You should set one of these editors or a "
            "word processor of your choice as the default application for files with extension .Txt.");
        break;
    }
}

} // namespace

// A link counts as not being a folder on both paths: the listing reports it as a link, and the
// look-up does not follow it. An entry that cannot be examined is also treated as a non-folder.
bool ListedEntryIsFolder(int dirFd, const char *name, unsigned char type) {
    // The kind the listing gives saves a look-up per entry; some file systems give none.
    if (type != DT_UNKNOWN)
        return type == DT_DIR;
    struct stat st {};
    return fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
}

// An empty folder means the current one, so the name is returned bare instead of being joined to
// nothing.
std::string FolderAndName(const std::string &folder, const std::string &name) {
    return folder.empty() ? name : JoinPath(folder, name);
}

// ---------------------------------------------------------------------------------------

std::string WithoutTrailingSeparators(std::string folder) {
    // The last character is always kept, so "/" stays the root instead of becoming an empty path;
    // "data//" becomes "data".
    while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\'))
        folder.pop_back();
    return folder;
}

// Replaces forbidden characters by underscores and limits the length. With longNames off the
// result has the 8.3 form: "my.long.file.html" becomes "my_long_.htm". Different texts can give
// the same name, so callers must not count on uniqueness.
std::string MakeValidFileName(const std::string &text, bool longNames) {
    static const std::string kLongForbidden = ",<>|\"\\/:*?";
    static const std::string kShortForbidden = kLongForbidden + ";=+[]' ";
    const std::string &forbidden = longNames ? kLongForbidden : kShortForbidden;

    std::string result = TrimControlsAndBlanks(text);
    if (result.empty())
        return "_";
    for (char &c : result)
        if (forbidden.find(c) != std::string::npos)
            c = '_';

    // Replacing characters one for one keeps positions intact, and a dot is not among those
    // replaced, so this is still the extension's dot.
    const std::size_t lastDot = result.rfind('.');
    if (longNames) {
        if (result.size() > 230)
            result.resize(230);
    } else {
        std::string base = lastDot == std::string::npos ? result : result.substr(0, lastDot);
        std::string extension = lastDot == std::string::npos ? std::string() : result.substr(lastDot + 1);
        // Only the dot before the extension may remain in the short form, so earlier ones become
        // underscores before the cut to eight.
        std::replace(base.begin(), base.end(), '.', '_');
        if (extension.size() > 3)
            extension.resize(3);
        if (base.size() > 8)
            base.resize(8);
        result = lastDot == std::string::npos ? base : base + "." + extension;
    }
    // A leading dot would hide the file on Linux: ".profile" becomes "_profile". Done last, since
    // the short form of a name like that starts with its extension's dot.
    if (!result.empty() && result[0] == '.')
        result[0] = '_';
    return result;
}

std::int64_t FileSizeByName(const std::string &name) {
    struct stat st {};
    // stat follows links; if that fails, lstat still gives the size of a dangling link itself.
    // Only when both fail is the result -1, which keeps a missing file distinct from an empty one
    // or a folder, both 0.
    if (stat(name.c_str(), &st) != 0 && lstat(name.c_str(), &st) != 0)
        return -1;
    return S_ISDIR(st.st_mode) ? 0 : std::int64_t(st.st_size);
}

void CopyFileByStreams(const std::string &sourceName, const std::string &targetName) {
    ShareModeFile source;
    // Opened before the target, because opening the target truncates it; if the source raises, the
    // old target is still whole.
    source.open(sourceName, FileAccess::Read, FileSharing::Read, ShareOpenDisposition::OpenExisting);
    ShareModeFile target;
    target.open(targetName, FileAccess::ReadWrite, FileSharing::None, ShareOpenDisposition::CreateOrTruncate);
    const int out = target.descriptor();
    ReadAll(
        source.descriptor(), [out](const char *data, std::size_t n) { WriteAll(out, data, n); }, 0);
    target.close();
    source.close();
}

// Adds the source from byteOffset onward to an existing target. With a source of 100 bytes and an
// offset of 40, the last 60 bytes are appended; an offset at or past the source's end adds
// nothing.
void AppendFileTail(const std::string &sourceName, std::uint32_t byteOffset, const std::string &targetName) {
    ShareModeFile source;
    source.open(sourceName, FileAccess::Read, FileSharing::Read, ShareOpenDisposition::OpenExisting);
    ShareModeFile target;
    target.open(targetName, FileAccess::Write, FileSharing::None, ShareOpenDisposition::OpenExisting);
    const int out = target.descriptor();
    // WriteAll writes at the current position, so without this the tail would overwrite the start
    // of the target.
    if (lseek(out, 0, SEEK_END) < 0)
        RaiseSystemFileError(errno);
    ReadAll(
        source.descriptor(), [out](const char *data, std::size_t n) { WriteAll(out, data, n); },
        off_t(byteOffset));
    target.close();
    source.close();
}

// count is in records, not bytes, and both files need the same record size for the blocks to
// correspond. 12000 records go over as 5000, 5000 and 2000; a count of 0 touches neither file.
void CopyFileBytes(TRecordFile &source, TRecordFile &target, std::uint32_t count) {
    std::vector<unsigned char> block(std::size_t(std::min(count, kBlockRecords)) * source.RecordSize());
    while (count > 0) {
        std::uint32_t n = std::min(count, kBlockRecords);
        SafeBlockRead(source, block.data(), n);
        SafeBlockWrite(target, block.data(), n);
        count -= n;
    }
}

// The three differ only in the record size that the caller opened the files with.
void CopyRemainingBytes(TRecordFile &source, TRecordFile &target) {
    // Sized for a full block, as the amount left is not known beforehand. Copying starts from the
    // current position of both files.
    std::vector<unsigned char> block(std::size_t(kBlockRecords) * source.RecordSize());
    while (!source.Eof()) {
        std::uint32_t n = source.BlockRead(block.data(), kBlockRecords);
        // A read that yields no record ends the copy, since the loop could otherwise go on forever
        // with Eof still false.
        if (n == 0)
            break;
        SafeBlockWrite(target, block.data(), n);
    }
}

void CopyRemainingWords(TRecordFile &source, TRecordFile &target) {
    CopyRemainingBytes(source, target);
}

void CopyRemainingLongWords(TRecordFile &source, TRecordFile &target) {
    CopyRemainingBytes(source, target);
}

// Compares without regard to ASCII case, "?" standing for one byte and "*" for a run of any
// length. Only the latest star is remembered: on a mismatch it takes in one more byte and matching
// resumes behind it. For "abcab" and "*ab", the first "ab" matches but leaves "cab" over, so the
// star grows until it covers "abc" and the final "ab" fits.
bool FileNameMatchesMask(const std::string &name, const std::string &mask) {
    // "name.*" also matches "name", as "*.*" matches every name.
    if (mask.size() >= 2 && mask.compare(mask.size() - 2, 2, ".*") == 0 &&
        FileNameMatchesMask(name, mask.substr(0, mask.size() - 2)))
        return true;
    std::size_t n = 0, m = 0, starMask = std::string::npos, starName = 0;
    while (n < name.size()) {
        if (m < mask.size() && (mask[m] == '?' || FoldCase(mask[m]) == FoldCase(name[n]))) {
            ++n;
            ++m;
        } else if (m < mask.size() && mask[m] == '*') {
            starMask = m++;
            starName = n;
        } else if (starMask != std::string::npos) {
            // Returns to just after the star and lets it cover one byte more. starName only grows,
            // so the loop comes to an end.
            m = starMask + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    // The name is used up; stars left in the mask may stand for nothing, but any other character
    // left means no match.
    while (m < mask.size() && mask[m] == '*')
        ++m;
    return m == mask.size();
}

std::string FindFileNameIgnoringCase(const std::string &folder, const std::string &name) {
    // Only an entry of this folder: a name that would lead elsewhere finds nothing.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
        return {};
    std::error_code ec;
    const std::string exact = FolderAndName(folder, name);
    // An exact match wins over names differing in case and saves the listing. symlink_status does
    // not follow links, so a dangling link is found as well.
    if (std::filesystem::exists(std::filesystem::symlink_status(exact, ec)))
        return exact;
    const auto sameName = [&](const std::string &leaf) {
        // The sizes must be compared first: this form of std::equal has no end for the second
        // range and would read beyond a shorter name.
        return leaf.size() == name.size() &&
               std::equal(leaf.begin(), leaf.end(), name.begin(),
                          [](char a, char b) { return FoldCase(a) == FoldCase(b); });
    };
    std::filesystem::directory_iterator it(folder, ec);
    // The first match in listing order is returned, and that order is unspecified when several
    // names differ only in case. A listing error ends the search as if nothing matched.
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const std::string leaf = it->path().filename().string();
        if (sameName(leaf))
            return FolderAndName(folder, leaf);
    }
    return {};
}

// Only the last part of the path is matched without regard to case; the folder part must be
// spelled exactly. A match that FileExists does not accept gives an empty string.
std::string FindExistingFileIgnoringCase(const std::string &fileName) {
    const std::filesystem::path path(fileName);
    const std::string found = FindFileNameIgnoringCase(path.parent_path().string(), path.filename().string());
    return !found.empty() && FileExists(found) ? found : std::string();
}

void DeleteFilesByMask(const std::string &folder, const std::string &mask, TEventPump &events) {
    const std::string opened = folder.empty() ? std::string(".") : folder;
    int dirFd = open(opened.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return; // no folder: nothing matches
    try {
        // The names are collected before the first deletion, so deleting does not disturb the
        // listing. Subfolders are left alone, and the first failure is raised with the remaining
        // files still in place.
        for (const DirEntry &entry : ListEntries(dirFd)) {
            if (entry.isFolder || !FileNameMatchesMask(entry.name, mask))
                continue;
            events.LetEventsThrough();
            DeleteFileVerifiedAt(dirFd, entry.name, FolderAndName(folder, entry.name), true,
                                 ProgramFileRetryPolicy());
        }
    } catch (...) {
        close(dirFd);
        throw;
    }
    close(dirFd);
}

void DeleteFolderTree(const std::string &folder, TEventPump &events) {
    std::string path = folder;
    // With a trailing slash, lstat would follow a link to its folder and the check for links would
    // miss it. The root keeps its slash and is refused by the check that follows.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    if (path.empty())
        RefuseTreeDelete(folder);
    CheckTreeMayBeDeleted(path);
    int dirFd = OpenFolderVerified(path, false, ProgramFileRetryPolicy());
    try {
        struct stat st {};
        // The device for the descent is taken from the folder actually opened, not from another
        // look at its path.
        if (fstat(dirFd, &st) != 0)
            RaiseSystemFileError(errno);
        DeleteTreeBelow(dirFd, path, st, events);
    } catch (...) {
        close(dirFd);
        throw;
    }
    close(dirFd);
    // DeleteTreeBelow leaves the top folder standing, now empty; it is removed last.
    RemoveDirectoryVerified(path);
}

// A missing or unreadable folder and an empty name also give true, so true does not prove that the
// folder exists.
bool FolderIsEmpty(const std::string &folder) {
    if (folder.empty())
        return true;
    DIR *dir = opendir(folder.c_str());
    if (!dir)
        return true;
    bool empty = true;
    while (dirent *e = readdir(dir)) {
        std::string name = e->d_name;
        if (name != "." && name != "..") {
            empty = false;
            break;
        }
    }
    closedir(dir);
    return empty;
}

void ShowHtmlDocument(const std::string &documentPath, QObject *form, bool hideForm, Prompt &prompt) {
    ShowDocument(DocumentKind::Html, documentPath, form, hideForm, prompt);
}

void ShowPdfDocument(const std::string &documentPath, QObject *form, bool hideForm, Prompt &prompt) {
    ShowDocument(DocumentKind::Pdf, documentPath, form, hideForm, prompt);
}

void ShowTextDocument(const std::string &documentPath, QObject *form, bool hideForm, Prompt &prompt) {
    ShowDocument(DocumentKind::Text, documentPath, form, hideForm, prompt);
}

// folder goes in as the picker's starting value and is replaced only on success; on false it is
// unchanged. With endWithSeparator, "/data//" comes back as "/data/", while the root stays "/" and
// gains no second slash.
bool BrowseForFolder(const std::string &caption, const std::string &rootFolder, std::string &folder,
                     bool /*newDialogStyle*/, bool endWithSeparator, QObject *owner,
                     FolderPickerFunction picker) {
    std::string chosen;
    if (!picker || !picker(caption, rootFolder, folder, owner, chosen) || chosen.empty())
        return false;
    while (chosen.size() > 1 && chosen.back() == '/')
        chosen.pop_back();
    if (endWithSeparator && chosen.back() != '/')
        chosen += '/';
    folder = chosen;
    return true;
}

// ------------------------------------------------------------------------- setup program

bool CopyFileVerified(const std::string &sourceFolder, const std::string &targetFolder,
                      const std::string &fileName, bool showMessage, Prompt &prompt) {
    std::error_code ec;
    // An existing target file is overwritten. Errors arrive in ec instead of as exceptions, and ec
    // alone decides the result.
    std::filesystem::copy_file(FolderAndName(sourceFolder, fileName), FolderAndName(targetFolder, fileName),
                               std::filesystem::copy_options::overwrite_existing, ec);
    if (!ec)
        return true;
    if (showMessage)
        prompt.ShowError("The file " + fileName + " could not be copied from " + sourceFolder + " to " +
                         targetFolder + ".");
    return false;
}

bool CopyFileWithRetries(const std::string &sourceFolder, const std::string &targetFolder,
                         const std::string &fileName, bool showMessage, Prompt &prompt,
                         TFileRetryPolicy &policy) {
    for (int attempt = 1;; ++attempt) {
        const bool last = attempt >= kRetryAttempts;
        // The message is held back until the final attempt, so a failure that a retry overcomes is
        // not shown to the user.
        if (CopyFileVerified(sourceFolder, targetFolder, fileName, showMessage && last, prompt))
            return true;
        if (last)
            return false;
        policy.Pause(RetryPauseKind::Long);
    }
}

// Copies the matching entries into targetFolder, which is expected to exist, as only subfolders
// are created here. A failure turns the result false but the remaining entries are still tried. A
// source that cannot be opened counts as nothing to copy and gives true.
bool CopyFolderTree(const std::string &sourceFolder, const std::string &targetFolder, const std::string &mask,
                    bool recursive, TEventPump &events, Prompt &prompt) {
    bool result = true;
    std::string source = sourceFolder;
    while (source.size() > 1 && source.back() == '/')
        source.pop_back();
    int dirFd = open(source.empty() ? "." : source.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return true; // nothing found to copy
    std::vector<DirEntry> entries;
    try {
        entries = ListEntries(dirFd);
    } catch (...) {
        close(dirFd);
        throw;
    }
    // The entries are already in memory, so the descriptor is closed before the recursion and deep
    // trees do not pile up open folders.
    close(dirFd);
    for (const DirEntry &entry : entries) {
        // The mask applies to folder names too: with "*.txt", a subfolder "docs" is skipped along
        // with its contents, even when recursive is set.
        if (!FileNameMatchesMask(entry.name, mask) || (entry.isFolder && !recursive))
            continue;
        events.LetEventsThrough();
        if (!entry.isFolder) {
            // The first attempt is silent; only the second, after a pause, may show a message.
            if (!CopyFileVerified(source, targetFolder, entry.name, false, prompt)) {
                RetryPause(RetryPauseKind::Long);
                if (!CopyFileVerified(source, targetFolder, entry.name, true, prompt))
                    result = false;
            }
            continue;
        }
        const std::string targetSub = FolderAndName(targetFolder, entry.name);
        if (!FolderExists(targetSub)) {
            try {
                CreateDirectoryVerified(targetSub);
            } catch (...) {
                result = false;
                prompt.ShowError("Could not create directory " + entry.name + ".");
                continue;
            }
        }
        if (!CopyFolderTree(FolderAndName(source, entry.name), targetSub, mask, true, events, prompt))
            result = false;
    }
    return result;
}

// Tests by opening the file for exclusive writing and closing it again. A missing file gives true,
// since nothing stands in the way. The answer holds only for the moment of the test, so a later
// open must still handle failure.
bool FileCanBeOpened(const std::string &name) {
    if (!FileExistsNoFollow(name))
        return true;
    TRecordFile file(name);
    try {
        file.Reset(128, kOpenWriteExclusive);
        file.Close();
        return true;
    } catch (...) {
        file.Abandon();
        return false;
    }
}

void RenameDirectoryVerified(const std::string &oldFolder, const std::string &newFolder,
                             TFileRetryPolicy &policy) {
    // Kept outside the loop, so one object judges the whole series of failures.
    TRetryCourse course(oldFolder);
    for (int attempt = 1;; ++attempt) {
        // A nonzero code from the policy takes the place of the rename and is handled as if the
        // call had failed with it.
        int code = policy.BeforeFileCall(FileCall::Rename);
        // The no-replace flag makes the system refuse an existing target in the same step as the
        // rename; a plain rename would replace an empty folder of that name.
        if (code == 0 &&
            renameat2(AT_FDCWD, oldFolder.c_str(), AT_FDCWD, newFolder.c_str(), RENAME_NOREPLACE) != 0)
            code = errno;
        // File systems without the no-replace flag.
        if ((code == EINVAL || code == ENOSYS) && !AnyEntryExists(newFolder))
            code = rename(oldFolder.c_str(), newFolder.c_str()) == 0 ? 0 : errno;
        if (code == 0)
            break;
        bool pause = true;
        // The attempt limit is tested first, so GoOn is not asked after the last attempt. GoOn can
        // also clear pause, and then the next attempt follows at once.
        if (attempt >= kRetryAttempts || !course.GoOn(code, pause))
            RaiseInOutError("Could not rename the directory " + oldFolder + " to " + newFolder, code);
        if (pause)
            policy.Pause(RetryPauseKind::Short);
    }
    // Success is reported only once the folder can be seen under its new name.
    if (!WaitUntil([&] { return FolderExists(newFolder); }))
        RaiseInOutError("Could not rename the directory " + oldFolder + " to " + newFolder);
}

} // namespace twk
