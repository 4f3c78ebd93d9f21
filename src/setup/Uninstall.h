#pragma once
// The Uninstall menu entry: the remove program of the installation, started without a
// terminal, hands over to the setup program started with UninstallArgument, which asks
// before anything is removed and shows what the remove program removed.
#include "platform/Prompt.h"

#include <string>

namespace twk {

inline constexpr char UninstallArgument[] = "--uninstall";

std::string UninstallQuestion(const std::string &folder);
// After the remove program ran: what it listed, or why it failed.
std::string UninstallDoneText(const std::string &listing);
std::string UninstallFailedText(const std::string &folder, const std::string &output);

// Asks (Yes, No); on Yes runs the folder's remove program with --yes and shows its listing
// (an information box) or its failure (an error box). Answers true when it removed.
bool UninstallPrograms(const std::string &folder, Prompt &prompt);

} // namespace twk
