// The run's work beside it on other processors: stock entries scored side by side, the
// mending tries on twins of the run, and value correction on a worker of its own.
#include "nesting/PlateNestingRun.h"

#include "nesting/ParallelWork.h"
#include "platform/ScopeExit.h"

#include <algorithm>
#include <chrono>

namespace twk::platenesting {

bool TPlateNestingRun::MendTwinsReady(std::size_t count) {
    while (mendTwins_.size() < count) {
        TMendTwin twin;
        twin.Link = std::make_unique<TSideSearchLink>(link_);
        twin.Placer = placer_.Clone(*twin.Link);
        if (!twin.Placer)
            return false;
        twin.Run = std::make_unique<TPlateNestingRun>(request_, *twin.Link, *twin.Placer);
        twin.Run->twinLink_ = twin.Link.get();
        mendTwins_.push_back(std::move(twin));
    }
    return true;
}

bool TPlateNestingRun::RenestSideBySide(const std::vector<TCommittedPattern> &sheets,
                                        const std::vector<std::size_t> &order, std::size_t tries) {
    const int processors = Processors();
    if (processors < 2 || tries < 2 || !MendTwinsReady(tries))
        return false;
    // The first try is always wanted: it takes the processors left over.
    const int each = std::max(1, processors / static_cast<int>(tries));
    for (std::size_t m = 1; m <= tries; ++m) {
        TPlateNestingRun &twin = *mendTwins_[m - 1].Run;
        twin.processors_ = m == 1 ? std::max(1, processors - each * (static_cast<int>(tries) - 1)) : each;
        twin.stocks_ = stocks_;
        twin.type_ = type_;
        twin.master_ = master_;
        twin.first_ = first_;
        twin.last_ = last_;
        twin.shearing_ = shearing_;
        twin.sheets_ = sheets_;
        twin.best_ = best_;
        twin.intensity_ = intensity_;
        twin.firstCycle_ = firstCycle_;
        twin.firstSheetScores_ = firstSheetScores_;
        twin.scoreCache_ = scoreCache_;
        mendTwins_[m - 1].Link->Passes = 0;
        mendTwins_[m - 1].Scores.clear();
        twin.scoresWorked_ = &mendTwins_[m - 1].Scores;
        mendTwins_[m - 1].Sheets = sheets;
        twin.grantedProcessors_.store(0);
    }
    // The tries take very different times: a try that is done shares its processors out
    // over the tries still running (the later ones, which empty more sheets, first), whose
    // later searches split over them.
    std::mutex handover;
    std::vector<std::size_t> running(tries);
    for (std::size_t m = 0; m < tries; ++m)
        running[m] = m;
    ForEachInParallel(static_cast<int>(tries), static_cast<int>(tries), [&](int i) {
        TMendTwin &twin = mendTwins_[static_cast<std::size_t>(i)];
        const std::vector<std::size_t> emptied(order.begin(), order.begin() + i + 1);
        twin.Renested = twin.Run->RenestSheets(twin.Sheets, emptied);
        const std::lock_guard lock(handover);
        std::erase(running, static_cast<std::size_t>(i));
        const int freed = twin.Run->Processors();
        for (int p = 0; p < freed && !running.empty(); ++p)
            mendTwins_[running[running.size() - 1 - static_cast<std::size_t>(p) % running.size()]]
                .Run->grantedProcessors_ += 1;
    });
    return true;
}

bool TPlateNestingRun::ValueCorrectionProblemOf(TValueCorrectionRun &run) const {
    TValueCorrectionProblem &problem = run.Problem;
    std::vector<std::pair<int32_t, int32_t>> sizes;
    for (int32_t i = first_; i <= last_; ++i) {
        const master_item &item = master_.Items[i];
        if (item.original_quantity > 0)
            sizes.emplace_back(item.width, item.length);
        for (int32_t q = 0; q < item.original_quantity; ++q) {
            problem.Pieces.push_back({item.width, item.length});
            run.ItemOf.push_back(i);
        }
    }
    std::sort(sizes.begin(), sizes.end());
    if (std::unique(sizes.begin(), sizes.end()) - sizes.begin() < ValueCorrectionLeastSizes)
        return false;
    const std::vector<bool> barred = LongSheetsBarred();
    for (std::size_t e = 0; e < sheets_.size(); ++e) {
        const TGroupStockSheet &sheet = sheets_[e];
        problem.Stocks.push_back(
            {sheet.Width, sheet.Length, sheet.FlipsAllowed, sheet.Kerf, barred[e] ? 0 : sheet.Quantity});
    }
    problem.Guillotine = shearing_;
    problem.WorkBudget = ValueCorrectionWorkPerIntensity * intensity_;
    problem.StallPasses = ValueCorrectionStallPassesPerIntensity * intensity_;
    problem.StockAreaBound = groupBound_;
    problem.Threads = Processors();
    return true;
}

void TPlateNestingRun::StartValueCorrectionBeside() {
    valueCorrection_.reset();
    if (Processors() < 2)
        return;
    auto run = std::make_unique<TValueCorrectionRun>();
    if (!ValueCorrectionProblemOf(*run))
        return;
    // It and the trials each split over all the processors, which the system shares out.
    run->Problem.Threads = Processors();
    run->Problem.Unwanted = &run->Unwanted;
    TValueCorrectionRun &r = *run;
    r.Worker.Start([&r] {
        // Also when the search fails: its failure is raised where the run is waited for.
        const TScopeExit done([&r] {
            {
                const std::lock_guard lock(r.Mutex);
                r.Done = true;
            }
            r.Finished.notify_all();
        });
        r.Found = NestByValueCorrection(r.Problem, [&r] {
            ++r.Passes;
            return r.Stop.load(std::memory_order_relaxed);
        });
    });
    valueCorrection_ = std::move(run);
}

void TPlateNestingRun::ImproveByValueCorrection(int64_t deadlineMilliseconds) {
    // A run beside the trials is stopped when it is not wanted; it looks at neither the
    // engine nor the clock, so the time and abort are watched from here while it finishes.
    const std::unique_ptr<TValueCorrectionRun> beside = std::move(valueCorrection_);
    if (bestPatterns_.empty() || best_.LeftoverArea != 0 || GroupAtItsBound() ||
        best_.Sheets < ValueCorrectionLeastSheets)
        return;
    TValueCorrectionRun inTurn;
    TValueCorrectionRun &run = beside ? *beside : inTurn;
    if (beside) {
        std::unique_lock lock(run.Mutex);
        while (!run.Done) {
            if (link_.Aborted() || AtDeadline(deadlineMilliseconds))
                run.Stop = true;
            lock.unlock();
            link_.KeepWindowAlive();
            lock.lock();
            run.Finished.wait_for(lock, std::chrono::milliseconds(50));
        }
        lock.unlock();
        run.Worker.Finish();
        for (; run.Passes > 0; --run.Passes)
            link_.PassCompleted();
    } else {
        if (!ValueCorrectionProblemOf(run))
            return;
        run.Found = NestByValueCorrection(run.Problem, [&] {
            link_.PassCompleted();
            return link_.Aborted() || AtDeadline(deadlineMilliseconds);
        });
    }
    const TValueCorrectionResult &found = run.Found;
    const std::vector<int32_t> &itemOf = run.ItemOf;
    if (link_.Aborted() || found.Sheets.empty() || found.StockArea >= best_.StockArea)
        return;
    std::vector<TCommittedPattern> sheets;
    for (const TValueCorrectionSheet &sheet : found.Sheets) {
        if (sheet.Placements.size() > static_cast<std::size_t>(MaxPiecesPerSheet))
            return;
        sheets.push_back(PatternOfPlacements(sheet.Stock, sheet.Placements, itemOf));
    }
    WriteMendedSolution(sheets);
}

bool TPlateNestingRun::ScoreSideBySide(const std::vector<int> &entries, std::vector<int64_t> &scores,
                                       std::vector<uint64_t> &passes) {
    const int processors = Processors();
    const int slots = std::min(processors, static_cast<int>(entries.size()));
    if (slots < 2)
        return false;
    // The larger sheets take longer to score: they go first, and the processors left over
    // go to them, each search splitting its run over its share.
    std::vector<int> order(entries.size());
    for (std::size_t u = 0; u < order.size(); ++u)
        order[u] = static_cast<int>(u);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return sheets_[static_cast<std::size_t>(entries[static_cast<std::size_t>(a)] - 1)].Area >
               sheets_[static_cast<std::size_t>(entries[static_cast<std::size_t>(b)] - 1)].Area;
    });
    const auto threadsOf = [&](int k) {
        return k >= slots ? 1 : processors / slots + (k < processors % slots ? 1 : 0);
    };
    // When every entry has a slot, each entry keeps a search of its own from call to call,
    // whose shear-test answers are for its sheet.
    constexpr std::size_t MostOwnScorers = 8;
    const bool own = static_cast<int>(entries.size()) <= slots && sheets_.size() <= MostOwnScorers;
    const std::size_t needed = own ? sheets_.size() : static_cast<std::size_t>(slots);
    while (scorers_.size() < needed) {
        auto scoringLink = std::make_unique<TSideSearchLink>(link_);
        std::unique_ptr<TPlatePlacer> placer = placer_.Clone(*scoringLink);
        if (!placer)
            return false;
        scoringLinks_.push_back(std::move(scoringLink));
        scorers_.push_back(std::move(placer));
    }
    CollectPlacementItems();
    std::vector<char> decided(entries.size(), 0);
    ForEachInParallelOnSlots(static_cast<int>(entries.size()), slots, [&](int k, int slot) {
        const int u = order[static_cast<std::size_t>(k)];
        const int e = entries[static_cast<std::size_t>(u)];
        TPlatePlacementInput in = PlacementInput(sheets_[static_cast<std::size_t>(e - 1)], 1);
        in.Threads = threadsOf(k);
        const std::size_t s = own ? static_cast<std::size_t>(e - 1) : static_cast<std::size_t>(slot);
        TPlatePlacer &placer = *scorers_[s];
        const uint64_t before = scoringLinks_[s]->Passes;
        if (placer.PlateNestingPlacementSearch(in, true) > 0)
            scores[static_cast<std::size_t>(e)] = placer.Result(1).UnusedArea;
        passes[static_cast<std::size_t>(u)] = scoringLinks_[s]->Passes - before;
        decided[static_cast<std::size_t>(u)] = placer.LargestPieceRuleDecided() ? 1 : 0;
    });
    // The passes go to the engine as if the searches had run one after another.
    for (const auto &scoringLink : scoringLinks_) {
        for (; scoringLink->Passes > 0; --scoringLink->Passes)
            link_.PassCompleted();
    }
    for (char d : decided)
        if (firstCycle_ && d)
            ruleDecided_ = true;
    return true;
}

} // namespace twk::platenesting
