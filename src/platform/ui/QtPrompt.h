/*
 * Turns prompt calls into modal message boxes: a Show or Confirm call returns once its box is
 * closed, with the button pressed as the answer.
 */
#pragma once
// The program's prompt: QMessageBox boxes and QApplication::beep.
#include "platform/Prompt.h"

namespace twk {

class QtPrompt : public Prompt {
public:
    void ShowError(const std::string &text) override;
    void ShowInformation(const std::string &text) override;
    void ShowWarning(const std::string &text) override;
    PromptAnswer ConfirmYesNo(const std::string &text) override;
    // The preselected button is No; ConfirmYesNo preselects Yes.
    PromptAnswer ConfirmYesNoDefaultNo(const std::string &text) override;
    PromptAnswer ConfirmYesNoCancel(const std::string &text) override;
    PromptAnswer ConfirmOkCancelWarning(const std::string &text) override;
    OverwriteAnswer ConfirmOverwrite(const std::string &text) override;
    void Beep() override;
};

} // namespace twk
