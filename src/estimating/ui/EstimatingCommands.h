#pragma once
// The Estimating menu's set-up commands of the main window: "Set Up Price Units" and "Set
// Up Extended Estimating Values".
namespace twk {

class TMainWindowLink;
class TWorkstation;

void WireEstimatingCommands(TMainWindowLink &window, TWorkstation &session);

// Saves a changed job, shows TfrmPriceUnits, then takes its units into the window's
// PriceUnits whatever closed it and reloads the list, also after a failure.
void SetUpPriceUnitsClick(TMainWindowLink &window, TWorkstation &session);
// Saves a changed job and shows TfrmEstimatingValues for the open job.
void SetUpExtendedEstimatingValuesClick(TMainWindowLink &window, TWorkstation &session);

} // namespace twk
