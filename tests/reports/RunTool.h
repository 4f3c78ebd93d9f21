#pragma once
// Runs a command-line tool (pdftotext, pdfinfo ...) and returns what it wrote to its output.
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <string>

namespace twk::test {

inline bool HaveTool(const char *tool) {
    return !QStandardPaths::findExecutable(tool).isEmpty();
}

inline std::string RunTool(const QString &tool, const QStringList &arguments) {
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(60000))
        return {};
    return process.readAllStandardOutput().toStdString();
}

} // namespace twk::test
