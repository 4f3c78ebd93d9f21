#pragma once
// Brings Data Exchange, Import External Data into the main window, and lets the entry
// form fill itself from the line being imported.
#include "core/Globals.h"

class QWidget;

namespace twk {

class TMainWindowLink;
struct TMaterialItemEntryFields;

void WireImportCommands(TMainWindowLink &window);

// The SDS/2 import options dialog over parent; answers the choice.
TSDS2MajorMarkCorrectionMode AskSDS2ImportOptions(QWidget *parent);

// While set, the entry form shown for a refused import line takes these fields (already
// filled from that line) instead of filling itself from the line again, which would ask
// the line's questions twice and read the assembly mark as already seen.
void SetFilledImportLineFields(const TMaterialItemEntryFields *fields);

} // namespace twk
