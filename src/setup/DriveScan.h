#pragma once
// The search for installed systems that proposes the installation's target. Each drive's
// folder is read on a thread of its own while a watchdog waits for it; a drive that does
// not answer in time (a hung network mount) is abandoned: its thread keeps only its own
// shared state and never reaches the caller again. It is joined once its read returns; one
// still hung when the program ends does not hold it up.
#include "platform/WorkerThread.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace twk {

// How long one drive may take by the scan's clock (tests hand a clock that runs ahead).
inline constexpr int DriveScanTimeoutMs = 20000;

// What one drive's "BRK" folder holds.
struct TDriveScanResult {
    int32_t NumericVer = 0;
    bool HoldsCurrentRelease = false;
};

using TDriveReader = std::function<TDriveScanResult(const std::string &driveAndPath)>;
using TScanClock = std::function<std::chrono::steady_clock::time_point()>;

// The folder the scan reads on a drive: drive + "/BRK".
std::string DriveAndPathOf(const std::string &drive);
// Reads the folder as the installed-system search does: whether it holds the current
// release, and its installed version (0 when unreadable).
TDriveScanResult ReadInstalledSystem(const std::string &driveAndPath);

// Runs read(driveAndPath) on its own thread and waits for it, calling pump between short
// waits; none when it has not finished within DriveScanTimeoutMs by the clock.
std::optional<TDriveScanResult> ScanDriveWithWatchdog(const std::string &driveAndPath,
                                                      const TDriveReader &read,
                                                      const std::function<void()> &pump,
                                                      const TScanClock &now = nullptr);

// The readers abandoned at their watchdog's time whose read has not returned yet; the
// others are joined here.
std::size_t AbandonedDriveReadersHeld();

// The scan of a list of drives away from the window's thread: one drive after the other,
// each behind the watchdog. The form starts it and goes back to its own event loop; now and
// then it takes what has come in, and calls Finish once Running has answered false.
class TDriveScanRun {
public:
    TDriveScanRun(std::vector<std::string> drives, TDriveReader read, TScanClock now);
    // Stops after the drive being read (a hung one at its watchdog's time) and waits.
    ~TDriveScanRun();
    TDriveScanRun(const TDriveScanRun &) = delete;
    TDriveScanRun &operator=(const TDriveScanRun &) = delete;

    void Start();
    bool Running() const { return worker_.Running(); }
    // How many drives the scan has begun, and the result of each drive read so far (none
    // for an abandoned one), in the drives' order. Complete once Running has answered false.
    struct TScanned {
        std::size_t Begun = 0;
        std::vector<std::optional<TDriveScanResult>> Results;
    };
    TScanned Scanned() const;
    void Finish() { worker_.Finish(); }

private:
    const std::vector<std::string> drives_;
    const TDriveReader read_;
    const TScanClock now_;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    TScanned scanned_;
    TWorkerThread worker_; // last: it waits for the scan before the rest goes
};

// The drive to propose: the one with the highest installed version, the later one on a
// tie; the first when none holds a system. Abandoned drives hold none. -1 for no drive.
int ProposedDriveIndex(const std::vector<int32_t> &installedVersions);

// The message of a network-client scan that found no current system.
std::string NoCurrentNetworkSystemMessage(int outdatedSystemsFound);

} // namespace twk
