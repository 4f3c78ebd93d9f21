#pragma once
// A ready system in a test's folder: a program folder with the program and "Ver.Txt" of
// release 161, and a data root laid down by the new-system routines.
#include "common/TempDir.h"
#include "setup/NewSystemData.h"

#include <QSettings>
#include <filesystem>
#include <string>

namespace twk::test {

struct NewSystem {
    TempDir dir;
    std::string program;
    std::string data;

    NewSystem() {
        program = (dir / "program").string();
        data = (dir / "data").string();
        std::filesystem::create_directories(program);
        std::filesystem::create_directories(data + "/TWKUsers");
        WriteAllBytes(program + "/twk", "program");
        std::filesystem::permissions(program + "/twk", std::filesystem::perms::owner_all);
        WriteAllBytes(program + "/Ver.Txt", "161\r\n1.61.0\r\nDecember 1, 2025\r\n");
        WriteAllBytes(data + "/Ver.Txt", "161\r\n1.61.0\r\nDecember 1, 2025\r\n");
        TSilentInstallationProgress progress;
        ScriptedPrompt prompt;
        CreateInitialData(program, data, progress, prompt,
                          [](const std::string &, const std::string &target) {
                              WriteAllBytes(target + "/MkScheme.Tmp", "N\r\n");
                          });
        // The Location value goes to the test's folder.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                           QString::fromStdString((dir / "config").string()));
    }
};

} // namespace twk::test
