#include "nesting/LengthColumnSolver.h"

#include "nesting/LengthCuttingStockCommon.h"

#include <algorithm>
#include <functional>
#include <map>
#include <utility>

namespace twk::cuttingstock {

// The re-cut of one or two bars onto fewer or cheaper stocks, and the tie bound it aims at.

// One or two bars cut again onto one or two stocks: of less total length (material), or
// of the same total length whose tie terms add up to less, where the stock of the answer
// stays and its tie-break improves. The pairs come in a fixed order and the work is
// counted, so more work only goes further along the same moves.
void TSolver::RecutBars(std::vector<int32_t> &counts, bool material, int64_t target, bool onlyAtTarget,
                        int64_t share) {
    const int64_t limit = (material ? work_.MaterialSwapWork : work_.TieSwapWork) / share;
    if (limit <= 0)
        return;
    counts.resize(columns_.size(), 0);
    std::vector<int64_t> used(p_.Stocks.size(), 0);
    std::vector<TBar> bars = BarsOfCounts(counts, used);
    const std::size_t k = p_.Stocks.size();
    const auto tie = [&](int s) { return s < 0 ? int64_t(0) : int64_t(p_.Stocks[std::size_t(s)].Tie); };
    const auto length = [&](int s) { return s < 0 ? int64_t(0) : int64_t(p_.Stocks[std::size_t(s)].Length); };
    const std::vector<std::vector<std::pair<int, int>>> options = RecutOptions(material);
    const auto list = [&](int a, int b) -> const std::vector<std::pair<int, int>> & {
        return options[std::size_t(a) * (k + 1) + std::size_t(b + 1)];
    };
    const bool anyOption =
        std::any_of(options.begin(), options.end(), [](const auto &replace) { return !replace.empty(); });
    const auto room = [&](int s, int64_t extra) {
        return !Limited(p_.Stocks[std::size_t(s)]) ||
               used[std::size_t(s)] + extra <= p_.Stocks[std::size_t(s)].Quantity;
    };
    int64_t work = 0;
    bool moved = false, more = true;
    // What the moves lower, against target: the total length in units, or the tie sum.
    int64_t reached = 0;
    const auto sum = [&] {
        reached = 0;
        for (const TBar &bar : bars)
            reached += material ? length(bar.Stock) / unit_ : tie(bar.Stock);
    };
    sum();
    const auto going = [&] { return work < limit && reached > target; };
    std::vector<int> both, onC;
    // The pieces of bars i and j (none: -1) onto c and d (none: -1) when they fit; the
    // quantities are checked with i's and j's stocks given back.
    const auto recut = [&](std::size_t i, std::size_t j, int c, int d) {
        if (!(c == d ? room(c, 2) : room(c, 1) && (d < 0 || room(d, 1))))
            return false;
        both = bars[i].Pieces;
        if (j != SIZE_MAX)
            both.insert(both.end(), bars[j].Pieces.begin(), bars[j].Pieces.end());
        std::vector<int> piecesC, piecesD;
        if (!DealOnto(both, c, d, piecesC, piecesD, onC, work))
            return false;
        const int sj = j == SIZE_MAX ? -1 : bars[j].Stock;
        reached -= material ? (length(bars[i].Stock) + length(sj) - length(c) - length(d)) / unit_
                            : tie(bars[i].Stock) + tie(sj) - tie(c) - tie(d);
        ReplaceBars(bars, used, i, j, TBar{c, std::move(piecesC)}, TBar{d, std::move(piecesD)});
        return true;
    };
    const auto tryReplace = [&](std::size_t i, std::size_t j) {
        const int si = bars[i].Stock, sj = j == SIZE_MAX ? -1 : bars[j].Stock;
        const int a = sj < 0 ? si : std::min(si, sj), b = sj < 0 ? -1 : std::max(si, sj);
        const std::vector<std::pair<int, int>> &replace = list(a, b);
        if (replace.empty())
            return false;
        // What no stocks of less capacity hold.
        const int64_t total = PiecesSize(bars[i].Pieces) + (j != SIZE_MAX ? PiecesSize(bars[j].Pieces) : 0);
        --used[std::size_t(si)];
        if (sj >= 0)
            --used[std::size_t(sj)];
        for (const auto &[c, d] : replace)
            if (Capacity(c) + (d < 0 ? 0 : Capacity(d)) >= total && recut(i, j, c, d))
                return true;
        ++used[std::size_t(si)];
        if (sj >= 0)
            ++used[std::size_t(sj)];
        return false;
    };
    while (more && going() && !OutOfTime()) {
        more = false;
        for (std::size_t i = 0; anyOption && i < bars.size() && going(); ++i) {
            if (bars[i].Stock < 0)
                continue;
            if (tryReplace(i, SIZE_MAX)) {
                moved = more = true;
                continue;
            }
            for (std::size_t j = i + 1; j < bars.size() && going(); ++j) {
                if (bars[j].Stock < 0 || !tryReplace(i, j))
                    continue;
                moved = more = true;
                if (bars[i].Stock < 0)
                    break;
            }
        }
        if (!material && !more && going() && !OutOfTime() && RecutGroups(bars, used, work, limit)) {
            moved = more = true;
            sum();
        }
    }
    if (!moved || (onlyAtTarget && reached > target))
        return;
    AdoptRecutBars(bars, counts);
}

// The bars of the answer, each with only the pieces still wanted, and per stock the bars
// that use it.
std::vector<TSolver::TBar> TSolver::BarsOfCounts(const std::vector<int32_t> &counts,
                                                 std::vector<int64_t> &used) const {
    std::vector<TBar> bars;
    std::vector<int32_t> left(p_.Pieces.size());
    for (std::size_t i = 0; i < p_.Pieces.size(); ++i)
        left[i] = p_.Pieces[i].Demand;
    for (std::size_t j = 0; j < counts.size(); ++j)
        for (int32_t r = 0; r < counts[j]; ++r) {
            TBar bar{columns_[j].Stock, {}};
            for (const auto &[piece, units] : columns_[j].Units)
                for (int32_t u = 0; u < units && left[std::size_t(piece)] > 0; ++u) {
                    bar.Pieces.push_back(piece);
                    --left[std::size_t(piece)];
                }
            if (bar.Pieces.empty())
                continue;
            ++used[std::size_t(bar.Stock)];
            bars.push_back(std::move(bar));
        }
    return bars;
}

// Per stock and per pair of stocks, one stock or a pair of the same total length with a
// lower tie sum (-1: no second stock), the lowest first; indexed by a * (stocks + 1) + b + 1.
std::vector<std::vector<std::pair<int, int>>> TSolver::RecutOptions(bool material) const {
    const std::size_t k = p_.Stocks.size();
    const auto tie = [&](int s) { return s < 0 ? int64_t(0) : int64_t(p_.Stocks[std::size_t(s)].Tie); };
    const auto length = [&](int s) { return s < 0 ? int64_t(0) : int64_t(p_.Stocks[std::size_t(s)].Length); };
    std::vector<std::vector<std::pair<int, int>>> options(k * (k + 1));
    const auto list = [&](int a, int b) -> std::vector<std::pair<int, int>> & {
        return options[std::size_t(a) * (k + 1) + std::size_t(b + 1)];
    };
    std::vector<int> some{-1};
    some.insert(some.end(), stocks_.begin(), stocks_.end());
    // The shortest first (material), then the lowest tie sum.
    const auto better = [&](const std::pair<int, int> &x, const std::pair<int, int> &y) {
        const int64_t lx = length(x.first) + length(x.second), ly = length(y.first) + length(y.second);
        if (material && lx != ly)
            return lx < ly;
        return tie(x.first) + tie(x.second) < tie(y.first) + tie(y.second);
    };
    for (const int a : stocks_)
        for (const int b : some) {
            if (b >= 0 && b < a)
                continue;
            std::vector<std::pair<int, int>> &replace = list(a, b);
            for (const int c : stocks_)
                for (const int d : some) {
                    if (d >= 0 && c > d)
                        continue;
                    const int64_t before = length(a) + length(b), after = length(c) + length(d);
                    if (material ? after < before
                                 : (b >= 0 || d >= 0) && after == before && tie(c) + tie(d) < tie(a) + tie(b))
                        replace.emplace_back(c, d);
                }
            std::stable_sort(replace.begin(), replace.end(), better);
        }
    return options;
}

// Bar i (and j, none: SIZE_MAX) replaced by onC and onD (its stock -1: none), with the
// stocks' use counted.
void TSolver::ReplaceBars(std::vector<TBar> &bars, std::vector<int64_t> &used, std::size_t i, std::size_t j,
                          TBar onC, TBar onD) {
    const int c = onC.Stock, d = onD.Stock;
    bars[i] = std::move(onC);
    ++used[std::size_t(c)];
    if (d >= 0) {
        ++used[std::size_t(d)];
        if (j != SIZE_MAX)
            bars[j] = std::move(onD);
        else
            bars.push_back(std::move(onD));
    } else if (j != SIZE_MAX) {
        bars[j] = TBar{-1, {}}; // merged away
    }
}

int64_t TSolver::PiecesSize(const std::vector<int> &pieces) const {
    int64_t total = 0;
    for (const int piece : pieces)
        total += Size(piece);
    return total;
}

// The pieces onto stock c alone (d: -1) or split between c and d, when they fit.
bool TSolver::DealOnto(const std::vector<int> &both, int c, int d, std::vector<int> &piecesC,
                       std::vector<int> &piecesD, std::vector<int> &onC, int64_t &work) const {
    if (d < 0) {
        int64_t total = 0;
        for (const int piece : both) {
            if (!Fits(piece, c))
                return false;
            total += Size(piece);
        }
        work += int64_t(both.size());
        if (total > Capacity(c))
            return false;
        piecesC = both;
    } else {
        if (!SplitOnto(both, c, d, onC, work))
            return false;
        std::vector<bool> taken(both.size(), false);
        for (const int m : onC)
            taken[std::size_t(m)] = true;
        for (std::size_t m = 0; m < both.size(); ++m)
            (taken[m] ? piecesC : piecesD).push_back(both[m]);
    }
    return true;
}

// The re-cut bars as columns, taken when they cover the pieces and are worth less.
void TSolver::AdoptRecutBars(const std::vector<TBar> &bars, std::vector<int32_t> &counts) {
    std::map<std::pair<int, std::vector<std::pair<int, int32_t>>>, std::size_t> index;
    for (std::size_t j = 0; j < columns_.size(); ++j)
        index.emplace(std::make_pair(columns_[j].Stock, columns_[j].Units), j);
    std::vector<std::size_t> chosen;
    for (const TBar &bar : bars) {
        if (bar.Stock < 0)
            continue;
        std::map<int, int32_t> units;
        for (const int piece : bar.Pieces)
            ++units[piece];
        TColumn column{bar.Stock, std::vector<std::pair<int, int32_t>>(units.begin(), units.end())};
        const auto key = std::make_pair(column.Stock, column.Units);
        const auto it = index.find(key);
        if (it != index.end()) {
            chosen.push_back(it->second);
            continue;
        }
        const std::size_t j = columns_.size() + pending_.size();
        index.emplace(key, j);
        chosen.push_back(j);
        AddColumn(column);
    }
    FlushColumns();
    std::vector<int32_t> found(columns_.size(), 0);
    for (const std::size_t j : chosen)
        ++found[j];
    if (Covers(found) && Worth(found) < Worth(counts))
        counts = found;
}

// Three or four bars cut again onto one stock fewer of the same total length and a lower
// tie sum (four 30' bars onto three 40'), which no move of one or two bars reaches. The
// moves go biggest gain first, the bars of a stock emptiest first; true when one was made.
bool TSolver::RecutGroups(std::vector<TBar> &bars, std::vector<int64_t> &used, int64_t &work,
                          int64_t limit) const {
    const std::vector<std::pair<std::vector<int>, std::vector<int>>> moves = GroupMoves();
    std::vector<int64_t> filled(bars.size(), 0);
    for (std::size_t i = 0; i < bars.size(); ++i)
        for (const int piece : bars[i].Pieces)
            filled[i] += Size(piece);
    std::vector<std::vector<std::size_t>> byStock(p_.Stocks.size());
    for (std::size_t i = 0; i < bars.size(); ++i)
        if (bars[i].Stock >= 0)
            byStock[std::size_t(bars[i].Stock)].push_back(i);
    for (std::vector<std::size_t> &list : byStock)
        std::stable_sort(list.begin(), list.end(),
                         [&](std::size_t a, std::size_t b) { return filled[a] < filled[b]; });
    std::vector<int> pieces;
    std::vector<std::vector<int>> packed;
    // Named references, not structured bindings: the lambda below captures them, which
    // older compilers refuse for bindings.
    for (const auto &move : moves) {
        const std::vector<int> &from = move.first;
        const std::vector<int> &to = move.second;
        int64_t capacity = 0;
        for (const int s : to)
            capacity += Capacity(s);
        bool enough = true;
        for (const int s : to) {
            const int64_t given = std::count(from.begin(), from.end(), s);
            const int64_t taken = std::count(to.begin(), to.end(), s);
            if (Limited(p_.Stocks[std::size_t(s)]) &&
                used[std::size_t(s)] - given + taken > p_.Stocks[std::size_t(s)].Quantity)
                enough = false;
        }
        if (!enough)
            continue;
        // The bars of from, one list position per place, increasing within a stock.
        std::vector<std::size_t> at(from.size(), 0), chosen(from.size());
        const std::function<bool(std::size_t, int64_t)> choose = [&](std::size_t k, int64_t total) {
            if (work >= limit)
                return false;
            if (k == from.size()) {
                ++work;
                if (total > capacity)
                    return false;
                pieces.clear();
                for (const std::size_t i : chosen)
                    pieces.insert(pieces.end(), bars[i].Pieces.begin(), bars[i].Pieces.end());
                return PackOnto(pieces, to, packed, work);
            }
            const std::vector<std::size_t> &list = byStock[std::size_t(from[k])];
            const std::size_t first = k > 0 && from[k - 1] == from[k] ? at[k - 1] + 1 : 0;
            for (std::size_t a = first; a < list.size(); ++a) {
                at[k] = a;
                chosen[k] = list[a];
                if (choose(k + 1, total + filled[list[a]]))
                    return true;
                if (work >= limit)
                    return false;
            }
            return false;
        };
        if (!choose(0, 0))
            continue;
        for (std::size_t k = 0; k < from.size(); ++k) {
            --used[std::size_t(from[k])];
            bars[chosen[k]] = k < to.size() ? TBar{to[k], std::move(packed[k])} : TBar{-1, {}};
            if (k < to.size())
                ++used[std::size_t(to[k])];
        }
        return true;
    }
    return false;
}

// Every multiset of three to GroupRecutBars stocks beside each one of a stock fewer, the
// same total length and a lower tie sum, the biggest gain first.
std::vector<std::pair<std::vector<int>, std::vector<int>>> TSolver::GroupMoves() const {
    const auto tie = [&](const std::vector<int> &set) {
        int64_t sum = 0;
        for (const int s : set)
            sum += p_.Stocks[std::size_t(s)].Tie;
        return sum;
    };
    const auto length = [&](const std::vector<int> &set) {
        int64_t sum = 0;
        for (const int s : set)
            sum += p_.Stocks[std::size_t(s)].Length;
        return sum;
    };
    std::vector<std::vector<int>> sets[GroupRecutBars + 1];
    std::vector<int> set;
    const std::function<void(std::size_t, int)> multisets = [&](std::size_t from, int size) {
        sets[std::size_t(size)].push_back(set);
        if (size == GroupRecutBars)
            return;
        for (std::size_t k = from; k < stocks_.size(); ++k) {
            set.push_back(stocks_[k]);
            multisets(k, size + 1);
            set.pop_back();
        }
    };
    multisets(0, 0);
    std::vector<std::pair<std::vector<int>, std::vector<int>>> moves;
    for (int size = 3; size <= GroupRecutBars; ++size)
        for (const std::vector<int> &from : sets[std::size_t(size)])
            for (const std::vector<int> &to : sets[std::size_t(size - 1)])
                if (length(to) == length(from) && tie(to) < tie(from))
                    moves.emplace_back(from, to);
    std::stable_sort(moves.begin(), moves.end(), [&](const auto &a, const auto &b) {
        return tie(a.second) - tie(a.first) < tie(b.second) - tie(b.first);
    });
    return moves;
}

// The pieces onto one bar of each of the stocks, depth first over the pieces longest
// first within GroupPackNodes nodes (each one unit of work); packed: the pieces per stock.
bool TSolver::PackOnto(std::vector<int> pieces, const std::vector<int> &stocks,
                       std::vector<std::vector<int>> &packed, int64_t &work) const {
    std::stable_sort(pieces.begin(), pieces.end(), [&](int a, int b) { return Size(a) > Size(b); });
    std::vector<int64_t> room;
    for (const int s : stocks)
        room.push_back(Capacity(s));
    std::vector<std::size_t> bin(pieces.size());
    int64_t nodes = GroupPackNodes;
    const std::function<bool(std::size_t)> place = [&](std::size_t m) {
        if (m == pieces.size())
            return true;
        if (--nodes < 0)
            return false;
        ++work;
        for (std::size_t b = 0; b < stocks.size(); ++b) {
            // A bin like an earlier one with the same room left is the same choice.
            bool same = false;
            for (std::size_t e = 0; e < b && !same; ++e)
                same = stocks[e] == stocks[b] && room[e] == room[b];
            if (same || room[b] < Size(pieces[m]) || !Fits(pieces[m], stocks[b]))
                continue;
            room[b] -= Size(pieces[m]);
            bin[m] = b;
            if (place(m + 1))
                return true;
            room[b] += Size(pieces[m]);
            if (nodes < 0)
                return false;
        }
        return false;
    };
    if (!place(0))
        return false;
    packed.assign(stocks.size(), {});
    for (std::size_t m = 0; m < pieces.size(); ++m)
        packed[bin[m]].push_back(pieces[m]);
    return true;
}

// The pieces split onto a stock c and a stock d: a subset that fits c whose rest fits d,
// by the subset sums up to the smaller capacity (each word of them one unit of work).
// onC: the indexes into pieces of the subset.
bool TSolver::SplitOnto(const std::vector<int> &pieces, int c, int d, std::vector<int> &onC,
                        int64_t &work) const {
    onC.clear();
    bool swapped = false;
    if (Capacity(d) < Capacity(c)) {
        std::swap(c, d);
        swapped = true;
    }
    int64_t total = 0;
    for (const int piece : pieces) {
        if (!Fits(piece, c) && !Fits(piece, d))
            return false;
        total += Size(piece);
    }
    const int64_t capC = Capacity(c), capD = Capacity(d);
    if (total > capC + capD)
        return false;
    const int64_t lowest = std::max<int64_t>(0, total - capD); // what c must take at least
    const std::size_t n = pieces.size(), words = std::size_t(capC / 64 + 1);
    std::vector<uint64_t> reach((n + 1) * words, 0);
    reach[0] = 1;
    for (std::size_t m = 0; m < n; ++m) {
        uint64_t *next = &reach[(m + 1) * words];
        const uint64_t *prev = &reach[m * words];
        std::copy(prev, prev + words, next);
        const int64_t size = Size(pieces[m]);
        if (Fits(pieces[m], c) && size <= capC) {
            std::vector<uint64_t> shifted(prev, prev + words);
            ShiftOr(shifted, size);
            for (std::size_t w = 0; w < words; ++w)
                next[w] |= shifted[w];
        }
        work += int64_t(words);
    }
    const uint64_t *last = &reach[n * words];
    int64_t t = -1;
    for (int64_t v = capC; v >= lowest; --v)
        if ((last[std::size_t(v / 64)] >> (v % 64)) & 1) {
            t = v;
            break;
        }
    if (t < 0)
        return false;
    std::vector<bool> inC(n, false);
    for (std::size_t m = n; m-- > 0;) {
        const uint64_t *prev = &reach[m * words];
        if ((prev[std::size_t(t / 64)] >> (t % 64)) & 1)
            continue;
        inC[m] = true;
        t -= Size(pieces[m]);
    }
    for (std::size_t m = 0; m < n; ++m)
        if (inC[m] != swapped) {
            if (!Fits(pieces[m], swapped ? d : c))
                return false;
        } else if (!Fits(pieces[m], swapped ? c : d)) {
            return false;
        }
    for (std::size_t m = 0; m < n; ++m)
        if (inC[m] != swapped)
            onC.push_back(int(m));
    return true;
}

int64_t TSolver::LeastTieAtTotals(int64_t lo, int64_t hi) const {
    std::vector<std::pair<int64_t, int64_t>> items; // (units, tie), limited stocks split in powers of two
    std::vector<bool> bounded;
    for (const int s : stocks_) {
        const TCuttingStockStock &stock = p_.Stocks[std::size_t(s)];
        const int64_t units = stock.Length / unit_;
        if (!Limited(stock)) {
            items.emplace_back(units, stock.Tie);
            bounded.push_back(false);
            continue;
        }
        for (int64_t k = 1, left = std::min<int64_t>(stock.Quantity, hi / units); left > 0; k *= 2) {
            const int64_t take = std::min(k, left);
            items.emplace_back(units * take, int64_t(stock.Tie) * take);
            bounded.push_back(true);
            left -= take;
        }
    }
    if (hi < 0 || lo > hi || (hi + 1) * int64_t(items.size()) > MaterialDpWorkLimit)
        return INT64_MIN;
    constexpr int64_t None = INT64_MAX;
    std::vector<int64_t> least(std::size_t(hi + 1), None);
    least[0] = 0;
    const auto relax = [&](int64_t t, int64_t units, int64_t tie) {
        if (least[std::size_t(t - units)] != None)
            least[std::size_t(t)] = std::min(least[std::size_t(t)], least[std::size_t(t - units)] + tie);
    };
    for (std::size_t k = 0; k < items.size(); ++k) {
        const auto [units, tie] = items[k];
        if (bounded[k]) {
            for (int64_t t = hi; t >= units; --t)
                relax(t, units, tie);
        } else {
            for (int64_t t = units; t <= hi; ++t)
                relax(t, units, tie);
        }
    }
    int64_t best = None;
    for (int64_t t = std::max<int64_t>(lo, 0); t <= hi; ++t)
        best = std::min(best, least[std::size_t(t)]);
    return best == None ? INT64_MIN : best;
}

} // namespace twk::cuttingstock
