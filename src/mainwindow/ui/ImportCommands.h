#pragma once
// Brings Data Exchange, Import External Data into the main window, and lets the entry
// form fill itself from the line being imported.
#include "core/Globals.h"

#include <cstdint>
#include <functional>

class QWidget;

namespace twk {

class TMainWindowLink;
class TfrmEnterEditMaterialItem;
struct TMaterialItemEntryFields;

void WireImportCommands(TMainWindowLink &window);

// The SDS/2 import options dialog over parent; answers the choice.
TSDS2MajorMarkCorrectionMode AskSDS2ImportOptions(QWidget *parent);

// For the entry form shown for a refused import line: it takes these fields (already filled
// from that line) instead of filling itself from the line again, which would ask the line's
// questions twice and read the assembly mark as already seen.
std::function<void(TfrmEnterEditMaterialItem &form, int32_t materialType)>
FilledImportLinePopulator(const TMaterialItemEntryFields &fields);

} // namespace twk
