#pragma once
// The search for installed systems that proposes the installation's target. Each drive's
// folder is read on a thread of its own while a watchdog waits for it; a drive that does
// not answer in time (a hung network mount) is abandoned: its thread keeps only its own
// shared state and never reaches the caller again.
#include <chrono>
#include <cstdint>
#include <functional>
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

// The drive to propose: the one with the highest installed version, the later one on a
// tie; the first when none holds a system. Abandoned drives hold none. -1 for no drive.
int ProposedDriveIndex(const std::vector<int32_t> &installedVersions);

// The message of a network-client scan that found no current system.
std::string NoCurrentNetworkSystemMessage(int outdatedSystemsFound);

} // namespace twk
