#pragma once
// The destination choice of the print dialogs: the radio items "Printer", "Screen",
// "Text File" and "PDF" (label dialogs have no "PDF") against the three destination flags
// of the report or the labels in TPrintoutInfo.
#include "core/PrintoutSettings.h"

namespace twk {

inline constexpr int kDestinationPrinter = 0;
inline constexpr int kDestinationScreen = 1;
inline constexpr int kDestinationTextFile = 2;
inline constexpr int kDestinationPdf = 3;

// The item to show: PDF when its flag is set (reports only), else text file, else screen,
// else printer.
int PrintoutDestinationIndex(const TPrintoutInfo &info, bool labels);
// Sets the three flags from the item; labels never go to a PDF.
void StorePrintoutDestination(TPrintoutInfo &info, bool labels, int index);

} // namespace twk
