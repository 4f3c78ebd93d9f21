#pragma once
// The object names and captions of the material-type boxes of the type choosers, for
// material types 1 to 23 in type order (the nested choosers show the first 21).
#include <array>

namespace twk {

struct TMaterialTypeBox {
    const char *Name;
    const char *Caption;
};

inline constexpr std::array<TMaterialTypeBox, 23> MaterialTypeBoxes = {{
    {"cbWShapes", "W Shapes"},
    {"cbSShapes", "S Shapes"},
    {"cbMShapes", "M Shapes"},
    {"cbHPShapes", "HP Shapes"},
    {"cbWTShapes", "WT Shapes"},
    {"cbSTShapes", "ST Shapes"},
    {"cbMTShapes", "MT Shapes"},
    {"cbCShapes", "C Shapes"},
    {"cbMCShapes", "MC Shapes"},
    {"cbPlates", "Plates"},
    {"cbCheckeredPlates", "Checkered Plates"},
    {"cbBarGrating", "Bar Grating"},
    {"cbBars", "Bars"},
    {"cbAngles", "Angles"},
    {"cbSquareRectTubes", "Square/Rect. Tubes"},
    {"cbSquareRectHSS", "Square/Rect. HSS"},
    {"cbRoundTubes", "Round Tubes"},
    {"cbRoundHSS", "Round HSS"},
    {"cbPipes", "Pipes"},
    {"cbRods", "Rods"},
    {"cbRebar", "Rebar"},
    {"cbBolts", "Bolts"},
    {"cbMiscItems", "Miscellaneous Items"},
}};

} // namespace twk
