/*
 * Looks for installed systems on a list of drives without letting a hung mount block the scan for
 * good. TDriveScanRun walks the drives on its own worker, and ScanDriveWithWatchdog reads each on
 * a further thread that shares only a TScanState with the waiter. Progress is published under a
 * mutex, so a form can poll Scanned meanwhile. A reader that overruns its deadline goes to a
 * process-wide list.
 */
#include "setup/DriveScan.h"

#include "core/Version.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace twk {

std::string DriveAndPathOf(const std::string &drive) {
    std::string path = drive;
    // Trailing slashes go first, so "/mnt/x//" gives "/mnt/x/BRK". The loop leaves the root its
    // single slash, which the last line treats apart to avoid "//BRK".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path == "/" ? "/BRK" : path + "/BRK";
}

TDriveScanResult ReadInstalledSystem(const std::string &driveAndPath) {
    TDriveScanResult result;
    try {
        result.HoldsCurrentRelease = FolderHoldsCurrentRelease(driveAndPath);
        std::string completeVer, releaseDate;
        IdentifyInstalledRelease(driveAndPath, result.NumericVer, completeVer, releaseDate);
    } catch (...) {
        // A folder that cannot be read holds no system the installer can propose.
        result = {};
    }
    return result;
}

namespace {

// Held by waiter and reader through a shared_ptr, so it lives until the later of them lets go. The
// result counts only once finished is true.
struct TScanState {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    TDriveScanResult result;
};

// The readers of drives that did not answer in time. Each is joined once its read has
// returned: when the next one is abandoned, the count is asked for or the program ends. A
// read still hung on a dead mount then must not hold up the program's end: that reader is
// let go and ends with the process.
class TAbandonedReaders {
public:
    ~TAbandonedReaders() {
        const std::lock_guard lock(mutex_);
        for (std::unique_ptr<TWorkerThread> &reader : readers_)
            if (reader->Running())
                static_cast<void>(reader.release());
        readers_.clear();
    }

    void Keep(std::unique_ptr<TWorkerThread> reader) {
        const std::lock_guard lock(mutex_);
        JoinEnded();
        readers_.push_back(std::move(reader));
    }

    std::size_t Held() {
        const std::lock_guard lock(mutex_);
        JoinEnded();
        return readers_.size();
    }

private:
    // The caller must hold mutex_. Only readers that no longer run are destroyed, so the lock is
    // not held through a hung read.
    void JoinEnded() {
        std::erase_if(readers_, [](const std::unique_ptr<TWorkerThread> &r) { return !r->Running(); });
    }

    std::mutex mutex_;
    std::vector<std::unique_ptr<TWorkerThread>> readers_;
};

TAbandonedReaders &AbandonedReaders() {
    static TAbandonedReaders readers;
    return readers;
}

} // namespace

std::optional<TDriveScanResult> ScanDriveWithWatchdog(const std::string &driveAndPath,
                                                      const TDriveReader &read,
                                                      const std::function<void()> &pump,
                                                      const TScanClock &now) {
    auto state = std::make_shared<TScanState>();
    auto reader = std::make_unique<TWorkerThread>();
    // The reader owns copies of what it needs, so abandoning it leaves nothing dangling.
    reader->Start([state, driveAndPath, read] {
        TDriveScanResult result;
        try {
            result = read(driveAndPath);
        } catch (...) {
            // An exception must not leave the thread. A failed read becomes an empty result, which
            // the caller receives as an answer and not as a timeout.
            result = {};
        }
        std::lock_guard lock(state->mutex);
        state->result = result;
        state->finished = true;
        state->done.notify_all();
    });

    const auto clock = now ? now : [] { return std::chrono::steady_clock::now(); };
    // The deadline follows the given clock, while the 20 ms waits below are real time; a clock
    // that jumps 20000 ms ahead ends the scan after one short wait.
    const auto deadline = clock() + std::chrono::milliseconds(DriveScanTimeoutMs);
    for (;;) {
        {
            std::unique_lock lock(state->mutex);
            // The predicate covers a read that finished before the wait began as well as spurious
            // wake-ups.
            state->done.wait_for(lock, std::chrono::milliseconds(20), [&] { return state->finished; });
            if (state->finished) {
                lock.unlock();
                reader->Finish();
                // Needs no lock: the reader writes the result once, before it sets finished.
                return state->result;
            }
        }
        // Tested after finished, so an answer that arrives during the last wait still counts.
        if (clock() >= deadline) {
            AbandonedReaders().Keep(std::move(reader));
            return std::nullopt;
        }
        if (pump)
            pump();
    }
}

std::size_t AbandonedDriveReadersHeld() {
    return AbandonedReaders().Held();
}

TDriveScanRun::TDriveScanRun(std::vector<std::string> drives, TDriveReader read, TScanClock now)
    : drives_(std::move(drives)), read_(std::move(read)), now_(std::move(now)) {}

TDriveScanRun::~TDriveScanRun() {
    // Only asks the loop to stop; the waiting happens when worker_ is destroyed. Relaxed order is
    // enough, as the flag guards no other data.
    stop_.store(true, std::memory_order_relaxed);
}

void TDriveScanRun::Start() {
    worker_.Start([this] {
        for (const std::string &drive : drives_) {
            if (stop_.load(std::memory_order_relaxed))
                return;
            {
                std::lock_guard lock(mutex_);
                // Begun rises before the read and Results grows after it: while the third drive is
                // read, Begun is 3 and Results holds 2. The lock is dropped in between so that
                // Scanned need not wait for a slow drive.
                ++scanned_.Begun;
            }
            const std::optional<TDriveScanResult> result =
                ScanDriveWithWatchdog(DriveAndPathOf(drive), read_, nullptr, now_);
            std::lock_guard lock(mutex_);
            scanned_.Results.push_back(result);
        }
    });
}

TDriveScanRun::TScanned TDriveScanRun::Scanned() const {
    std::lock_guard lock(mutex_);
    return scanned_;
}

int ProposedDriveIndex(const std::vector<int32_t> &installedVersions) {
    if (installedVersions.empty())
        return -1;
    int proposed = 0;
    int32_t highest = 0;
    // With versions 0, 500, 700, 700 the last index, 3, wins because equal versions replace the
    // earlier one. With 0, 0 nothing qualifies and index 0 stays.
    for (std::size_t i = 0; i < installedVersions.size(); ++i)
        if (installedVersions[i] > 0 && installedVersions[i] >= highest) {
            highest = installedVersions[i];
            proposed = static_cast<int>(i);
        }
    return proposed;
}

std::string NoCurrentNetworkSystemMessage(int outdatedSystemsFound) {
    std::string text =
        "This option requires the current version of Tarnwick to be loaded on at least one network "
        "drive.  No such system was found.";
    if (outdatedSystemsFound > 0)
        text += std::string("\n\n") + "One or more outdated Tarnwick systems were found, " +
                "but only current versions are acceptable for this function.";
    return text;
}

} // namespace twk
