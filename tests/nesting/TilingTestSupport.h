#pragma once
// The checks the tiling tests share: a tiling's sheets sound, how many sheets it takes and
// which pieces share a sheet.
#include "nesting/PlateTiling.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace twk::test {

inline bool TilingOverlap(const TTilingPlacement &a, const TTilingPlacement &b, int32_t kerf) {
    // Apart when a kerf fits between them along x or along y.
    const bool apartX = a.XStart + a.XSize - 1 + kerf < b.XStart || b.XStart + b.XSize - 1 + kerf < a.XStart;
    const bool apartY = a.YStart + a.YSize - 1 + kerf < b.YStart || b.YStart + b.YSize - 1 + kerf < a.YStart;
    return !apartX && !apartY;
}

// Every sheet inside the sheet and kept the kerf apart, every piece as often as listed,
// every placement the piece as is or turned.
inline void ExpectTilingSound(const TTilingProblem &problem, const std::vector<TTilingSheet> &sheets) {
    std::vector<int32_t> count(problem.Pieces.size(), 0);
    for (const TTilingSheet &sheet : sheets) {
        ASSERT_GE(sheet.Repeats, 1);
        const auto &ps = sheet.Placements;
        for (std::size_t i = 0; i < ps.size(); ++i) {
            const TTilingPiece &piece = problem.Pieces[std::size_t(ps[i].Piece)];
            EXPECT_TRUE((ps[i].XSize == piece.Width && ps[i].YSize == piece.Length) ||
                        (problem.FlipsAllowed && ps[i].XSize == piece.Length && ps[i].YSize == piece.Width));
            EXPECT_GE(ps[i].XStart, 1);
            EXPECT_GE(ps[i].YStart, 1);
            EXPECT_LE(ps[i].XStart + ps[i].XSize - 1, problem.SheetWidth);
            EXPECT_LE(ps[i].YStart + ps[i].YSize - 1, problem.SheetLength);
            for (std::size_t j = i + 1; j < ps.size(); ++j)
                EXPECT_FALSE(TilingOverlap(ps[i], ps[j], problem.Kerf)) << i << " " << j;
            count[std::size_t(ps[i].Piece)] += sheet.Repeats;
        }
        if (problem.Guillotine) {
            EXPECT_TRUE(SplitsByGuillotineCuts(ps, problem.Kerf));
        }
    }
    for (std::size_t t = 0; t < problem.Pieces.size(); ++t)
        EXPECT_EQ(count[t], problem.Pieces[t].Quantity) << t;
}

inline int32_t SheetsIn(const std::vector<TTilingSheet> &sheets) {
    int32_t n = 0;
    for (const TTilingSheet &sheet : sheets)
        n += sheet.Repeats;
    return n;
}

// Which pieces each sheet holds, each sheet's sorted and the sheets in order: a tiling's
// split among its sheets, whatever the order the stages found them in.
inline std::vector<std::vector<int>> PiecesOfEachSheet(const std::vector<TTilingSheet> &sheets) {
    std::vector<std::vector<int>> groups;
    for (const TTilingSheet &sheet : sheets) {
        std::vector<int> pieces;
        for (const TTilingPlacement &p : sheet.Placements)
            pieces.push_back(p.Piece);
        std::sort(pieces.begin(), pieces.end());
        groups.push_back(pieces);
    }
    std::sort(groups.begin(), groups.end());
    return groups;
}

} // namespace twk::test
