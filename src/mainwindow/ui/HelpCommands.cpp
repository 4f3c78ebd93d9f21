#include "mainwindow/ui/HelpCommands.h"

#include "core/Files.h"
#include "core/ui/MainWindowLink.h"
#include "mainwindow/MenuCommands.h"
#include "mainwindow/ui/TTitleScreen.h"
#include "platform/Prompt.h"
#include "platform/ui/ModalRunner.h"

#include <QDesktopServices>
#include <QUrl>
#include <QWidget>

namespace twk {

namespace {

void AdobePDFClick(TMainWindowLink &window) {
    window.SaveJobBeforeCommand();
    ShowPdfDocument(UsersGuideFileName(window.ProgramFolder(), false), window.DialogParent(), false);
}

void HTMLClick(TMainWindowLink &window) {
    window.SaveJobBeforeCommand();
    ShowHtmlDocument(UsersGuideFileName(window.ProgramFolder(), true), window.DialogParent(), false);
}

void ContactBRKIndustriesClick(TMainWindowLink &window) {
    window.SaveJobBeforeCommand();
    ShowInformationBox(ContactInformationText());
}

void WebSiteClick(TMainWindowLink &window) {
    window.SaveJobBeforeCommand();
    QDesktopServices::openUrl(QUrl(QString::fromLatin1(MakerWebSiteAddress)));
}

void AboutClick(TMainWindowLink &window) {
    window.SaveJobBeforeCommand();
    TTitleScreen title(window.UserSettings().SettingsList, window.ProgramFolder(), window.DialogParent());
    ShowModal(title);
}

} // namespace

void WireHelpCommands(TMainWindowLink &window) {
    window.WireMenuEntry("AdobePDF", [&window] { AdobePDFClick(window); });
    window.WireMenuEntry("HTML", [&window] { HTMLClick(window); });
    window.WireMenuEntry("ContactBRKIndustries", [&window] { ContactBRKIndustriesClick(window); });
    window.WireMenuEntry("WebSite", [&window] { WebSiteClick(window); });
    window.WireMenuEntry("About", [&window] { AboutClick(window); });
}

} // namespace twk
