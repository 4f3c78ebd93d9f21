#include "nesting/PlateTilingSearch.h"

#include "nesting/BitRows.h"
#include "nesting/PlateTilingBlocks.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace twk {

namespace {

uint64_t SizeKeyMixed(uint64_t x) {
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

// Hashes of sets of block sizes in a table that never grows past its size.
class TFailedSets {
public:
    explicit TFailedSets(int64_t most) : most_(std::max<int64_t>(most, 0)) {
        std::size_t size = 16;
        while (static_cast<int64_t>(size) < most_ * 2)
            size *= 2;
        if (most_ > 0)
            slots_.assign(size, 0);
    }
    bool Has(uint64_t key) const {
        if (slots_.empty())
            return false;
        key |= 1; // 0 marks a free slot
        for (std::size_t at = key & (slots_.size() - 1);; at = (at + 1) & (slots_.size() - 1)) {
            if (slots_[at] == key)
                return true;
            if (slots_[at] == 0)
                return false;
        }
    }
    void Add(uint64_t key) {
        if (count_ >= most_ || Has(key))
            return;
        key |= 1;
        std::size_t at = key & (slots_.size() - 1);
        while (slots_[at] != 0)
            at = (at + 1) & (slots_.size() - 1);
        slots_[at] = key;
        ++count_;
    }
    void Clear() {
        std::fill(slots_.begin(), slots_.end(), 0);
        count_ = 0;
    }

private:
    int64_t most_;
    int64_t count_ = 0;
    std::vector<uint64_t> slots_;
};

class TJoinSearch : TTilingBlocks {
public:
    TJoinSearch(const TTilingProblem &problem, int64_t steps, int64_t memoEntries,
                const std::function<bool()> &stop, TSheetOffers &offers)
        : TTilingBlocks(problem), steps_(steps), stop_(stop), offers_(&offers), failed_(memoEntries),
          sideCount_(std::size_t(std::max(width_, length_)) + 1, 0),
          crossCount_(std::size_t(std::max(width_, length_)) + 1, 0),
          shake_(offers.Seed != 0 ? SizeKeyMixed(offers.Seed) : 0x2545f4914f6cdd1dull) {}

    void Run();
    bool Taken() const { return taken_; }

private:
    // A block the search joins: under stripsJoined_ any but a whole sheet, else none with a
    // side of the sheet (those are strips, stacked at the end).
    bool Joinable(const TNode &n) const {
        return !Whole(n) && (stripsJoined_ || (!SheetSide(n.W) && !SheetSide(n.H)));
    }
    uint64_t Key(int id) const {
        const TNode &n = nodes_[std::size_t(id)];
        int32_t a = n.W, b = n.H;
        if (turning_ && a > b)
            std::swap(a, b);
        const uint64_t waiting = wait_[std::size_t(id)] > 0 ? 1 : 0;
        return SizeKeyMixed((uint64_t(uint32_t(a)) << 33) | (uint64_t(uint32_t(b)) << 1) | waiting);
    }
    // A block waiting for a partner may be joined only to blocks built since it began to wait.
    bool BuiltSince(int block, int waiting) const { return block >= wait_[std::size_t(waiting)]; }
    bool MayJoin(int a, int b) const { return BuiltSince(b, a) && BuiltSince(a, b); }
    bool ShareSide(const TNode &n, const TNode &m) const {
        return m.W == n.W || m.H == n.H || (turning_ && (m.H == n.W || m.W == n.H));
    }
    // A block set aside in a dive counts only the blocks built since that share a side with it.
    int PartnersNow(int id) const {
        return asideCounted_[std::size_t(id)] ? asidePartners_[std::size_t(id)] : Partners(id);
    }

    void Count(int id, int by);
    void Activate(int id);
    void Deactivate(std::size_t at);
    int Partners(int id) const;
    std::vector<TJoin> JoinsOf(std::size_t a) const;
    bool OutOfSteps() override {
        ++spent_;
        if (++*offers_->Tally > offers_->TallyLimit)
            halted_ = true;
        return halted_ || spent_ > limit_ || ((spent_ & 255) == 0 && Stopped());
    }
    bool StepsSpent() const override { return halted_ || spent_ > limit_; }
    bool Stopped() {
        if (!halted_ && stop_ && stop_())
            halted_ = true;
        return halted_;
    }
    bool OfferStrip(int id);
    bool OfferSheet(std::vector<int> blocks);
    bool OfferStack(std::vector<int> &stack, const std::vector<int> &strips,
                    const std::vector<int32_t> &sizes, std::size_t from, int32_t room, int &offers);
    bool Search();
    std::vector<uint64_t> reach_; // per strip from the first on, the depths the rest make up
    std::size_t reachWords_ = 0;
    bool SearchRounds(int64_t until);
    bool TryJoin(std::size_t chosen, const TJoin &join);

    const int64_t steps_;
    int64_t spent_ = 0;
    int64_t limit_ = 0;                             // of the search under way
    static constexpr int64_t OfferShare = 1000;     // steps of each search aimed at one sheet
    static constexpr int64_t StripOfferShare = 250; // of each in the first round aimed at a strip
    static constexpr int DiveWaits = 8;             // blocks a dive may set aside on its way down
    static constexpr double DiveAsideShare = 0.2;   // of its blind joins a dive passes over
    static constexpr int DiveAsidePartners = 2;     // for a block with this many partners at most
    const std::function<bool()> &stop_;
    TSheetOffers *offers_;
    bool halted_ = false; // the steps shared with other searches are spent, or an offer was taken
    bool taken_ = false;
    TFailedSets failed_;
    std::vector<int> wait_; // per block: the first block it may still be joined to
    uint64_t state_ = 0;    // the set of active block sizes, hashed
    // Per side length, how many joinable active blocks have it (either side, or under no
    // turning the side along x in sideCount_ and along y in crossCount_).
    std::vector<int> sideCount_;
    std::vector<int> crossCount_;
    int waitsLeft_ = 0; // blocks that may still be set aside on this path
    // In a dive a block set aside is no partner of the blocks it may not be joined to: else a
    // block whose only partner waits is taken first at every step and has no join.
    std::vector<char> asideCounted_; // per block: set aside in a dive, out of the side counts
    std::vector<int> asidePartners_; // per such block: blocks built since that share a side with it
    std::vector<int> aside_;         // the blocks set aside in the dive, the latest last
    bool shaken_ = false;
    bool stripsJoined_ = false;
    mutable TTilingShake shake_;
    std::vector<std::pair<double, int>> order_; // per active block: partners, -index into active_
};

void TJoinSearch::Count(int id, int by) {
    const TNode &n = nodes_[std::size_t(id)];
    if (!Joinable(n) || asideCounted_[std::size_t(id)])
        return;
    for (const int waiting : aside_)
        if (BuiltSince(id, waiting) && ShareSide(nodes_[std::size_t(waiting)], n))
            asidePartners_[std::size_t(waiting)] += by;
    // Sides of the sheet are shared by strips, which are stacked at the end.
    if (turning_) {
        if (!SheetSide(n.W))
            sideCount_[std::size_t(n.W)] += by;
        if (n.H != n.W && !SheetSide(n.H))
            sideCount_[std::size_t(n.H)] += by;
    } else {
        if (!SheetSide(n.W))
            sideCount_[std::size_t(n.W)] += by;
        if (!SheetSide(n.H))
            crossCount_[std::size_t(n.H)] += by;
    }
}

void TJoinSearch::Activate(int id) {
    active_.push_back(id);
    state_ += Key(id);
    Count(id, 1);
}

void TJoinSearch::Deactivate(std::size_t at) {
    const int id = active_[at];
    state_ -= Key(id);
    Count(id, -1);
    active_.erase(active_.begin() + std::ptrdiff_t(at));
}

// Blocks sharing a side with it, itself not counted: the order in which blocks are taken.
inline int TJoinSearch::Partners(int id) const {
    const TNode &n = nodes_[std::size_t(id)];
    if (!Joinable(n))
        return 0;
    auto others = [&](const std::vector<int> &count, int32_t side) {
        return SheetSide(side) ? 0 : count[std::size_t(side)] - 1;
    };
    if (turning_)
        return others(sideCount_, n.W) + (n.H != n.W ? others(sideCount_, n.H) : 0);
    return others(sideCount_, n.W) + others(crossCount_, n.H);
}

// Joins of active block a along a side that is not a whole side of the sheet (strips that
// share one are stacked at the end), those whose new block has a side of the sheet, or a
// side other blocks have, first.
std::vector<TJoinSearch::TJoin> TJoinSearch::JoinsOf(std::size_t a) const {
    std::vector<TJoin> joins;
    const int ida = active_[a];
    const TNode &n = nodes_[std::size_t(ida)];
    if (!Joinable(n))
        return joins;
    auto rank = [&](int32_t side, int32_t other) {
        if (SheetSide(side) || SheetSide(other))
            return 0;
        if (side < int32_t(sideCount_.size()) &&
            (sideCount_[std::size_t(side)] > 0 || crossCount_[std::size_t(side)] > 0))
            return 1;
        return 2;
    };
    for (std::size_t b = 0; b < active_.size(); ++b) {
        const int idb = active_[b];
        const TNode &m = nodes_[std::size_t(idb)];
        // Most blocks share no side with it at all.
        if (!ShareSide(n, m))
            continue;
        if (b == a || !MayJoin(ida, idb) || !Joinable(m))
            continue;
        SideJoins(n, m, [&](bool across, bool alongX, int32_t w, int32_t h) {
            joins.push_back({int(b), across, alongX, w, h, alongX ? rank(w, h) : rank(h, w)});
        });
    }
    if (shaken_)
        for (std::size_t i = joins.size(); i > 1; --i)
            std::swap(joins[i - 1], joins[std::size_t(shake_.Next() * double(i))]);
    // Few joins, mostly of one rank: an insertion keeps equals in order without a sort's buffer.
    for (std::size_t i = 1; i < joins.size(); ++i)
        for (std::size_t j = i; j > 0 && joins[j - 1].Rank > joins[j].Rank; --j)
            std::swap(joins[j - 1], joins[j]);
    return joins;
}

bool TJoinSearch::TryJoin(std::size_t chosen, const TJoin &join) {
    const uint64_t state = state_;
    const int first = active_[chosen], second = active_[std::size_t(join.Other)];
    nodes_.push_back({join.W, join.H, -1, first, second, join.AlongX, join.Across});
    wait_.push_back(0);
    asideCounted_.push_back(0);
    asidePartners_.push_back(0);
    Deactivate(std::max(chosen, std::size_t(join.Other)));
    Deactivate(std::min(chosen, std::size_t(join.Other)));
    Activate(int(nodes_.size()) - 1);
    if (OfferStrip(int(nodes_.size()) - 1) || Search())
        return true;
    Deactivate(active_.size() - 1);
    nodes_.pop_back();
    wait_.pop_back();
    asideCounted_.pop_back();
    asidePartners_.pop_back();
    Count(first, 1);
    Count(second, 1);
    // Back in their places, the lower first, as they were taken out the other way round.
    const std::size_t low = std::min(chosen, std::size_t(join.Other));
    active_.insert(active_.begin() + std::ptrdiff_t(low), low == chosen ? first : second);
    const std::size_t high = std::max(chosen, std::size_t(join.Other));
    active_.insert(active_.begin() + std::ptrdiff_t(high), high == chosen ? first : second);
    state_ = state;
    return false;
}

bool TJoinSearch::Search() {
    if (OutOfSteps() || failed_.Has(state_))
        return false;
    // The block with the fewest partners, the newest of equals (which keeps a sheet being
    // built together), whose joins are allowed.
    std::vector<std::pair<double, int>> &order = order_; // done with before the search goes deeper
    order.clear();
    std::size_t least = 0; // kept as the order grows: a search after it mispredicts on every entry
    for (std::size_t a = 0; a < active_.size(); ++a)
        if (const int partners = PartnersNow(active_[a]); partners > 0) {
            order.push_back({partners + (shaken_ ? 2 * shake_.Next() : 0.0), -int(a)});
            if (order.back() < order[least])
                least = order.size() - 1;
        }
    std::size_t chosen = 0;
    std::vector<TJoin> joins;
    // The first block in order nearly always has joins: the rest are ordered only when not.
    if (!order.empty()) {
        const auto first = order.begin() + std::ptrdiff_t(least);
        joins = JoinsOf(std::size_t(-first->second));
        if (!joins.empty())
            chosen = std::size_t(-first->second);
        else {
            // The next fewest: the first few by a look over the rest (one or two mostly do),
            // then off a heap one at a time (at a dead end all of them).
            constexpr int Looks = 4;
            std::swap(*first, order.back());
            order.pop_back();
            for (int look = 0; look < Looks && !order.empty() && joins.empty(); ++look) {
                const auto next = std::min_element(order.begin(), order.end());
                const std::size_t a = std::size_t(-next->second);
                std::swap(*next, order.back());
                order.pop_back();
                joins = JoinsOf(a);
                if (!joins.empty())
                    chosen = a;
            }
            const auto later = [](const std::pair<double, int> &x, const std::pair<double, int> &y) {
                return y < x;
            };
            if (joins.empty())
                std::make_heap(order.begin(), order.end(), later);
            while (joins.empty() && !order.empty()) {
                std::pop_heap(order.begin(), order.end(), later);
                const std::size_t next = std::size_t(-order.back().second);
                order.pop_back();
                joins = JoinsOf(next);
                if (!joins.empty())
                    chosen = next;
            }
        }
    }
    if (joins.empty()) {
        if (StackStrips()) {
            const std::vector<std::vector<int>> stacked = sheets_;
            for (const std::vector<int> &sheet : stacked)
                if (OfferSheet(sheet))
                    return true;
        }
        failed_.Add(state_);
        // Aimed at one strip from a shaken order, a dead end mostly comes of a wrong join far
        // up (a piece joined to one of another sheet whose side is the same by chance), seldom
        // of one of the last: the search ends here, and the next dives from another order.
        if (offers_->Strips && shaken_)
            limit_ = spent_ - 1;
        return false;
    }
    const uint64_t state = state_;
    // A block with few partners whose every join makes a side no other block has mostly shares
    // its side with them by chance, its partner not built yet: a dive, which never comes back to
    // try otherwise, sets it aside at once now and then.
    const bool diving = offers_->Strips && shaken_;
    const bool aside = diving && waitsLeft_ > 0 && joins.front().Rank == 2 &&
                       PartnersNow(active_[chosen]) <= DiveAsidePartners && shake_.Next() < DiveAsideShare;
    if (!aside)
        for (const TJoin &join : joins) {
            if (TryJoin(chosen, join))
                return true;
            if (StepsSpent())
                return false;
        }
    // Its partner may be a block not built yet: it waits for one.
    if (waitsLeft_ == 0) {
        if (!StepsSpent())
            failed_.Add(state);
        return false;
    }
    --waitsLeft_;
    const int id = active_[chosen];
    const int waited = wait_[std::size_t(id)];
    state_ -= Key(id);
    wait_[std::size_t(id)] = int(nodes_.size());
    state_ += Key(id);
    const bool uncount = diving && !asideCounted_[std::size_t(id)];
    const int counted = asidePartners_[std::size_t(id)];
    if (uncount) {
        Count(id, -1);
        asideCounted_[std::size_t(id)] = 1;
        aside_.push_back(id);
    }
    if (diving)
        asidePartners_[std::size_t(id)] = 0; // none built since
    const bool done = Search();
    if (diving)
        asidePartners_[std::size_t(id)] = counted;
    if (uncount) {
        aside_.pop_back();
        asideCounted_[std::size_t(id)] = 0;
        Count(id, 1);
    }
    ++waitsLeft_;
    if (done)
        return true;
    state_ -= Key(id);
    wait_[std::size_t(id)] = waited;
    state_ += Key(id);
    if (!StepsSpent())
        failed_.Add(state);
    return false;
}

// Aimed at one sheet among many pieces, a long search is mostly astray: many short ones, each
// allowing more blocks to wait for a partner, then each from a shaken order (aimed at a strip,
// one dive each). Steps are spent up to `until` in all.
bool TJoinSearch::SearchRounds(int64_t until) {
    const int mostWaits = 4 * int(nodes_.size());
    for (int round = 0; spent_ < until && !Stopped(); ++round) {
        shaken_ = round > 0 || offers_->Seed != 0;
        for (int waits = 0; spent_ < until && !Stopped(); waits = waits * 2 + 1) {
            limit_ = std::min(until, spent_ + (offers_->Strips && !shaken_ ? StripOfferShare : OfferShare));
            failed_.Clear();
            waitsLeft_ = offers_->Strips && shaken_ ? DiveWaits : std::min(waits, mostWaits);
            if (Search())
                return true;
            // A dive for a strip ends at its first dead end.
            if (waits >= mostWaits || (offers_->Strips && shaken_))
                break;
        }
    }
    return false;
}

void TJoinSearch::Run() {
    for (std::size_t t = 0; t < p_.Pieces.size(); ++t)
        for (int32_t q = 0; q < p_.Pieces[t].Quantity; ++q) {
            const int32_t w = p_.Pieces[t].Width + p_.Kerf, h = p_.Pieces[t].Length + p_.Kerf;
            if (!Fits(w, h))
                return;
            nodes_.push_back({w, h, int(t)});
            wait_.push_back(0);
            asideCounted_.push_back(0);
            asidePartners_.push_back(0);
            Activate(int(nodes_.size()) - 1);
        }
    const std::vector<int> pieces = active_;
    for (const int id : pieces)
        if (OfferStrip(id))
            return;
    // Strips as wide or as long as the sheet are seldom joined along their other side, and
    // joining them makes many more choices: first they are only stacked, with most of the
    // steps; then joined too, with the rest.
    for (const bool strips : {false, true}) {
        stripsJoined_ = strips;
        std::fill(sideCount_.begin(), sideCount_.end(), 0);
        std::fill(crossCount_.begin(), crossCount_.end(), 0);
        for (const int id : active_)
            Count(id, 1);
        if (SearchRounds(strips ? steps_ : steps_ / 4 * 3))
            return;
    }
}

// A new strip (or whole sheet) with strips of its kind that fill a sheet exactly: each such
// sheet is offered, the deepest strips first, a few per strip.
bool TJoinSearch::OfferStrip(int id) {
    const TNode &n = nodes_[std::size_t(id)];
    if (Whole(n))
        return OfferSheet({id});
    const bool isAcross = StripAcross(n);
    if (!isAcross && !StripAlong(n))
        return false;
    if (offers_->Strips)
        return OfferSheet({id});
    std::vector<int> strips;
    for (const int other : active_) {
        const TNode &m = nodes_[std::size_t(other)];
        if (other != id && !Whole(m) && (isAcross ? StripAcross(m) : !StripAcross(m) && StripAlong(m)))
            strips.push_back(other);
    }
    auto depth = [&](int block) { return StripDepth(nodes_[std::size_t(block)], isAcross); };
    std::stable_sort(strips.begin(), strips.end(), [&](int a, int b) { return depth(a) > depth(b); });
    std::vector<int32_t> sizes;
    for (const int block : strips)
        sizes.push_back(depth(block));
    // Which depths the strips from each one on can still make up: without it, strips that
    // never fill the sheet are stacked every way before the search goes on.
    const int32_t whole = isAcross ? length_ : width_;
    const std::size_t words = std::size_t(whole) / 64 + 1;
    reach_.assign((sizes.size() + 1) * words, 0);
    std::vector<uint64_t> row(words, 0);
    row[0] = 1;
    for (std::size_t i = sizes.size() + 1; i-- > 0;) {
        if (i < sizes.size())
            ShiftOr(row, sizes[i]);
        std::copy(row.begin(), row.end(), reach_.begin() + std::ptrdiff_t(i * words));
    }
    reachWords_ = words;
    std::vector<int> stack{id};
    int offers = 0;
    return OfferStack(stack, strips, sizes, 0, whole - depth(id), offers);
}

bool TJoinSearch::OfferStack(std::vector<int> &stack, const std::vector<int> &strips,
                             const std::vector<int32_t> &sizes, std::size_t from, int32_t room, int &offers) {
    constexpr int MostOffersPerStrip = 4;
    if (room == 0) {
        ++offers;
        return OfferSheet(stack);
    }
    if (room < 0 || ((reach_[from * reachWords_ + std::size_t(room) / 64] >> (unsigned(room) % 64)) & 1) == 0)
        return false;
    if (OutOfSteps())
        return false;
    int32_t tried = -1;
    for (std::size_t i = from; i < sizes.size() && offers < MostOffersPerStrip; ++i) {
        if (sizes[i] > room || sizes[i] == tried)
            continue;
        tried = sizes[i]; // an equal strip next would stack the same sizes
        stack.push_back(strips[i]);
        const bool taken = OfferStack(stack, strips, sizes, i + 1, room - sizes[i], offers);
        stack.pop_back();
        if (taken)
            return true;
        if (StepsSpent())
            return false;
    }
    return false;
}

bool TJoinSearch::OfferSheet(std::vector<int> blocks) {
    sheets_.assign(1, std::move(blocks));
    const std::vector<TTilingSheet> laid = LaidOut();
    if (!offers_->Offer(laid.front().Placements))
        return false;
    taken_ = halted_ = true;
    return true;
}

} // namespace

bool OfferSheetsBySearch(const TTilingProblem &problem, int64_t steps, int64_t memoEntries,
                         const std::function<bool()> &stop, TSheetOffers &offers) {
    // Strips take part of a sheet: the pieces left need not fill whole sheets.
    if (steps <= 0 || (!offers.Strips && ExactTilingSheets(problem) == 0))
        return false;
    TJoinSearch search(problem, steps, memoEntries, stop, offers);
    search.Run();
    return search.Taken();
}

} // namespace twk
