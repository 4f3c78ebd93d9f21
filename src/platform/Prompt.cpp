/*
 * Routes the free prompt functions to one process-wide prompt held in a single owning slot.
 * Callers reach it through CurrentPrompt, and InstallPrompt swaps another one in and hands the old
 * one back. ScriptedPrompt records each call and takes its answers from queues, while
 * ScopedScriptedPrompt puts one in the slot and restores the former prompt when it ends. The slot
 * has no lock, so a swap must not run beside its use on another thread.
 */
#include "platform/Prompt.h"

#include <mutex>

namespace twk {
namespace {

// OK/Cancel and overwrite questions are not overridden here; the base class refuses them with
// Cancel and No.
class SilentPrompt : public Prompt {
public:
    void ShowError(const std::string &) override {}
    void ShowInformation(const std::string &) override {}
    void ShowWarning(const std::string &) override {}
    PromptAnswer ConfirmYesNo(const std::string &) override { return PromptAnswer::No; }
    PromptAnswer ConfirmYesNoCancel(const std::string &) override { return PromptAnswer::Cancel; }
    void Beep() override {}
};

// The slot is built on first use, so it is ready even for a call made during static
// initialisation.
std::unique_ptr<Prompt> &InstalledPrompt() {
    static std::unique_ptr<Prompt> prompt = std::make_unique<SilentPrompt>();
    return prompt;
}

} // namespace

Prompt &CurrentPrompt() { return *InstalledPrompt(); }

std::unique_ptr<Prompt> InstallPrompt(std::unique_ptr<Prompt> prompt) {
    // The slot must never be empty, because CurrentPrompt dereferences it unchecked; null
    // therefore means back to silence.
    if (!prompt)
        prompt = std::make_unique<SilentPrompt>();
    // After the swap the parameter owns the former prompt, and a caller that drops the result
    // destroys it.
    std::swap(InstalledPrompt(), prompt);
    return prompt;
}

void ShowErrorBox(const std::string &text) { CurrentPrompt().ShowError(text); }
void ShowInformationBox(const std::string &text) { CurrentPrompt().ShowInformation(text); }
void ShowWarningBox(const std::string &text) { CurrentPrompt().ShowWarning(text); }
bool AskYesNo(const std::string &text) { return CurrentPrompt().ConfirmYesNo(text) == PromptAnswer::Yes; }
PromptAnswer AskYesNoCancel(const std::string &text) { return CurrentPrompt().ConfirmYesNoCancel(text); }
bool AskOkCancelWarning(const std::string &text) {
    return CurrentPrompt().ConfirmOkCancelWarning(text) == PromptAnswer::Ok;
}
void WarningBeep() { CurrentPrompt().Beep(); }

void ScriptedPrompt::ShowError(const std::string &text) { records.push_back({PromptKind::Error, text}); }
void ScriptedPrompt::ShowInformation(const std::string &text) {
    records.push_back({PromptKind::Information, text});
}
void ScriptedPrompt::ShowWarning(const std::string &text) { records.push_back({PromptKind::Warning, text}); }

PromptAnswer ScriptedPrompt::ConfirmYesNo(const std::string &text) {
    // Recorded before the queue is looked at, so a question that gets the default answer is on
    // record too.
    records.push_back({PromptKind::ConfirmYesNo, text});
    if (answers.empty())
        return PromptAnswer::No;
    // This queue also serves the Yes/No/Cancel and OK/Cancel questions, so it must be filled in
    // the order they are asked: with Yes, No queued, a third question gets its default.
    PromptAnswer a = answers.front();
    answers.pop_front();
    return a;
}

PromptAnswer ScriptedPrompt::ConfirmYesNoCancel(const std::string &text) {
    records.push_back({PromptKind::ConfirmYesNoCancel, text});
    if (answers.empty())
        return PromptAnswer::Cancel;
    PromptAnswer a = answers.front();
    answers.pop_front();
    return a;
}

OverwriteAnswer ScriptedPrompt::ConfirmOverwrite(const std::string &text) {
    records.push_back({PromptKind::ConfirmOverwrite, text});
    if (overwriteAnswers.empty())
        return OverwriteAnswer::No;
    OverwriteAnswer a = overwriteAnswers.front();
    overwriteAnswers.pop_front();
    return a;
}

PromptAnswer ScriptedPrompt::ConfirmOkCancelWarning(const std::string &text) {
    records.push_back({PromptKind::ConfirmOkCancel, text});
    if (answers.empty())
        return PromptAnswer::Cancel;
    PromptAnswer a = answers.front();
    answers.pop_front();
    return a;
}

void ScriptedPrompt::Beep() { records.push_back({PromptKind::Beep, {}}); }

std::vector<std::string> ScriptedPrompt::Texts(PromptKind kind) const {
    std::vector<std::string> out;
    for (const auto &r : records)
        if (r.kind == kind)
            out.push_back(r.text);
    return out;
}

std::vector<std::string> ScriptedPrompt::AllTexts() const {
    std::vector<std::string> out;
    for (const auto &r : records)
        if (r.kind != PromptKind::Beep)
            out.push_back(r.text);
    return out;
}

int ScriptedPrompt::BeepCount() const {
    int n = 0;
    for (const auto &r : records)
        if (r.kind == PromptKind::Beep)
            ++n;
    return n;
}

ScopedScriptedPrompt::ScopedScriptedPrompt() {
    auto p = std::make_unique<ScriptedPrompt>();
    // The raw pointer is taken before the move empties p; the slot then owns the object.
    prompt_ = p.get();
    previous_ = InstallPrompt(std::move(p));
}

// The scripted prompt handed back is destroyed here, so nested guards must end in reverse order.
ScopedScriptedPrompt::~ScopedScriptedPrompt() { InstallPrompt(std::move(previous_)); }

} // namespace twk
