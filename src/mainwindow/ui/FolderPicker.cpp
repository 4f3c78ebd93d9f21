/*
 * Asks for an existing directory with Qt's dialog and hands it back as a narrow string. A
 * cancelled dialog answers false and leaves chosen as it was.
 */
#include "mainwindow/ui/FolderPicker.h"

#include "core/Files.h"
#include "platform/Ansi.h"

#include <QFileDialog>
#include <QWidget>

namespace twk {

bool PickFolder(const std::string &caption, const std::string &rootFolder, const std::string &startFolder,
                QObject *owner, std::string &chosen) {
    // The root folder is only a fallback starting place; it does not confine browsing.
    const std::string start = startFolder.empty() ? rootFolder : startFolder;
    const QString folder = QFileDialog::getExistingDirectory(
        qobject_cast<QWidget *>(owner), AnsiToQString(caption), AnsiToQString(start),
        QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    if (folder.isEmpty())
        return false;
    chosen = QStringToAnsi(folder);
    return true;
}

} // namespace twk
