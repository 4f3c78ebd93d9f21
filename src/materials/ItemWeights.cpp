/*
 * Works out weights per foot, per piece and per line. ItemWeightPerFoot sends each type to its own
 * weight routine, and ItemLineWeight multiplies the result by the length in feet, or takes a
 * bolt's or misc item's weight by the piece.
 */
#include "materials/ItemWeights.h"

#include "core/Math2.h"
#include "core/PriceUnit.h"
#include "materials/BoltWeights.h"
#include "materials/GratingWeights.h"
#include "materials/PipeWeights.h"
#include "materials/PlateWeights.h"
#include "materials/RectangularTubeWeights.h"
#include "materials/RoundTubeWeights.h"
#include "materials/ShapeWeights.h"

namespace twk {

namespace {

// Keeps the low 8 bits, so a thickness code must lie in 0..255; 256 would become 0.
uint8_t SizeByte(int32_t value) {
    return static_cast<uint8_t>(value & 0xFF);
}

} // namespace

double ItemWeightPerFoot(const TMaterialItem &item, bool metric) {
    const int32_t type = item.MaterialType;
    if (IsRolledShapeType(type))
        return ShapeNominalWeightPerFoot(item.Desc1, item.Desc2, type);
    double weight = 0, other = 0;
    bool found = false;
    switch (type) {
    case mtPlate:
        return PlateWeightPerFoot(SizeByte(item.Desc1), item.Desc2, item.Grade, metric);
    case mtCheckeredPlate:
        return CheckeredPlateWeightPerFoot(SizeByte(item.Desc1), item.Desc2, item.Grade, metric);
    case mtBarGrating:
        GratingWeightAndArea(item.Desc1, item.Desc2, item.Desc3, item.ItemLength, item.Grade, metric, weight, other,
                             found);
        return weight;
    case mtBar:
        // Bars store the width first, so the two sizes swap places compared with plate.
        return BarWeightPerFoot(SizeByte(item.Desc2), item.Desc1, item.Grade, metric);
    case mtAngle:
        return AngleWeightPerFoot(SizeByte(item.Desc3), item.Desc1, item.Desc2, item.Grade);
    case mtTube:
        return RectangularTubeWeightPerFoot(SizeByte(item.Desc3), item.Desc1, item.Desc2, item.Grade);
    case mtHSS:
        return RectangularHssWeightPerFoot(SizeByte(item.Desc3), item.Desc1, item.Desc2, item.Grade, true);
    case mtRoundTube:
        RoundTubeWeightAndPerimeter(item.Desc1, item.Desc2, item.Grade, weight, other, found);
        return weight;
    case mtRoundHSS:
        RoundHssWeightAndPerimeter(item.Desc1, item.Desc2, item.Grade, weight, other, found);
        return weight;
    case mtPipe:
        return PipeWeightPerFoot(item.Desc1, item.Desc2, item.Grade);
    case mtRod:
        return RodWeightPerFoot(item.Desc1, item.Grade);
    case mtRebar:
        return RebarWeightPerFoot(item.Desc1);
    // Shop bolts, misc items and main members end here, as they have no weight per foot.
    default:
        return 0;
    }
}

TItemLineWeight ItemLineWeight(const TMaterialItem &item, int32_t quantity, bool metric, int decimals,
                               bool roundUp) {
    const int32_t type = item.MaterialType;
    double piece = 0;
    TItemLineWeight weight;
    // The range test relies on the types from W to rebar being numbered without a gap. A type that
    // matches no branch, such as a main member, weighs 0.
    if (type >= mtW && type <= mtRebar) {
        piece = ItemWeightPerFoot(item, metric) * SizeToFeet(item.ItemLength, metric);
        weight.OnePiece = RoundToDecimals(piece, 2);
    } else if (type == mtShopBolt) {
        piece = BoltWeight(item.Desc1, item.ItemLength, item.Grade);
        weight.OnePiece = RoundToDecimals(piece, 2);
    } else if (type == mtMiscItem) {
        int32_t whole = 0, hundredths = 0;
        ReadMiscWeightDigits(ToRemarksType(item.Remarks), whole, hundredths, piece);
        weight.OnePiece = piece;
    }
    // Multiplies the unrounded piece, so the line can differ from OnePiece times quantity: 100
    // pieces of 1.004 give 100.4, though OnePiece shows 1.00.
    weight.Line = RoundToDecimals(piece * quantity, decimals, roundUp);
    return weight;
}

} // namespace twk
