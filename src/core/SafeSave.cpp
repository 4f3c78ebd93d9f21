#include "core/SafeSave.h"

#include "core/JobCommit.h"
#include "platform/Error.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <set>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace twk {

namespace {

constexpr const char *kTemporaryEnd = ".tmp";

std::mutex liveMutex;
std::set<std::string> &LiveTemporaries() {
    static std::set<std::string> live;
    return live;
}

// The writer's process id of a name built by NewTemporaryNameFor; 0 when there is none.
long WriterProcessOf(const std::string &fileName) {
    const std::size_t end = fileName.size() - std::string_view(kTemporaryEnd).size();
    const std::size_t dot = fileName.rfind('.', end - 1);
    const std::size_t dash = fileName.find('-', dot);
    if (dot == std::string::npos || dash == std::string::npos || dash - dot - 1 > 9)
        return 0;
    long pid = 0;
    for (std::size_t i = dot + 1; i < dash; ++i)
        pid = pid * 10 + (fileName[i] - '0');
    return pid;
}

bool ProcessRunsHere(long pid) {
    if (pid <= 0)
        return false;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

} // namespace

// The process id and a counter keep two programs and two saves apart; the registry lets
// the clean-up of a job's leftovers pass over the files this process is still writing.
std::string NewTemporaryNameFor(const std::string &targetName) {
    static std::atomic<unsigned> counter{0};
    const std::filesystem::path path(targetName);
    const std::string name = "." + path.filename().string() + "." + std::to_string(::getpid()) + "-" +
                             std::to_string(counter.fetch_add(1)) + kTemporaryEnd;
    std::string full = (path.parent_path() / name).string();
    const std::lock_guard lock(liveMutex);
    LiveTemporaries().insert(full);
    return full;
}

void ReleaseTemporaryName(const std::string &temporaryName) {
    const std::lock_guard lock(liveMutex);
    LiveTemporaries().erase(temporaryName);
}

bool TemporaryNameInUse(const std::string &temporaryName) {
    const std::lock_guard lock(liveMutex);
    return LiveTemporaries().count(temporaryName) != 0;
}

std::string TargetOfTemporaryName(const std::string &fileName) {
    const std::string end = kTemporaryEnd;
    if (fileName.size() < 1 + end.size() || fileName[0] != '.' ||
        fileName.compare(fileName.size() - end.size(), end.size(), end) != 0)
        return {};
    const std::string inner = fileName.substr(1, fileName.size() - 1 - end.size());
    const std::size_t dot = inner.rfind('.');
    if (dot == std::string::npos || dot == 0)
        return {};
    const std::string tag = inner.substr(dot + 1);
    const std::size_t dash = tag.find('-');
    if (dash == std::string::npos || dash == 0 || dash + 1 == tag.size() ||
        tag.find_first_not_of("0123456789-") != std::string::npos || tag.find('-', dash + 1) != std::string::npos)
        return {};
    return inner.substr(0, dot);
}

void RemoveOrphanTemporaries(const std::string &targetName) noexcept {
    try {
        const std::filesystem::path target(targetName);
        const std::string folder = target.parent_path().string();
        const std::string targetFile = target.filename().string();
        const std::time_t now = std::time(nullptr);
        std::vector<std::string> orphans;
        std::error_code ec;
        for (std::filesystem::directory_iterator it(folder.empty() ? "." : folder, ec), end; !ec && it != end;
             it.increment(ec)) {
            const std::string name = it->path().filename().string();
            if (TargetOfTemporaryName(name) != targetFile || TemporaryNameInUse(it->path().string()))
                continue;
            struct stat st {};
            if (::lstat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode))
                continue;
            const std::time_t age = now - st.st_mtime;
            const long writer = WriterProcessOf(name);
            if (writer == ::getpid() || !ProcessRunsHere(writer) || age >= OrphanStaleSeconds)
                orphans.push_back(it->path().string());
        }
        for (const std::string &orphan : orphans)
            ::unlink(orphan.c_str());
    } catch (...) {
        // A leftover that stays is tried again by the next writer.
    }
}

TSafeSaveFile::TSafeSaveFile(std::string targetName, TFileRetryPolicy &policy)
    : target_(std::move(targetName)), temporary_(NewTemporaryNameFor(target_)), file_(policy) {}

TSafeSaveFile::~TSafeSaveFile() {
    if (!committed_)
        Discard();
    ReleaseTemporaryName(temporary_);
}

TRecordFile &TSafeSaveFile::Create(std::uint16_t recordSize) {
    file_.Assign(temporary_);
    file_.ShowAs(target_); // the user knows the file, not its temporary
    created_ = true;
    SafeRewriteTypedFile(file_, recordSize, kOpenReadWriteExclusive);
    return file_;
}

bool TSafeSaveFile::TryCreate(std::uint16_t recordSize) {
    file_.Assign(temporary_);
    file_.ShowAs(target_);
    created_ = true;
    try {
        file_.Rewrite(recordSize, kOpenReadWriteExclusive);
        return true;
    } catch (const TwkError &) {
        Discard();
        return false;
    }
}

void TSafeSaveFile::Commit() {
    try {
        // Closing writes the buffer out and reports a failed write. No fsync: a job save
        // replaces some 26 files, and a sync of each would cost far more than the save; the
        // rename keeps every reader to the old or the new whole file.
        SafeCloseUntypedFile(file_);
        CheckJobLockOfFile(target_, file_.Policy());
        RenameFileVerified(temporary_, target_, true, file_.Policy());
        committed_ = true;
    } catch (...) {
        Discard();
        throw;
    }
}

bool TSafeSaveFile::CommitIfAbsent() {
    try {
        SafeCloseUntypedFile(file_);
        CheckJobLockOfFile(target_, file_.Policy());
        // A hard link is made in one step and never replaces an existing name.
        if (::link(temporary_.c_str(), target_.c_str()) != 0) {
            const int error = errno;
            struct stat st {};
            if (error == EEXIST || ::lstat(target_.c_str(), &st) == 0) {
                Discard();
                return false;
            }
            // A file system without hard links: the rename, checked just before.
            RenameFileVerified(temporary_, target_, true, file_.Policy());
            created_ = false;
            committed_ = true;
            return true;
        }
    } catch (...) {
        Discard();
        throw;
    }
    ::unlink(temporary_.c_str());
    created_ = false;
    committed_ = true;
    return true;
}

TRecordFile TSafeSaveFile::CommitAndHold() {
    try {
        SafeSyncFile(file_);
        CheckJobLockOfFile(target_, file_.Policy());
        RenameFileVerified(temporary_, target_, true, file_.Policy());
        committed_ = true;
    } catch (...) {
        Discard();
        throw;
    }
    const std::int64_t end = file_.FileSize();
    TRecordFile held = std::move(file_);
    held.Rebind(target_);
    SafeSeek(held, end);
    return held;
}

void TSafeSaveFile::Discard() noexcept {
    file_.Abandon();
    if (created_) {
        ::unlink(temporary_.c_str());
        created_ = false;
    }
}

void SafeSaveBytes(const std::string &targetName, const std::string &bytes, TFileRetryPolicy &policy) {
    TSafeSaveFile save(targetName, policy);
    TRecordFile &file = save.Create(1);
    if (!bytes.empty())
        SafeBlockWrite(file, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    save.Commit();
}

} // namespace twk
