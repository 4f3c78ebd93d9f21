#include "core/SafeSave.h"

#include "platform/Error.h"

#include <atomic>
#include <filesystem>
#include <unistd.h>

namespace twk {

namespace {

// A hidden name beside the target that no other writer uses: the process id and a counter
// keep two programs and two saves apart.
std::string TemporaryNameFor(const std::string &target) {
    static std::atomic<unsigned> counter{0};
    const std::filesystem::path path(target);
    const std::string name = "." + path.filename().string() + "." + std::to_string(::getpid()) + "-" +
                             std::to_string(counter.fetch_add(1)) + ".tmp";
    return (path.parent_path() / name).string();
}

} // namespace

TSafeSaveFile::TSafeSaveFile(std::string targetName)
    : target_(std::move(targetName)), temporary_(TemporaryNameFor(target_)) {}

TSafeSaveFile::~TSafeSaveFile() {
    if (!committed_)
        Discard();
}

TRecordFile &TSafeSaveFile::Create(std::uint16_t recordSize) {
    file_.Assign(temporary_);
    created_ = true;
    SafeRewriteTypedFile(file_, recordSize, kOpenReadWriteExclusive);
    return file_;
}

bool TSafeSaveFile::TryCreate(std::uint16_t recordSize) {
    file_.Assign(temporary_);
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
        RenameFileVerified(temporary_, target_, true);
        committed_ = true;
    } catch (...) {
        Discard();
        throw;
    }
}

void TSafeSaveFile::Discard() noexcept {
    file_.Abandon();
    if (created_) {
        ::unlink(temporary_.c_str());
        created_ = false;
    }
}

void SafeSaveBytes(const std::string &targetName, const std::string &bytes) {
    TSafeSaveFile save(targetName);
    TRecordFile &file = save.Create(1);
    if (!bytes.empty())
        SafeBlockWrite(file, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    save.Commit();
}

} // namespace twk
