// Installs from a setup folder with the setup program's own worker, without a window:
//
//   twk_install <setup-folder> <target-folder>
//
// A target without a system gets a new one; a target of this release is reinstalled (its
// data kept, existing files of the archives kept); one of an earlier release is upgraded.
#include "app/tools/ConsoleSetup.h"
#include "core/Files.h"
#include "core/Version.h"
#include "setup/Installation.h"

#include <exception>
#include <memory>

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <setup-folder> <target-folder>\n", argv[0]);
        return 2;
    }
    const std::string source = argv[1];
    const std::string target = argv[2];
    twk::InstallPrompt(std::make_unique<twk::TConsolePrompt>());
    try {
        if (!twk::FolderExists(target))
            twk::ForceDirectoriesVerified(target);
        int32_t version = 0;
        std::string versionText;
        std::string releaseDate;
        twk::IdentifyInstalledRelease(target, version, versionText, releaseDate);
        if (version > twk::CurrentRelease) {
            std::fprintf(stderr, "error: %s holds release %d, newer than this setup's %d\n", target.c_str(), version,
                         twk::CurrentRelease);
            return 1;
        }
        twk::TConsoleProgress progress;
        if (!twk::RunInstallation(version, source, target, progress, twk::CurrentPrompt()))
            return 1;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "error: %s\n", error.what());
        return 1;
    }
    std::printf("Installation is complete!\n");
    return 0;
}
