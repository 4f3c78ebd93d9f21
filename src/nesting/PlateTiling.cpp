#include "nesting/PlateTiling.h"

#include "nesting/PlateTilingBlocks.h"
#include "nesting/PlateTilingSplit.h"

#include <algorithm>
#include <set>

namespace twk {

namespace {

// Each attempt to fill one sheet gives up after this many steps: a fill that needs more is
// rarely the one the cover lacks, and many short attempts find more different layouts.
constexpr int64_t AttemptSteps = 4000;
// First the sheets are filled one after another, each attempt with its own order.
constexpr int WholeAttempts = 40;
constexpr int64_t WholeAttemptSteps = 100000;
// Steps to lay the pieces of one freely tiled sheet out again by cuts.
constexpr int64_t CutLayoutSteps = 20000;
// The cover is sought again after this many new layouts.
constexpr std::size_t LayoutsPerCover = 40;
// Branch-and-bound nodes per cover: a count, not a time, so the answer is the same on
// every machine.
constexpr int CoverNodes = 2000;
// Under shearing: the blocks cut apart kept per rectangle size (the most for a full sheet),
// the rounds of new weights in all (a count, so the answer is the same on every machine),
// and the rounds without a sheet taken before the sheets taken are given back.
constexpr int CutBlocksPerSize = 10;
constexpr int FullSheetsPerBuild = 30;
constexpr int CutBlockRounds = 120;
constexpr int RoundsBeforeBackingUp = 10;
// Sides that many sums of piece sides reach make too many rectangle sizes to build blocks of.
constexpr std::size_t MostCutBlockSizes = 20000;

struct TSegment {
    int32_t X = 0;
    int32_t Width = 0;
    int32_t Height = 0; // of the skyline; for a rectangle still to fill, its y start
    int32_t Length = 0; // a rectangle's length
};

class TTiler {
public:
    TTiler(const TTilingProblem &problem, const std::function<bool()> &stop)
        : p_(problem), stop_(stop), width_(problem.SheetWidth + problem.Kerf),
          length_(problem.SheetLength + problem.Kerf) {
        const std::size_t n = p_.Pieces.size();
        left_.resize(n);
        covered_.assign(n, 0);
        turnFirst_.assign(n, false);
    }

    std::vector<TTilingSheet> Run();

private:
    int32_t GrownWidth(int t, bool turned) const {
        return (turned ? p_.Pieces[std::size_t(t)].Length : p_.Pieces[std::size_t(t)].Width) + p_.Kerf;
    }
    int32_t GrownLength(int t, bool turned) const { return GrownWidth(t, !turned); }
    bool CanTurn(int t) const {
        return p_.FlipsAllowed && turning_ &&
               p_.Pieces[std::size_t(t)].Width != p_.Pieces[std::size_t(t)].Length;
    }
    int32_t SmallestGrownDimension() const;
    bool WidthCanBeFilled(int32_t width) const;
    bool Fill(const std::vector<TSegment> &skyline);
    bool FillOneSheet();
    // Under shearing: the first free rectangle gets a piece in its corner, and the rest of
    // it is cut in two along one of the piece's sides, so every layout splits by cuts.
    bool FillByCuts(std::vector<TSegment> pending);
    bool SheetDone();
    bool LayOutAgainByCuts();
    TLayoutCounts LayoutCounts() const;
    bool SolveCover(std::vector<TTilingSheet> &sheets) const;
    bool CoverByCutBlocks(std::vector<TTilingSheet> &sheets, bool turning, int rounds);
    bool AddLayout(const std::vector<TTilingPlacement> &layout);
    bool RelaxedCover(const std::vector<int32_t> &left, const std::vector<bool> &banned,
                      std::vector<double> &weights, std::vector<double> &use, double &sheetsNeeded) const;

    const TTilingProblem &p_;
    const std::function<bool()> &stop_;
    const int32_t width_; // grown by the kerf
    const int32_t length_;
    std::vector<int32_t> left_;
    std::vector<int> order_;
    std::vector<int> covered_;
    std::vector<bool> turnFirst_;
    std::vector<TTilingPlacement> placed_;
    int64_t steps_ = 0;
    int64_t attemptSteps_ = 0;
    int64_t attemptLimit_ = AttemptSteps;
    bool turning_ = true;
    bool byCuts_ = false;
    bool whole_ = false; // a full sheet goes on to the next until every piece is placed
    std::vector<std::vector<TTilingPlacement>> done_;
    bool outOfSteps_ = false;
    std::vector<std::vector<TTilingPlacement>> layouts_;
    std::set<std::vector<int32_t>> seen_; // the piece counts of each layout found
};

int32_t TTiler::SmallestGrownDimension() const {
    int32_t smallest = INT32_MAX;
    for (std::size_t t = 0; t < left_.size(); ++t)
        if (left_[t] > 0) {
            smallest = std::min(smallest, GrownWidth(int(t), false));
            if (CanTurn(int(t)))
                smallest = std::min(smallest, GrownWidth(int(t), true));
        }
    return smallest;
}

// The lowest free stretch of the skyline lies between higher ones (or the border): the
// pieces standing on it must take its whole width.
bool TTiler::WidthCanBeFilled(int32_t width) const {
    const std::size_t words = std::size_t(width) / 64 + 1;
    std::vector<uint64_t> reach(words, 0), next(words);
    reach[0] = 1;
    auto shiftedOr = [&](int32_t by) {
        const std::size_t whole = std::size_t(by) / 64;
        const unsigned bits = unsigned(by) % 64;
        for (std::size_t w = words; w-- > whole;) {
            uint64_t v = reach[w - whole] << bits;
            if (bits != 0 && w > whole)
                v |= reach[w - whole - 1] >> (64 - bits);
            next[w] |= v;
        }
    };
    const uint64_t target = uint64_t{1} << (unsigned(width) % 64);
    for (std::size_t t = 0; t < left_.size(); ++t) {
        if (left_[t] == 0)
            continue;
        const int32_t a = GrownWidth(int(t), false);
        const int32_t b = CanTurn(int(t)) ? GrownWidth(int(t), true) : a;
        const int32_t most = std::min<int32_t>(left_[t], width / std::min(a, b));
        for (int32_t u = 0; u < most; ++u) {
            next = reach;
            if (a <= width)
                shiftedOr(a);
            if (b != a && b <= width)
                shiftedOr(b);
            reach.swap(next);
            if (reach[words - 1] & target)
                return true;
        }
    }
    return (reach[words - 1] & target) != 0;
}

// Fills the lowest, then leftmost free stretch first: in a layout without waste the piece
// at that spot has its corner there.
bool TTiler::Fill(const std::vector<TSegment> &skyline) {
    if (++steps_ > p_.StepLimit) {
        outOfSteps_ = true;
        return false;
    }
    if (++attemptSteps_ > attemptLimit_ || ((steps_ & 1023) == 0 && stop_()))
        return false;
    std::size_t low = 0;
    for (std::size_t s = 1; s < skyline.size(); ++s)
        if (skyline[s].Height < skyline[low].Height)
            low = s;
    const TSegment seg = skyline[low];
    if (seg.Height == length_) {
        if (!p_.Guillotine || SplitsByGuillotineCuts(placed_, p_.Kerf))
            return SheetDone();
        // The callers take their pieces back off the end one at a time: when the sheets
        // after this one fail, the placements they made come back, not those laid by cuts.
        std::vector<TTilingPlacement> filled = placed_;
        if (!LayOutAgainByCuts())
            return false;
        if (SheetDone())
            return true;
        placed_ = std::move(filled);
        return false;
    }
    const int32_t smallest = SmallestGrownDimension();
    if (seg.Width < smallest || !WidthCanBeFilled(seg.Width))
        return false;
    for (const int t : order_) {
        if (left_[std::size_t(t)] == 0)
            continue;
        for (int o = 0; o < (CanTurn(t) ? 2 : 1); ++o) {
            const bool turned = (o == 1) != turnFirst_[std::size_t(t)] && CanTurn(t);
            const int32_t w = GrownWidth(t, turned);
            const int32_t h = GrownLength(t, turned);
            if (w > seg.Width || seg.Height + h > length_)
                continue;
            if ((w < seg.Width && seg.Width - w < smallest) ||
                (seg.Height + h < length_ && length_ - seg.Height - h < smallest))
                continue;
            std::vector<TSegment> next;
            next.reserve(skyline.size() + 1);
            for (std::size_t s = 0; s < skyline.size(); ++s) {
                if (s != low) {
                    next.push_back(skyline[s]);
                    continue;
                }
                next.push_back({seg.X, w, seg.Height + h, 0});
                if (w < seg.Width)
                    next.push_back({seg.X + w, seg.Width - w, seg.Height, 0});
            }
            std::vector<TSegment> merged;
            for (const TSegment &s : next) {
                if (!merged.empty() && merged.back().Height == s.Height)
                    merged.back().Width += s.Width;
                else
                    merged.push_back(s);
            }
            --left_[std::size_t(t)];
            placed_.push_back({t, seg.X + 1, seg.Height + 1, w - p_.Kerf, h - p_.Kerf});
            if (Fill(merged))
                return true;
            placed_.pop_back();
            ++left_[std::size_t(t)];
            if (outOfSteps_ || attemptSteps_ > attemptLimit_)
                return false;
        }
    }
    return false;
}

// A full sheet: the end, or in the whole search the next sheet.
bool TTiler::SheetDone() {
    if (!whole_ || std::all_of(left_.begin(), left_.end(), [](int32_t q) { return q == 0; }))
        return true;
    done_.push_back(std::move(placed_));
    placed_.clear();
    if (byCuts_ ? FillByCuts({{0, width_, 0, length_}}) : Fill({{0, width_, 0, 0}}))
        return true;
    placed_ = std::move(done_.back());
    done_.pop_back();
    return false;
}

bool TTiler::FillByCuts(std::vector<TSegment> pending) {
    if (++steps_ > p_.StepLimit) {
        outOfSteps_ = true;
        return false;
    }
    if (++attemptSteps_ > attemptLimit_ || ((steps_ & 1023) == 0 && stop_()))
        return false;
    if (pending.empty())
        return SheetDone();
    const TSegment rect = pending.back();
    pending.pop_back();
    const int32_t smallest = SmallestGrownDimension();
    if (rect.Width < smallest || rect.Length < smallest)
        return false;
    auto fits = [&](int32_t rest) { return rest == 0 || rest >= smallest; };
    for (const int t : order_) {
        if (left_[std::size_t(t)] == 0)
            continue;
        for (int o = 0; o < (CanTurn(t) ? 2 : 1); ++o) {
            const bool turned = (o == 1) != turnFirst_[std::size_t(t)] && CanTurn(t);
            const int32_t w = GrownWidth(t, turned);
            const int32_t h = GrownLength(t, turned);
            if (w > rect.Width || h > rect.Length || !fits(rect.Width - w) || !fits(rect.Length - h))
                continue;
            --left_[std::size_t(t)];
            placed_.push_back({t, rect.X + 1, rect.Height + 1, w - p_.Kerf, h - p_.Kerf});
            // Cut along the piece's right side first, or along its top side first.
            const int ways = (w < rect.Width && h < rect.Length) ? 2 : 1;
            for (int way = 0; way < ways; ++way) {
                std::vector<TSegment> next = pending;
                const bool alongRight = way == 0;
                if (w < rect.Width)
                    next.push_back({rect.X + w, rect.Width - w, rect.Height, alongRight ? rect.Length : h});
                if (h < rect.Length)
                    next.push_back({rect.X, alongRight ? w : rect.Width, rect.Height + h, rect.Length - h});
                if (FillByCuts(std::move(next)))
                    return true;
                if (outOfSteps_ || attemptSteps_ > attemptLimit_)
                    break;
            }
            placed_.pop_back();
            ++left_[std::size_t(t)];
            if (outOfSteps_ || attemptSteps_ > attemptLimit_)
                return false;
        }
    }
    return false;
}

bool TTiler::FillOneSheet() {
    for (std::size_t t = 0; t < left_.size(); ++t)
        left_[t] = p_.Pieces[t].Quantity;
    placed_.clear();
    done_.clear();
    attemptSteps_ = 0;
    return byCuts_ ? FillByCuts({{0, width_, 0, length_}}) : Fill({{0, width_, 0, 0}});
}

TLayoutCounts TTiler::LayoutCounts() const {
    TLayoutCounts counts(layouts_.size(), std::vector<int32_t>(p_.Pieces.size(), 0));
    for (std::size_t c = 0; c < layouts_.size(); ++c)
        for (const TTilingPlacement &placement : layouts_[c])
            ++counts[c][std::size_t(placement.Piece)];
    return counts;
}

bool TTiler::SolveCover(std::vector<TTilingSheet> &sheets) const {
    std::vector<int32_t> quantities;
    for (const TTilingPiece &piece : p_.Pieces)
        quantities.push_back(piece.Quantity);
    std::vector<int32_t> repeats;
    if (!CoverExactly(LayoutCounts(), quantities, CoverNodes, repeats))
        return false;
    sheets.clear();
    for (std::size_t c = 0; c < layouts_.size(); ++c)
        if (repeats[c] > 0)
            sheets.push_back({layouts_[c], repeats[c]});
    return true;
}

// Under shearing, the pieces of a sheet filled without waste are laid out again by cuts when
// their layout does not split by cuts.
bool TTiler::LayOutAgainByCuts() {
    TTilingProblem own = p_;
    for (TTilingPiece &piece : own.Pieces)
        piece.Quantity = 0;
    for (const TTilingPlacement &placement : placed_)
        ++own.Pieces[std::size_t(placement.Piece)].Quantity;
    own.StepLimit = CutLayoutSteps;
    TTiler cutter(own, stop_);
    cutter.byCuts_ = true;
    cutter.turning_ = turning_;
    cutter.order_ = order_;
    cutter.turnFirst_ = turnFirst_;
    cutter.attemptLimit_ = CutLayoutSteps;
    const bool found = cutter.FillOneSheet();
    steps_ += cutter.steps_;
    if (found)
        placed_ = std::move(cutter.placed_);
    return found;
}

bool TTiler::AddLayout(const std::vector<TTilingPlacement> &layout) {
    std::vector<int32_t> key(p_.Pieces.size(), 0);
    for (const TTilingPlacement &placement : layout)
        ++key[std::size_t(placement.Piece)];
    if (!seen_.insert(key).second)
        return false;
    for (std::size_t t = 0; t < key.size(); ++t)
        covered_[t] += key[t] > 0 ? 1 : 0;
    layouts_.push_back(layout);
    return true;
}

// A rectangle filled without waste by edge-to-edge cuts: one piece, or two such rectangles
// side by side along x or along y.
struct TCutBlock {
    int32_t Width = 0; // grown by the kerf
    int32_t Length = 0;
    double Value = 0;
    int First = -1; // the two halves, or -1 for a piece
    int Second = -1;
    bool AlongX = false; // the second half stands beside the first along x, else above it
    int Piece = -1;
    bool Turned = false;
    std::vector<int> Units; // the pieces it holds, ascending, once per unit
};

class TCutBlockBuilder {
public:
    TCutBlockBuilder(const TTilingProblem &problem, int perSize, bool turning)
        : p_(problem), perSize_(perSize), turning_(turning && problem.FlipsAllowed) {
        width_ = problem.SheetWidth + problem.Kerf;
        length_ = problem.SheetLength + problem.Kerf;
        // A block's side and what the sheet leaves beside it must both be sums of piece
        // sides: the pieces on a line across the sheet fill it.
        xs_ = UsableSides(width_);
        ys_ = UsableSides(length_);
        xIndex_.assign(std::size_t(width_) + 1, -1);
        yIndex_.assign(std::size_t(length_) + 1, -1);
        for (std::size_t i = 0; i < xs_.size(); ++i)
            xIndex_[std::size_t(xs_[i])] = int(i);
        for (std::size_t i = 0; i < ys_.size(); ++i)
            yIndex_[std::size_t(ys_[i])] = int(i);
    }

    // The best few full sheets by the pieces' weights, of the pieces left.
    std::vector<std::vector<TTilingPlacement>> Build(const std::vector<int32_t> &left,
                                                     const std::vector<double> &weights,
                                                     const std::function<bool()> &stop);
    std::size_t Sizes() const { return xs_.size() * ys_.size(); }

private:
    std::vector<int32_t> UsableSides(int32_t whole) const {
        std::vector<char> sum(std::size_t(whole) + 1, 0);
        sum[0] = 1;
        for (const TTilingPiece &piece : p_.Pieces)
            for (const int32_t side : {piece.Width + p_.Kerf, piece.Length + p_.Kerf})
                for (int32_t s = side; s <= whole; ++s)
                    sum[std::size_t(s)] |= sum[std::size_t(s - side)];
        std::vector<int32_t> usable;
        for (int32_t s = 1; s <= whole; ++s)
            if (sum[std::size_t(s)] && sum[std::size_t(whole - s)])
                usable.push_back(s);
        return usable;
    }
    void Place(int block, int32_t x, int32_t y, std::vector<TTilingPlacement> &out) const {
        const TCutBlock &b = blocks_[std::size_t(block)];
        if (b.First < 0) {
            out.push_back({b.Piece, x + 1, y + 1, b.Width - p_.Kerf, b.Length - p_.Kerf});
            return;
        }
        Place(b.First, x, y, out);
        const TCutBlock &first = blocks_[std::size_t(b.First)];
        Place(b.Second, b.AlongX ? x + first.Width : x, b.AlongX ? y : y + first.Length, out);
    }

    const TTilingProblem &p_;
    const int perSize_;
    const bool turning_;
    int32_t width_ = 0;
    int32_t length_ = 0;
    std::vector<int32_t> xs_, ys_;
    std::vector<int> xIndex_, yIndex_;
    std::vector<TCutBlock> blocks_;
};

std::vector<std::vector<TTilingPlacement>> TCutBlockBuilder::Build(const std::vector<int32_t> &left,
                                                                   const std::vector<double> &weights,
                                                                   const std::function<bool()> &stop) {
    blocks_.clear();
    const std::size_t ny = ys_.size();
    std::vector<std::vector<int>> table(xs_.size() * ny);
    auto at = [&](int32_t x, int32_t y) -> const std::vector<int> * {
        if (x > width_ || y > length_ || xIndex_[std::size_t(x)] < 0 || yIndex_[std::size_t(y)] < 0)
            return nullptr;
        return &table[std::size_t(xIndex_[std::size_t(x)]) * ny + std::size_t(yIndex_[std::size_t(y)])];
    };
    struct TCandidate {
        double Value;
        int First, Second;
        bool AlongX;
        int Piece;
        bool Turned;
    };
    std::vector<TCandidate> candidates;
    std::vector<int> units;
    for (std::size_t xi = 0; xi < xs_.size(); ++xi) {
        for (std::size_t yi = 0; yi < ny; ++yi) {
            if ((yi & 255) == 0 && stop())
                return {};
            const int32_t x = xs_[xi], y = ys_[yi];
            candidates.clear();
            for (std::size_t t = 0; t < p_.Pieces.size(); ++t) {
                const TTilingPiece &piece = p_.Pieces[t];
                if (left[t] <= 0)
                    continue;
                for (int o = 0; o < ((turning_ && piece.Width != piece.Length) ? 2 : 1); ++o) {
                    const bool turned = o == 1;
                    if ((turned ? piece.Length : piece.Width) + p_.Kerf == x &&
                        (turned ? piece.Width : piece.Length) + p_.Kerf == y)
                        candidates.push_back({weights[t], -1, -1, false, int(t), turned});
                }
            }
            for (int alongX = 0; alongX < 2; ++alongX) {
                const int32_t whole = alongX ? x : y;
                const std::vector<int32_t> &sides = alongX ? xs_ : ys_;
                for (std::size_t i = 0; i < sides.size() && 2 * sides[i] <= whole; ++i) {
                    const int32_t a = sides[i];
                    const std::vector<int> *first = alongX ? at(a, y) : at(x, a);
                    const std::vector<int> *second = alongX ? at(x - a, y) : at(x, y - a);
                    if (first == nullptr || second == nullptr)
                        continue;
                    for (std::size_t f = 0; f < first->size(); ++f)
                        for (std::size_t s = (first == second ? f + 1 : 0); s < second->size(); ++s) {
                            const int bf = (*first)[f], bs = (*second)[s];
                            candidates.push_back(
                                {blocks_[std::size_t(bf)].Value + blocks_[std::size_t(bs)].Value, bf, bs,
                                 alongX == 1, -1, false});
                        }
                }
            }
            if (candidates.empty())
                continue;
            std::stable_sort(candidates.begin(), candidates.end(),
                             [](const TCandidate &a, const TCandidate &b) { return a.Value > b.Value; });
            std::vector<int> &kept = table[xi * ny + yi];
            for (const TCandidate &c : candidates) {
                if (int(kept.size()) >= (x == width_ && y == length_ ? FullSheetsPerBuild : perSize_))
                    break;
                units.clear();
                if (c.First < 0) {
                    units.push_back(c.Piece);
                } else {
                    if (!MergedBlocksFit(blocks_[std::size_t(c.First)].Units,
                                         blocks_[std::size_t(c.Second)].Units, left, units))
                        continue;
                }
                if (std::any_of(kept.begin(), kept.end(),
                                [&](int k) { return blocks_[std::size_t(k)].Units == units; }))
                    continue;
                kept.push_back(int(blocks_.size()));
                blocks_.push_back({x, y, c.Value, c.First, c.Second, c.AlongX, c.Piece, c.Turned, units});
            }
        }
    }
    std::vector<std::vector<TTilingPlacement>> sheets;
    if (const std::vector<int> *full = at(width_, length_))
        for (const int block : *full) {
            sheets.emplace_back();
            Place(block, 0, 0, sheets.back());
        }
    return sheets;
}

// Under shearing: full sheets built from blocks cut apart, chosen by the weights the cover's
// linear relaxation puts on each piece (a piece that is hard to cover weighs more). Once the
// relaxation needs no more sheets than the tiling, the sheet it uses most is taken and the
// rest of the pieces go on the same way.
bool TTiler::CoverByCutBlocks(std::vector<TTilingSheet> &sheets, bool turning, int rounds) {
    const std::size_t n = p_.Pieces.size();
    TCutBlockBuilder builder(p_, CutBlocksPerSize, turning);
    if (builder.Sizes() > MostCutBlockSizes)
        return false;
    TTilingShake jitter(88172645463325252ull);
    const double sheetArea = double(width_) * length_;
    std::vector<double> weights(n);
    std::vector<int32_t> left(n);
    for (std::size_t t = 0; t < n; ++t) {
        weights[t] = double(GrownWidth(int(t), false)) * GrownLength(int(t), false) / sheetArea *
                     (0.9 + 0.2 * jitter.Next());
        left[t] = p_.Pieces[t].Quantity;
    }
    int32_t sheetsLeft = ExactTilingSheets(p_);
    std::vector<std::size_t> taken;
    std::vector<bool> banned;
    std::vector<double> use;
    int roundsSinceTaking = 0;
    for (int round = 0; round < rounds && !stop_(); ++round, ++roundsSinceTaking) {
        const auto found = builder.Build(left, weights, stop_);
        bool added = false;
        for (const auto &layout : found)
            added = AddLayout(layout) || added;
        banned.resize(layouts_.size(), false);
        double sheetsNeeded = 0;
        if (!RelaxedCover(left, banned, weights, use, sheetsNeeded))
            return false;
        if (sheetsNeeded > sheetsLeft + 1e-6) {
            if (added && (taken.empty() || roundsSinceTaking < RoundsBeforeBackingUp))
                continue;
            // The sheets taken leave pieces that no new layout covers: all are given back and
            // the first one taken is never taken again.
            if (taken.empty())
                return false;
            banned[taken.front()] = true;
            taken.clear();
            for (std::size_t t = 0; t < n; ++t)
                left[t] = p_.Pieces[t].Quantity;
            sheetsLeft = ExactTilingSheets(p_);
            roundsSinceTaking = 0;
            continue;
        }
        const std::size_t most = std::size_t(std::max_element(use.begin(), use.end()) - use.begin());
        if (use[most] <= 0)
            return false;
        taken.push_back(most);
        roundsSinceTaking = 0;
        for (const TTilingPlacement &placement : layouts_[most])
            --left[std::size_t(placement.Piece)];
        if (--sheetsLeft == 0) {
            sheets.clear();
            for (const std::size_t c : taken)
                sheets.push_back({layouts_[c], 1});
            return true;
        }
    }
    return false;
}

// The cover's linear relaxation over the layouts that fit the pieces left (each piece at
// least as often as left, a piece on a sheet of its own always allowed): the sheets it
// needs, how much it uses each layout, and its dual prices as weights for the next blocks.
// As the pieces fill the sheets left exactly, a relaxation that needs no more sheets uses
// full layouts only, or a piece as large as a sheet on its own.
bool TTiler::RelaxedCover(const std::vector<int32_t> &left, const std::vector<bool> &banned,
                          std::vector<double> &weights, std::vector<double> &use,
                          double &sheetsNeeded) const {
    std::vector<bool> usable(banned.size());
    for (std::size_t c = 0; c < banned.size(); ++c)
        usable[c] = !banned[c];
    TRelaxedCover cover;
    if (!RelaxCover(LayoutCounts(), left, usable, cover))
        return false;
    sheetsNeeded = cover.Sheets;
    weights = std::move(cover.Prices);
    use = std::move(cover.Use);
    return true;
}

// Pieces cut from sheets by cuts right across come back together two at a time: of the
// two parts of the last cut inside a region, each has a whole side the other has too.
// Blocks (a piece, or two blocks joined along a side they share) are joined while they
// share a side that is not a whole side of the sheet, the block with the fewest partners
// first, each partner tried in turn: such sides rarely meet by chance. What is left are
// strips as wide or as long as the sheet, which are then stacked into whole sheets (each
// sheet's strips sum to its length or to its width). Sizes need no grid; the sheets split
// by cuts.
class TJoinTiler : TTilingBlocks {
public:
    TJoinTiler(const TTilingProblem &problem, int64_t steps, const std::function<bool()> &stop)
        : TTilingBlocks(problem), steps_(steps), stop_(stop) {}

    std::vector<TTilingSheet> Run() {
        std::vector<TTilingSheet> sheets;
        const int64_t total = steps_;
        bool joined = false;
        // Sides that meet by chance lead a search astray near its root, where it seldom
        // comes back to: the steps are spent on a few searches, each past the first with the
        // blocks and their partners taken in a shaken order.
        for (round_ = 0; round_ < JoinRounds && !joined && !(stop_ && stop_()); ++round_) {
            nodes_.clear();
            active_.clear();
            for (std::size_t t = 0; t < p_.Pieces.size(); ++t)
                for (int32_t q = 0; q < p_.Pieces[t].Quantity; ++q) {
                    active_.push_back(static_cast<int>(nodes_.size()));
                    nodes_.push_back({p_.Pieces[t].Width + p_.Kerf, p_.Pieces[t].Length + p_.Kerf, int(t)});
                }
            steps_ = total / JoinRounds;
            joined = Join();
        }
        if (!joined)
            return sheets;
        return LaidOut();
    }

private:
    // Joins of active block a along a side that is not a whole side of the sheet. A block
    // with a whole side of the sheet spans it: it is joined only to blocks beside that side.
    std::vector<TJoin> JoinsOf(std::size_t a) const {
        std::vector<TJoin> joins;
        const TNode &n = nodes_[std::size_t(active_[a])];
        if (SheetSide(n.W) || SheetSide(n.H))
            return joins;
        for (std::size_t b = 0; b < active_.size(); ++b) {
            if (b == a)
                continue;
            const TNode &m = nodes_[std::size_t(active_[b])];
            if (SheetSide(m.W) || SheetSide(m.H))
                continue;
            SideJoins(n, m, [&](bool across, bool alongX, int32_t w, int32_t h) {
                joins.push_back({int(b), across, alongX, w, h});
            });
        }
        return joins;
    }

    bool OutOfSteps() override { return --steps_ < 0 || ((steps_ & 255) == 0 && stop_ && stop_()); }
    bool StepsSpent() const override { return steps_ < 0; }

    bool Join() {
        if (OutOfSteps())
            return false;
        std::size_t chosen = 0;
        std::vector<TJoin> joins;
        double chosenKey = 0;
        for (std::size_t a = 0; a < active_.size(); ++a) {
            std::vector<TJoin> mine = JoinsOf(a);
            const double key = double(mine.size()) + (round_ > 0 ? 2 * jitter_.Next() : 0.0);
            if (!mine.empty() && (joins.empty() || key < chosenKey)) {
                chosen = a;
                chosenKey = key;
                joins = std::move(mine);
            }
        }
        if (joins.empty())
            return StackStrips();
        if (round_ > 0)
            for (std::size_t i = joins.size(); i > 1; --i)
                std::swap(joins[i - 1], joins[std::size_t(jitter_.Next() * double(i))]);
        const std::vector<int> before = active_;
        for (const TJoin &join : joins) {
            const int first = before[chosen], second = before[std::size_t(join.Other)];
            nodes_.push_back({join.W, join.H, -1, first, second, join.AlongX, join.Across});
            active_.clear();
            for (std::size_t i = 0; i < before.size(); ++i)
                if (i != chosen && i != std::size_t(join.Other))
                    active_.push_back(before[i]);
            active_.push_back(int(nodes_.size()) - 1);
            const bool joined = Join();
            if (joined)
                return true;
            nodes_.pop_back();
            if (steps_ < 0)
                break;
        }
        active_ = before;
        return false;
    }

    int64_t steps_;
    const std::function<bool()> &stop_;
    static constexpr int JoinRounds = 8;
    int round_ = 0;
    TTilingShake jitter_{88172645463325252ull};
};

std::vector<TTilingSheet> TTiler::Run() {
    const std::size_t n = p_.Pieces.size();
    TTilingShake jitter(88172645463325252ull);
    std::vector<TTilingSheet> sheets;
    // Every piece the way it is listed first, as in the fills below.
    if (p_.Guillotine && ((p_.FlipsAllowed && CoverByCutBlocks(sheets, false, CutBlockRounds / 2)) ||
                          CoverByCutBlocks(sheets, true, CutBlockRounds)))
        return sheets;
    std::size_t lastCover = layouts_.size();
    for (int attempt = 0; !outOfSteps_ && !stop_(); ++attempt) {
        // Larger pieces first, but the fewer layouts have taken a piece the earlier it
        // comes; past the first attempt each rank and each piece's way round is shaken.
        std::vector<double> rank(n);
        for (std::size_t t = 0; t < n; ++t) {
            const double area = double(p_.Pieces[t].Width) * p_.Pieces[t].Length;
            rank[t] = attempt == 0 ? area : area * (0.5 + jitter.Next()) / (1.0 + covered_[t]);
            turnFirst_[t] = attempt > 0 && jitter.Next() < 0.5;
        }
        order_.resize(n);
        for (std::size_t t = 0; t < n; ++t)
            order_[t] = int(t);
        std::stable_sort(order_.begin(), order_.end(),
                         [&](int a, int b) { return rank[std::size_t(a)] > rank[std::size_t(b)]; });
        whole_ = attempt < WholeAttempts;
        // Every piece the way it is listed first: with half the choices a fill without
        // waste, when there is one that way, comes much sooner.
        turning_ = !(whole_ && attempt < WholeAttempts / 2);
        attemptLimit_ = whole_ ? WholeAttemptSteps : AttemptSteps;
        if (!FillOneSheet()) {
            // Without cuts the fill tries every way a layout without waste can start at the
            // lowest spot: a search that ran out of choices, not of steps, proves there is none.
            if (!p_.Guillotine && (turning_ || !p_.FlipsAllowed) && attemptSteps_ <= attemptLimit_ &&
                !outOfSteps_ && !stop_())
                return {};
            continue;
        }
        if (whole_) {
            done_.push_back(placed_);
            for (auto &layout : done_)
                sheets.push_back({std::move(layout), 1});
            return sheets;
        }
        if (!AddLayout(placed_))
            continue;
        if (layouts_.size() - lastCover >= LayoutsPerCover || layouts_.size() == 1) {
            lastCover = layouts_.size();
            if (SolveCover(sheets))
                return sheets;
        }
    }
    if (!stop_() && layouts_.size() > lastCover && SolveCover(sheets))
        return sheets;
    return {};
}

} // namespace

int32_t ExactTilingSheets(const TTilingProblem &problem) {
    const int64_t capacity =
        int64_t{problem.SheetWidth + problem.Kerf} * (problem.SheetLength + problem.Kerf);
    if (capacity <= 0)
        return 0;
    int64_t demand = 0;
    for (const TTilingPiece &piece : problem.Pieces)
        demand += int64_t{piece.Quantity} * (piece.Width + problem.Kerf) * (piece.Length + problem.Kerf);
    if (demand == 0 || demand % capacity != 0)
        return 0;
    return static_cast<int32_t>(demand / capacity);
}

std::vector<TTilingSheet> TileSheetsWithoutWaste(const TTilingProblem &problem,
                                                 const std::function<bool()> &stop) {
    if (ExactTilingSheets(problem) == 0)
        return {};
    std::vector<TTilingSheet> joined = TJoinTiler(problem, problem.JoinSteps, stop).Run();
    if (!joined.empty())
        return joined;
    std::vector<TTilingSheet> split = TileSheetsBySplitting(problem, problem.SplitSteps, stop);
    if (!split.empty())
        return split;
    std::vector<TTilingSheet> strips = TileSheetsByStrips(problem, problem.StripSteps, stop);
    if (!strips.empty())
        return strips;
    TTiler tiler(problem, stop);
    return tiler.Run();
}

bool SplitsByGuillotineCuts(std::vector<TTilingPlacement> placements, int32_t kerf) {
    if (placements.size() <= 1)
        return true;
    for (int axis = 0; axis < 2; ++axis) {
        auto start = [axis](const TTilingPlacement &p) { return axis == 0 ? p.XStart : p.YStart; };
        auto end = [axis](const TTilingPlacement &p) {
            return axis == 0 ? p.XStart + p.XSize - 1 : p.YStart + p.YSize - 1;
        };
        std::sort(placements.begin(), placements.end(),
                  [&](const TTilingPlacement &a, const TTilingPlacement &b) { return start(a) < start(b); });
        std::vector<TTilingPlacement> part{placements.front()};
        int32_t reach = end(placements.front());
        bool cut = false;
        for (std::size_t i = 1; i <= placements.size(); ++i) {
            if (i < placements.size() && start(placements[i]) - reach - 1 < kerf) {
                reach = std::max(reach, end(placements[i]));
                part.push_back(placements[i]);
                continue;
            }
            if (i == placements.size() && !cut)
                break; // no cut across this axis
            cut = true;
            if (!SplitsByGuillotineCuts(part, kerf))
                return false;
            if (i < placements.size()) {
                part.assign(1, placements[i]);
                reach = end(placements[i]);
            }
        }
        if (cut)
            return true;
    }
    return false;
}

} // namespace twk
