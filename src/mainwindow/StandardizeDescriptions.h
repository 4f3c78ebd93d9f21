#pragma once
// Putting the two size values of every bar (or plate) line of a job in one order, so that
// identical items written in different orders sort and nest together. The main window
// asks for the order (mainwindow/ui/TfrmStandardizeBarDescriptions.h,
// TfrmStandardizePlateDescriptions.h), saves the changed type and shows the message built
// here. Only plate lines (type 10) are looked at for plates: checkered plates keep their order.
#include "core/Globals.h"

#include <string>

namespace twk {

struct TStandardizeCounts {
    int Standardized = 0;
    // A gauge in either field: which one is the thickness cannot be told.
    int Ambiguous = 0;
    // A swap would put a value above a gauge code into the thickness field.
    int SizeRestricted = 0;
    // The swapped size has no weight.
    int Invalid = 0;
};

// materialType: mtBar or mtPlate. largerFirst: the larger value wanted in Desc1 (bars
// width before thickness, plates width before thickness). Exchanges Desc1 and Desc2 of the
// lines in the other order where allowed; every line of the type, whatever the selection.
TStandardizeCounts StandardizeDescriptions(TMaterialList &items, int itemCount, int materialType,
                                           bool largerFirst, bool metric);

// The result message after a run.
std::string StandardizeResultMessage(int materialType, const TStandardizeCounts &counts);
// Refusals before the dialog.
std::string StandardizeMetricJobMessage(int materialType);
std::string StandardizeNoLinesMessage(int materialType);

// Dialog texts.
inline constexpr char StandardizeBarCaption[] = "Standardize Bar Descriptions";
inline constexpr char StandardizePlateCaption[] = "Standardize Plate and Checkered Plate Descriptions";
inline constexpr char StandardizeButtonCaption[] = "Standardize";
std::string StandardizeInstructionsText(int materialType);
// The two order choices: larger first ("4 x 1/2", "24 x 1/2") and smaller first.
std::string LargerFirstCaption(int materialType);
std::string SmallerFirstCaption(int materialType);
std::string StandardizeEffectText(int materialType);

} // namespace twk
