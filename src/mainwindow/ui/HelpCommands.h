#pragma once
// The Help menu in the main window: the user's guide (PDF and HTML), the maker's contact
// information and web site, and About.
namespace twk {

class TMainWindowLink;

void WireHelpCommands(TMainWindowLink &window);

} // namespace twk
