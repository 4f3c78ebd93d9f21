#pragma once
// Starting programs and showing documents. A program always gets its arguments as a
// list (never a command line pasted together, never a shell), and only the standard
// input, output and error of this process: no other descriptor (and so no lock held
// on one) lives on in it.
#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace twk {

// A started program that this process waits for.
class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(ChildProcess &&other) noexcept;
    ChildProcess &operator=(ChildProcess &&other) noexcept;
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;

    // Starts program (a path, or a bare name looked up on PATH) with the arguments, in
    // workingFolder unless it is empty. On failure Started() is false and error() holds
    // the errno.
    static ChildProcess Start(const std::filesystem::path &program, const std::vector<std::string> &arguments,
                              const std::filesystem::path &workingFolder = {});

    bool Started() const { return pid_ > 0; }
    int error() const { return error_; }
    pid_t pid() const { return pid_; }
    // The exit code once the program has ended (128 + signal number when a signal ended
    // it); none while it runs. Never blocks.
    std::optional<int> PollExit();
    // Blocks until the program ends; its exit code.
    int WaitForExit();

private:
    pid_t pid_ = -1;
    int error_ = 0;
    std::optional<int> exitCode_;
};

// Starts a program that runs on by itself, in its own session; it is collected when it
// ends. Answers 0, or the errno of the failure.
int StartDetachedProgram(const std::filesystem::path &program, const std::vector<std::string> &arguments,
                         const std::filesystem::path &workingFolder = {});

// Shows a document with the desktop's program for its type (QDesktopServices::openUrl);
// false when it does not exist or nothing could show it.
bool OpenDocument(const std::filesystem::path &document);

// True for an existing regular file that the user may execute.
bool IsExecutableFile(const std::filesystem::path &path);

} // namespace twk
