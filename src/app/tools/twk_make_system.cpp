// Developer tool: lays down the data of a new system, as the setup program does for a new
// installation, so that `make run` has a ready system.
//
//   twk_make_system <source-folder> <target-folder>
//
// The source folder holds the installed program files and "Ver.Txt"; the target folder
// becomes the data root: the data tree of a new system, "Ver.Txt" and "TWKUsers".
#include "core/Files.h"
#include "core/SafeSave.h"
#include "core/Version.h"
#include "nesting/NestMod1.h"
#include "platform/Error.h"
#include "platform/Prompt.h"
#include "setup/NewSystemData.h"

#include <cstdio>
#include <exception>
#include <memory>
#include <string>

namespace {

// Messages go to the terminal; questions are answered No.
class ConsolePrompt : public twk::Prompt {
public:
    void ShowError(const std::string &text) override { std::fprintf(stderr, "error: %s\n", text.c_str()); }
    void ShowInformation(const std::string &text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
    void ShowWarning(const std::string &text) override {
        std::fprintf(stderr, "warning: %s\n", text.c_str());
    }
    twk::PromptAnswer ConfirmYesNo(const std::string &text) override {
        std::fprintf(stderr, "%s (answered No)\n", text.c_str());
        return twk::PromptAnswer::No;
    }
    twk::PromptAnswer ConfirmYesNoCancel(const std::string &text) override {
        std::fprintf(stderr, "%s (answered Cancel)\n", text.c_str());
        return twk::PromptAnswer::Cancel;
    }
    void Beep() override {}
};

// Only the status lines are shown.
class ConsoleProgress : public twk::TSilentInstallationProgress {
public:
    void SetStatus(const std::string &text) override { std::printf("%s\n", text.c_str()); }
};

// Stands in for the primary archive of a setup CD: the templates a new system's default
// settings files are made from. The piece-mark scheme of a new system is the normal one;
// the length-nesting values are the new-system table of NestMod1.
void ExtractTemplates(const std::string &, const std::string &target) {
    twk::SafeSaveBytes(target + "/Length.Tmp", twk::EncodeLengthNestingValues(twk::NewSystemLengthNestingValues()));
    twk::TTextFile scheme(target + "/MkScheme.Tmp");
    twk::SafeRewriteTextFile(scheme);
    scheme.WriteLine("N");
    twk::SafeCloseTextFile(scheme);
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <source-folder> <target-folder>\n", argv[0]);
        return 2;
    }
    const std::string source = argv[1];
    const std::string target = argv[2];
    twk::InstallPrompt(std::make_unique<ConsolePrompt>());
    try {
        if (!twk::FolderExists(target))
            twk::ForceDirectoriesVerified(target);
        ConsoleProgress progress;
        twk::CreateInitialData(source, target, progress, ExtractTemplates);
        progress.SetStatus("Copying version indicator file...");
        twk::CopyFileWithMessage(source + "/" + twk::VersionFileName, target + "/" + twk::VersionFileName);
        if (!twk::FolderExists(target + "/TWKUsers")) {
            progress.SetStatus("Creating folder for user settings...");
            twk::CreateDirectoryVerified(target + "/TWKUsers");
        }
    } catch (const std::exception &error) {
        std::fprintf(stderr, "error: %s\n", error.what());
        return 1;
    }
    if (!twk::FolderHoldsCurrentDataTree(target)) {
        std::fprintf(stderr, "error: %s does not hold the data of release %d\n", target.c_str(),
                     twk::CurrentRelease);
        return 1;
    }
    return 0;
}
