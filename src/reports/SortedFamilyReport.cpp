/*
 * Turns each material type's index file into a printed run of lines, labels or plain totals.
 * ParseSortedOrder decodes the index, and TSortedRun walks it one item behind: PrepareItem buffers
 * an item in pending_ and adds it to the group and summary sums, and WritePending writes it once
 * the next item shows whether the group ends. That order matters, because the subtotal reads the
 * group sums before ResetGroup clears them. The sums per type collect in summaries_, with the job
 * at index 0 and the sequences after it, and PrintSummaries prints them after the last type.
 */
#include "reports/SortedFamilyReport.h"

#include "core/Files.h"
#include "core/Jobs.h"
#include "core/MaterialItemHelpers.h"
#include "core/Math2.h"
#include "core/Strings2.h"
#include "materials/DisplayFormat.h"
#include "materials/ItemCost.h"
#include "materials/ItemLine.h"
#include "materials/ItemWeights.h"
#include "platform/Error.h"
#include "platform/Prompt.h"
#include "reports/ListReportBodies.h"

#include <algorithm>
#include <numeric>

namespace twk {

// Decodes the words one entry at a time. With recordCount 8, the words 3, -5, 12 give record 3
// with Quantity -1 (use the item's own) and record 5 with the combined quantity 12.
std::vector<TSortedOrderEntry> ParseSortedOrder(std::string_view bytes, const std::string &fileName,
                                                std::int32_t recordCount) {
    TWordReader reader(bytes, fileName);
    std::vector<TSortedOrderEntry> order;
    // An upper bound: a folded entry takes two words but makes one entry.
    order.reserve(reader.WordsLeft());
    while (!reader.AtEnd()) {
        // Taken before the word is read, so that the error names the byte where the word begins.
        const std::size_t at = reader.ByteOffset();
        const std::int32_t word = reader.Next();
        TSortedOrderEntry entry;
        entry.Record = word < 0 ? -word : word;
        // The range check also refuses the word 0, and it lets PrintType use Record - 1 as an
        // index without a test of its own.
        if (entry.Record < 1 || entry.Record > recordCount)
            RaiseDamagedFileError(fileName, "The index word at byte " + std::to_string(at) + " names record " +
                                                std::to_string(word) + " of " + std::to_string(recordCount) + ".");
        if (word < 0)
            entry.Quantity = reader.Next();
        order.push_back(entry);
    }
    return order;
}

namespace {

constexpr std::int32_t ColumnHeadingMode = 1;
// The last type Run visits; lines of a higher type are neither printed nor counted in the
// summaries.
constexpr int MaxSortedType = 23;

// The totals of the job (index 0) or of one sequence.
struct TSequenceSummary {
    // Four blanks stand for the job itself. SequenceIndex starts its search at 1, so a sequence
    // can't be matched to this entry by its text.
    std::string Sequence = "    ";
    TListTypeTotals Types;
    double WeightTotal = 0;
    TMaterialAreaTotals Steel{}, Aluminum{}, Stainless{};
    double Area = 0;
};

// True when the item starts a new group after the previous one of its type.
bool StartsNewGroup(int type, const TMaterialItem &previous, const TMaterialItem &item) {
    // Miscellaneous items are compared by grade, camber, length and remarks, and return before the
    // Desc1 test that the other types share.
    if (type == mtMiscItem)
        return item.Grade != previous.Grade || item.Camber != previous.Camber ||
               item.ItemLength != previous.ItemLength ||
               ToRemarksType(item.Remarks) != ToRemarksType(previous.Remarks);
    if (item.Desc1 != previous.Desc1 || item.Grade != previous.Grade)
        return true;
    // Desc1 and Grade are equal from here on; each case adds the remaining fields that tell sizes
    // of that type apart. Two angles alike in Desc1 and Desc2 but not in Desc3 fall into different
    // groups, while two plates are split by Camber alone.
    switch (type) {
    case mtPlate:
    case mtCheckeredPlate:
        return item.Camber != previous.Camber;
    case mtBar:
    case mtRoundTube:
    case mtRoundHSS:
    case mtPipe:
        return item.Desc2 != previous.Desc2;
    case mtBarGrating:
    case mtAngle:
    case mtTube:
    case mtHSS:
        return item.Desc2 != previous.Desc2 || item.Desc3 != previous.Desc3;
    case mtShopBolt:
        return item.ItemLength != previous.ItemLength;
    default:
        // Rolled shapes are recognised by a function call, which can't be a case label, so they
        // are handled here. A type that is not rolled and has no case of its own is grouped by
        // Desc1 and Grade alone.
        if (IsRolledShapeType(type))
            return item.Desc2 != previous.Desc2 || item.Camber != previous.Camber;
        return false;
    }
}

// An item's line as built, with its values, kept until the next item tells whether it
// closes its group.
struct TPendingLine {
    // Built only for types that are printed; for the others it keeps old text, which is not
    // written.
    TDisplayBuffer Line;
    int Type = 0;
    bool FirstOfType = false;
    double OnePiece = 0;
    double LineWeight = 0;
    double Price = 0;
    TPriceUnitInteger Unit = puError;
    double Cost = 0;
    double ShopHours = 0;  // of one piece
    double FieldHours = 0; // of one piece
};

// Holds the state of one pass. info_ refers to the printout's own settings, so the settings
// changed during the run stay changed in the printout afterwards.
class TSortedRun {
public:
    TSortedRun(TPrintout &printout, std::int32_t kind, bool labels, TListReportJob &job, TEventPump &events)
        : estimating_(kind == SortedEstimatingKind), labels_(labels), printout_(printout),
          info_(printout.CurrentPrintoutInfo), job_(job), out_(printout, estimating_ ? 5 : 2, events) {}

    void Run() {
        // Entry 0, the job's totals, must exist before the first item is prepared; SequenceIndex
        // appends the sequences behind it.
        summaries_.resize(1);
        for (TSequenceSummary &summary : summaries_)
            ClearMaterialTotals(summary.Steel, summary.Aluminum, summary.Stainless);
        // Clearing the types suppresses only their lines. PrintType still reads each index file
        // and adds up its items, because the summaries need the sums.
        if (info_.SortedReportSummaryOnly)
            info_.SortedReportTypesToPrint.Fill(false);
        for (int type = 1; type <= MaxSortedType && !printout_.PrintoutCanceled; ++type) {
            if (!job_.TypesPresent[type])
                continue;
            if (info_.SortedReportStartEachTypeOnNewPage)
                out_.FinishStartedPage();
            PrintType(type);
        }
        // Labels end without a summary, and a canceled run has sums for only part of the job.
        if (printout_.PrintoutCanceled || labels_)
            return;
        // A plain report without any weight prints no summary, while an estimating report prints
        // one regardless, since its costs and hours can exist without weight.
        if (summaries_[0].WeightTotal > 0 || estimating_)
            PrintSummaries();
    }

private:
    // Prints or merely counts one type. For items A, A, B of which the first two share a group,
    // the second A causes the first to be written as an inner line, B causes the second to be
    // written with the subtotal, and the end of the loop writes B with its own.
    void PrintType(int type) {
        const std::vector<TMaterialItem> &items = job_.Items.Types[std::size_t(type)].Items;
        // A type listed as present without lines prints nothing.
        if (items.empty())
            return;
        const std::string orderFile =
            SortedTypeFileName(type, job_.DataRoot, job_.FolderNumber, job_.JobNumber);
        const std::string orderBytes = ReadWholeJobFile(orderFile);
        const std::vector<TSortedOrderEntry> order =
            ParseSortedOrder(orderBytes, orderFile, static_cast<std::int32_t>(items.size()));

        // When false, the loop below still runs in full for the totals but writes nothing.
        const bool printed = info_.SortedReportTypesToPrint[type];
        TMaterialItem previous;
        bool havePrevious = false;
        for (const TSortedOrderEntry &entry : order) {
            if (printout_.PrintoutCanceled)
                break;
            // A copy, so that the combined quantity of a folded entry doesn't overwrite the job's
            // item list.
            TMaterialItem item = items[static_cast<std::size_t>(entry.Record - 1)];
            if (entry.Quantity >= 0)
                item.Quantity = entry.Quantity;
            // pending_ still holds the previous item here and the group sums end with it. Both the
            // write and the reset must come before PrepareItem, which replaces the one and adds
            // the new item to the other.
            if (havePrevious) {
                const bool newGroup = StartsNewGroup(type, previous, item);
                if (printed)
                    WritePending(newGroup);
                if (newGroup)
                    ResetGroup();
            }
            // An index and not a reference, because adding a sequence can move the elements of
            // summaries_.
            const int sequence = SequenceIndex(item);
            PrepareItem(item, printed, !havePrevious, sequence);
            previous = item;
            havePrevious = true;
        }
        // No item follows the last one to push it out, so it is written here and closes its group.
        if (havePrevious && printed && !printout_.PrintoutCanceled)
            WritePending(true);
        // Runs for types that are not printed as well, so that the next type starts from zero.
        ResetGroup();
        // Done once per type, after its last item. WeightTotal adds the rounded type weights, so
        // the job weight agrees with the type weights handed to the summary. Entries without items
        // of this type add 0.
        for (TSequenceSummary &summary : summaries_) {
            summary.Types.Weight[type] =
                RoundToDecimals(summary.Types.Weight[type], info_.DecimalPlaces, info_.ForceRoundUp);
            summary.WeightTotal += summary.Types.Weight[type];
        }
        if (printed && !labels_)
            out_.BlankLineWithinPage();
    }

    // The item's place in the sequence list (0 without sequence summaries).
    int SequenceIndex(const TMaterialItem &item) {
        if (!info_.SortedReportSeparateSequenceSummaries)
            return 0;
        const std::string sequence = FixedTextToString(ToSequenceType(item.Sequence));
        for (std::size_t i = 1; i < summaries_.size(); ++i)
            if (summaries_[i].Sequence == sequence)
                return static_cast<int>(i);
        // Entry 0 is not a sequence, hence the - 1. Turning the setting off makes this message
        // appear once, sends the remaining items to the job totals alone and keeps PrintSummaries
        // from printing sequence sums that are incomplete.
        if (static_cast<int>(summaries_.size()) - 1 >= MaxSummarizedSequences) {
            printout_.UserPrompt.ShowError(TooManySequencesMessage);
            info_.SortedReportSeparateSequenceSummaries = false;
            return 0;
        }
        TSequenceSummary summary;
        summary.Sequence = sequence;
        ClearMaterialTotals(summary.Steel, summary.Aluminum, summary.Stainless);
        summaries_.push_back(summary);
        return static_cast<int>(summaries_.size()) - 1;
    }

    // Fills pending_ and adds the item to the group sums, the job and, when sequence is above 0,
    // that sequence. The item's quantity must already be the combined one, since cost, length,
    // hours and pieces are multiplied by it.
    void PrepareItem(const TMaterialItem &item, bool printed, bool firstOfType, int sequence) {
        const int type = item.MaterialType;
        TPendingLine &p = pending_;
        p.Type = type;
        p.FirstOfType = firstOfType;
        if (printed) {
            // The item number is passed as 0 because it is not known yet; WriteLine counts it and
            // prints it in place of the first four columns.
            BuildMaterialDescription(p.Line, true, job_.InchesOnly, job_.Metric, 0, item, job_.PriceUnits,
                                     false, printout_.SystemOptions.MiscTextInDescriptionColumn);
            out_.Events.LetEventsThrough();
        }
        // A label describes a single piece, so its weight is taken for a quantity of 1.
        const TItemLineWeight weight = ItemLineWeight(item, labels_ ? 1 : item.Quantity, job_.Metric,
                                                      info_.DecimalPlaces, info_.ForceRoundUp);
        p.OnePiece = weight.OnePiece;
        p.LineWeight = weight.Line;
        groupWeight_ += weight.Line;
        // Money and hours are stored as a whole part and hundredths: 12 and 50 make 12.50.
        p.Price = item.WholePrice + item.DecimalPrice / 100.0;
        p.Unit = ItemPriceUnit(item, job_.PriceUnits);
        p.Cost = 0;
        p.ShopHours = item.WholeShop + item.DecimalShop / 100.0;
        p.FieldHours = item.WholeField + item.DecimalField / 100.0;
        if (estimating_) {
            p.Cost = ItemLineCost(p.Unit, job_.Metric, item, item.Quantity, weight.Line, p.Price);
            groupPrice_ += p.Cost;
        }
        // Converted before multiplying, so the product is formed as a double and a long group
        // can't overflow an integer.
        groupLength_ += static_cast<double>(item.Quantity) * item.ItemLength;
        if (type == mtShopBolt)
            groupBoltPieces_ += item.Quantity;
        if (type == mtMiscItem)
            groupMiscPieces_ += item.Quantity;

        // Hours are kept per piece in pending_ and multiplied by the quantity only here: 4 pieces
        // at 1.5 hours add 6. Only the types from mtW to mtRebar feed the area and material
        // totals.
        auto addTo = [&](TSequenceSummary &summary) {
            summary.Types.Pieces[type] += item.Quantity;
            summary.Types.Weight[type] += weight.Line;
            if (estimating_) {
                summary.Types.Cost[type] += p.Cost;
                summary.Types.ShopHours[type] += p.ShopHours * item.Quantity;
                summary.Types.FieldHours[type] += p.FieldHours * item.Quantity;
            }
            if (type >= mtW && type <= mtRebar)
                AddItemToMaterialTotals(type, item.Quantity, item.Desc1, item.Desc2, item.Desc3,
                                        item.ItemLength, item.Grade, job_.Metric, summary.Area, summary.Steel,
                                        summary.Aluminum, summary.Stainless,
                                        printout_.SystemOptions.CustomAluminumIBeamSizes);
        };
        // Each item counts in the job, and a second time in its sequence if it has one; the two
        // are separate sums and are not added together later.
        addTo(summaries_[0]);
        if (sequence > 0)
            addTo(summaries_[static_cast<std::size_t>(sequence)]);
    }

    // Call it only after the pending line is written, since WriteSubtotal prints these sums.
    void ResetGroup() {
        groupLength_ = groupWeight_ = groupPrice_ = 0;
        groupBoltPieces_ = groupMiscPieces_ = 0;
    }

    // The buffered line (labels: its labels), and its group's subtotal when it is the last.
    void WritePending(bool lastOfGroup) {
        // Labels have no groups, so lastOfGroup is not used for them.
        if (labels_) {
            PrintLabels();
            return;
        }
        WriteLine(lastOfGroup);
        if (lastOfGroup)
            WriteSubtotal();
        else
            out_.CheckPageBreak(ColumnHeadingMode);
    }

    void PrintLabels() {
        const TPendingLine &p = pending_;
        int count = 1;
        // The count is read back from the quantity columns of the built line: "  12 " gives 12
        // labels. Blank or non-numeric text, and a quantity of 0, give one label. The test for
        // empty text is needed because all_of accepts an empty string and stoi would throw on it;
        // five columns keep the number within range.
        const std::string quantity = TrimBlanks(p.Line.Text(25, 29));
        if (!quantity.empty() && std::all_of(quantity.begin(), quantity.end(), [](char c) { return c >= '0' && c <= '9'; }))
            count = std::max(1, std::stoi(quantity));
        for (int label = 0; label < count && !printout_.PrintoutCanceled; ++label)
            PrintPieceMarkLabel(printout_.PrintoutFile, info_,
                                printout_.SystemOptions.CompanyInformation.CompanyName, p.Type, p.Line,
                                p.LineWeight, true, false, printout_.PrintoutCanceled);
    }

    void WriteTypeHeading(int type, bool continued) {
        out_.UnderlineOn();
        out_.Text(MaterialTypeDescription(type, true, true, true));
        out_.Text(":");
        if (continued)
            out_.Text("  (CONTD.)");
        out_.UnderlineOff();
        out_.EndLine();
        out_.BlankLineWithinPage();
    }

    // Writes the buffered line. When it is the last of its group, the columns that have a figure
    // beneath them in the subtotal are underlined as a sum rule.
    void WriteLine(bool last) {
        const TPendingLine &p = pending_;
        const int type = p.Type;
        const TDisplayBuffer &line = p.Line;
        out_.CheckPageBreak(ColumnHeadingMode);
        if (p.FirstOfType) {
            const int needed = last ? 4 : 3;
            if (printout_.PrintoutLine > info_.LinesPerPage - needed + 1) {
                out_.FinishPage();
                out_.CheckPageBreak(ColumnHeadingMode);
            }
        }
        // A page that opens in the middle of a type repeats the heading, marked as continued.
        if (p.FirstOfType || out_.AtFirstBodyLine())
            WriteTypeHeading(type, !p.FirstOfType);

        ++printout_.PageItemCount;
        out_.Integer(printout_.PageItemCount, 2);
        out_.Text(") ");
        out_.Text(line.Text(5, 23));
        if (last && type == mtShopBolt)
            out_.UnderlineOn();
        out_.Text(line.Text(24, 29));
        out_.UnderlineOff();
        out_.Text(line.Text(30, 55));
        const bool lineal = (type >= mtW && type <= mtMC) || (type >= mtBar && type <= mtRebar);
        if (last && (lineal || (type == mtMiscItem && groupLength_ > 0)))
            out_.UnderlineOn();
        out_.Text(line.Text(56, 69));
        out_.UnderlineOff();
        out_.Text(line.Text(70, 78));
        out_.Text(line.Text(79, 105));
        out_.Text(line.Text(106, 137));
        out_.Blanks(1);
        out_.Text(line.Text(165, 168));
        out_.Blanks(1);
        // The weight of one piece is shown only at two decimals without forced rounding up.
        // Otherwise 10 blanks fill its 9 columns and the gap, so that the line weight stays in
        // place.
        if (p.OnePiece > 0.001 && info_.DecimalPlaces == 2 && !info_.ForceRoundUp) {
            out_.Real(p.OnePiece, 9, 2);
            out_.Blanks(1);
        } else {
            out_.Blanks(10);
        }
        if (last && groupWeight_ > 0.001)
            out_.UnderlineOn();
        if (p.OnePiece > 0.001) {
            out_.Real(p.LineWeight, 11, info_.DecimalPlaces);
            out_.UnderlineOff();
        } else {
            out_.Blanks(11);
        }
        if (estimating_) {
            out_.UnderlineOff();
            out_.Real(p.Price, 8, 2);
            out_.Blanks(2);
            out_.Text(PriceUnitName(p.Unit, false, true));
            if (last)
                out_.UnderlineOn();
            out_.Real(p.Cost, 9, 2);
            out_.UnderlineOff();
            // These are the hours of one piece; the totals in the summaries are multiplied by the
            // quantity.
            out_.Real(p.ShopHours, 7, 2);
            out_.Real(p.FieldHours, 7, 2);
        }
        out_.EndLine();
    }

    // Formats the group length like an item's length and pads it to 15 characters, the width
    // WriteSubtotal counts on.
    std::string GroupLengthText() const {
        TDisplayBuffer buffer;
        std::int32_t position = 1;
        FormatLengthOnDisplay(buffer, position, pending_.Type, static_cast<std::int32_t>(groupLength_),
                              job_.InchesOnly, job_.Metric, 3, 4, 5);
        std::string text = buffer.Line(position);
        PadRight(text, 15);
        return text;
    }

    // Each path through the count and length parts fills 78 columns. For bolts that is 23 + 6 +
    // 49, for miscellaneous items 23 + 6 + 9 + 40, and for the other types 78 blanks or 14 + 40 +
    // 15 + 9. Change one width and its partner must change too.
    void WriteSubtotal() {
        const int type = pending_.Type;
        out_.CheckPageBreak(ColumnHeadingMode);
        if (type == mtShopBolt || type == mtMiscItem) {
            out_.UnderlineOn();
            out_.Text("GROUP COUNT:           ");
            out_.Integer(type == mtShopBolt ? groupBoltPieces_ : groupMiscPieces_, 6);
            out_.UnderlineOff();
            if (type == mtMiscItem)
                out_.Blanks(9);
        }
        if (type == mtPlate || type == mtCheckeredPlate || type == mtBarGrating || type == mtShopBolt ||
            groupLength_ <= 0) {
            out_.Blanks(type == mtShopBolt ? 49 : type == mtMiscItem ? 40 : 78);
        } else {
            out_.UnderlineOn();
            out_.Text("GROUP LENGTH: ");
            out_.Blanks(type == mtMiscItem ? 2 : 40);
            out_.Text(GroupLengthText());
            out_.UnderlineOff();
            out_.Blanks(9);
        }
        // 78 + 61 + 14 + 11 puts the end of the group weight at column 164, where the line weights
        // above it end.
        if (groupWeight_ > 0) {
            out_.Blanks(61);
            out_.UnderlineOn();
            out_.Text("GROUP WEIGHT: ");
            out_.Real(groupWeight_, 11, info_.DecimalPlaces);
            out_.UnderlineOff();
        } else if (estimating_) {
            out_.Blanks(80);
        }
        if (estimating_) {
            out_.Blanks(2);
            out_.UnderlineOn();
            out_.Text("GROUP PRICE:");
            out_.Real(groupPrice_, 10, 2);
            out_.UnderlineOff();
        }
        out_.EndLine();
        out_.BlankLineWithinPage();
        out_.CheckPageBreak(ColumnHeadingMode);
    }

    void PrintSummary(TSequenceSummary &totals, bool sequenceSummary) {
        TJobSummaryInput summary;
        summary.SequenceSummary = sequenceSummary;
        summary.Sequence = totals.Sequence;
        totals.Types.CopyTo(summary);
        summary.JobWeight = totals.WeightTotal;
        SumMaterialTotals(totals.Steel, totals.Aluminum, totals.Stainless, summary.SteelSum, summary.AluminumSum,
                          summary.StainlessSum);
        summary.SteelAreas = totals.Steel;
        summary.AluminumAreas = totals.Aluminum;
        summary.StainlessAreas = totals.Stainless;
        summary.Shipping = false;
        summary.Estimating = estimating_;
        summary.EstimatingValues = job_.EstimatingValues;
        TSummaryPrintout printout = out_.SummaryPrintout();
        PrintJobSummary(summary, printout);
    }

    void PrintSummaries() {
        std::vector<std::size_t> sequences;
        // Size 3 means two sequences besides the job. With a single sequence its summary would
        // repeat the job's, so it is left out.
        if (info_.SortedReportSeparateSequenceSummaries && summaries_.size() >= 3) {
            sequences.resize(summaries_.size() - 1);
            std::iota(sequences.begin(), sequences.end(), std::size_t{1});
            // Sorts indexes and leaves summaries_ in the order the sequences were first met; entry
            // 0 is not among them, as the numbering starts at 1.
            std::stable_sort(sequences.begin(), sequences.end(), [&](std::size_t a, std::size_t b) {
                return CompareAlphaNumeric(summaries_[a].Sequence, summaries_[b].Sequence, true) < 0;
            });
        }
        if (info_.SortedReportStartEachTypeOnNewPage || !sequences.empty())
            out_.FinishStartedPage();
        for (std::size_t index : sequences) {
            PrintSummary(summaries_[index], true);
            for (int blank = 0; blank < 3; ++blank)
                out_.BlankLineWithinPage();
        }
        PrintSummary(summaries_[0], false);
    }

    // Members are initialised in the order declared here, and out_ is built from estimating_, so
    // estimating_ must stay above it.
    bool estimating_;
    bool labels_;
    TPrintout &printout_;
    TPrintoutInfo &info_;
    TListReportJob &job_;
    TReportLineWriter out_;
    TPendingLine pending_;
    std::vector<TSequenceSummary> summaries_;

    double groupLength_ = 0; // sixteenths or millimetres
    double groupWeight_ = 0;
    double groupPrice_ = 0;
    std::int32_t groupBoltPieces_ = 0;
    std::int32_t groupMiscPieces_ = 0;
};

} // namespace

std::int32_t PrintSortedFamilyReport(TPrintout &printout, std::int32_t kind, bool labels,
                                     TEventPump &events) {
    // A fresh TSortedRun for each call of the body, so no group or summary sums carry over from an
    // earlier pass.
    return RunListReportPass(printout, labels, [&](TListReportJob &job) {
        TSortedRun(printout, kind, labels, job, events).Run();
    });
}

} // namespace twk
