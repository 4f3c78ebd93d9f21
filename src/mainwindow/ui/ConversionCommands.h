#pragma once
// The Material List menu's conversions and description standardisation in the main window.
namespace twk {

class TMainWindowLink;
class TWorkstation;

// Convert TS to HSS, Convert HSS to TS, Convert Plates to Bars, Convert Bars to Plates,
// Standardize Plate Descriptions, Standardize Bar Descriptions.
void WireConversionCommands(TMainWindowLink &window, TWorkstation &session);

} // namespace twk
