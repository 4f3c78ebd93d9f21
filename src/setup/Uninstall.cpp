/*
 * Asks the user, runs the installation's remove program as a child process and shows what it
 * printed. UninstallPrograms controls the whole path and the other functions only build its texts.
 * The process starts only after a Yes, and only a normal exit with code 0 counts as removed.
 */
#include "setup/Uninstall.h"

#include "core/Files.h"
#include "platform/Ansi.h"
#include "platform/Prompt.h"
#include "setup/Shortcuts.h"

#include <QProcess>
#include <QString>
#include <QStringList>

namespace twk {

std::string UninstallQuestion(const std::string &folder) {
    return "The Tarnwick programs are about to be removed from " + folder +
           ": the programs, the User's Guide, the display styles and fonts, and Tarnwick's entries in the "
           "applications menu and on the desktop.\r\n\r\nThe data (the job folders, the users, the backups "
           "and "
           "the settings) is kept.\r\n\r\nDo you want to remove the Tarnwick programs now?";
}

std::string UninstallDoneText(const std::string &listing) {
    return "Tarnwick has been uninstalled.\r\n\r\n" + listing;
}

std::string UninstallFailedText(const std::string &folder, const std::string &output) {
    return "The Tarnwick programs could not all be removed from " + folder +
           ".  What the remove program reported:\r\n\r\n" + output;
}

bool UninstallPrograms(const std::string &folder, Prompt &prompt) {
    if (prompt.ConfirmYesNo(UninstallQuestion(folder)) != PromptAnswer::Yes)
        return false;
    QProcess remove;
    // Error output joins the normal output in one stream, so a single readAll gets both in the
    // order they arrived.
    remove.setProcessChannelMode(QProcess::MergedChannels);
    remove.start(AnsiToQString(FolderAndName(folder, UninstallProgramFileName)), QStringList{"--yes"});
    // Waits without a time limit; the result is also false when the program could not be started,
    // and then Qt's error text replaces the missing output.
    const bool finished = remove.waitForFinished(-1);
    // The listing ends lines with a line feed alone; the boxes show CR LF.
    const std::string output =
        QStringToAnsi(QString::fromLocal8Bit(remove.readAll()).trimmed().replace("\n", "\r\n"));
    if (!finished || remove.exitStatus() != QProcess::NormalExit || remove.exitCode() != 0) {
        prompt.ShowError(
            UninstallFailedText(folder, output.empty() ? remove.errorString().toStdString() : output));
        return false;
    }
    prompt.ShowInformation(UninstallDoneText(output));
    return true;
}

} // namespace twk
