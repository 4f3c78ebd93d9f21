#pragma once
// A named mutex shared by the user's processes (the main program holds one whose name
// it gets on its command line). It is an exclusive lock on a file of that name in the
// user's runtime folder; the lock falls away when its holder ends, however it ends.
#include <filesystem>
#include <string>

namespace twk {

class NamedMutex {
public:
    NamedMutex() = default;
    ~NamedMutex();
    NamedMutex(NamedMutex &&other) noexcept;
    NamedMutex &operator=(NamedMutex &&other) noexcept;
    NamedMutex(const NamedMutex &) = delete;
    NamedMutex &operator=(const NamedMutex &) = delete;

    // Creates and holds the mutex of this name in the user's runtime folder. False when
    // another holder has it (in this or another process), when the name is empty or too
    // long, or when the lock file cannot be made; errno-style code in lastError().
    bool Create(const std::string &name);
    // The same in a given folder (tests).
    bool Create(const std::string &name, const std::filesystem::path &folder);
    bool Held() const { return fd_ >= 0; }
    void Release();
    int lastError() const { return lastError_; }

    // The user's runtime folder (private to the user).
    static std::filesystem::path DefaultFolder();
    // The lock file's name for a mutex name: the name itself, with "/", "%", control
    // characters and a leading "." written as %XX so that no name leaves the folder.
    static std::string FileNameFor(const std::string &name);

private:
    int fd_ = -1;
    int lastError_ = 0;
};

} // namespace twk
