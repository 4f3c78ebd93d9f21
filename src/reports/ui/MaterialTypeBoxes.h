#pragma once
// The object names and captions of the material-type boxes of the type choosers, for
// material types 1 to 23 in type order (the nested choosers show the first 21).
#include <array>
#include <span>

class QCheckBox;
class QGroupBox;
class QHBoxLayout;
class QPushButton;
class QWidget;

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

// The chooser's group "Material Types to Print if Present in Job": one box per entry of
// boxes, named and captioned from the table, in columns of rows boxes.
QGroupBox *NewMaterialTypeGroup(QWidget *owner, std::span<QCheckBox *> boxes, int rows);

// The chooser's button row: Ok (default), Select All, Deselect All, Cancel.
QHBoxLayout *NewTypeChooserButtons(QWidget *owner, QPushButton *&ok, QPushButton *&selectAll,
                                   QPushButton *&deselectAll, QPushButton *&cancel);

// Checks or clears every box, then lets the boxes repaint.
void CheckAllTypeBoxes(std::span<QCheckBox *const> boxes, bool checked);

} // namespace twk
