#pragma once
// Estimating > Apply Material Prices > Automatically (use a Master Price List) / Manually
// (enter a price for each section size).
namespace twk {

class TfrmMain;

void WirePricingCommands(TfrmMain &window);
void ApplyPricesAutomaticallyClick(TfrmMain &window);
void ApplyPricesManuallyClick(TfrmMain &window);

// The pricing sequence of both commands: true prices from a master price list picked in
// "Inventory / Prices", false by hand.
void ApplyMaterialPricesToJob(TfrmMain &window, bool AppyingPricesFromMasterPriceList);

} // namespace twk
