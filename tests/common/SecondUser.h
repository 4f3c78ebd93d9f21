#pragma once
// A second user of the data tree, and what a file server that restarts does to a held job
// lock: the job-lock tests of every subsystem.
#include "common/SecondWorkstation.h"
#include "common/TempDir.h"

#include <QProcess>
#include <QStringList>

#include <fcntl.h>
#include <filesystem>
#include <signal.h>
#include <string>
#include <vector>

namespace twk::test {

// A second process of the program (tests/tools/h8_lockjob.cpp).
class SecondUser {
public:
    explicit SecondUser(QStringList arguments) {
        // The data root, reached as the second workstation reaches it.
        if (arguments.size() > 1)
            arguments[1] = QString::fromStdString(OnSecondWorkstation(arguments[1].toStdString()));
        std::vector<std::string> args;
        for (const QString &argument : arguments)
            args.push_back(argument.toStdString());
        args = OnSecondWorkstationCommand(TestToolPath("h8_lockjob"), args);
        QStringList rest;
        for (std::size_t i = 1; i < args.size(); ++i)
            rest << QString::fromStdString(args[i]);
        process_.start(QString::fromStdString(args[0]), rest);
        process_.waitForStarted();
    }
    ~SecondUser() {
        if (process_.state() != QProcess::NotRunning) {
            process_.closeWriteChannel();
            if (!process_.waitForFinished(5000))
                process_.kill();
            process_.waitForFinished();
        }
    }
    std::string ReadLine() {
        while (!process_.canReadLine())
            // A second workstation under load can take many seconds to start the program.
            if (!process_.waitForReadyRead(60000))
                return "(no answer)";
        return process_.readLine().trimmed().toStdString();
    }
    void Send(const std::string &line) { process_.write(QByteArray::fromStdString(line + "\n")); }
    void Kill() {
        if (SecondHost())
            ::kill(static_cast<pid_t>(process_.processId()), SecondWorkstationKillSignal());
        else
            process_.kill();
        process_.waitForFinished();
    }

private:
    QProcess process_;
};

// What a file server that restarts does to a held lock: it forgets it, while the program
// keeps its descriptor open. Answers how many descriptors of the file lost their locks.
inline int ForgetLocksOf(const std::string &name) {
    const std::filesystem::path target = std::filesystem::canonical(name);
    std::vector<int> descriptors;
    for (const auto &entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        if (std::filesystem::read_symlink(entry.path(), ec) == target && !ec)
            descriptors.push_back(std::stoi(entry.path().filename().string()));
    }
    int forgotten = 0;
    for (int fd : descriptors) {
        struct flock all {};
        all.l_type = F_UNLCK;
        all.l_whence = SEEK_SET;
        forgotten += ::fcntl(fd, F_OFD_SETLK, &all) == 0;
    }
    return forgotten;
}

} // namespace twk::test
