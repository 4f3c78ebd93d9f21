#pragma once
// The program's display styles: named colour schemes drawn with the Fusion style. The
// names are the ones users have stored in their settings; "Windows" is the plain scheme,
// "Cyan Dusk" the default when none is stored. Also the face of the item lists' font.
#include "core/UserSettings.h"

#include <QPalette>
#include <optional>
#include <string>
#include <vector>

namespace twk {

// The offered style names, in the order of the table ("Windows" first).
std::vector<std::string> DisplayStyleNames();
// The palette of a style; none for a name that is not offered.
std::optional<QPalette> DisplayStylePalette(const std::string &name);

// The list's own colours, chosen by the user, show only under the plain style "Windows";
// every other style draws lists in its own colours (as the colour notice tells the user).
bool UserListColoursApply(const std::string &styleName);

// The style service: activating a style gives the application its palette, so every
// window takes it at once. Starts with "Windows" active.
class TPaletteStyleService : public TDisplayStyleService {
public:
    std::vector<std::string> StyleNames() const override;
    std::string ActiveStyleName() const override;
    bool ActivateStyle(const std::string &name) override;

private:
    std::string active_ = "Windows";
};

// Installs a TPaletteStyleService as the program's style service.
void InstallPaletteStyles();

// ---- The list font ----------------------------------------------------------------

inline constexpr char FontSubstituteWhenNoneFixed[] = "MS Sans Serif";

// The list font: "Courier New" when installed; otherwise, of the fixed-pitch faces,
// "Lucida Console", else "Quick Type Mono", else the first; with none at all, "MS Sans
// Serif" and the font warning becomes pending.
std::string ChooseListFontFace(bool courierNewInstalled, const std::vector<std::string> &fixedPitchFaces,
                               bool &warn);

} // namespace twk
