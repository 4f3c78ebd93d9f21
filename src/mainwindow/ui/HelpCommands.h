#pragma once
// The Help menu in the main window: the user's guide (PDF and HTML), the maker's contact
// information and web site, and About.
namespace twk {

class TMainWindowLink;
class TWorkstation;

void WireHelpCommands(TMainWindowLink &window, TWorkstation &session);

} // namespace twk
