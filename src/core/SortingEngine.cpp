/*
 * Sorts a job's material list, either physically by rewriting its item files or non-physically by
 * writing files of record positions beside them. SortJobMaterial reads and checks the job once,
 * then hands the same TJobItems to SortJobByPieceMark, where the method calls for it, and after
 * that to SortListBySize. The piece-mark sort commits its files and brings that TJobItems into
 * line with them, so the size sort that follows numbers the records as they now stand on disk.
 * Both sorts run the same Shell sort over index arrays, use ItemSortsAfter as the size order and
 * mark a folded line with position 0. A requested stop is raised as an exception before the
 * running sort has started its file transaction.
 */
#include "core/SortingEngine.h"

#include "core/Files.h"
#include "core/Folders.h"
#include "core/JobCommit.h"
#include "core/JobFileSets.h"
#include "core/JobItemFiles.h"
#include "core/Jobs.h"
#include "core/MaterialItemHelpers.h"
#include "core/ShippingHistory.h"
#include "core/Strings2.h"
#include "platform/Prompt.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <span>
#include <unordered_map>

namespace twk {

namespace {

// The largest quantity of one line.
constexpr int32_t kMaxLineQuantity = 9999;
// Misc items are ordered on the description part of their remarks only.
constexpr std::size_t kMiscItemSortedRemarks = 24;

// ---------------------------------------------------------------------------------------
// Size order. Each key answers 1 when A belongs after B, -1 before, 0 when equal.

int Descending(int32_t a, int32_t b) {
    // The two values are compared rather than subtracted, so extreme values cannot overflow: 5
    // against 8 gives 1, which puts the 8 first.
    return a < b ? 1 : (a > b ? -1 : 0);
}

int Ascending(int32_t a, int32_t b) {
    return a > b ? 1 : (a < b ? -1 : 0);
}

// The cast to unsigned char gives codes above 127 their place after the ASCII ones; a plain char
// may be signed and would put them first.
int AscendingChar(char a, char b) {
    return Ascending(static_cast<unsigned char>(a), static_cast<unsigned char>(b));
}

// Identical texts compare equal in the natural order, so they skip the comparison.
int AscendingText(const std::string &a, const std::string &b) {
    if (a == b)
        return 0;
    // The result is reduced to -1, 0 or 1 so that it can be mixed with the numeric keys. Two
    // different texts may still compare equal here, and then the next key decides.
    const int32_t result = CompareAlphaNumeric(a, b, true);
    return result > 0 ? 1 : (result < 0 ? -1 : 0);
}

// Joins a whole part and its hundredths into one integer for comparing, so no floating point is
// involved: 12 and 5 become 1205, 12 and 50 become 1250.
int32_t Hundredths(int32_t whole, int32_t decimal) {
    return whole * 100 + decimal;
}

// The keys after the type's own: camber, length, sequence, price, hours, marks, remarks,
// quantity.
bool CommonTailSortsAfter(const TMaterialItem &a, const TMaterialItem &b) {
    // Each key is looked at only while all earlier ones tie, so the order of these steps is the
    // order of precedence. Numbers run from large to small, texts from small to large.
    int r = Descending(a.Camber, b.Camber);
    if (r == 0)
        r = Descending(a.ItemLength, b.ItemLength);
    if (r == 0)
        r = AscendingText(a.Sequence, b.Sequence);
    if (r == 0)
        r = Descending(Hundredths(a.WholePrice, a.DecimalPrice), Hundredths(b.WholePrice, b.DecimalPrice));
    if (r == 0)
        r = Descending(Hundredths(a.WholeShop, a.DecimalShop), Hundredths(b.WholeShop, b.DecimalShop));
    if (r == 0)
        r = Descending(Hundredths(a.WholeField, a.DecimalField), Hundredths(b.WholeField, b.DecimalField));
    if (r == 0)
        r = AscendingText(a.PieceMark, b.PieceMark);
    if (r == 0)
        r = AscendingText(a.MillMark, b.MillMark);
    if (r == 0)
        r = AscendingText(a.Remarks, b.Remarks);
    // As the last key this puts the largest quantity first among otherwise equal lines, and
    // CombineDuplicateSizeItems therefore folds smaller quantities into the larger one.
    if (r == 0)
        r = Descending(a.Quantity, b.Quantity);
    // A full tie answers false in both directions, so the Shell sort does not swap two equal lines
    // when it compares them.
    return r > 0;
}

// Grade descending, then its prefix by character code.
int GradeKeys(const TMaterialItem &a, const TMaterialItem &b) {
    const int r = Descending(a.Grade, b.Grade);
    return r != 0 ? r : AscendingChar(a.GradePrefix, b.GradePrefix);
}

// ---------------------------------------------------------------------------------------
// Shell sort over lo..hi with a gap that starts at n - 1 and is halved after each pass.
// outOfOrder(j, k) is true when entry j belongs after entry k (j < k).

void BetweenPasses(TSortingCallbacks &callbacks, TEventPump &events) {
    // Events run before the question is asked, so a stop requested while they are handled takes
    // effect at once and not one pass later. The exception unwinds to the catch in
    // SortJobMaterial.
    events.LetEventsThrough();
    if (callbacks.AbortRequested())
        throw TSortingStopped();
}

// Whatever n is, halving ends with a pass at gap 1, which is a plain insertion sort and completes
// the order; 7 entries give the gaps 6, 3 and 1. The sort is not stable: a swap over a long gap
// can carry an entry past an equal one. Only positions are passed to the two callables, so the
// caller decides what is really moved.
template <typename OutOfOrder, typename Swap>
void ShellSort(int lo, int hi, OutOfOrder outOfOrder, Swap swap, TSortingCallbacks &callbacks,
               TEventPump &events) {
    const int n = hi - lo + 1;
    // An empty or one-entry range returns here without running events or looking for a stop
    // request.
    if (n < 2)
        return;
    for (int gap = n - 1; gap > 0; gap /= 2) {
        BetweenPasses(callbacks, events);
        // The entry at i + gap sinks in steps of gap until its lower neighbour is in order. The
        // test j >= lo must come before outOfOrder, which would otherwise be asked about a
        // position below the range.
        for (int i = lo; i <= hi - gap; ++i)
            for (int j = i; j >= lo && outOfOrder(j, j + gap); j -= gap)
                swap(j, j + gap);
    }
}

// ---------------------------------------------------------------------------------------
// Files


// Puts v in the given order (v[i] becomes the old v[order[i]]; order is a permutation)
// by moving elements around their cycles, without a second array.
template <typename T> void ApplyOrder(std::vector<T> &v, const std::vector<int> &order) {
    // The order must have exactly as many entries as v. An order that repeats or leaves out an
    // index breaks the cycles, and the inner loop might then never come back to its start.
    std::vector<bool> placed(v.size(), false);
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (placed[i])
            continue;
        // The first element is set aside, which frees its place for the next one of the cycle.
        // With order 2, 0, 1 on a, b, c: a is set aside, c goes to place 0, b to place 2, and a
        // closes the cycle at place 1, giving c, a, b.
        T first = std::move(v[i]);
        std::size_t j = i;
        for (;;) {
            placed[j] = true;
            const auto k = static_cast<std::size_t>(order[j]);
            if (k == i) {
                v[j] = std::move(first);
                break;
            }
            v[j] = std::move(v[k]);
            j = k;
        }
    }
}

// The lines of a job: the records of each type in file order, and line k (1-based) as
// lines[k - 1], which points to record index[k - 1] of its type.
struct TJobLines {
    // Type codes count from 1, so slot 0 stays empty. The pointers in lines refer to elements of
    // these vectors: moving the whole struct keeps them valid, but a copy would still point into
    // the original, and growing a vector could leave them dangling.
    std::array<std::vector<TMaterialItem>, MaterialTypeCount + 1> byType;
    std::vector<TMaterialItem *> lines;
    std::vector<int> index;
};

// The job's lines in list order, as read through the shared reader: the type sequence
// without the lines left out.
TJobLines JobLinesOf(const TJobItems &read) {
    TJobLines job;
    for (std::size_t t = 1; t <= MaterialTypeCount; ++t)
        job.byType[t] = read.Types[t].Items;
    const std::string &types = read.TypeSequence;
    job.lines.reserve(types.size());
    job.index.reserve(types.size());
    // One running counter for each type turns the sequence into record numbers: the types 1, 2, 1
    // give the indexes 0, 0, 1.
    std::array<int, MaterialTypeCount + 1> next{};
    for (const char c : types) {
        const auto t = static_cast<std::size_t>(static_cast<unsigned char>(c));
        job.index.push_back(next[t]);
        // The checked access raises when the sequence names more lines of a type than there are
        // records. The vectors were filled completely above, so the addresses taken here stay
        // good.
        job.lines.push_back(&job.byType[t].at(static_cast<std::size_t>(next[t]++)));
    }
    return job;
}

// The rank of each mark in the natural order with case significant: equal ranks exactly
// where the marks compare equal. The comparison is a total order of the marks' fields, so
// sorting by rank decides every pair as the comparison itself would, at far fewer calls.
std::vector<int> PieceMarkRanks(const std::vector<TInfoToSortRecord> &entries) {
    // Maps each distinct text to its number in order of first appearance. The pointers in distinct
    // refer to the map's own keys, which keep their addresses when the map grows.
    std::unordered_map<std::string, int> distinctIndex;
    std::vector<const std::string *> distinct;
    std::vector<int> entryDistinct(entries.size());
    for (std::size_t e = 0; e < entries.size(); ++e) {
        const auto [it, added] =
            distinctIndex.emplace(entries[e].PieceMark, static_cast<int>(distinct.size()));
        if (added)
            distinct.push_back(&it->first);
        entryDistinct[e] = it->second;
    }
    std::vector<int> order(distinct.size());
    std::iota(order.begin(), order.end(), 0);
    // Sorts the numbers of the distinct marks, so a mark used on many lines takes part in these
    // comparisons only once.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return CompareAlphaNumeric(*distinct[a], *distinct[b], true) < 0; });
    std::vector<int> distinctRank(distinct.size());
    int rank = 0;
    for (std::size_t i = 0; i < order.size(); ++i) {
        // The rank rises only where neighbours really compare different, so two different texts
        // that compare equal share a rank and leave the decision to type and size. Marks B, A, B
        // end with the ranks 1, 0, 1.
        if (i > 0 && CompareAlphaNumeric(*distinct[order[i - 1]], *distinct[order[i]], true) != 0)
            ++rank;
        distinctRank[static_cast<std::size_t>(order[i])] = rank;
    }
    std::vector<int> ranks(entries.size());
    for (std::size_t e = 0; e < entries.size(); ++e)
        ranks[e] = distinctRank[static_cast<std::size_t>(entryDistinct[e])];
    return ranks;
}

// The size fields that a run of duplicates shares, besides the length.
bool SameSizeFields(int materialType, const TMaterialItem &a, const TMaterialItem &b) {
    // The suffix is compared exactly here, so a difference of case alone keeps two lines from
    // being folded, although ItemSortsAfter ranks such suffixes as equal for most types.
    const bool grade = a.GradePrefix == b.GradePrefix && a.Grade == b.Grade && a.GradeSuffix == b.GradeSuffix;
    if (!grade)
        return false;
    const int t = materialType;
    // The tests run from top to bottom and the first match wins. Each one names the description
    // fields that must agree for its types; camber counts only where it is listed.
    if (t >= mtW && t <= mtCheckeredPlate)
        return a.Desc1 == b.Desc1 && a.Desc2 == b.Desc2 && a.Camber == b.Camber;
    if (t == mtBarGrating || t == mtAngle || t == mtTube || t == mtHSS)
        return a.Desc1 == b.Desc1 && a.Desc2 == b.Desc2 && a.Desc3 == b.Desc3;
    if (t == mtBar || t == mtRoundTube || t == mtRoundHSS || t == mtPipe)
        return a.Desc1 == b.Desc1 && a.Desc2 == b.Desc2;
    if (t == mtRod || t == mtRebar || t == mtShopBolt)
        return a.Desc1 == b.Desc1;
    if (t == mtMiscItem)
        return a.Camber == b.Camber;
    // Types not named above must agree in all three description fields and in camber.
    return a.Desc1 == b.Desc1 && a.Desc2 == b.Desc2 && a.Desc3 == b.Desc3 && a.Camber == b.Camber;
}

// Together with SameSizeFields and the length this decides whether two lines may become one.
// Quantity is left out on purpose, since it is what gets added up.
bool SameLineDetails(const TMaterialItem &a, const TMaterialItem &b) {
    return a.PieceMark == b.PieceMark && a.MillMark == b.MillMark && a.Sequence == b.Sequence &&
           a.Remarks == b.Remarks && a.WholePrice == b.WholePrice && a.DecimalPrice == b.DecimalPrice &&
           a.WholeShop == b.WholeShop && a.DecimalShop == b.DecimalShop && a.WholeField == b.WholeField &&
           a.DecimalField == b.DecimalField;
}

// Puts one type's records into size order, in place, and folds their duplicates; answers
// the records' positions.
std::vector<int16_t> SortTypeBySize(int materialType, std::vector<TMaterialItem> &records,
                                    TSortingCallbacks &callbacks, TEventPump &events) {
    // An empty type is allowed: the sort returns at once and the answer is an empty list of
    // positions.
    const int n = static_cast<int>(records.size());
    // The order is sorted rather than the records, which decides exactly as moving the
    // records themselves would.
    std::vector<int> order(static_cast<std::size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    ShellSort(
        0, n - 1,
        [&](int j, int k) {
            return ItemSortsAfter(materialType,
                                  records[static_cast<std::size_t>(order[static_cast<std::size_t>(j)])],
                                  records[static_cast<std::size_t>(order[static_cast<std::size_t>(k)])]);
        },
        [&](int j, int k) {
            std::swap(order[static_cast<std::size_t>(j)], order[static_cast<std::size_t>(k)]);
        },
        callbacks, events);
    // From here on records[i] and positions[i] describe the same line, which the folding below
    // relies on.
    ApplyOrder(records, order);
    std::vector<int16_t> positions;
    positions.reserve(order.size());
    // Positions are the 1-based record numbers from before the sort: the order 2, 0, 1 becomes 3,
    // 1, 2. Counting from 1 leaves 0 free to mark a folded record and lets the sign mark one that
    // absorbed others.
    for (const int i : order)
        positions.push_back(static_cast<int16_t>(i + 1));
    CombineDuplicateSizeItems(materialType, records, positions);
    return positions;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Size order

bool ItemSortsAfter(int materialType, const TMaterialItem &a, const TMaterialItem &b) {
    // This is a strict order: equal lines answer false both ways. The branches below settle the
    // keys that depend on the type; a line pair they cannot separate goes on to the common tail.
    const int t = materialType;
    int r = 0;
    // The grade suffix of most types: suffixes that differ at all decide alone, compared without
    // regard to case (so a difference of case alone puts neither line after the other).
    const auto suffixDecides = [&](bool &after) {
        if (a.GradeSuffix == b.GradeSuffix)
            return false;
        // Answering true means that the later keys are not consulted, even when the comparison
        // without case finds no difference and after is false.
        after = CompareAlphaNumeric(a.GradeSuffix, b.GradeSuffix, false) > 0;
        return true;
    };
    bool after = false;
    if (IsRolledShapeType(t) || (t >= mtRoundTube && t <= mtShopBolt)) {
        r = Descending(a.Desc1, b.Desc1);
        if (r == 0)
            r = Descending(a.Desc2, b.Desc2);
        if (r == 0)
            r = GradeKeys(a, b);
        if (r != 0)
            return r > 0;
        if (suffixDecides(after))
            return after;
    } else if (t == mtPlate || t == mtCheckeredPlate) {
        // Unlike the shapes above, plates of one Desc1 are grouped by grade and suffix before
        // Desc2 is looked at, and the suffix is compared with case.
        r = Descending(a.Desc1, b.Desc1);
        if (r == 0)
            r = GradeKeys(a, b);
        if (r == 0)
            r = AscendingText(a.GradeSuffix, b.GradeSuffix);
        if (r == 0)
            r = Descending(a.Desc2, b.Desc2);
        if (r != 0)
            return r > 0;
    } else if (t == mtBarGrating) {
        r = Descending(a.Desc1, b.Desc1);
        if (r == 0)
            r = GradeKeys(a, b);
        if (r != 0)
            return r > 0;
        if (suffixDecides(after))
            return after;
        // Once grade and suffix agree, Desc3 takes precedence over Desc2, the reverse of the angle
        // and tube branch.
        r = Descending(a.Desc3, b.Desc3);
        if (r == 0)
            r = Descending(a.Desc2, b.Desc2);
        if (r != 0)
            return r > 0;
    } else if (t == mtBar) {
        // Bars are led by Desc2 and reach Desc1 only after the grade: a bar with Desc1 2 and Desc2
        // 5 comes before one with Desc1 3 and Desc2 4.
        r = Descending(a.Desc2, b.Desc2);
        if (r == 0)
            r = GradeKeys(a, b);
        if (r != 0)
            return r > 0;
        if (suffixDecides(after))
            return after;
        r = Descending(a.Desc1, b.Desc1);
        if (r != 0)
            return r > 0;
    } else if (t == mtAngle || t == mtTube || t == mtHSS) {
        // All three description fields come before the grade here, so lines of one size stay
        // together whatever their grade.
        r = Descending(a.Desc1, b.Desc1);
        if (r == 0)
            r = Descending(a.Desc2, b.Desc2);
        if (r == 0)
            r = Descending(a.Desc3, b.Desc3);
        if (r == 0)
            r = GradeKeys(a, b);
        if (r != 0)
            return r > 0;
        if (suffixDecides(after))
            return after;
    } else if (IsDescriptionType(t)) {
        // Two misc items whose remarks differ only after character 24 tie here, and grade, camber
        // and length may order them first; the full remarks are compared later in the common tail.
        // The min keeps the cut within shorter texts.
        if (t == mtMiscItem)
            r = AscendingText(a.Remarks.substr(0, std::min(a.Remarks.size(), kMiscItemSortedRemarks)),
                              b.Remarks.substr(0, std::min(b.Remarks.size(), kMiscItemSortedRemarks)));
        else
            r = AscendingText(a.Remarks, b.Remarks);
        if (r == 0)
            r = GradeKeys(a, b);
        if (r == 0)
            r = AscendingText(a.GradeSuffix, b.GradeSuffix);
        if (r != 0)
            return r > 0;
    }
    return CommonTailSortsAfter(a, b);
}

// ---------------------------------------------------------------------------------------
// Combining

bool CombineDuplicatePieceMarkItems(std::span<TMaterialItem *const> lines,
                                    std::vector<TInfoToSortRecord> &entries) {
    // Only neighbours are compared, so the entries must already be sorted. Quantities are changed
    // through the pointers in lines, that is, in the job's own records.
    bool combined = false;
    for (std::size_t i = 0; i + 1 < entries.size(); ++i) {
        TMaterialItem &first = *lines[static_cast<std::size_t>(entries[i].OriginalMaterialListPosition - 1)];
        TMaterialItem &second =
            *lines[static_cast<std::size_t>(entries[i + 1].OriginalMaterialListPosition - 1)];
        if (!MaterialItemsEqual(first, second, true))
            continue;
        const int32_t sum = first.Quantity + second.Quantity;
        if (sum <= kMaxLineQuantity) {
            // The sum moves forward into the second line, so a run of equal lines is folded step
            // by step. Only entry i is cleared, and entry i + 1 still has its position when the
            // loop reaches it. Three equal lines of 4000 first become 0 and 8000, then the last
            // two become 9999 and 2001.
            second.Quantity = sum;
            entries[i].OriginalMaterialListPosition = 0;
        } else {
            // When the sum is too large both lines stay: the first is filled to the limit and the
            // rest is carried on, where it can meet the next equal line.
            first.Quantity = kMaxLineQuantity;
            second.Quantity = sum - kMaxLineQuantity;
        }
        combined = true;
    }
    return combined;
}

// Expects records in size order with positions[i] belonging to records[i]. Here the earlier line
// absorbs the later ones: its position is made negative, theirs become 0, and no record is
// removed. Dropping the zero positions is left to SortListBySize.
void CombineDuplicateSizeItems(int materialType, std::vector<TMaterialItem> &records,
                               std::vector<int16_t> &positions) {
    const std::size_t n = std::min(records.size(), positions.size());
    for (std::size_t i = 0; i + 1 < n; ++i) {
        if (positions[i] == 0)
            continue;
        TMaterialItem &kept = records[i];
        for (std::size_t j = i + 1; j < n; ++j) {
            const TMaterialItem &other = records[j];
            // The records are sorted, so the search for partners ends at the first line of another
            // length or size. Lines that differ only in their details are stepped over, because a
            // match may still follow.
            if (other.ItemLength != kept.ItemLength || !SameSizeFields(materialType, kept, other))
                break;
            if (positions[j] == 0 || !SameLineDetails(kept, other))
                continue;
            const int32_t sum = kept.Quantity + other.Quantity;
            // A line that does not fit is left as it is and the search goes on, since a smaller
            // one may fit: 9000 with 2000 and 500 behind it becomes 9500, and the 2000 stays a
            // line of its own.
            if (sum > kMaxLineQuantity)
                continue;
            positions[j] = 0;
            // The sign is turned only once, however many lines are absorbed; a second turn would
            // make the position look untouched.
            if (positions[i] > 0)
                positions[i] = static_cast<int16_t>(-positions[i]);
            kept.Quantity = sum;
        }
    }
}

// ---------------------------------------------------------------------------------------
// The sorts

namespace {

// The new order: each kept entry's line, then the detail lines that followed it. Each
// type's records are put in their new order where they are; folded ones go last.
// Returns the new type sequence.
std::string ReorderByPieceMark(TJobLines &job, const std::string &types, const std::vector<bool> &detail,
                               const std::vector<TInfoToSortRecord> &sorted) {
    const int n = static_cast<int>(types.size());
    std::array<std::vector<int>, MaterialTypeCount + 1> newOrder;
    std::string newTypes;
    newTypes.reserve(types.size());
    std::vector<bool> taken(static_cast<std::size_t>(n) + 1, false);
    // Takes line k (1-based) over into the new list: its record index joins the new order of its
    // type, and its type code joins the new sequence. The two must grow together, as the n-th code
    // of a type stands for the n-th record of that type.
    const auto take = [&](int k) {
        const auto t =
            static_cast<std::size_t>(static_cast<unsigned char>(types[static_cast<std::size_t>(k - 1)]));
        newOrder[t].push_back(job.index[static_cast<std::size_t>(k - 1)]);
        newTypes += static_cast<char>(t);
        taken[static_cast<std::size_t>(k)] = true;
    };
    for (const TInfoToSortRecord &entry : sorted) {
        const int p = entry.OriginalMaterialListPosition;
        if (p == 0)
            continue;
        take(p);
        for (int k = p + 1; k <= n && detail[static_cast<std::size_t>(k)]; ++k)
            take(k);
    }
    // Noted before the folded records are added, so that the resize below cuts off exactly those.
    std::array<std::size_t, MaterialTypeCount + 1> kept{};
    for (std::size_t t = 1; t <= MaterialTypeCount; ++t)
        kept[t] = newOrder[t].size();
    // ApplyOrder needs a full permutation of each type's records, so the folded ones are appended
    // even though they are about to be dropped.
    for (int k = 1; k <= n; ++k)
        if (!taken[static_cast<std::size_t>(k)])
            newOrder[static_cast<unsigned char>(types[static_cast<std::size_t>(k - 1)])].push_back(
                job.index[static_cast<std::size_t>(k - 1)]);
    // The records are moved about in place below, so these pointers would no longer lead to the
    // lines they stood for. The caller's reference to this vector is empty from here on as well.
    job.lines.clear();
    for (std::size_t t = 1; t <= MaterialTypeCount; ++t) {
        ApplyOrder(job.byType[t], newOrder[t]);
        job.byType[t].resize(kept[t]);
    }
    return newTypes;
}

// A damaged item file is copied aside at the commit, should the sort write over it or
// delete it.
void KeepCopyIfDamaged(TJobFileTransaction &sort, const TJobTypeItems &read, const std::string &fileName) {
    if (read.Damaged)
        sort.KeepCopyIfWrittenOver(fileName);
}

} // namespace

bool SortJobByPieceMark(const std::string &dataRoot, int folderNumber, int jobNumber, TSortingMethod method,
                        bool normalMarkScheme, const TTypesPresent &typesPresent, TJobItems &read,
                        TSortingCallbacks &callbacks, TEventPump &events, Prompt &prompt,
                        TJobFileOperations &operations) {
    const bool majorMarksOnly = method == TSortingMethod::PhysicallyByMajorMarkOnly;
    const std::string types = read.TypeSequence;
    const int n = static_cast<int>(types.size());
    if (n == 0)
        return true;
    TJobLines job = JobLinesOf(read);
    const std::vector<TMaterialItem *> &lines = job.lines;

    // Under the major-mark sort the lines that are not major marks travel with the major
    // mark above them; every other line is an entry of the sort.
    std::vector<bool> detail(static_cast<std::size_t>(n) + 1, false);
    std::vector<TInfoToSortRecord> entries;
    entries.reserve(static_cast<std::size_t>(n));
    for (int k = 1; k <= n; ++k) {
        const std::string &mark = lines[static_cast<std::size_t>(k - 1)]->PieceMark;
        if (majorMarksOnly && !IsMajorPieceMark(mark, normalMarkScheme))
            detail[static_cast<std::size_t>(k)] = true;
        else
            entries.push_back({mark, k});
    }
    if (detail[1]) {
        prompt.ShowError(MajorMarkSortRefusedMessage());
        return false;
    }

    const std::vector<int> ranks = PieceMarkRanks(entries);
    const auto lineOf = [&](int e) -> std::size_t {
        return static_cast<std::size_t>(entries[static_cast<std::size_t>(e)].OriginalMaterialListPosition -
                                        1);
    };
    std::vector<int> order(entries.size());
    std::iota(order.begin(), order.end(), 0);
    // Marks decide first, then the type code, then the size order, which is asked only about two
    // lines of the same type.
    ShellSort(
        0, static_cast<int>(order.size()) - 1,
        [&](int j, int k) {
            const int a = order[static_cast<std::size_t>(j)];
            const int b = order[static_cast<std::size_t>(k)];
            const int rankA = ranks[static_cast<std::size_t>(a)];
            const int rankB = ranks[static_cast<std::size_t>(b)];
            if (rankA != rankB)
                return rankA > rankB;
            const std::size_t lineA = lineOf(a);
            const std::size_t lineB = lineOf(b);
            const int typeA = static_cast<unsigned char>(types[lineA]);
            const int typeB = static_cast<unsigned char>(types[lineB]);
            if (typeA != typeB)
                return typeA > typeB;
            return ItemSortsAfter(typeA, *lines[lineA], *lines[lineB]);
        },
        [&](int j, int k) {
            std::swap(order[static_cast<std::size_t>(j)], order[static_cast<std::size_t>(k)]);
        },
        callbacks, events);
    // The entries are moved out in their new order, so the marks left in entries must not be used
    // any more; the combining works on sorted.
    std::vector<TInfoToSortRecord> sorted;
    sorted.reserve(entries.size());
    for (const int e : order)
        sorted.push_back(std::move(entries[static_cast<std::size_t>(e)]));

    if (method == TSortingMethod::PhysicallyByAnyPieceMark)
        CombineDuplicatePieceMarkItems(lines, sorted);
    // The last chance to stop this sort: the records are rearranged next and its files are written
    // after that.
    BetweenPasses(callbacks, events);

    const std::string newTypes = ReorderByPieceMark(job, types, detail, sorted);

    // Every item file of the job is written whole with its lines in the new order, so the
    // record counts always match what follows them, combined or not; the new order replaces
    // the old one in one commit.
    // Every listed type is present (the run checked it).
    std::vector<int> written;
    for (int t = 1; t <= MaterialTypeCount; ++t)
        if (typesPresent[t])
            written.push_back(t);
    TJobFileTransaction sort(DataFolderPath(dataRoot, folderNumber), JobNumberSuffix(jobNumber), operations);
    for (const int t : written)
        KeepCopyIfDamaged(sort, read.Types[static_cast<std::size_t>(t)],
                          MaterialTypeFileName(t, dataRoot, folderNumber, jobNumber));
    for (const int t : written)
        sort.ReplaceWithBytes(MaterialTypeFileName(t, dataRoot, folderNumber, jobNumber),
                              EncodeItemFile(t, job.byType[static_cast<std::size_t>(t)]));
    sort.ReplaceWithBytes(UnsortFileName(dataRoot, folderNumber, jobNumber), newTypes);
    // The caller's read is changed only after the commit has returned, so an exception from it
    // leaves read as it was loaded.
    sort.Commit();
    // What the files now hold, for the size sort that follows.
    for (const int t : written)
        read.Types[static_cast<std::size_t>(t)] = TJobTypeItems{job.byType[static_cast<std::size_t>(t)]};
    // The sequence and the items are replaced as a pair; a sequence from before the folding could
    // name more records than are left.
    read.TypeSequence = newTypes;
    return true;
}

void SortListBySize(const std::string &dataRoot, int folderNumber, int jobNumber, TSortingMethod method,
                    char dimensionSystem, const TTypesPresent &typesPresent, const TJobItems &read,
                    TSortingCallbacks &callbacks, TEventPump &events, TJobFileOperations &operations) {
    const bool physical = method == TSortingMethod::PhysicallyBySize;
    // The totals are written whole, so types that are absent, and main members, which this
    // function does not sort, are recorded as 0.
    TItemQuantityTotals totals;
    totals.Fill(0);
    std::array<std::vector<TMaterialItem>, MaterialTypeCount + 1> records;
    std::array<std::vector<int16_t>, MaterialTypeCount + 1> positions;

    // Everything is sorted before the first file is replaced.
    for (int t = 1; t < mtMainMember; ++t) {
        if (!typesPresent[t])
            continue;
        std::vector<TMaterialItem> &typeRecords = records[static_cast<std::size_t>(t)];
        // Works on a copy, because read is const and the sort reorders and folds the records.
        typeRecords = read.Types[static_cast<std::size_t>(t)].Items;
        // Summed before the folding, which only shifts quantities between lines and leaves the
        // total unchanged.
        int64_t total = 0;
        for (const TMaterialItem &record : typeRecords)
            total += record.Quantity;
        totals[t] = static_cast<int32_t>(total);
        positions[static_cast<std::size_t>(t)] = SortTypeBySize(t, typeRecords, callbacks, events);
    }

    TJobFileTransaction sort(DataFolderPath(dataRoot, folderNumber), JobNumberSuffix(jobNumber), operations);
    // Only a physical sort writes over item files, so only then is a copy needed. The loop
    // includes main members because their file is deleted further down.
    if (physical)
        for (int t = 1; t <= mtMainMember; ++t)
            if (typesPresent[t])
                KeepCopyIfDamaged(sort, read.Types[static_cast<std::size_t>(t)],
                                  MaterialTypeFileName(t, dataRoot, folderNumber, jobNumber));
    TMaterialLineCount kept;
    kept.Fill(0);
    for (int t = 1; t < mtMainMember; ++t) {
        if (!typesPresent[t])
            continue;
        std::vector<TMaterialItem> &typeRecords = records[static_cast<std::size_t>(t)];
        const std::vector<int16_t> &typePositions = positions[static_cast<std::size_t>(t)];
        std::string words;
        if (physical) {
            // Closes the gaps left by folded records while keeping the order. The test keep != i
            // avoids moving a record onto itself.
            std::size_t keep = 0;
            for (std::size_t i = 0; i < typeRecords.size(); ++i)
                if (typePositions[i] != 0) {
                    if (keep != i)
                        typeRecords[keep] = std::move(typeRecords[i]);
                    ++keep;
                }
            typeRecords.resize(keep);
            kept[t] = static_cast<int32_t>(keep);
            sort.ReplaceWithBytes(MaterialTypeFileName(t, dataRoot, folderNumber, jobNumber),
                                  EncodeItemFile(t, typeRecords));
            // The item file is now itself in size order, so the position file simply counts 1, 2,
            // 3 up to the number of kept records.
            for (int32_t p = 1; p <= kept[t]; ++p)
                AppendSmallIntWord(words, p);
        } else {
            for (std::size_t i = 0; i < typeRecords.size(); ++i) {
                const int16_t p = typePositions[i];
                if (p == 0)
                    continue;
                // A negative position tells the reader of the file that one more word follows, the
                // combined quantity, because the item file still holds the separate ones. The
                // positions 3, -1, 0 with a combined quantity of 12 are written as 3, -1, 12.
                AppendSmallIntWord(words, p);
                if (p < 0)
                    AppendSmallIntWord(words, typeRecords[i].Quantity);
            }
        }
        sort.ReplaceWithBytes(SortedTypeFileName(t, dataRoot, folderNumber, jobNumber), words);
    }

    TTypesPresent present = typesPresent;
    if (physical) {
        // Main members are assembly headings; a list in size order has no place for them.
        present[mtMainMember] = false;
        sort.Delete(MaterialTypeFileName(mtMainMember, dataRoot, folderNumber, jobNumber));
    }

    // Written by both kinds of size sort, in the same commit as the position files.
    sort.ReplaceWithBytes(ItemQuantityFileName(DataFolderPath(dataRoot, folderNumber), JobNumberSuffix(jobNumber)),
                          EncodeItemQuantityFile(totals));

    if (physical) {
        std::string types;
        // The new sequence is one run for each type, as long as its kept records. It has to match
        // the item files written above, or the lines would be assigned to the wrong records.
        for (int t = 1; t <= MaterialTypeCount; ++t)
            if (present[t])
                types.append(static_cast<std::size_t>(kept[t]), static_cast<char>(t));
        // This happens when no type kept a line, for example in a job made up of main members
        // alone.
        if (types.empty())
            sort.Delete(UnsortFileName(dataRoot, folderNumber, jobNumber));
        else
            sort.ReplaceWithBytes(UnsortFileName(dataRoot, folderNumber, jobNumber), types);
        sort.ReplaceWithBytes(TypesFileName(dataRoot, folderNumber, jobNumber),
                              EncodeTypesFile(dimensionSystem, present));
    }
    sort.Commit();
}

// The function-level try also covers the reading and checking, so a failure at any step, a stop
// included, passes through the one handler at the end. Everything that can refuse the job outright
// comes before the first deletion.
void SortJobMaterial(const std::string &dataRoot, int folderNumber, int jobNumber, TSortingMethod method,
                     bool normalMarkScheme, bool reportPhysicalSort, TSortingCallbacks &callbacks,
                     TEventPump &events, Prompt &prompt, TJobFileOperations &operations) try {
    char dimensionSystem = 'E';
    TTypesPresent typesPresent;
    // The dimension system is not used for sorting; it is passed on so that a physical size sort
    // can write it back when it encodes the types file anew.
    ReadTypesFile(dataRoot, folderNumber, jobNumber, dimensionSystem, typesPresent);
    // The size sort takes the types to sort from the types-present file; one that has lost
    // a type of the list would drop those lines.
    const std::string listed = ReadCheckedTypeSequence(dataRoot, folderNumber, jobNumber);
    CheckTypesAgainstSequence(TypesFileName(dataRoot, folderNumber, jobNumber), typesPresent, listed);

    // The job is read once, before anything changes; what the reader has to say waits until
    // the sort is known to go ahead.
    const bool physical = method != TSortingMethod::NonPhysicallyBySize;
    // Collects the reader's messages instead of showing them. They are shown below only if no
    // unreadable file ends the run first.
    ScriptedPrompt reading;
    TJobItems read = ReadJobItemsOfSequence(dataRoot, folderNumber, jobNumber, listed, reading);
    for (int t = 1; physical && t <= MaterialTypeCount; ++t) {
        const std::string name = MaterialTypeFileName(t, dataRoot, folderNumber, jobNumber);
        TJobTypeItems &type = read.Types[static_cast<std::size_t>(t)];
        // A physical sort writes the files of the types present without lines too.
        if (typesPresent[t] && listed.find(static_cast<char>(t)) == std::string::npos && AnyEntryExists(name))
            type = ReadJobTypeItems(name, t, 0, reading);
        // Writing a file anew from items that could not be read would lose its contents, so a
        // physical sort ends here. A non-physical sort leaves the item files alone and skips this
        // loop.
        if (type.Unreadable) {
            prompt.ShowError(SortRefusedForUnreadableFileMessage(name));
            return;
        }
    }
    for (const PromptRecord &said : reading.records)
        prompt.ShowError(said.text);

    // These deletions must stay behind the refusal above, whose message says that nothing has been
    // changed.
    DeleteSortedTypeFiles(dataRoot, folderNumber, jobNumber);
    DeleteNestingResultFiles(dataRoot, folderNumber, jobNumber);

    TSortingMethod sizeMethod = method;
    if (method == TSortingMethod::PhysicallyByMajorMarkOnly ||
        method == TSortingMethod::PhysicallyByAnyPieceMark) {
        // A refused major-mark sort has said so; it confirms nothing.
        if (!SortJobByPieceMark(dataRoot, folderNumber, jobNumber, method, normalMarkScheme, typesPresent, read,
                                callbacks, events, prompt, operations))
            reportPhysicalSort = false;
        // The item files are now in piece-mark order, so the size order can only be laid beside
        // them as positions; a physical size sort would undo the order just made. This step also
        // runs after a refused major-mark sort and writes the position files deleted above again.
        sizeMethod = TSortingMethod::NonPhysicallyBySize;
    }
    SortListBySize(dataRoot, folderNumber, jobNumber, sizeMethod, dimensionSystem, typesPresent, read, callbacks,
                   events, operations);

    // Tests the method asked for and not sizeMethod, which after a piece-mark sort has been
    // switched to the non-physical one.
    if (reportPhysicalSort && method != TSortingMethod::NonPhysicallyBySize)
        prompt.ShowInformation(PhysicalSortCompletedMessage(method));
} catch (...) {
    RaiseNamingOperation("The job could not be sorted.");
}

// ---------------------------------------------------------------------------------------
// Texts

std::string PhysicalSortCompletedMessage(TSortingMethod method) {
    std::string how;
    switch (method) {
    case TSortingMethod::PhysicallyBySize:
        how = "material type and size, and any duplicate items have been combined.";
        break;
    case TSortingMethod::PhysicallyByMajorMarkOnly:
        how = "major piece mark only.  Any detail items have stayed associated with their respective major "
              "marks.";
        break;
    case TSortingMethod::PhysicallyByAnyPieceMark:
        how = "all piece marks whether they are major marks or detail marks.  Any duplicate items have been "
              "combined.";
        break;
    // A non-physical sort has no completion text; SortJobMaterial does not ask for one in that
    // case.
    case TSortingMethod::NonPhysicallyBySize:
        return {};
    }
    return "The job has been physically sorted by " + how + DoubleLineBreak +
           "When the job is next viewed on the material entry / editing screen, the material list will "
           "appear in "
           "the new, sorted order.";
}

std::string SortRefusedForUnreadableFileMessage(const std::string &fileName) {
    return "The job cannot be sorted: its item file " + fileName +
           " cannot be opened, and a physical sort writes every item file of the job anew.  Nothing has been "
           "changed; sort the job again once that file can be read.";
}

std::string MajorMarkSortRefusedMessage() {
    return std::string(
               "The first item in the job is not a major mark under the piece-mark scheme you selected.  "
               "In order to be able to sort by major mark, the job must begin with a major piece mark "
               "rather than a detail item mark.") +
           DoubleLineBreak + "The sort has been canceled, and the job has not been altered in any way.";
}

// The flags are tested in the order of the parameters, so the first one set chooses the text when
// several are; with none set the sentence ends without naming a list.
std::string SortingErrorStatusMessage(bool inventoryList, bool masterPriceList, bool buyList) {
    const std::string text = "The sorting module has terminated with an error status";
    if (inventoryList)
        return text + " after attempting to sort the inventory list.";
    if (masterPriceList)
        return text + " after attempting to sort the master price list.";
    if (buyList)
        return text + " after attempting to sort the buy list list.";
    return text + ".";
}

} // namespace twk
