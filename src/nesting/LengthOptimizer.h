#pragma once
// The length optimiser: cuts the lineal items of a job (types 1..21 but the plates 10..12)
// from stock lengths and writes the job's result file. Per type present it reads the
// items in sorted order, forms groups of one section size and grade, gathers the group's
// stocks (standard lengths, matching stocks of an in-house or a supplier list, or two of
// these one after the other) and lets the pattern search cut the pieces.
//
// It reads the job from its saved files, never from the main window; the engine supplies
// the clock, the abort flag, the progress display and the messages through its link, so a
// test drives a whole nest with the recording link and a fake clock.
#include "nesting/NestRequest.h"
#include "nesting/NestingEngine.h"

#include <cstdint>
#include <string>

namespace twk {

// The length-nesting module: one run over the request's job and stock lists, on whatever
// thread the engine runs it. Answers UpdateInventory: true when in-house stocks were used
// and are to be taken out of the inventory. An abort is seen through link.Aborted(); file
// failures raise.
bool NestLengths(const TNestRequest &request, TNestingEngineLink &link);

// The limit messages, each ending with the request to cancel.
enum class TLengthNestingLimit { TooManyLines, TooManyNonNestable, TooManyInventoryStocks };
std::string LengthNestingLimitText(TLengthNestingLimit limit);
std::string InventoryStockTooLongText();
std::string NestBufferLimitText();
// A standard stock of the values file beyond 105'-0 (an old or foreign file).
std::string StandardStockTooLongText(int materialType);

// Abort, show the message.
void ReportLengthNestingLimit(TNestingEngineLink &link, TLengthNestingLimit limit);
void ReportInventoryStockTooLong(TNestingEngineLink &link);
void ReportNestBufferLimit(TNestingEngineLink &link);

} // namespace twk
