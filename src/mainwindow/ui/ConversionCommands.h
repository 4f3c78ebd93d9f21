#pragma once
// The Material List menu's conversions and description standardisation in the main window.
namespace twk {

class TMainWindowLink;

// Convert TS to HSS, Convert HSS to TS, Convert Plates to Bars, Convert Bars to Plates,
// Standardize Plate Descriptions, Standardize Bar Descriptions.
void WireConversionCommands(TMainWindowLink &window);

} // namespace twk
