/*
 * Turns a fixed table of named colour schemes into Qt palettes and applies the chosen one to the
 * whole application. A style name is looked up in the table, its six colours are expanded into all
 * the palette roles, and the style service then records the name and hands the palette to Qt. The
 * table is the single source for both the list of names and the lookup, so a new row is offered
 * and can be activated without further changes. The choice of a list font is separate and depends
 * only on its arguments.
 */
#include "core/DisplayStyles.h"

#include "platform/DarkWindow.h"

#include <QGuiApplication>
#include <algorithm>
#include <memory>

namespace twk {
namespace {

struct TStyleColours {
    const char *Name;
    const char *Window;
    const char *WindowText;
    const char *Base;
    const char *Button;
    const char *Highlight;
    const char *HighlightedText;
};

// Row order is the order in which the names are offered. The name "Windows" is also spelled out in
// UserListColoursApply and as the service's starting style, so renaming that row means changing
// those too.
const TStyleColours kStyles[] = {
    {"Windows", "#f0f0f0", "#000000", "#ffffff", "#f0f0f0", "#0078d7", "#ffffff"},
    {"Cyan Dusk", "#263640", "#e0f4f8", "#1b2830", "#30505c", "#00a8c0", "#001418"},
    {"Cyan Night", "#1a232c", "#c4ecf6", "#111920", "#243442", "#0097b2", "#ffffff"},
    {"Amethyst Kamri", "#e9e1f1", "#2a1a3a", "#fbf8fe", "#d9c9e9", "#8a4fbf", "#ffffff"},
    {"Aqua Light Slate", "#dfe7ed", "#1d2b36", "#ffffff", "#cdd9e3", "#3a8fd6", "#ffffff"},
    {"Charcoal Dark Slate", "#3a3f44", "#e6e6e6", "#2b2f33", "#484e54", "#5a9bd5", "#ffffff"},
    {"Emerald Light Slate", "#e1ebe4", "#17301f", "#ffffff", "#cfe0d4", "#2e9e5b", "#ffffff"},
    {"Golden Graphite", "#33302b", "#f0e6c8", "#26241f", "#46413a", "#d4a72c", "#1a1400"},
    {"Iceberg Classico", "#e9f1f7", "#102030", "#ffffff", "#d5e3ee", "#4a90c2", "#ffffff"},
    {"Lavender Classico", "#ece8f4", "#241c33", "#ffffff", "#dcd4ea", "#7d62b3", "#ffffff"},
    {"Ruby Graphite", "#302a2b", "#f2dede", "#241f20", "#453b3d", "#c0392b", "#ffffff"},
    {"Sapphire Kamri", "#dce4f2", "#0f1f3d", "#f8faff", "#c7d3e9", "#2755b5", "#ffffff"},
    {"Silver", "#e4e4e4", "#000000", "#ffffff", "#d2d2d2", "#6f8294", "#ffffff"},
    {"Sky", "#e6f2fb", "#0b2236", "#ffffff", "#cde5f7", "#2b8fe0", "#ffffff"},
    {"Smokey Quartz Kamri", "#ded9d5", "#2d2622", "#faf8f6", "#cdc5bf", "#8f7a6a", "#ffffff"},
    {"Tablet Light", "#f7f7f7", "#222222", "#ffffff", "#e8e8e8", "#1e88e5", "#ffffff"},
    {"Yellow Graphite", "#34322a", "#f6eeb4", "#27261f", "#48453a", "#e2c214", "#1a1600"},
};

QPalette MakePalette(const TStyleColours &s) {
    const QColor window(s.Window), text(s.WindowText), base(s.Base), button(s.Button);
    const QColor highlight(s.Highlight), highlighted(s.HighlightedText);
    // Decides which way the derived shades go: on a dark window they are mostly lightened to stand
    // out, on a light one darkened.
    const bool dark = IsDarkWindow(window);
    QPalette p;
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    // Factors are percentages of brightness: darker(104) takes a white base from 255 to about 245,
    // just enough to tell alternate rows apart.
    p.setColor(QPalette::AlternateBase, dark ? base.lighter(120) : base.darker(104));
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, button);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::white);
    p.setColor(QPalette::Highlight, highlight);
    p.setColor(QPalette::HighlightedText, highlighted);
    p.setColor(QPalette::ToolTipBase, dark ? button.lighter(130) : QColor("#ffffdc"));
    p.setColor(QPalette::ToolTipText, dark ? text : QColor(Qt::black));
    p.setColor(QPalette::PlaceholderText, dark ? text.darker(160) : text.lighter(250));
    p.setColor(QPalette::Link, dark ? highlight.lighter(140) : highlight.darker(120));
    p.setColor(QPalette::LinkVisited, dark ? highlight.lighter(110) : highlight.darker(160));
    p.setColor(QPalette::Light, button.lighter(150));
    p.setColor(QPalette::Midlight, button.lighter(125));
    p.setColor(QPalette::Mid, button.darker(130));
    p.setColor(QPalette::Dark, button.darker(170));
    p.setColor(QPalette::Shadow, dark ? QColor(Qt::black) : button.darker(300));
    const QColor disabledText = dark ? text.darker(200) : QColor(0x9a, 0x9a, 0x9a);
    // The calls above name no colour group and so set all of them; these overrides for the
    // disabled state must therefore come last.
    p.setColor(QPalette::Disabled, QPalette::WindowText, disabledText);
    p.setColor(QPalette::Disabled, QPalette::Text, disabledText);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, disabledText);
    p.setColor(QPalette::Disabled, QPalette::Base, window);
    p.setColor(QPalette::Disabled, QPalette::Highlight, button.darker(120));
    return p;
}

// Matches the name exactly, case included. The pointer leads into the static table, so it stays
// valid and must not be freed.
const TStyleColours *FindStyle(const std::string &name) {
    for (const TStyleColours &style : kStyles)
        if (name == style.Name)
            return &style;
    return nullptr;
}

} // namespace

bool UserListColoursApply(const std::string &styleName) {
    return styleName == "Windows";
}

std::vector<std::string> DisplayStyleNames() {
    std::vector<std::string> names;
    for (const TStyleColours &style : kStyles)
        names.emplace_back(style.Name);
    return names;
}

std::optional<QPalette> DisplayStylePalette(const std::string &name) {
    const TStyleColours *style = FindStyle(name);
    if (!style)
        return std::nullopt;
    return MakePalette(*style);
}

std::vector<std::string> TPaletteStyleService::StyleNames() const {
    return DisplayStyleNames();
}

std::string TPaletteStyleService::ActiveStyleName() const {
    return active_;
}

bool TPaletteStyleService::ActivateStyle(const std::string &name) {
    // The lookup comes before any change, so an unknown name leaves the active style and the
    // palette as they were.
    const auto palette = DisplayStylePalette(name);
    if (!palette)
        return false;
    active_ = name;
    // Without an application object there is nothing to colour; the name is still recorded and the
    // call succeeds.
    if (qGuiApp)
        QGuiApplication::setPalette(*palette);
    return true;
}

void InstallPaletteStyles() {
    InstallDisplayStyles(std::make_unique<TPaletteStyleService>());
}

std::string ChooseListFontFace(bool courierNewInstalled, const std::vector<std::string> &fixedPitchFaces,
                               bool &warn) {
    warn = false;
    if (courierNewInstalled)
        return "Courier New";
    if (fixedPitchFaces.empty()) {
        warn = true;
        return FontSubstituteWhenNoneFixed;
    }
    // The outer loop runs over the preferences, so "Lucida Console" wins even when "Quick Type
    // Mono" stands earlier in the installed list.
    for (const char *preferred : {"Lucida Console", "Quick Type Mono"})
        if (std::find(fixedPitchFaces.begin(), fixedPitchFaces.end(), preferred) != fixedPitchFaces.end())
            return preferred;
    // The list cannot be empty here, because that case has returned above.
    return fixedPitchFaces.front();
}

} // namespace twk
