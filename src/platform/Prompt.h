#pragma once
// Every message box, question and warning beep of the system goes through one prompt
// interface. The program installs the Qt implementation (platform/ui/QtPrompt.h);
// tests install a ScriptedPrompt that records every text and answers from a list.
// Texts are core strings (Windows-1252 bytes).
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace twk {

enum class PromptAnswer { Ok, Yes, No, Cancel };

enum class PromptKind { Error, Information, Warning, ConfirmYesNo, ConfirmYesNoCancel, ConfirmOkCancel, Beep, ConfirmOverwrite };

// The answers to the question asked before an archive's file replaces an existing one.
enum class OverwriteAnswer { Yes, No, NoToAll, YesToAll };

class Prompt {
public:
    virtual ~Prompt() = default;
    virtual void ShowError(const std::string &text) = 0;
    virtual void ShowInformation(const std::string &text) = 0;
    virtual void ShowWarning(const std::string &text) = 0;
    // Yes or No.
    virtual PromptAnswer ConfirmYesNo(const std::string &text) = 0;
    // Yes or No, where a hasty Enter must not say Yes: No is the default button.
    virtual PromptAnswer ConfirmYesNoDefaultNo(const std::string &text) { return ConfirmYesNo(text); }
    // Yes, No or Cancel.
    virtual PromptAnswer ConfirmYesNoCancel(const std::string &text) = 0;
    // A warning box with OK and Cancel. A prompt that cannot ask answers Cancel.
    virtual PromptAnswer ConfirmOkCancelWarning(const std::string &text) {
        (void)text;
        return PromptAnswer::Cancel;
    }
    virtual void Beep() = 0;
    // Yes, No, No to All or Yes to All. A prompt that cannot ask answers No.
    virtual OverwriteAnswer ConfirmOverwrite(const std::string &text) {
        (void)text;
        return OverwriteAnswer::No;
    }
};

// The installed prompt. Until one is installed a silent prompt answers No and Cancel.
Prompt &CurrentPrompt();
// Installs a prompt and returns the previous one (ownership moves to the caller).
std::unique_ptr<Prompt> InstallPrompt(std::unique_ptr<Prompt> prompt);

// Short forms used everywhere.
void ShowErrorBox(const std::string &text);
void ShowInformationBox(const std::string &text);
void ShowWarningBox(const std::string &text);
bool AskYesNo(const std::string &text);
PromptAnswer AskYesNoCancel(const std::string &text);
// True when the user answers OK in the warning box.
bool AskOkCancelWarning(const std::string &text);
void WarningBeep();

struct PromptRecord {
    PromptKind kind;
    std::string text;
};

// Records every prompt; questions are answered from a queue (default when empty: No / Cancel).
class ScriptedPrompt : public Prompt {
public:
    std::vector<PromptRecord> records;
    std::deque<PromptAnswer> answers;

    void ShowError(const std::string &text) override;
    void ShowInformation(const std::string &text) override;
    void ShowWarning(const std::string &text) override;
    PromptAnswer ConfirmYesNo(const std::string &text) override;
    PromptAnswer ConfirmYesNoCancel(const std::string &text) override;
    // Default when the queue is empty: Cancel.
    PromptAnswer ConfirmOkCancelWarning(const std::string &text) override;
    void Beep() override;
    // Answered from overwriteAnswers; default when that queue is empty: No.
    std::deque<OverwriteAnswer> overwriteAnswers;
    OverwriteAnswer ConfirmOverwrite(const std::string &text) override;

    // Texts of all records of one kind, in order.
    std::vector<std::string> Texts(PromptKind kind) const;
    std::vector<std::string> AllTexts() const;
    int BeepCount() const;
};

// Installs a ScriptedPrompt for the lifetime of the guard (tests).
class ScopedScriptedPrompt {
public:
    ScopedScriptedPrompt();
    ~ScopedScriptedPrompt();
    ScopedScriptedPrompt(const ScopedScriptedPrompt &) = delete;
    ScopedScriptedPrompt &operator=(const ScopedScriptedPrompt &) = delete;
    ScriptedPrompt *operator->() { return prompt_; }
    ScriptedPrompt &operator*() { return *prompt_; }

private:
    ScriptedPrompt *prompt_;
    std::unique_ptr<Prompt> previous_;
};

} // namespace twk
