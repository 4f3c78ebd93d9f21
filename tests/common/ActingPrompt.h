#pragma once
// A scripted prompt that acts while an error box is up, as a user clicking in the window
// behind it would (a Cancel during a box of a run on a worker).
#include "platform/Prompt.h"

#include <functional>
#include <string>

namespace twk::test {

class ActingPrompt : public ScriptedPrompt {
public:
    void ShowError(const std::string &text) override {
        ScriptedPrompt::ShowError(text);
        if (onError)
            onError();
    }
    std::function<void()> onError;
};

} // namespace twk::test
