#pragma once
// What the command-line setup tools show: messages on the terminal, questions answered
// without a person (No, Cancel; existing files are kept), and the worker's status lines.
#include "platform/Prompt.h"
#include "setup/NewSystemData.h"

#include <cstdio>

namespace twk {

class TConsolePrompt : public Prompt {
public:
    void ShowError(const std::string &text) override { std::fprintf(stderr, "error: %s\n", text.c_str()); }
    void ShowInformation(const std::string &text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
    void ShowWarning(const std::string &text) override { std::fprintf(stderr, "warning: %s\n", text.c_str()); }
    PromptAnswer ConfirmYesNo(const std::string &text) override {
        std::fprintf(stderr, "%s (answered No)\n", text.c_str());
        return PromptAnswer::No;
    }
    PromptAnswer ConfirmYesNoCancel(const std::string &text) override {
        std::fprintf(stderr, "%s (answered Cancel)\n", text.c_str());
        return PromptAnswer::Cancel;
    }
    OverwriteAnswer ConfirmOverwrite(const std::string &text) override {
        std::fprintf(stderr, "%s (answered No to All: existing files are kept)\n", text.c_str());
        return OverwriteAnswer::NoToAll;
    }
    void Beep() override {}
};

class TConsoleProgress : public TSilentInstallationProgress {
public:
    void SetStatus(const std::string &text) override { std::printf("%s\n", text.c_str()); }
};

} // namespace twk
