/*
 * Translates price units to and from their names, and keeps a weight as six digit characters
 * inside a remarks text. The name lookup compares with the very names the other routine produces,
 * so both directions share one list of names. The weight reader counts positions from 1 and the
 * writer indexes from 0, but both mean the same six characters.
 */
#include "core/PriceUnit.h"

#include "core/Strings2.h"

namespace twk {

TPriceUnitInteger PriceUnitFromName(const std::string &text) {
    const std::string key = AsciiUpperCase(TrimTrailingBlanks(text));
    for (TPriceUnitInteger unit : {puEach, pu100, puLb, puCWT, puFt, puSqFt})
        if (key == PriceUnitName(unit, true, false))
            return unit;
    return puError;
}

std::string PriceUnitName(TPriceUnitInteger unit, bool upperCase, bool keepTrailingBlanks) {
    std::string name;
    switch (unit) {
    case puEach:
        name = "Each ";
        break;
    case pu100:
        name = "100  ";
        break;
    case puLb:
        name = "Lb.  ";
        break;
    case puCWT:
        name = "CWT  ";
        break;
    case puFt:
        name = "Foot ";
        break;
    case puSqFt:
        name = "Sq Ft";
        break;
    default:
        name = "Error";
        break;
    }
    if (upperCase)
        name = AsciiUpperCase(name);
    if (!keepTrailingBlanks)
        name = TrimTrailingBlanks(name);
    return name;
}

void ReadMiscWeightDigits(const remarks_type &remarks, int32_t &whole, int32_t &hundredths, double &weight) {
    const auto digit = [&](int position) {
        return static_cast<int32_t>(static_cast<unsigned char>(remarks[position - 1])) - '0';
    };
    // The characters "012345" give whole 123, hundredths 45 and weight 123.45. A blank would count
    // as -16, so the field must hold digits.
    whole = digit(25) * 1000 + digit(26) * 100 + digit(27) * 10 + digit(28);
    hundredths = digit(29) * 10 + digit(30);
    weight = whole + hundredths / 100.0;
}

void StoreMiscWeightDigits(std::string &text, int32_t whole, int32_t hundredths) {
    // Resizing first makes the indexes below valid for a short text. Whole 1234 with hundredths 5
    // is then written as "123405".
    text.resize(RemarksLength, ' ');
    text[24] = static_cast<char>('0' + whole / 1000);
    text[25] = static_cast<char>('0' + (whole % 1000) / 100);
    text[26] = static_cast<char>('0' + (whole % 100) / 10);
    text[27] = static_cast<char>('0' + whole % 10);
    text[28] = static_cast<char>('0' + hundredths / 10);
    text[29] = static_cast<char>('0' + hundredths % 10);
}

} // namespace twk
