#pragma once
// Pricing the items of a job, type by type, from a master price list (another job whose
// items are price records) or from prices typed during the session. The walk reads the
// item files, matches each item against the price list, asks a prompter where the user is
// to confirm or type a price, and rewrites only the three price bytes of each record.
#include "core/Globals.h"
#include "materials/PriceUnits.h"
#include "platform/Prompt.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace twk {

// A price the list knows. status: '0' read and not yet confirmed, '1' confirmed unchanged,
// '2' changed in this session, '3' added in this session.
struct master_price_list_record {
    char status = '0';
    int32_t descrip1 = 0;
    int32_t descrip2 = 0;
    int32_t descrip3 = 0;
    int32_t length = 0;
    char grade_prefix = ' ';
    int32_t grade = 0;
    std::string grade_suffix;
    int32_t camber = 0;
    std::string rems; // 30 characters, blank padded
    int32_t whole_price = 0;
    int32_t decimal_price = 0;
};

// The remembered prices of a type hold at most this many records.
inline constexpr int MaxPriceListRecords = 10000;

// The record of an item, with status '0' (lengths as stored).
master_price_list_record PriceRecordOfItem(const TMaterialItem &item);

// The index (0-based) of the record that prices the item, from firstRecord on; -1 when
// none. In a metric job the item's width and length are converted to sixteenths first.
int FindMasterPriceListMatch(const std::vector<master_price_list_record> &list, const TMaterialItem &item,
                             int firstRecord, bool automatic, bool metric);

// The one-line description of an item for the prompts (laid out with
// BuildMaterialDescription, full layout).
std::string PricingItemDescription(const TMaterialItem &item, bool inchesOnly, bool metric,
                                   bool miscTextInDescriptionColumn, const TPriceUnitArray &units);

// "$12.05"
std::string PriceText(int32_t whole, int32_t hundredths);

// Reads a typed price: one leading "$" dropped, at most 9999.99. Errors are shown (codes
// 150-152); $0.00 is used only when the user confirms it. True when the price is to be used.
bool ParsePrice(const std::string &text, int32_t &IntegerWholePrice, uint8_t &ByteDecimalPrice,
                Prompt &prompt);
inline constexpr char ZeroPriceQuestion[] =
    "A price of $0.00 has been entered.  Are you sure you want to use a $0.00 price?";

// "\r\n" x 8 + "Please wait while material prices are applied to <type>..."
std::string PricingWaitText(int materialType);

// Rewrites the price bytes (record start + length - 7: whole high byte first, hundredths)
// of records 1..prices.size() of an item file where a price is given; every other byte
// stays. Each record's length is checked against the file: a damaged record raises the
// file error before anything is written. The file is replaced safely, and only when a
// price changes; a damaged file (one the reader found damaged further on) is first copied
// aside (KeepDamagedItemFileCopy).
void RewriteItemFilePrices(const std::string &fileName, int materialType,
                           const std::vector<std::optional<std::pair<int32_t, int32_t>>> &prices,
                           bool damaged = false);

// ---- The walk -------------------------------------------------------------------------

struct TPricingRequest {
    int MaterialType = 0;
    int ItemNumber = 0; // 1-based within the type
    std::string Instructions;
    int32_t WholePrice = 0;
    int32_t DecimalPrice = 0;
    TPriceUnitInteger Unit = puError;
    bool CanGoBack = false;
};

enum class TPricingAction { Accept, GoBack, Cancel };

struct TPricingAnswer {
    TPricingAction Action = TPricingAction::Cancel;
    int32_t WholePrice = 0;
    int32_t DecimalPrice = 0;
};

// What the walk asks of the dialog (tests script it).
class TPricingPrompter {
public:
    virtual ~TPricingPrompter() = default;
    // The walk is busy with a type, or no item waits any more.
    virtual void ShowWaiting(const std::string &text) = 0;
    // Waits for the user: an accepted price (already parsed and confirmed), go back or cancel.
    virtual TPricingAnswer AskPrice(const TPricingRequest &request) = 0;
};

struct TPricingJob {
    std::string DataRoot;
    int Folder = 0;
    int Job = 0;
};

struct TPricingSettings {
    TPriceConfirmationMode PriceConfirmationMode = TPriceConfirmationMode::OncePerSession;
    bool UpdateExistingMasterPriceListPrices = false;
    // The installation's switch of that name, for the item texts.
    bool MiscTextInDescriptionColumn = false;
};

struct TPricingOutcome {
    bool Canceled = false;
    bool JobWasChanged = false;
    bool PriceListWasChanged = false;
};

// Prices material types 1..23 of the job, from the master price list when one is given.
// Reads Estimate.Def and the types files itself.
// A file error raises; prices written before it stay and outcome holds what happened so far.
void ApplyPrices(const TPricingJob &job, const std::optional<TPricingJob> &masterPriceList,
                 const TPricingSettings &settings, TPricingPrompter &prompter, TPricingOutcome &outcome,
                 Prompt &prompt);

} // namespace twk
