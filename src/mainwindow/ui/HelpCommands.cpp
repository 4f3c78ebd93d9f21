/*
 * Connects the Help entries to handlers that save the job first and then show a document, a
 * message, a web page or a modal form. The guide and About handlers take the program folder from
 * the session; the other two need only the window. The lambdas hold references, so window and
 * session must outlive the wired entries.
 */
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

void AdobePDFClick(TMainWindowLink &window, TWorkstation &session) {
    window.SaveJobBeforeCommand();
    // The false given to UsersGuideFileName asks for the PDF guide; HTMLClick passes true there to
    // get the HTML one.
    ShowPdfDocument(UsersGuideFileName(session.ProgramFolder, false), window.DialogParent(), false,
                    CurrentPrompt());
}

void HTMLClick(TMainWindowLink &window, TWorkstation &session) {
    window.SaveJobBeforeCommand();
    ShowHtmlDocument(UsersGuideFileName(session.ProgramFolder, true), window.DialogParent(), false,
                     CurrentPrompt());
}

void ContactBRKIndustriesClick(TMainWindowLink &window) {
    window.SaveJobBeforeCommand();
    ShowInformationBox(ContactInformationText());
}

void WebSiteClick(TMainWindowLink &window) {
    window.SaveJobBeforeCommand();
    // The address goes to the desktop's own handler, normally the default browser, so no dialog
    // parent is needed.
    QDesktopServices::openUrl(QUrl(QString::fromLatin1(MakerWebSiteAddress)));
}

void AboutClick(TMainWindowLink &window, TWorkstation &session) {
    window.SaveJobBeforeCommand();
    TTitleScreen title(session.Settings.SettingsList, session.ProgramFolder, window.DialogParent());
    ShowModal(title);
}

} // namespace

void WireHelpCommands(TMainWindowLink &window, TWorkstation &session) {
    window.WireMenuEntry("AdobePDF", [&window, &session] { AdobePDFClick(window, session); });
    window.WireMenuEntry("HTML", [&window, &session] { HTMLClick(window, session); });
    window.WireMenuEntry("ContactBRKIndustries", [&window] { ContactBRKIndustriesClick(window); });
    window.WireMenuEntry("WebSite", [&window] { WebSiteClick(window); });
    window.WireMenuEntry("About", [&window, &session] { AboutClick(window, session); });
}

} // namespace twk
