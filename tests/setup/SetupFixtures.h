#pragma once
// A setup folder whose archives the zip adapter packs from folders of files, and a
// progress that records what the worker shows.
#include "common/TempDir.h"
#include "core/ZipArchive.h"
#include "setup/NewSystemData.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace twk::test {

// A setup folder: each archive packed by the zip adapter from a folder of files.
class SetupFolder {
public:
    TempDir staging;
    TempDir source;

    void Archive(const std::string &name, const std::vector<std::pair<std::string, std::string>> &files) {
        const std::filesystem::path folder = staging / name;
        std::filesystem::create_directories(folder);
        for (const auto &[file, bytes] : files) {
            std::filesystem::create_directories((folder / file).parent_path());
            WriteAllBytes(folder / file, bytes);
        }
        CreateZipFromFolder((source / name).string(), folder.string(), {});
    }

    void Complete() {
        WriteAllBytes(source / "Ver.Txt", "161\r\n16.1\r\n2026-12-01\r\n");
        Archive("One.Brk", {{"twk", "program"}, {"Length.Tmp", "len"}, {"Plate.Tmp", "plt"}, {"MkScheme.Tmp", "N"}});
        Archive("Two.Brk", {{"Two.Txt", "two"}});
        Archive("Document.Brk", {{"UserGuide.Htm", "<html></html>"}});
        Archive("Sample-I.Brk", {{"Directry", "inventory"}, {"Job_0001/Items", "i"}});
        Archive("Sample-S.Brk", {{"Directry", "samples"}});
    }
};

class RecordingProgress : public TInstallationProgress {
public:
    std::vector<std::string> statuses;
    std::vector<int> overall;
    std::vector<int> task;
    void SetStatus(const std::string &text) override { statuses.push_back(text); }
    void ActivateTaskGauge(const std::string &) override {}
    void UpdateTaskGauge(int percent) override { task.push_back(percent); }
    void DeactivateTaskGauge() override {}
    void UpdateOverallGauge(int percent) override { overall.push_back(percent); }
};

} // namespace twk::test
