#pragma once
// Estimating > Apply Material Prices > Automatically (use a Master Price List) / Manually
// (enter a price for each section size).
namespace twk {

class TMainWindowLink;
class TWorkstation;

void WirePricingCommands(TMainWindowLink &window, TWorkstation &session);
void ApplyPricesAutomaticallyClick(TMainWindowLink &window, TWorkstation &session);
void ApplyPricesManuallyClick(TMainWindowLink &window, TWorkstation &session);

// The pricing sequence of both commands: true prices from a master price list picked in
// "Inventory / Prices", false by hand.
void ApplyMaterialPricesToJob(TMainWindowLink &window, TWorkstation &session,
                              bool AppyingPricesFromMasterPriceList);

} // namespace twk
