#include "nesting/PlatePlacementSearch.h"

#include "core/Math2.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <utility>

// The plate placement search's geometry: the free rectangles a piece may go into, and
// whether a layout can still be cut apart by shears.

namespace twk {
namespace {

// The contact score counts a side on the sheet border as more than fully touched.
constexpr double BorderContact = 1.2;
// A shear line is followed from piece to piece; a layout that is not a shear-cut pattern
// can send it round in a ring, so a longer chain than the sheet can hold is a failure.
constexpr int MaxShearLineSteps = 4 * MaxPiecesPerSheet;

int32_t PieceXEnd(const PlateLayoutPiece &p) {
    return p.XStart + p.XSize - 1;
}
int32_t PieceYEnd(const PlateLayoutPiece &p) {
    return p.YStart + p.YSize - 1;
}
bool Meets(int32_t aFrom, int32_t aTo, int32_t bFrom, int32_t bTo) {
    return aFrom <= bTo && bFrom <= aTo;
}
// Edges are sorted by line and start, intervals by start (their line is the same).
bool SpanBefore(const TPlacementSpan &a, const TPlacementSpan &b) {
    return a.Line != b.Line ? a.Line < b.Line : a.Start < b.Start;
}
void ShellSortSpans(TPlacementSpan *spans, int count) {
    for (int gap = count / 2; gap > 0; gap /= 2)
        for (int i = gap; i < count; ++i) {
            const TPlacementSpan moving = spans[i];
            int j = i;
            for (; j >= gap && SpanBefore(moving, spans[j - gap]); j -= gap)
                spans[j] = spans[j - gap];
            spans[j] = moving;
        }
}
// Joins spans of one line where the next starts right after the previous one ends.
void MergeAdjacentSpans(TPlacementSpan *spans, int &count) {
    if (count == 0)
        return;
    int kept = 0;
    for (int i = 1; i < count; ++i) {
        if (spans[i].Line == spans[kept].Line && spans[i].Start == spans[kept].End + 1)
            spans[kept].End = spans[i].End;
        else
            spans[++kept] = spans[i];
    }
    count = kept + 1;
}

} // namespace

// ---- candidate rectangles

void TPlatePlacementSearch::ClearCandidates() {
    CandidateCount_ = 0;
    LowestScore_ = NoPlacementValue;
    LowestIndex_ = -1;
}

void TPlatePlacementSearch::GenerateCandidateRectangles() {
    ClearCandidates();
    if (Layout_.PieceCount == 0) {
        Candidates_[0] = {1, 1, Layout_.SheetWidth, Layout_.SheetLength, Layout_.SheetArea, 1};
        CandidateCount_ = 1;
        LowestScore_ = 1;
        LowestIndex_ = 0;
        return;
    }
    SyncLayoutIndex();
    GenerateFromIndex();
}

namespace {
bool EdgeBefore(int32_t lineA, int32_t startA, int32_t lineB, int32_t startB) {
    return lineA != lineB ? lineA < lineB : startA < startB;
}
bool SamePlace(const PlateLayoutPiece &a, const PlateLayoutPiece &b) {
    return a.XStart == b.XStart && a.YStart == b.YStart && a.XSize == b.XSize && a.YSize == b.YSize;
}
} // namespace

TPlatePlacementSearch::TIndexedEdge TPlatePlacementSearch::PieceEdge(int direction, const PlateLayoutPiece &p,
                                                                     bool &onBorder) const {
    switch (static_cast<TPlacementDirection>(direction)) {
    case TPlacementDirection::Below:
        onBorder = p.YStart == 1;
        return {p.YStart - 1, p.XStart, PieceXEnd(p), 0};
    case TPlacementDirection::Above:
        onBorder = PieceYEnd(p) >= Layout_.SheetLength;
        return {PieceYEnd(p) + 1, p.XStart, PieceXEnd(p), 0};
    case TPlacementDirection::Left:
        onBorder = p.XStart == 1;
        return {p.XStart - 1, p.YStart, PieceYEnd(p), 0};
    case TPlacementDirection::Right:
        break;
    }
    onBorder = PieceXEnd(p) >= Layout_.SheetWidth;
    return {PieceXEnd(p) + 1, p.YStart, PieceYEnd(p), 0};
}

// The indexes hold pieces 0 .. IndexedCount_ - 1 as they were when indexed. Pieces come
// and go last first, so the layout and the indexes agree up to the first piece that moved;
// the indexes drop what follows it and take the layout's pieces from there.
void TPlatePlacementSearch::SyncLayoutIndex() {
    const int n = Layout_.PieceCount;
    int same = 0;
    while (same < IndexedCount_ && same < n && SamePlace(Indexed_[same], Layout_.Pieces[same]))
        ++same;
    for (int m = same + 1; m <= IndexedCount_; ++m)
        LevelOffers_[m].Epoch = 0;
    while (IndexedCount_ > same)
        UnindexPiece(--IndexedCount_);
    while (IndexedCount_ < n)
        IndexPiece(IndexedCount_++);
}

void TPlatePlacementSearch::IndexPiece(int piece) {
    const PlateLayoutPiece &p = Layout_.Pieces[piece];
    Indexed_[piece] = p;
    for (int d = 0; d < 4; ++d) {
        bool onBorder = false;
        TIndexedEdge edge = PieceEdge(d, p, onBorder);
        if (onBorder)
            continue;
        edge.Piece = static_cast<int16_t>(piece);
        auto &list = EdgeIndex_[d];
        int &count = EdgeIndexCount_[d];
        int at = count;
        while (at > 0 && EdgeBefore(edge.Line, edge.Start, list[at - 1].Line, list[at - 1].Start)) {
            list[at] = list[at - 1];
            --at;
        }
        list[at] = edge;
        ++count;
    }
    auto insertBy = [&](std::array<int16_t, MaxPiecesPerSheet> &order, auto key) {
        int at = piece; // the indexes hold pieces 0 .. piece - 1
        while (at > 0 && key(Indexed_[order[at - 1]]) > key(p)) {
            order[at] = order[at - 1];
            --at;
        }
        order[at] = static_cast<int16_t>(piece);
    };
    insertBy(ByYStart_, [](const PlateLayoutPiece &q) { return q.YStart; });
    insertBy(ByXStart_, [](const PlateLayoutPiece &q) { return q.XStart; });
    insertBy(ByYEnd_, [](const PlateLayoutPiece &q) { return PieceYEnd(q); });
    insertBy(ByXEnd_, [](const PlateLayoutPiece &q) { return PieceXEnd(q); });
}

void TPlatePlacementSearch::UnindexPiece(int piece) {
    for (int d = 0; d < 4; ++d) {
        auto &list = EdgeIndex_[d];
        int &count = EdgeIndexCount_[d];
        for (int i = count - 1; i >= 0; --i)
            if (list[i].Piece == piece) {
                std::copy(list.begin() + i + 1, list.begin() + count, list.begin() + i);
                --count;
                break;
            }
    }
    for (auto *order : {&ByYStart_, &ByXStart_, &ByYEnd_, &ByXEnd_}) {
        const auto end = order->begin() + piece + 1; // pieces 0 .. piece are in it
        const auto at = std::find(order->begin(), end, static_cast<int16_t>(piece));
        std::copy(at + 1, end, at);
    }
}

// The edges of each direction come sorted and unmerged from the index, in the order the
// candidates are offered. Most edges offer what they offered one piece before; the others
// take their line's occupied intervals from the pieces ordered along the line.
void TPlatePlacementSearch::GenerateFromIndex() {
    const int n = IndexedCount_;
    TLevelOffers &level = LevelOffers_[n];
    level.OfferCount = 0;
    RecordingLevel_ = &level;
    const TLevelOffers *parent = LevelOffers_[n - 1].Epoch == EdgeEpoch_ ? &LevelOffers_[n - 1] : nullptr;
    const PlateLayoutPiece &added = Indexed_[n - 1];
    for (int d = 0; d < 4; ++d) {
        const auto direction = static_cast<TPlacementDirection>(d);
        const auto &list = EdgeIndex_[d];
        const int edges = EdgeIndexCount_[d];
        std::vector<TEdgeOffers> &kept = level.Edges[d];
        int &keptCount = level.EdgeCount[d];
        keptCount = 0;
        const TEdgeOffers *before = parent ? parent->Edges[d].data() : nullptr;
        const int beforeCount = parent ? parent->EdgeCount[d] : 0;
        int was = 0;
        for (int e = 0; e < edges;) {
            TPlacementSpan edge{list[e].Line, list[e].Start, list[e].End};
            for (++e; e < edges && list[e].Line == edge.Line && list[e].Start == edge.End + 1; ++e)
                edge.End = list[e].End;
            const int32_t line = edge.Line;
            // Filled in place: a record built aside and copied in whole is read back
            // before its fields' stores have landed, which stalls every edge.
            if (keptCount == static_cast<int>(kept.size()))
                kept.resize(std::max<std::size_t>(64, 2 * kept.size()));
            TEdgeOffers &offers = kept[keptCount++];
            offers.Line = line;
            offers.Start = edge.Start;
            offers.End = edge.End;
            offers.First = level.OfferCount;
            if (before) {
                while (was < beforeCount && EdgeBefore(before[was].Line, before[was].Start, line, edge.Start))
                    ++was;
                if (was < beforeCount) {
                    const TEdgeOffers &old = before[was];
                    const bool sameEdge = old.Line == line && old.Start == edge.Start && old.End == edge.End;
                    const bool inBox = added.XStart <= old.BoxX1 && old.BoxX0 <= PieceXEnd(added) &&
                                       added.YStart <= old.BoxY1 && old.BoxY0 <= PieceYEnd(added);
                    if (sameEdge && !inBox) {
                        offers.BoxX0 = old.BoxX0, offers.BoxY0 = old.BoxY0;
                        offers.BoxX1 = old.BoxX1, offers.BoxY1 = old.BoxY1;
                        offers.Count = old.Count;
                        for (int i = 0; i < old.Count; ++i)
                            KeepOffer(parent->Offers[old.First + i]);
                        continue;
                    }
                }
            }
            OfferFromEdge(offers, edge, direction);
        }
    }
    level.Epoch = EdgeEpoch_;
}

// The offers of an edge worked out afresh, from the gaps between the pieces across its line.
void TPlatePlacementSearch::OfferFromEdge(TEdgeOffers &offers, const TPlacementSpan &edge,
                                          TPlacementDirection direction) {
    const int n = IndexedCount_;
    const bool alongX = direction == TPlacementDirection::Below || direction == TPlacementDirection::Above;
    const int32_t extentEnd = alongX ? Layout_.SheetWidth : Layout_.SheetLength;
    const bool edgeSpanAllowed = direction != TPlacementDirection::Above;
    const auto &along = alongX ? ByXStart_ : ByYStart_;
    auto acrossStart = [alongX](const PlateLayoutPiece &p) { return alongX ? p.YStart : p.XStart; };
    auto acrossEnd = [alongX](const PlateLayoutPiece &p) { return alongX ? PieceYEnd(p) : PieceXEnd(p); };
    auto alongStart = [alongX](const PlateLayoutPiece &p) { return alongX ? p.XStart : p.YStart; };
    auto alongEnd = [alongX](const PlateLayoutPiece &p) { return alongX ? PieceXEnd(p) : PieceYEnd(p); };
    const int32_t line = edge.Line;
    const int32_t reach = std::max(Layout_.Kerf, 1);
    offers.BoxX0 = 1, offers.BoxY0 = 1; // empty
    offers.BoxX1 = 0, offers.BoxY1 = 0;
    offers.Count = 0;
    Recording_ = true;
    RecordingEdge_ = &offers;
    // The pieces across the line, in the order of their start along it.
    int count = 0;
    for (int i = 0; i < n; ++i) {
        const PlateLayoutPiece &p = Indexed_[along[i]];
        if (acrossStart(p) <= line && line <= acrossEnd(p))
            Intervals_[count++] = {line, alongStart(p), alongEnd(p)};
    }
    // Pieces across one line do not overlap along it, so the intervals come sorted
    // by start and by end; touching ones leave an empty gap, which is passed over
    // as the merged list would not have it. Only spans that meet the edge and hold
    // the smallest dimension can give a candidate.
    auto evaluate = [&](int32_t s, int32_t t) {
        if (s <= edge.End && edge.Start <= t && t - s + 1 >= D1_)
            EvaluateIndexedRectangle(s, t, line, direction);
    };
    if (count == 0) {
        if (edgeSpanAllowed)
            evaluate(edge.Start, edge.End);
        evaluate(1, extentEnd);
    } else {
        // The gaps meeting the edge: from the one after the last interval ending
        // before it, to the one before the first interval starting after it.
        const TPlacementSpan *intervals = Intervals_.data();
        const int first = static_cast<int>(
            std::partition_point(intervals, intervals + count,
                                 [&](const TPlacementSpan &i) { return i.End < edge.Start; }) -
            intervals);
        for (int i = std::max(first - 1, 0); i + 1 < count && intervals[i].End < edge.End; ++i)
            evaluate(intervals[i].End + 1, intervals[i + 1].Start - 1);
        const bool free = first == count || intervals[first].Start > edge.End;
        if (edgeSpanAllowed && free)
            evaluate(edge.Start, edge.End);
        if (intervals[0].Start > 1)
            evaluate(1, intervals[0].Start - 1);
        if (intervals[count - 1].End < extentEnd)
            evaluate(intervals[count - 1].End + 1, extentEnd);
    }
    Recording_ = false;
    if (offers.BoxX0 <= offers.BoxX1) {
        offers.BoxX0 -= reach, offers.BoxY0 -= reach;
        offers.BoxX1 += reach, offers.BoxY1 += reach;
    }
}

void TPlatePlacementSearch::SortAndMergeEdges(TPlacementSpan *edges, int &count) const {
    ShellSortSpans(edges, count);
    MergeAdjacentSpans(edges, count);
}

int TPlatePlacementSearch::CollectOccupiedIntervals(TPlacementDirection direction, int32_t line,
                                                    TPlacementSpan *intervals) const {
    const bool alongX = direction == TPlacementDirection::Below || direction == TPlacementDirection::Above;
    int count = 0;
    for (int i = 0; i < Layout_.PieceCount && count < MaxOccupiedIntervals; ++i) {
        const PlateLayoutPiece &p = Layout_.Pieces[i];
        if (alongX && p.YStart <= line && line <= PieceYEnd(p))
            intervals[count++] = {line, p.XStart, PieceXEnd(p)};
        else if (!alongX && p.XStart <= line && line <= PieceXEnd(p))
            intervals[count++] = {line, p.YStart, PieceYEnd(p)};
    }
    return count;
}

void TPlatePlacementSearch::SortAndMergeIntervals(TPlacementSpan *intervals, int &count) const {
    ShellSortSpans(intervals, count);
    MergeAdjacentSpans(intervals, count);
}

bool TPlatePlacementSearch::CandidateMeetsMinimums(int32_t width, int32_t length) const {
    if (width < D1_ || length < D1_ || (width < D2_ && length < D2_))
        return false;
    if (!Layout_.FlipsAllowed && (width < SmallestWidth_ || length < SmallestLength_))
        return false;
    return int64_t{width} * length >= SmallestArea_;
}

void TPlatePlacementSearch::EvaluateCandidateRectangle(int32_t s, int32_t t, int32_t line, int32_t edgeStart,
                                                       int32_t edgeEnd, TPlacementDirection direction) {
    if (!Meets(s, t, edgeStart, edgeEnd) || t - s + 1 < D1_)
        return;
    int32_t x = 0;
    int32_t y = 0;
    int32_t w = 0;
    int32_t h = 0;
    switch (direction) {
    case TPlacementDirection::Below: {
        int32_t bound = 0;
        for (int i = 0; i < Layout_.PieceCount; ++i) {
            const PlateLayoutPiece &p = Layout_.Pieces[i];
            if (PieceYEnd(p) < line && Meets(p.XStart, PieceXEnd(p), s, t))
                bound = std::max(bound, PieceYEnd(p));
        }
        x = s, w = t - s + 1, y = bound + 1, h = line - bound;
        break;
    }
    case TPlacementDirection::Above: {
        int32_t bound = Layout_.SheetLength + 1;
        for (int i = 0; i < Layout_.PieceCount; ++i) {
            const PlateLayoutPiece &p = Layout_.Pieces[i];
            if (p.YStart > line && Meets(p.XStart, PieceXEnd(p), s, t))
                bound = std::min(bound, p.YStart);
        }
        x = s, w = t - s + 1, y = line, h = bound - line;
        break;
    }
    case TPlacementDirection::Left: {
        int32_t bound = 0;
        for (int i = 0; i < Layout_.PieceCount; ++i) {
            const PlateLayoutPiece &p = Layout_.Pieces[i];
            if (PieceXEnd(p) < line && Meets(p.YStart, PieceYEnd(p), s, t))
                bound = std::max(bound, PieceXEnd(p));
        }
        y = s, h = t - s + 1, x = bound + 1, w = line - bound;
        break;
    }
    case TPlacementDirection::Right: {
        int32_t bound = Layout_.SheetWidth + 1;
        for (int i = 0; i < Layout_.PieceCount; ++i) {
            const PlateLayoutPiece &p = Layout_.Pieces[i];
            if (p.XStart > line && Meets(p.YStart, PieceYEnd(p), s, t))
                bound = std::min(bound, p.XStart);
        }
        y = s, h = t - s + 1, x = line, w = bound - line;
        break;
    }
    }
    FinishCandidate(x, y, w, h);
}

void TPlatePlacementSearch::FinishCandidate(int32_t x, int32_t y, int32_t w, int32_t h) {
    if (Recording_) {
        TEdgeOffers &edge = *RecordingEdge_;
        if (edge.BoxX0 > edge.BoxX1) {
            edge.BoxX0 = x, edge.BoxY0 = y;
            edge.BoxX1 = x + w - 1, edge.BoxY1 = y + h - 1;
        } else {
            edge.BoxX0 = std::min(edge.BoxX0, x), edge.BoxY0 = std::min(edge.BoxY0, y);
            edge.BoxX1 = std::max(edge.BoxX1, x + w - 1), edge.BoxY1 = std::max(edge.BoxY1, y + h - 1);
        }
    }
    if (!CandidateMeetsMinimums(w, h))
        return;
    if (Layout_.Kerf >= 1) {
        ApplyKerfToCandidate(x, y, w, h);
        if (!CandidateMeetsMinimums(w, h))
            return;
    }
    const int32_t score = SecondPhase_ ? ContactScore(x, y, w, h) : 0;
    const TPlacementCandidate offer{x, y, w, h, int64_t{w} * h, score};
    if (!Recording_) {
        EnterCandidate(offer);
        return;
    }
    ++RecordingEdge_->Count;
    KeepOffer(offer);
}

void TPlatePlacementSearch::KeepOffer(const TPlacementCandidate &offer) {
    TLevelOffers &level = *RecordingLevel_;
    if (level.OfferCount == static_cast<int>(level.Offers.size()))
        level.Offers.resize(std::max<std::size_t>(64, 2 * level.Offers.size()));
    level.Offers[level.OfferCount++] = offer;
    EnterCandidate(offer);
}

// The nearest piece beyond the line is the first one met in the index of the side it
// lies on, walking away from the line.
void TPlatePlacementSearch::EvaluateIndexedRectangle(int32_t s, int32_t t, int32_t line,
                                                     TPlacementDirection direction) {
    const int n = IndexedCount_;
    const PlateLayoutPiece *pieces = Indexed_.data();
    switch (direction) {
    case TPlacementDirection::Below: {
        int i = static_cast<int>(std::partition_point(ByYEnd_.begin(), ByYEnd_.begin() + n,
                                                      [&](int16_t q) { return PieceYEnd(pieces[q]) < line; }) -
                                 ByYEnd_.begin());
        int32_t bound = 0;
        while (--i >= 0) {
            const PlateLayoutPiece &p = pieces[ByYEnd_[i]];
            if (p.XStart <= t && s <= PieceXEnd(p)) {
                bound = PieceYEnd(p);
                break;
            }
        }
        FinishCandidate(s, bound + 1, t - s + 1, line - bound);
        return;
    }
    case TPlacementDirection::Above: {
        int i = static_cast<int>(std::partition_point(ByYStart_.begin(), ByYStart_.begin() + n,
                                                      [&](int16_t q) { return pieces[q].YStart <= line; }) -
                                 ByYStart_.begin());
        int32_t bound = Layout_.SheetLength + 1;
        for (; i < n; ++i) {
            const PlateLayoutPiece &p = pieces[ByYStart_[i]];
            if (p.XStart <= t && s <= PieceXEnd(p)) {
                bound = p.YStart;
                break;
            }
        }
        FinishCandidate(s, line, t - s + 1, bound - line);
        return;
    }
    case TPlacementDirection::Left: {
        int i = static_cast<int>(std::partition_point(ByXEnd_.begin(), ByXEnd_.begin() + n,
                                                      [&](int16_t q) { return PieceXEnd(pieces[q]) < line; }) -
                                 ByXEnd_.begin());
        int32_t bound = 0;
        while (--i >= 0) {
            const PlateLayoutPiece &p = pieces[ByXEnd_[i]];
            if (p.YStart <= t && s <= PieceYEnd(p)) {
                bound = PieceXEnd(p);
                break;
            }
        }
        FinishCandidate(bound + 1, s, line - bound, t - s + 1);
        return;
    }
    case TPlacementDirection::Right:
        break;
    }
    int i = static_cast<int>(std::partition_point(ByXStart_.begin(), ByXStart_.begin() + n,
                                                  [&](int16_t q) { return pieces[q].XStart <= line; }) -
                             ByXStart_.begin());
    int32_t bound = Layout_.SheetWidth + 1;
    for (; i < n; ++i) {
        const PlateLayoutPiece &p = pieces[ByXStart_[i]];
        if (p.YStart <= t && s <= PieceYEnd(p)) {
            bound = p.XStart;
            break;
        }
    }
    FinishCandidate(line, s, bound - line, t - s + 1);
}

int32_t TPlatePlacementSearch::TouchedLength(TPlacementDirection direction, int32_t line, int32_t from,
                                             int32_t to) const {
    const bool alongX = direction == TPlacementDirection::Below || direction == TPlacementDirection::Above;
    int32_t touched = 0;
    for (int i = 0; i < Layout_.PieceCount; ++i) {
        const PlateLayoutPiece &p = Layout_.Pieces[i];
        int32_t a = 0;
        int32_t b = -1;
        if (alongX && p.YStart <= line && line <= PieceYEnd(p))
            a = p.XStart, b = PieceXEnd(p);
        else if (!alongX && p.XStart <= line && line <= PieceXEnd(p))
            a = p.YStart, b = PieceYEnd(p);
        const int32_t lo = std::max(a, from);
        const int32_t hi = std::min(b, to);
        if (lo <= hi)
            touched += hi - lo + 1;
    }
    return touched;
}

int32_t TPlatePlacementSearch::ContactScore(int32_t x, int32_t y, int32_t w, int32_t h) const {
    double value = static_cast<double>(w) / Layout_.SheetWidth + static_cast<double>(h) / Layout_.SheetLength +
                   2.0 * (static_cast<double>(w) * h) / static_cast<double>(Layout_.SheetArea);
    auto side = [&](TPlacementDirection direction, int32_t line, int32_t from, int32_t to, int32_t lineEnd) {
        if (line < 1 || line > lineEnd)
            return BorderContact;
        return static_cast<double>(TouchedLength(direction, line, from, to)) / (to - from + 1);
    };
    value += side(TPlacementDirection::Below, y - 1, x, x + w - 1, Layout_.SheetLength);
    value += side(TPlacementDirection::Above, y + h, x, x + w - 1, Layout_.SheetLength);
    value += side(TPlacementDirection::Left, x - 1, y, y + h - 1, Layout_.SheetWidth);
    value += side(TPlacementDirection::Right, x + w, y, y + h - 1, Layout_.SheetWidth);
    return static_cast<int32_t>(RoundHalfToEven(value * 10) / 3);
}

void TPlatePlacementSearch::EnterCandidate(const TPlacementCandidate &c) {
    for (int i = 0; i < CandidateCount_; ++i) {
        const TPlacementCandidate &listed = Candidates_[i];
        const bool sameSize = (listed.Width == c.Width && listed.Length == c.Length) ||
                              (listed.Width == c.Length && listed.Length == c.Width);
        if (sameSize && std::abs(listed.Score - c.Score) <= 1)
            return;
    }
    int placedAt = CandidateCount_;
    if (CandidateCount_ < MaxPlacementCandidates) {
        Candidates_[CandidateCount_++] = c;
    } else {
        if (c.Score <= LowestScore_)
            return;
        placedAt = LowestIndex_;
        Candidates_[placedAt] = c;
        LowestScore_ = NoPlacementValue;
        LowestIndex_ = -1;
        for (int i = 0; i < CandidateCount_; ++i)
            if (i != placedAt && Candidates_[i].Score < LowestScore_) {
                LowestScore_ = Candidates_[i].Score;
                LowestIndex_ = i;
            }
    }
    if (c.Score < LowestScore_) {
        LowestScore_ = c.Score;
        LowestIndex_ = placedAt;
    }
}

// Some placed piece covers cells from..to of the row (or the column) line.
bool TPlatePlacementSearch::PieceOccupies(bool row, int32_t line, int32_t from, int32_t to) const {
    for (int i = 0; i < Layout_.PieceCount; ++i) {
        const PlateLayoutPiece &p = Layout_.Pieces[i];
        const bool onLine = row ? p.YStart <= line && line <= PieceYEnd(p) : p.XStart <= line && line <= PieceXEnd(p);
        if (onLine && (row ? Meets(p.XStart, PieceXEnd(p), from, to) : Meets(p.YStart, PieceYEnd(p), from, to)))
            return true;
    }
    return false;
}

void TPlatePlacementSearch::ApplyKerfToCandidate(int32_t &x, int32_t &y, int32_t &w, int32_t &h) const {
    const int32_t k = Layout_.Kerf;
    for (int32_t i = 1; i <= std::min(k, y - 1); ++i)
        if (PieceOccupies(true, y - i, x, x + w - 1)) {
            const int32_t shift = std::min(k - i + 1, h - 1);
            y += shift;
            h -= shift;
            break;
        }
    for (int32_t i = 1; i <= std::min(k, x - 1); ++i)
        if (PieceOccupies(false, x - i, y, y + h - 1)) {
            const int32_t shift = std::min(k - i + 1, w - 1);
            x += shift;
            w -= shift;
            break;
        }
    for (int32_t i = 1; i <= k && y + h - 1 + i <= Layout_.SheetLength; ++i)
        if (PieceOccupies(true, y + h - 1 + i, x, x + w - 1)) {
            h -= std::min(k - i + 1, h - 1);
            break;
        }
    for (int32_t i = 1; i <= k && x + w - 1 + i <= Layout_.SheetWidth; ++i)
        if (PieceOccupies(false, x + w - 1 + i, y, y + h - 1)) {
            w -= std::min(k - i + 1, w - 1);
            break;
        }
    // The sides see only pieces beside the rectangle. A piece off one of its corners,
    // closer than the kerf both across and along, would touch a piece placed in that
    // corner: the rectangle gives up the rows that keep it the kerf away.
    int32_t below = 0;
    int32_t above = 0;
    for (int i = 0; i < Layout_.PieceCount; ++i) {
        const PlateLayoutPiece &p = Layout_.Pieces[i];
        const bool offCorner = (PieceXEnd(p) < x && x - PieceXEnd(p) - 1 < k) ||
                               (p.XStart > x + w - 1 && p.XStart - (x + w - 1) - 1 < k);
        if (!offCorner)
            continue;
        if (PieceYEnd(p) < y && y - PieceYEnd(p) - 1 < k)
            below = std::max(below, k - (y - PieceYEnd(p) - 1));
        if (p.YStart > y + h - 1 && p.YStart - (y + h - 1) - 1 < k)
            above = std::max(above, k - (p.YStart - (y + h - 1) - 1));
    }
    below = std::min(below, h - 1);
    y += below;
    h -= below;
    h -= std::min(above, h - 1);
}

// ---- shear cuts

bool TPlatePlacementSearch::ShearCutTest() {
    if (!Input_.Shearing || Layout_.PieceCount < 3)
        return true;
    // The searches of a sheet test the same layouts again and again (each run starts down
    // the ways the last one took), so the answers are kept under two independent hashes of
    // the sheet, the kerf and the pieces in order.
    uint64_t first = 0x9E3779B97F4A7C15u ^ static_cast<uint32_t>(Layout_.Kerf);
    uint64_t second = (static_cast<uint64_t>(static_cast<uint32_t>(Layout_.SheetWidth)) << 32) |
                      static_cast<uint32_t>(Layout_.SheetLength);
    for (int i = 0; i < Layout_.PieceCount; ++i) {
        const PlateLayoutPiece &p = Layout_.Pieces[i];
        const uint64_t place = (static_cast<uint64_t>(static_cast<uint32_t>(p.XStart)) << 32) |
                               static_cast<uint32_t>(p.YStart);
        const uint64_t size = (static_cast<uint64_t>(static_cast<uint32_t>(p.XSize)) << 32) |
                              static_cast<uint32_t>(p.YSize);
        first = ((first ^ place) * 0xFF51AFD7ED558CCDu ^ size) * 0xC4CEB9FE1A85EC53u;
        first ^= first >> 29;
        second = std::rotl((second + place) * 0x94D049BB133111EBu, 31) ^ size;
        second *= 0xBF58476D1CE4E5B9u;
    }
    if (ShearAnswers_.empty())
        ShearAnswers_.resize(ShearAnswerSlots);
    TShearAnswer &kept = ShearAnswers_[first & (ShearAnswerSlots - 1)];
    if (kept.Known && kept.First == first && kept.Second == second)
        return kept.Clear;
    const bool clear = ShearCutTestAfresh();
    kept = {first, second, true, clear};
    return clear;
}

bool TPlatePlacementSearch::ShearCutTestAfresh() {
    for (int i = 0; i < Layout_.PieceCount; ++i) {
        const PlateLayoutPiece &p = Layout_.Pieces[i];
        LineBoxes_[0][i] = p.XStart;
        LineBoxes_[1][i] = p.YStart;
        LineBoxes_[2][i] = PieceXEnd(p);
        LineBoxes_[3][i] = PieceYEnd(p);
    }
    if (!ShearLinesOfLastPieceClear())
        return false;
    // The edge lines are followed as lines, without the kerf's width: where the gaps
    // beside a line are offset by less than the kerf, or the lines run in a ring, they
    // pass a layout that no sequence of kerf-wide cuts right across can split. The whole
    // layout is therefore split cut by cut as well.
    for (int i = 0; i < Layout_.PieceCount; ++i) {
        const PlateLayoutPiece &p = Layout_.Pieces[i];
        CutBoxes_[i] = {{p.XStart, p.YStart}, {PieceXEnd(p), PieceYEnd(p)}};
    }
    return CutsApart(0, Layout_.PieceCount, -1);
}

// Splits boxes from..to-1 of CutBoxes_ by every cut right across them (along x, else
// along y) through a gap of at least the kerf, then each part again; a subset of a
// shear-cut layout is one too, so the first cut found is as good as any. A part split off
// along an axis has no cut left along it, so it is tried along the other one only.
bool TPlatePlacementSearch::CutsApart(int from, int to, int splitAxis) {
    if (to - from <= 1)
        return true;
    for (int axis = 0; axis < 2; ++axis) {
        if (axis == splitAxis)
            continue;
        const auto first = CutBoxes_.begin() + from;
        std::sort(first, CutBoxes_.begin() + to,
                  [axis](const TCutBox &a, const TCutBox &b) { return a.Start[axis] < b.Start[axis]; });
        bool cut = false;
        int32_t reach = CutBoxes_[from].End[axis];
        for (int i = from + 1; i < to && !cut; ++i) {
            cut = CutBoxes_[i].Start[axis] - reach - 1 >= Layout_.Kerf;
            reach = std::max(reach, CutBoxes_[i].End[axis]);
        }
        if (!cut)
            continue;
        // Splitting a part only reorders that part: the rest keeps its order.
        int partFrom = from;
        reach = CutBoxes_[from].End[axis];
        for (int i = from + 1; i <= to; ++i) {
            if (i < to && CutBoxes_[i].Start[axis] - reach - 1 < Layout_.Kerf) {
                reach = std::max(reach, CutBoxes_[i].End[axis]);
                continue;
            }
            if (!CutsApart(partFrom, i, axis))
                return false;
            if (i < to) {
                partFrom = i;
                reach = CutBoxes_[i].End[axis];
            }
        }
        return true;
    }
    return false;
}

bool TPlatePlacementSearch::ShearLinesOfLastPieceClear() {
    const int last = Layout_.PieceCount - 1;
    const PlateLayoutPiece &p = Layout_.Pieces[last];
    const int32_t xs = p.XStart;
    const int32_t xe = PieceXEnd(p);
    const int32_t ys = p.YStart;
    const int32_t ye = PieceYEnd(p);
    using D = TPlacementDirection;
    if (++LineTest_ == 0) { // the stamps wrapped: none may look current
        for (TLinePoint &point : LinePoints_)
            point.Test = 0;
        LineTest_ = 1;
    }
    LinePointsUsed_ = 0;
    int h = 0;
    return ShearLineClear(xs, ys, D::Below, last, 0, h) && ShearLineClear(xs, ys, D::Left, last, 0, h) &&
           ShearLineClear(xs, ye, D::Above, last, 0, h) && ShearLineClear(xs, ye, D::Left, last, 0, h) &&
           ShearLineClear(xe, ys, D::Below, last, 0, h) && ShearLineClear(xe, ys, D::Right, last, 0, h) &&
           ShearLineClear(xe, ye, D::Above, last, 0, h) && ShearLineClear(xe, ye, D::Right, last, 0, h);
}

bool TPlatePlacementSearch::ShearLineClear(int32_t p, int32_t q, TPlacementDirection direction, int lastPiece,
                                           int depth, int &height) {
    height = 0;
    if (depth > MaxShearLineSteps)
        return false;
    using D = TPlacementDirection;
    const bool atBorder = direction == D::Below   ? q < 2
                          : direction == D::Above ? q >= Layout_.SheetLength
                          : direction == D::Left  ? p < 2
                                                  : p >= Layout_.SheetWidth;
    if (atBorder)
        return true;
    // A line's way from a point does not depend on how it got there, and one point not
    // clear fails the whole test, so a point is followed once per test. Met again while it
    // is being followed, the line runs in a ring that only the step limit would end.
    TLinePoint *point = nullptr;
    if (LinePointsUsed_ < static_cast<int>(LinePointSlots / 2)) {
        const auto d = static_cast<uint8_t>(direction);
        std::size_t slot = (static_cast<uint32_t>(p) * 0x9E3779B1u ^ static_cast<uint32_t>(q) * 0x85EBCA77u ^ d) &
                           (LinePointSlots - 1);
        while (LinePoints_[slot].Test == LineTest_ &&
               (LinePoints_[slot].P != p || LinePoints_[slot].Q != q || LinePoints_[slot].Direction != d))
            slot = (slot + 1) & (LinePointSlots - 1);
        point = &LinePoints_[slot];
        if (point->Test == LineTest_) {
            if (!point->Done)
                return false;
            height = point->Height;
            return depth + height <= MaxShearLineSteps;
        }
        *point = TLinePoint{p, q, LineTest_, d, false, 0};
        ++LinePointsUsed_;
    }
    const int32_t *xs = LineBoxes_[0].data();
    const int32_t *ys = LineBoxes_[1].data();
    const int32_t *xe = LineBoxes_[2].data();
    const int32_t *ye = LineBoxes_[3].data();
    // The nearest piece across the line's way, scanned without branches: the pieces
    // before the last piece, then the last piece (the layout's last) alone: it is met only
    // when strictly nearer than those, as a scan that keeps the first nearest would find.
    constexpr int32_t None = std::numeric_limits<int32_t>::min();
    auto nearest = [&](auto across, auto distance) {
        int32_t before = None;
        for (int i = 0; i < lastPiece; ++i)
            before = std::max(before, across(i) ? distance(i) : None);
        const int32_t last = across(lastPiece) ? distance(lastPiece) : None;
        return std::pair{last != None && last > before, std::max(before, last)};
    };
    std::pair<bool, int32_t> hit{false, None};
    switch (direction) {
    case D::Below:
        hit = nearest([&](int i) { return ye[i] < q && xs[i] < p && p < xe[i]; }, [&](int i) { return ye[i]; });
        break;
    case D::Above:
        hit = nearest([&](int i) { return ys[i] > q && xs[i] < p && p < xe[i]; }, [&](int i) { return -ys[i]; });
        break;
    case D::Left:
        hit = nearest([&](int i) { return xe[i] < p && ys[i] < q && q < ye[i]; }, [&](int i) { return xe[i]; });
        break;
    case D::Right:
        hit = nearest([&](int i) { return xs[i] > p && ys[i] < q && q < ye[i]; }, [&](int i) { return -xs[i]; });
        break;
    }
    if (hit.first)
        return false;
    if (hit.second == None) {
        if (point != nullptr)
            point->Done = true;
        return true;
    }
    const int32_t best = direction == D::Above || direction == D::Right ? -hit.second : hit.second;
    int first = 0, second = 0;
    const bool clear =
        direction == D::Below || direction == D::Above
            ? ShearLineClear(p, best, D::Left, lastPiece, depth + 1, first) &&
                  ShearLineClear(p, best, D::Right, lastPiece, depth + 1, second)
            : ShearLineClear(best, q, D::Below, lastPiece, depth + 1, first) &&
                  ShearLineClear(best, q, D::Above, lastPiece, depth + 1, second);
    if (!clear)
        return false;
    height = 1 + std::max(first, second);
    if (point != nullptr) {
        point->Done = true;
        point->Height = static_cast<int16_t>(height);
    }
    return true;
}

} // namespace twk
