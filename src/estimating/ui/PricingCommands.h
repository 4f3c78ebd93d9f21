#pragma once
// Estimating > Apply Material Prices > Automatically (use a Master Price List) / Manually
// (enter a price for each section size).
namespace twk {

class TMainWindowLink;

void WirePricingCommands(TMainWindowLink &window);
void ApplyPricesAutomaticallyClick(TMainWindowLink &window);
void ApplyPricesManuallyClick(TMainWindowLink &window);

// The pricing sequence of both commands: true prices from a master price list picked in
// "Inventory / Prices", false by hand.
void ApplyMaterialPricesToJob(TMainWindowLink &window, bool AppyingPricesFromMasterPriceList);

} // namespace twk
