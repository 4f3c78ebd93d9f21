/*
 * Puts prices on the items of a job, one material type at a time, and writes them back into the
 * item files by replacing just the price bytes. ApplyPrices runs a TPricingWalk, which reads a
 * type's items, looks each one up in a price list in memory, asks the user where needed and saves
 * at the end of the type. The list starts as the master job's items, or empty when there is no
 * master, and grows with the prices typed, so that later equal items take them. The status
 * character of a list record decides whether the user is asked about it, how its sizes are matched
 * and whether its price goes back to the master file.
 */
#include "estimating/PriceJobItems.h"

#include "core/Files.h"
#include "core/ItemMessages.h"
#include "core/JobItemFiles.h"
#include "core/Jobs.h"
#include "core/MaterialItemHelpers.h"
#include "core/Math2.h"
#include "core/SafeSave.h"
#include "materials/ItemLine.h"
#include "materials/PriceUnits.h"
#include "platform/Prompt.h"

#include <algorithm>
#include <cctype>
#include <limits>

namespace twk {

namespace {

constexpr char LineBreak[] = "\r\n";
constexpr char BlankLine[] = "\r\n\r\n";
constexpr char AcceptCaption[] = "Accept Price / Move to Next Item";

// Cuts or pads to exactly RemarksLength characters, which lets RemarksEqualIgnoringLetterCase
// index both texts without checking their lengths.
std::string Padded30(const std::string &text) {
    std::string out = text.substr(0, std::min<std::size_t>(text.size(), RemarksLength));
    out.resize(RemarksLength, ' ');
    return out;
}

// Blanks at the end make no difference, and anything beyond RemarksLength is ignored. Only A to Z
// are folded; other bytes must be identical.
bool RemarksEqualIgnoringLetterCase(const std::string &a, const std::string &b) {
    const std::string x = Padded30(a), y = Padded30(b);
    for (int k = 0; k < RemarksLength; ++k) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(x[k]) != lower(y[k]))
            return false;
    }
    return true;
}

// For these types Desc2 is the width, so the matching treats it as a size and not as part of the
// description.
bool IsPlateType(int t) { return t >= 10 && t <= 12; }

// Bolt lengths are kept in sixteenths in every job.
bool LengthIsMillimetres(int t, bool metric) { return metric && t != 22; }

// Removes blanks only, not tabs or other controls; a text of nothing but blanks becomes empty.
std::string Trimmed(const std::string &text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string TwoDigits(int32_t value) { return (value < 10 ? "0" : "") + std::to_string(value); }

std::string UnitName(TPriceUnitInteger unit) { return PriceUnitName(unit, false, false); }

std::string KeepOrTypeEnding() {
    return std::string("Whether you decide to keep the existing price or type a new one, you can ") +
           "then simply hit Enter to avoid having to click the \"" + AcceptCaption + "\" button.";
}

std::string TypeEnding() {
    return std::string("Please type a price below.  You can then simply hit Enter to avoid having ") +
           "to click the \"" + AcceptCaption + "\" button.";
}

// The wording has to agree with the manual matching in FindMasterPriceListMatch: a plate matches
// at any width and length, types 22 and 23 need the same length, and the rest match at any length.
std::string ManualScopePhrase(int t) {
    if (IsPlateType(t))
        return "description and grade (regardless of width and length).";
    if (t == 22 || t == 23)
        return "description, length and grade.";
    return "description and grade (regardless of length).";
}

std::string UnitInEffect(TPriceUnitInteger unit) {
    return std::string("Price unit in effect for this item:") + LineBreak + "per " + UnitName(unit) + BlankLine;
}

// The reverse of PriceRecordOfItem, so that a list record can go through PricingItemDescription.
// The type is passed in because the item needs one and it isn't taken from the record.
TMaterialItem ItemOfRecord(const master_price_list_record &r, int t) {
    TMaterialItem item;
    item.MaterialType = t;
    item.Desc1 = r.descrip1;
    item.Desc2 = r.descrip2;
    item.Desc3 = r.descrip3;
    item.ItemLength = r.length;
    item.GradePrefix = r.grade_prefix;
    item.Grade = r.grade;
    item.GradeSuffix = r.grade_suffix;
    item.Camber = r.camber;
    item.Remarks = r.rems;
    item.WholePrice = r.whole_price;
    item.DecimalPrice = r.decimal_price;
    return item;
}

} // namespace

// The status starts at '0', a record not yet confirmed in this session. PriceItem moves it to '1'
// when its price is accepted unchanged and to '2' when the price is changed; '3' marks a record
// added from a typed price. Sizes are copied in the item's own units, so a metric caller must
// convert them.
master_price_list_record PriceRecordOfItem(const TMaterialItem &item) {
    master_price_list_record r;
    r.status = '0';
    r.descrip1 = item.Desc1;
    r.descrip2 = item.Desc2;
    r.descrip3 = item.Desc3;
    r.length = item.ItemLength;
    r.grade_prefix = item.GradePrefix;
    r.grade = item.Grade;
    r.grade_suffix = item.GradeSuffix;
    r.camber = item.Camber;
    r.rems = Padded30(item.Remarks);
    r.whole_price = item.WholePrice;
    r.decimal_price = item.DecimalPrice;
    return r;
}

// Answers the index of the matching record at or after firstRecord, or -1. A manual session takes
// the last equal record. An automatic one takes the smallest stock size that is large enough,
// except that types 22 and 23 and typed prices (status '3') need equal sizes. The list must hold
// one material type, since the type itself is not compared.
int FindMasterPriceListMatch(const std::vector<master_price_list_record> &list, const TMaterialItem &item,
                             int firstRecord, bool automatic, bool metric) {
    const int t = item.MaterialType;
    int32_t width = IsPlateType(t) ? item.Desc2 : 0;
    int32_t length = item.ItemLength;
    if (metric) {
        // The list is compared in sixteenths, so the sizes of a metric job are converted first.
        // The length of type 22 is left alone because it is in sixteenths already.
        width = MillimetresToSixteenths(width);
        if (LengthIsMillimetres(t, metric))
            length = MillimetresToSixteenths(length);
    }
    // Starting at the largest value lets the first record that is large enough become the best so
    // far.
    int32_t bestWidth = std::numeric_limits<int32_t>::max();
    int32_t bestLength = std::numeric_limits<int32_t>::max();
    int found = -1;
    for (int k = std::max(firstRecord, 0); k < static_cast<int>(list.size()); ++k) {
        const master_price_list_record &r = list[static_cast<std::size_t>(k)];
        // These fields must be equal for every type. descrip2 is missing here because it is a
        // width for plates; the other branches decide for themselves whether it counts.
        if (r.descrip1 != item.Desc1 || r.descrip3 != item.Desc3 || r.grade_prefix != item.GradePrefix ||
            r.grade != item.Grade || r.grade_suffix != item.GradeSuffix || r.camber != item.Camber)
            continue;
        if (IsPlateType(t)) {
            if (!automatic) {
                found = k;
            } else if (r.status == '3') {
                // A typed price was given for one exact size, so it isn't stretched to cover
                // smaller pieces.
                if (r.descrip2 == width && r.length == length)
                    found = k;
            } else if (r.descrip2 >= width && r.descrip2 <= bestWidth && r.length >= length &&
                       r.length <= bestLength) {
                // A new best must be no larger in either direction. Once a record of width 96 and
                // length 240 is chosen, one of 72 by 480 is passed over because it is longer.
                // Among equal sizes the later record wins.
                bestWidth = r.descrip2;
                bestLength = r.length;
                found = k;
            }
        } else if (t == 22) {
            // The length must be equal in automatic and manual sessions alike.
            if (r.length == length)
                found = k;
        } else if (t == 23) {
            // The remarks take part in the match for this type only.
            if (r.length == length && RemarksEqualIgnoringLetterCase(r.rems, item.Remarks))
                found = k;
        } else if (r.descrip2 == item.Desc2) {
            if (!automatic) {
                found = k;
            } else if (r.status == '3') {
                if (r.length == length)
                    found = k;
            } else if (r.length >= length && r.length <= bestLength) {
                // For an item of length 200 and records of 192, 240 and 480, the first is too
                // short, 240 is taken, and 480 is then refused as longer than the best.
                bestLength = r.length;
                found = k;
            }
        }
    }
    return found;
}

// The whole display line is built first, and the parts are then cut out of it by the column
// positions of its layout, so the text agrees with the item lines shown elsewhere through the same
// builder.
std::string PricingItemDescription(const TMaterialItem &item, bool inchesOnly, bool metric,
                                   bool miscTextInDescriptionColumn, const TPriceUnitArray &units) {
    TDisplayBuffer buffer;
    const TBuiltItemLine built = BuildMaterialDescription(buffer, false, inchesOnly, metric, 1, item, units,
                                                          false, miscTextInDescriptionColumn);
    const TItemLineLayout &layout = built.Layout;
    auto field = [&](const TItemLineColumn &c) { return Trimmed(buffer.Text(c.First, c.Last)); };
    const std::string description = field(layout.Description);
    const std::string lengthText = field(layout.Length);
    const std::string gradeText = field(layout.Grade);
    std::string out;
    // For type 23 each part is added only when its column holds something, so no stray " X " is
    // left behind when there is no length.
    if (item.MaterialType == 23) {
        // A misc item's text starts in the type column unless it is kept to the description's.
        out = Trimmed(buffer.Text(miscTextInDescriptionColumn ? layout.Description.First : layout.TypeCode.First,
                                  layout.Description.Last));
        if (!lengthText.empty())
            out += " X " + lengthText;
        if (!gradeText.empty())
            out += "  " + gradeText;
        const std::string remarks = field(layout.Remarks);
        if (!remarks.empty())
            out += "   " + remarks;
        return out;
    }
    // The other types have a fixed form: at most four characters of the type code, the
    // description, " X ", the length, two blanks and the grade. Camber is added only when its
    // column is filled.
    out = MaterialTypeCode(item.MaterialType).substr(0, 4);
    out = Trimmed(out) + " " + description + " X " + lengthText + "  " + gradeText;
    const std::string camber = field(layout.Camber);
    if (!camber.empty())
        out += " Camber: " + camber;
    return out;
}

// 12 and 5 give "$12.05". The hundredths are expected to be 0 to 99.
std::string PriceText(int32_t whole, int32_t hundredths) {
    return "$" + std::to_string(whole) + "." + TwoDigits(hundredths);
}

// Both results are set to 0 at the start and filled only at the end, so after a false answer they
// hold no part of the rejected text.
bool ParsePrice(const std::string &text, int32_t &IntegerWholePrice, uint8_t &ByteDecimalPrice,
                Prompt &prompt) {
    IntegerWholePrice = 0;
    ByteDecimalPrice = 0;
    std::string price = Trimmed(text);
    if (!price.empty() && price.front() == '$')
        price.erase(0, 1);
    bool invalid = false, wholeTooLarge = false, tooManyDecimals = false;
    double value = 0;
    int32_t whole = 0, hundredths = 0;
    ParseAmountWithTwoDecimals(price, 9999, invalid, wholeTooLarge, tooManyDecimals, value, whole, hundredths);
    if (invalid || wholeTooLarge || tooManyDecimals) {
        // Several flags may be set, but one message is shown, an invalid text taking precedence
        // over a whole part that is too large, and that over too many decimals.
        prompt.ShowError(MaterialItemErrorText(invalid ? 150 : wholeTooLarge ? 151 : 152));
        return false;
    }
    if (whole == 0 && hundredths == 0) {
        PromptAnswer answer;
        // Any answer other than Yes or No brings the question up again, so a zero price needs a
        // clear decision. No returns false without an error message.
        do
            answer = prompt.ConfirmYesNo(ZeroPriceQuestion);
        while (answer != PromptAnswer::Yes && answer != PromptAnswer::No);
        if (answer != PromptAnswer::Yes)
            return false;
    }
    IntegerWholePrice = whole;
    ByteDecimalPrice = static_cast<uint8_t>(hundredths);
    return true;
}

std::string PricingWaitText(int materialType) {
    std::string text;
    for (int k = 0; k < 8; ++k)
        text += LineBreak;
    return text + "Please wait while material prices are applied to " +
           MaterialTypeDescription(materialType, true, true, false) + "...";
}

namespace {

// Reads from the current position of the file, so the caller has to seek to the start of a record
// first.
TItemRecordHeader ReadPricingRecordHeader(TRecordFile &file) {
    TItemRecordHeader header;
    ReadItemRecordHeader(file, header.PieceMarkLength, header.MillMarkLength, header.RemarksLength,
                         header.QuantityWidth);
    return header;
}

// A record's price (3 bytes) stands this far before the record's end.
constexpr std::int64_t PriceToRecordEnd = 7;

// Steps over the record at start, checked against the file; answers the byte where its
// price is.
std::int64_t SkipOrRewriteRecordPrice(TRecordFile &file, std::int64_t fileSize, int materialType,
                                      std::int64_t &start) {
    if (fileSize - start < 2)
        RaiseDamagedFileError(file.Name(),
                              "The file ends inside the item record at byte " + std::to_string(start) + ".");
    file.Seek(start);
    const TItemRecordHeader header = ReadPricingRecordHeader(file);
    const int size = ItemRecordSize(materialType, header);
    // The header is checked before its size is used to move on, because a wrong size would send
    // this and all following offsets to the wrong bytes.
    if (!ItemRecordHeaderIsValid(header) || fileSize - start < size)
        RaiseDamagedFileError(file.Name(),
                              "The item record at byte " + std::to_string(start) + " is damaged or incomplete.");
    // A record of 60 bytes at byte 100 has its price at byte 153, and start moves to 160, ready
    // for the next call.
    const std::int64_t priceAt = start + size - PriceToRecordEnd;
    start += size;
    return priceAt;
}

} // namespace

// The k-th entry of prices belongs to the k-th record, and an empty entry leaves that record as it
// is. The first pass walks the records to find the price offsets; the second patches a copy of the
// whole file in memory. Bytes after the last record walked are saved back unchanged, which keeps
// the unreadable rest of a damaged file.
void RewriteItemFilePrices(const std::string &fileName, int materialType,
                           const std::vector<std::optional<std::pair<int32_t, int32_t>>> &prices,
                           bool damaged) {
    std::vector<std::int64_t> priceOffsets;
    {
        TRecordFile file(fileName);
        OpenListedItemFile(file);
        try {
            const std::int64_t fileSize = file.FileSize();
            // The records as read, whatever the count word says.
            const auto records = static_cast<int>(prices.size());
            // OpenListedItemFile leaves the file at the first record, and the walk starts from
            // there.
            std::int64_t start = file.FilePos();
            for (int k = 0; k < records; ++k)
                priceOffsets.push_back(SkipOrRewriteRecordPrice(file, fileSize, materialType, start));
            file.Close();
        } catch (...) {
            // A failed walk gives the file up rather than closing it normally, and then passes the
            // original error on.
            file.Abandon();
            throw;
        }
    }
    std::string bytes = ReadWholeFileWithRetry(fileName, std::int64_t{1} << 26);
    bool changed = false;
    for (std::size_t k = 0; k < priceOffsets.size(); ++k) {
        if (!prices[k])
            continue;
        const auto at = static_cast<std::size_t>(priceOffsets[k]);
        // The file was closed between the two passes, so its length may have changed. Requiring
        // the whole stretch from the price to the record's end keeps the replacement inside the
        // bytes read.
        if (at + PriceToRecordEnd > bytes.size())
            RaiseDamagedFileError(fileName, "The file changed while its prices were written.");
        // The whole part is stored in two bytes, high byte first, and the hundredths in one:
        // 1234.56 becomes 04 D2 38 in hexadecimal. The whole part must fit in 16 bits, as higher
        // bits are cut off.
        const char updated[3] = {static_cast<char>((prices[k]->first >> 8) & 0xFF),
                                 static_cast<char>(prices[k]->first & 0xFF),
                                 static_cast<char>(prices[k]->second & 0xFF)};
        // Equal bytes don't count as a change, so a file whose prices are all the same already is
        // not saved again.
        if (bytes.compare(at, 3, updated, 3) != 0) {
            bytes.replace(at, 3, updated, 3);
            changed = true;
        }
    }
    if (!changed)
        return;
    // The copy has to be taken before the save below replaces the damaged file.
    if (damaged)
        KeepDamagedItemFileCopy(fileName);
    SafeSaveBytes(fileName, bytes);
}

// ---- The walk -------------------------------------------------------------------------

namespace {

// The records of a type read before the first that could not be read.
std::vector<TMaterialItem> ReadableRecords(const TJobTypeItems &read) {
    // Readable is the number of leading records that could be read; items after them are left out
    // so that their prices are neither asked for nor written.
    return {read.Items.begin(), read.Items.begin() + read.Readable};
}

// Carries one pricing session. The list, the items and the marks of what the user priced are
// rebuilt for each type, while the outcome flags gather over all types. It keeps references to
// most of its arguments, so it must not outlive the call that made it.
class TPricingWalk {
public:
    TPricingWalk(const TPricingJob &job, const std::optional<TPricingJob> &master,
                 const TPricingSettings &settings, TPricingPrompter &prompter, TPricingOutcome &outcome,
                 Prompt &prompt)
        : job_(job), master_(master), settings_(settings), prompter_(prompter), outcome_(outcome),
          prompt_(prompt) {}

    // Units and dimension settings are read before the loop because every description and match
    // depends on them. A cancel ends the loop, but prices taken up to then have already been
    // written by PriceType.
    void Run() {
        ReadEstimatingDefaults(job_.DataRoot, units_, prompt_);
        char dimension = 'E';
        TTypesPresent jobTypes{};
        ReadTypesFile(job_.DataRoot, job_.Folder, job_.Job, dimension, jobTypes);
        metric_ = dimension == 'M';
        inchesOnly_ = dimension == 'I';
        TTypesPresent masterTypes{};
        if (Automatic()) {
            char masterDimension = 'E';
            ReadTypesFile(master_->DataRoot, master_->Folder, master_->Job, masterDimension, masterTypes);
            masterInchesOnly_ = masterDimension == 'I';
        }
        for (int t = 1; t <= 23 && !outcome_.Canceled; ++t) {
            prompter_.ShowWaiting(PricingWaitText(t));
            if (!jobTypes[t])
                continue;
            // A type absent from the master is still priced in the automatic way, starting from an
            // empty list, so a typed price then applies to equal sizes only.
            PriceType(t, Automatic() && masterTypes[t]);
        }
    }

private:
    bool Automatic() const { return master_.has_value(); }

    // Handles one type from reading to writing. The list and the items must be loaded before the
    // loop, and the saves come after it, also when the user cancels.
    void PriceType(int t, bool fromMaster) {
        // Matching doesn't look at the material type, so records left from the previous type could
        // give their prices to the wrong items.
        list_.clear();
        readFromMaster_ = 0;
        // The shared reader's rules: a missing or unopenable file is no lines of its type, and
        // a damaged one gives its records up to the first it cannot read, after one message.
        // Only those records are priced, and only their prices are written back.
        const std::string jobFile = AssignPricingItemFile(1, t);
        const TJobTypeItems read = ReadJobTypeItems(jobFile, t, ListedLinesOfType(job_, t), prompt_);
        // Leaves before any state of this type is loaded, so nothing is written for it.
        if (read.LeftOut)
            return;
        if (fromMaster) {
            const TJobTypeItems master =
                ReadJobTypeItems(AssignPricingItemFile(2, t), t, ListedLinesOfType(*master_, t), prompt_);
            masterDamaged_ = master.Damaged;
            CopyItemsToMasterPriceList(ReadableRecords(master));
            // Marks the border in the list: records below it come from the master file in file
            // order, and records from it on were added in this session.
            readFromMaster_ = list_.size();
        }
        jobDamaged_ = read.Damaged;
        items_ = ReadableRecords(read);
        pricedByUser_.assign(items_.size(), false);
        waiting_ = false;

        std::size_t i = 0;
        while (i < items_.size() && !outcome_.Canceled) {
            const bool goBack = PriceItem(t, i);
            if (goBack) {
                // Going back skips items priced without a question. If items 0 and 3 were answered
                // and the user goes back from 5, j stops at 4 and the walk resumes at 3. With
                // nothing answered before, the same item is asked again.
                std::size_t j = i;
                while (j > 0 && !pricedByUser_[j - 1])
                    --j;
                i = j > 0 ? j - 1 : i;
            } else {
                ++i;
            }
        }
        // The last question may still be on display, so the waiting text is brought back before
        // the files are written.
        if (waiting_)
            prompter_.ShowWaiting(PricingWaitText(t));
        waiting_ = false;

        // This also runs after a cancel: prices already taken are saved, and the items not reached
        // carry the price they were read with.
        WriteJobItemPrices(t);
        if (fromMaster)
            WriteMasterPriceListPrices(t);
    }

    // which: 1 the priced job, 2 the master price list.
    std::string AssignPricingItemFile(int which, int t) const {
        const TPricingJob &owner = which == 2 ? *master_ : job_;
        return MaterialTypeFileName(t, owner.DataRoot, owner.Folder, owner.Job);
    }

    // Counts how often the type stands in the job's sequence, where one character holds one type
    // number. The item reader gets this as the number of lines to expect.
    static int ListedLinesOfType(const TPricingJob &owner, int t) {
        const std::string listed = ReadCheckedTypeSequence(owner.DataRoot, owner.Folder, owner.Job);
        return static_cast<int>(std::count(listed.begin(), listed.end(), static_cast<char>(t)));
    }

    void CopyItemsToMasterPriceList(const std::vector<TMaterialItem> &items) {
        for (const TMaterialItem &item : items)
            list_.push_back(PriceRecordOfItem(item));
    }

    // Every readable item hands over its price, changed or not; RewriteItemFilePrices compares the
    // bytes and skips the save if nothing differs.
    void WriteJobItemPrices(int t) {
        std::vector<std::optional<std::pair<int32_t, int32_t>>> prices;
        for (const TMaterialItem &item : items_)
            prices.emplace_back(std::make_pair(item.WholePrice, item.DecimalPrice));
        if (!items_.empty())
            RewriteItemFilePrices(AssignPricingItemFile(1, t), t, prices, jobDamaged_);
    }

    // Only records read from the list and changed in the session; added ones never.
    void WriteMasterPriceListPrices(int t) {
        if (!settings_.UpdateExistingMasterPriceListPrices || readFromMaster_ == 0)
            return;
        std::vector<std::optional<std::pair<int32_t, int32_t>>> prices;
        bool any = false;
        // Unchanged records add an empty entry instead of being left out, because
        // RewriteItemFilePrices pairs prices with records by position.
        for (std::size_t k = 0; k < readFromMaster_; ++k) {
            if (list_[k].status == '2') {
                prices.emplace_back(std::make_pair(list_[k].whole_price, list_[k].decimal_price));
                any = true;
            } else {
                prices.emplace_back(std::nullopt);
            }
        }
        // Without any changed record the master file isn't even opened for this.
        if (any)
            RewriteItemFilePrices(AssignPricingItemFile(2, t), t, prices, masterDamaged_);
    }

    // True when an item before i was answered by the user; i itself doesn't count. This is the
    // same mark the backward search in PriceType looks for.
    bool CanGoBackFrom(std::size_t i) const {
        return std::any_of(pricedByUser_.begin(), pricedByUser_.begin() + static_cast<std::ptrdiff_t>(i),
                           [](bool b) { return b; });
    }

    // Answers true when the user asked to go back.
    bool PriceItem(int t, std::size_t i) {
        // A reference, so TakePrice changes the stored item that WriteJobItemPrices saves later.
        TMaterialItem &item = items_[i];
        // Type 23 keeps its price unit in the low byte of Camber, so two of its items may differ
        // in unit; the other types share one unit per type.
        const TPriceUnitInteger unit = t == 23 ? static_cast<TPriceUnitInteger>(item.Camber & 0xFF) : units_[t];
        const bool automatic = Automatic();
        const int r = FindMasterPriceListMatch(list_, item, 0, automatic, metric_);
        const std::string head = "Job item to be priced:" + std::string(LineBreak) +
                                 PricingItemDescription(item, inchesOnly_, metric_,
                                                        settings_.MiscTextInDescriptionColumn, units_) +
                                 BlankLine;
        TPricingRequest request;
        request.MaterialType = t;
        request.ItemNumber = static_cast<int>(i) + 1;
        request.Unit = unit;
        request.CanGoBack = CanGoBackFrom(i);

        if (r >= 0) {
            master_price_list_record &rec = list_[static_cast<std::size_t>(r)];
            const TPriceConfirmationMode mode = settings_.PriceConfirmationMode;
            // In the mode that is neither Never nor Always, a question appears when the record is
            // still unconfirmed or the user has come back to this item. A record added from a
            // typed price has status '3', so the next equal item takes it without asking.
            const bool show = mode != TPriceConfirmationMode::Never &&
                              (mode == TPriceConfirmationMode::Always || pricedByUser_[i] || rec.status == '0');
            if (show) {
                request.Instructions = head + RecordFoundContinuation(t, rec, unit);
                request.WholePrice = rec.whole_price;
                request.DecimalPrice = rec.decimal_price;
                const TPricingAnswer answer = Ask(request);
                // Going back or canceling returns before the record or the item is touched, so the
                // price shown stays as it was.
                if (answer.Action == TPricingAction::GoBack)
                    return true;
                if (answer.Action == TPricingAction::Cancel)
                    return false;
                pricedByUser_[i] = true;
                if (answer.WholePrice != rec.whole_price || answer.DecimalPrice != rec.decimal_price) {
                    if (automatic)
                        outcome_.PriceListWasChanged = true;
                    // Status '3' is kept because such a record matches equal sizes only and has no
                    // place in the master file to be updated.
                    if (rec.status != '3')
                        rec.status = '2';
                    rec.whole_price = answer.WholePrice;
                    rec.decimal_price = answer.DecimalPrice;
                    // Each search starts after the last record found, so further records that fit
                    // the item get the new price as well. In a manual session the first match is
                    // already the last equal record, and nothing more is found.
                    for (int k = FindMasterPriceListMatch(list_, item, r + 1, automatic, metric_); k >= 0;
                         k = FindMasterPriceListMatch(list_, item, k + 1, automatic, metric_)) {
                        list_[static_cast<std::size_t>(k)].status = '2';
                        list_[static_cast<std::size_t>(k)].whole_price = answer.WholePrice;
                        list_[static_cast<std::size_t>(k)].decimal_price = answer.DecimalPrice;
                    }
                } else if (rec.status == '0') {
                    // Accepting the price unchanged confirms the record: it needs no further
                    // question in the middle mode, and it is not written back.
                    rec.status = '1';
                }
            } else if (waiting_) {
                // This item needs no question but the one before it did, so the waiting text
                // replaces that question while the walk goes on.
                prompter_.ShowWaiting(PricingWaitText(t));
                waiting_ = false;
            }
            // The list is read after any change above, so the item gets the new price, or the
            // recorded one if it was accepted or no question was shown.
            TakePrice(item, list_[static_cast<std::size_t>(r)].whole_price,
                      list_[static_cast<std::size_t>(r)].decimal_price);
            return false;
        }

        request.Instructions = head + NoRecordContinuation(t, unit);
        const TPricingAnswer answer = Ask(request);
        if (answer.Action == TPricingAction::GoBack)
            return true;
        if (answer.Action == TPricingAction::Cancel)
            return false;
        pricedByUser_[i] = true;
        // A zero price goes to this item but is not recorded, so the next equal item is asked
        // about again. The same happens once the list holds MaxPriceListRecords.
        if (static_cast<int>(list_.size()) < MaxPriceListRecords &&
            (answer.WholePrice > 0 || answer.DecimalPrice > 0)) {
            master_price_list_record added = PriceRecordOfItem(item);
            // Set after the copy, because PriceRecordOfItem marks every record as '0'.
            added.status = '3';
            if (metric_) {
                // Stored as the list compares them, so that later equal items match.
                if (IsPlateType(t))
                    added.descrip2 = MillimetresToSixteenths(added.descrip2);
                if (LengthIsMillimetres(t, metric_))
                    added.length = MillimetresToSixteenths(added.length);
            }
            added.whole_price = answer.WholePrice;
            added.decimal_price = answer.DecimalPrice;
            list_.push_back(added);
        }
        TakePrice(item, answer.WholePrice, answer.DecimalPrice);
        return false;
    }

    // Both questions of PriceItem pass through here, so the waiting text is known to be covered
    // and a cancel is recorded in one place.
    TPricingAnswer Ask(const TPricingRequest &request) {
        waiting_ = true;
        TPricingAnswer answer = prompter_.AskPrice(request);
        if (answer.Action == TPricingAction::Cancel)
            outcome_.Canceled = true;
        return answer;
    }

    // The flag is set before the price is overwritten, since the test needs the old one. It is not
    // taken back if the user later returns and restores the first price.
    void TakePrice(TMaterialItem &item, int32_t whole, int32_t hundredths) {
        if (item.WholePrice != whole || item.DecimalPrice != hundredths)
            outcome_.JobWasChanged = true;
        item.WholePrice = whole;
        item.DecimalPrice = hundredths;
    }

    // With a master list the text shows the record found, since its size may be larger than the
    // item's. The record is described with metric off because list sizes are in sixteenths.
    std::string RecordFoundContinuation(int t, const master_price_list_record &rec, TPriceUnitInteger unit) const {
        if (Automatic()) {
            std::string text = "Corresponding Master Price List Item: " + std::string(LineBreak) +
                               PricingItemDescription(ItemOfRecord(rec, t), masterInchesOnly_, false,
                                                      settings_.MiscTextInDescriptionColumn, units_) +
                               BlankLine + "Current price on this Master Price List item: " + LineBreak +
                               PriceText(rec.whole_price, rec.decimal_price) + " per " + UnitName(unit) +
                               BlankLine +
                               "You may accept the current Master Price List item price, or you "
                               "may type a new price.";
            if (settings_.UpdateExistingMasterPriceListPrices)
                text += "  If you specify a new price, it will replace the "
                        "old one in the Master Price List and also be applied to "
                        "this job item.";
            else
                text += "  If you specify a new price, it will be applied to "
                        "this job item, but it will not replace the old one in "
                        "the Master Price List (since you did not select that option).";
            return text + BlankLine + KeepOrTypeEnding();
        }
        if (rec.whole_price > 0 || rec.decimal_price > 0)
            return UnitInEffect(unit) + "NOTE: You have already priced this item during this session." + BlankLine +
                   "You may accept the current item price, or you "
                   "may type a new price.  "
                   "Any new price you enter will "
                   "be automatically used if any other occurrences of this same item are found "
                   "during this pricing session.  Please note that this new price will only be "
                   "applied to items of this same " +
                   ManualScopePhrase(t) + BlankLine + KeepOrTypeEnding();
        // Zero prices aren't added to the list, but a recorded price can be changed to zero later;
        // such a record is then presented as having no price.
        return ManualNoPrice(t, unit);
    }

    std::string ManualNoPrice(int t, TPriceUnitInteger unit) const {
        return UnitInEffect(unit) + "NOTE: No price has been specified for this item during this pricing session." +
               BlankLine +
               "You must now enter a price to apply to the item.  The price you enter will "
               "be automatically used if any other occurrences of this same item are found "
               "during this pricing session.  Please note that this new price will only be "
               "applied to items of this same " +
               ManualScopePhrase(t) + BlankLine + TypeEnding();
    }

    // The automatic wording promises a price for exactly equal sizes, which is how
    // FindMasterPriceListMatch treats the record added from the answer.
    std::string NoRecordContinuation(int t, TPriceUnitInteger unit) const {
        if (!Automatic())
            return ManualNoPrice(t, unit);
        return UnitInEffect(unit) + "NOTE: The Master Price List does not contain a price for this item." +
               BlankLine +
               "You must now enter a price to apply to the item.  It "
               "will be automatically used if any other occurrences of this same item are "
               "found during this pricing session."
               "  Please note that this new price will only be applied to items "
               "that have the exact same description, " +
               (IsPlateType(t) ? " width, " : "") + "length and grade." + BlankLine + TypeEnding();
    }

    const TPricingJob &job_;
    const std::optional<TPricingJob> &master_;
    // A copy, unlike its neighbours, so later changes to the caller's settings don't reach a
    // running session.
    TPricingSettings settings_;
    TPricingPrompter &prompter_;
    TPricingOutcome &outcome_;
    Prompt &prompt_;
    TPriceUnitArray units_{};
    bool metric_ = false;
    bool inchesOnly_ = false;
    bool masterInchesOnly_ = false;
    // True while a price question may still cover the waiting text; whoever shows that text again
    // sets it back.
    bool waiting_ = false;
    std::vector<master_price_list_record> list_;
    std::size_t readFromMaster_ = 0;
    // Passed on when prices are written, so that a copy of a damaged file is kept before it is
    // replaced.
    bool jobDamaged_ = false;
    bool masterDamaged_ = false;
    std::vector<TMaterialItem> items_;
    // Runs parallel to items_: true once the user has answered for that item. It decides how far
    // back the walk can go and makes a revisited item ask again, unless the mode is Never.
    std::vector<bool> pricedByUser_;
};

} // namespace

// The walk is a temporary that lasts for this one call, so the references it holds stay valid.
// Results reach the caller through outcome, and errors raised inside pass through.
void ApplyPrices(const TPricingJob &job, const std::optional<TPricingJob> &masterPriceList,
                 const TPricingSettings &settings, TPricingPrompter &prompter, TPricingOutcome &outcome,
                 Prompt &prompt) {
    TPricingWalk(job, masterPriceList, settings, prompter, outcome, prompt).Run();
}

} // namespace twk
