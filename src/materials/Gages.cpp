/*
 * Turns a typed thickness into a single code that stands for either sixteenths of an inch or a
 * gauge number. The text is first normalized, then a decimal that matches a gauge table is
 * rewritten as a gauge, and what remains goes to the gauge branch or to the length parsers. The
 * two constant tables are indexed directly by gauge number.
 */
#include "materials/Gages.h"

#include "core/Strings2.h"
#include "materials/FeetInchesSixteenths.h"
#include "platform/FormatSettings.h"

#include <array>
#include <cmath>

namespace twk {
namespace {

// Sheet steel, gauges 0..38 (0 where the gauge does not exist).
constexpr std::array<double, 39> SheetGauge = {
    0,      0,      0,      0.2391, 0.2242, 0.2092, 0.1943, 0.1793, 0.1644, 0.1495, 0.1345, 0.1196, 0.1046,
    0.0897, 0.0747, 0.0673, 0.0598, 0.0538, 0.0478, 0.0418, 0.0359, 0.0329, 0.0299, 0.0269, 0.0239, 0.0209,
    0.0179, 0.0164, 0.0149, 0.0135, 0.0120, 0.0105, 0.0097, 0.0090, 0.0082, 0.0075, 0.0067, 0.0064, 0.0060,
};

// Birmingham wire gauge, gauges 0..36.
constexpr std::array<double, 37> WireGauge = {
    0.340, 0.300, 0.284, 0.259, 0.238, 0.220, 0.203, 0.180, 0.165, 0.148, 0.134, 0.120, 0.109,
    0.095, 0.083, 0.072, 0.065, 0.058, 0.049, 0.042, 0.035, 0.032, 0.028, 0.025, 0.022, 0.020,
    0.018, 0.016, 0.014, 0.013, 0.012, 0.010, 0.009, 0.008, 0.007, 0.005, 0.004,
};

} // namespace

double GaugeThicknessTableA(int32_t gauge) {
    if (gauge < 0 || gauge >= static_cast<int32_t>(SheetGauge.size()))
        return 0;
    return SheetGauge[static_cast<std::size_t>(gauge)];
}

double GaugeThicknessTableB(int32_t gauge) {
    if (gauge < 0 || gauge >= static_cast<int32_t>(WireGauge.size()))
        return 0;
    return WireGauge[static_cast<std::size_t>(gauge)];
}

std::string NormalizeGaugeText(const std::string &text) {
    std::string result = AsciiUpperCase(TrimControlsAndBlanks(text));
    // Blanks go only from gauge texts; in "1 1/2" the blank separates inches from fraction and
    // must stay.
    if (result.find('G') != std::string::npos)
        RemoveAllBlanks(result);
    // "GA." is replaced before "GA", or "16GA." would end as "16G." and its number would not
    // parse.
    result = StringReplaceUntilStable(result, "GA.", "G", rfReplaceAll);
    result = StringReplaceUntilStable(result, "GA", "G", rfReplaceAll);
    return result;
}

std::string ThicknessToGaugeText(const std::string &text) {
    const std::string result = TrimControlsAndBlanks(text);
    if (result.find('.') == std::string::npos)
        return result;
    const auto value = TryParseFloat(result);
    if (!value || !(*value > 0.0001))
        return result;
    // Wire gauge wins when both tables match. The result holds just the number, not its table:
    // 0.134 (wire) and 0.1345 (sheet) both give "10G".
    for (auto table : {GaugeThicknessTableB, GaugeThicknessTableA}) {
        for (int32_t gauge = 0; gauge <= 39; ++gauge) {
            const double thickness = table(gauge);
            // The first test skips the 0 entries, which also cover gauges beyond a table's end.
            // The tolerance is finer than the four decimals of the tables, so neighbouring gauges
            // stay distinct.
            if (thickness > 0.0001 && std::fabs(thickness - *value) < 0.00001)
                return std::to_string(gauge) + "G";
        }
    }
    return result;
}

void ParseThicknessText(const std::string &text, int32_t &thicknessCode, bool &invalid, bool &tooLarge) {
    thicknessCode = 0;
    invalid = false;
    tooLarge = false;
    std::string working = TrimControlsAndBlanks(NormalizeGaugeText(text));
    if (working.find('G') == std::string::npos && working.find('.') != std::string::npos)
        working = ThicknessToGaugeText(working);

    // "16 ga." arrives as "16G" and gives 16 + 209 = 225. A "G" without a number, or with a second
    // "G", is invalid.
    if (const std::size_t g = working.find('G'); g != std::string::npos) {
        working.erase(g, 1);
        const auto gauge = TryParseInt32(working);
        if (!gauge || *gauge < 0)
            invalid = true;
        else if (*gauge > MaxGaugeNumber)
            tooLarge = true;
        else
            thicknessCode = *gauge + GaugeCodeBase;
        return;
    }

    int32_t sixteenths = 0;
    bool error = false;
    if (working.find('.') == std::string::npos)
        ParseInchesAndFractionText(working, sixteenths, error);
    else
        ParseDecimalInchesText(working, sixteenths, error);
    // Zero is invalid, not too large. Sixteenths stop at 208, so they cannot run into the gauge
    // codes: "1/2" gives 8, while 13 1/16 in. would be 209 and is refused.
    if (error || sixteenths <= 0)
        invalid = true;
    else if (sixteenths > MaxThicknessSixteenths)
        tooLarge = true;
    else
        thicknessCode = sixteenths;
}

} // namespace twk
