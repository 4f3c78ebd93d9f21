/*
 * Checks a finished layout piece by piece and returns the first fault as text, or an empty string.
 * Each piece is held against the sheet, then against the items still available, then against the
 * pieces accepted before it, so every pair is compared once. The unused area and the shearing
 * check come last, as they need the full set of boxes.
 */
#include "PlateLayoutValidator.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace twk::test {
namespace {

struct Box {
    int32_t x1, y1, x2, y2; // inclusive cells
};

// Free cells between two pieces along one axis; negative when their ranges meet.
int32_t Gap(int32_t a1, int32_t a2, int32_t b1, int32_t b2) {
    // Cells 1..4 and 7..9 give 7 - 4 - 1 = 2 free cells, 1..4 and 5..8 touch and give 0, and 1..4
    // and 3..6 give -2.
    return std::max(b1 - a2 - 1, a1 - b2 - 1);
}

// Splits the boxes by every cut right across one axis through a gap of at least the kerf.
std::vector<std::vector<Box>> Split(std::vector<Box> boxes, bool alongX, int32_t kerf) {
    auto lo = [alongX](const Box &b) { return alongX ? b.x1 : b.y1; };
    auto hi = [alongX](const Box &b) { return alongX ? b.x2 : b.y2; };
    std::sort(boxes.begin(), boxes.end(), [&](const Box &a, const Box &b) { return lo(a) < lo(b); });
    // The first box opens the first part, so the list must not be empty. Guillotine sees to that
    // by returning early.
    std::vector<std::vector<Box>> parts{{boxes[0]}};
    int32_t end = hi(boxes[0]);
    for (size_t i = 1; i < boxes.size(); ++i) {
        // With the part ending at cell 4 and a kerf of 2, a box starting at 7 opens a new part (7
        // - 4 - 1 = 2), while one starting at 6 stays in it.
        if (lo(boxes[i]) - end - 1 >= kerf)
            parts.push_back({});
        parts.back().push_back(boxes[i]);
        // The farthest end so far counts, not that of the last box, since a long box may reach
        // past several that start after it.
        end = std::max(end, hi(boxes[i]));
    }
    return parts;
}

bool Guillotine(const std::vector<Box> &boxes, int32_t kerf) {
    if (boxes.size() <= 1)
        return true;
    // Trying x first loses nothing: a cut that is possible never spoils a later one, because any
    // part of a shearable layout is shearable itself.
    auto parts = Split(boxes, true, kerf);
    if (parts.size() == 1)
        parts = Split(boxes, false, kerf);
    if (parts.size() == 1)
        return false;
    // There are at least two parts here, each with fewer boxes than the whole, so the recursion
    // ends.
    return std::all_of(parts.begin(), parts.end(), [kerf](const auto &part) { return Guillotine(part, kerf); });
}

} // namespace

std::string PlateLayoutFault(const PlateLayoutRecord &layout, std::span<const TPlatePlacementItem> items,
                             bool shearing) {
    // Items of the same size share one count, and a negative quantity adds nothing.
    std::map<std::pair<int32_t, int32_t>, int64_t> available; // by (width, length)
    for (const TPlatePlacementItem &item : items)
        available[{item.Width, item.Length}] += std::max(item.Quantity, 0);

    std::vector<Box> boxes;
    int64_t used = 0;
    for (int i = 0; i < layout.PieceCount; ++i) {
        const PlateLayoutPiece &p = layout.Pieces[i];
        const std::string name = "piece " + std::to_string(i + 1);
        // Cells count from 1 and the end is inclusive: a start of 1 and a size of 4 cover 1..4.
        const Box b{p.XStart, p.YStart, p.XStart + p.XSize - 1, p.YStart + p.YSize - 1};
        if (b.x1 < 1 || b.y1 < 1 || b.x2 > layout.SheetWidth || b.y2 > layout.SheetLength)
            return name + " lies outside the sheet";
        // The size as it lies is used up first. The turned size is tried only when none of that is
        // left.
        auto asIs = available.find({p.XSize, p.YSize});
        if (asIs != available.end() && asIs->second > 0) {
            --asIs->second;
        } else {
            auto turned = available.find({p.YSize, p.XSize});
            if (turned == available.end() || turned->second == 0)
                return name + " matches no item left";
            if (!layout.FlipsAllowed)
                return name + " is turned on a sheet without flips";
            --turned->second; // a square piece always matches as it is
        }
        for (size_t j = 0; j < boxes.size(); ++j) {
            const Box &o = boxes[j];
            // Clearance along one axis is enough, so the larger gap decides. It is negative only
            // when the ranges meet on both axes, which is an overlap.
            const int32_t apart = std::max(Gap(b.x1, b.x2, o.x1, o.x2), Gap(b.y1, b.y2, o.y1, o.y2));
            if (apart < 0)
                return name + " overlaps piece " + std::to_string(j + 1);
            if (apart < layout.Kerf)
                return name + " is closer than the kerf to piece " + std::to_string(j + 1);
        }
        boxes.push_back(b);
        used += int64_t{p.XSize} * p.YSize;
    }
    if (layout.UnusedArea != layout.SheetArea - used)
        return "the unused area is wrong";
    if (shearing && !Guillotine(boxes, layout.Kerf))
        return "the layout cannot be sheared";
    return {};
}

} // namespace twk::test
