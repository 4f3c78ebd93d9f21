#pragma once
// The checks of the material item entry form and the transfer of its field texts into an
// item record: one code per failed check (texts in core/ItemMessages.h), the first failure
// ending the transfer. Also the further checks of OK: whether the item's size has a weight,
// the major mark of a main member, and the production-control history of the job.
// Runs without a window on TMaterialItemEntryFields.
#include "core/Globals.h"
#include "materials/EnterEditMaterialItemFields.h"

#include <cstdint>
#include <string>
#include <vector>

namespace twk {

// Lengths at or above these are refused (code 51): 30,000 mm in a metric job, 170 feet
// (32,640 sixteenths) in the others.
inline constexpr int32_t MetricLengthLimit = 30000;
inline constexpr int32_t LengthLimitSixteenths = 32640;
inline constexpr int32_t MaxItemQuantity = 32767;

// Whether a length text is read as feet and inches. inchesByDefault (an inches-only job, and
// every plate and grating width): feet-inches only when the text is longer than one
// character, does not end with an inch mark, and holds exactly one apostrophe, or exactly
// one hyphen and one blank with the hyphen first ("12-6 1/2"). Otherwise (a feet-inches
// job): feet-inches unless it is longer than one character, ends with an inch mark and
// holds no apostrophe.
bool LengthTextIsFeetInches(const std::string &text, bool inchesByDefault);
// An inches text in sixteenths: fraction form, or decimal inches when it holds a period.
void ReadInchesText(const std::string &text, int32_t &sixteenths, bool &error);
// A feet-or-inches text by the rule above.
void ReadFeetOrInchesText(const std::string &text, bool inchesByDefault, int32_t &sixteenths, bool &error);

// Fills itemInfo (whose MaterialType the caller sets) from the field texts and sets error
// to 0 or to the code of the first failed check. The record starts as a new item of the job
// (InitNewMaterialItem with the job's defaults). Besides itemInfo it changes only the leg
// and face texts of angles, tubes and HSS, exchanged so that the larger comes first.
void TransferGUIDataToMaterialItem(TMaterialItemEntryFields &fields, const TEntryJobSettings &job,
                                   TMaterialItem &itemInfo, int32_t &error);

// Codes of a main member's piece mark: 8 blank; under the normal scheme 9 without a letter
// A..Z and 10 with a letter a..z; under the alternate scheme 99 when it does not begin with
// a letter; 0 when the mark is a major mark.
int32_t MainMemberPieceMarkError(const std::string &pieceMark, bool normalScheme);

// What OK knows besides the fields.
struct TEntryOkContext {
    int32_t MaterialType = 0;
    TEnterEditImportMode UsageMode = TEnterEditImportMode::AddNewItem;
    std::string MarkBeforeEditing; // the piece mark when the form was laid out
    // The job's production-control history: the distinct piece marks shipped (entry k is
    // ShippedMarks[k - 1]; trailing blanks do not count) and the quantity shipped of each,
    // where known. No marks: nothing was shipped.
    int ShippedMarkCount = 0;
    const std::vector<std::string> *ShippedMarks = nullptr;
    const std::vector<int32_t> *ShippedQuantities = nullptr;
    bool NormalMarkScheme = true;
    std::string RedundantMajorPieceMarkToWatchFor;
    int32_t RedundantMajorMarkQuantityToWatchFor = 0;
    TSDS2MajorMarkCorrectionMode SDS2MajorMarkCorrectionMode = TSDS2MajorMarkCorrectionMode::NotYetDecided;
};

// Entry index (from 1) of the mark among the shipped marks; 0 when it was not shipped.
int ShippedMarkIndex(const TEntryOkContext &context, const std::string &mark);
// Code of the production-control history check of an item (0 when it passes or the job has
// shipped nothing): editing with a changed mark 13 when the old mark was shipped, else 98
// when the new one was; editing with the same mark 14 when the quantity drops below the
// quantity shipped; adding or importing 12 when the mark was shipped.
int32_t ProductionControlHistoryError(const TMaterialItem &item, const TEntryOkContext &context);

struct TEntryOkOutcome {
    TMaterialItem Item;
    int32_t ErrorCode = 0;
    bool MarkPreviousItemForDeletion = false;
};

// Everything OK decides: the transfer, the weight check (5), the main member mark checks,
// the production-control history checks, and whether the main member heading line just
// before an imported item is to be deleted.
TEntryOkOutcome CheckMaterialItemEntry(TMaterialItemEntryFields &fields, const TEntryJobSettings &job,
                                       const TEntryOkContext &context);

} // namespace twk
