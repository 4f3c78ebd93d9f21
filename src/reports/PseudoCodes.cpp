#include "reports/PseudoCodes.h"

#include "core/Strings2.h"

#include <algorithm>
#include <charconv>

namespace twk {

std::string PseudoCode(const std::string &keyword) {
    std::string code(1, PseudoCodeEscape);
    code += keyword;
    code.resize(PseudoCodeLength, ' ');
    return code;
}

const TPseudoPrinterControlCodes PseudoCodes = {
    PseudoCode("IGNRIFPRINT"), PseudoCode("FACE"),      PseudoCode("COLOR"),      PseudoCode("BRUSHCOLOR"),
    PseudoCode("LPI"),         PseudoCode("CPL"),       PseudoCode("CPI"),        PseudoCode("ESCPMNT"),
    PseudoCode("WEIGHT"),      PseudoCode("UNDON"),     PseudoCode("UNDOFF"),     PseudoCode("ITALICSON"),
    PseudoCode("ITALICSOFF"),  PseudoCode("STRKOUTON"), PseudoCode("STRKOUTOFF"), PseudoCode("NEWPAGE"),
};

const TEpsonPrinterControlCodes EpsonPseudoCodes = {
    PseudoCode("6LPI"),       PseudoCode("8LPI"),        PseudoCode("10CPI"),     PseudoCode("12CPI"),
    PseudoCode("UNDON"),      PseudoCode("UNDOFF"),      PseudoCode("COMPRESSON"), PseudoCode("COMPRESSOFF"),
    PseudoCode("DOUBLEON"),   PseudoCode("DOUBLEOFF"),   PseudoCode("PERFSKIPOFF"), PseudoCode("BOLDON"),
    PseudoCode("BOLDOFF"),    PseudoCode("LQON"),        PseudoCode("LQOFF"),
};

const TEpsonPrinterControlCodes EpsonEscapeSequences = {
    "\x1B\x32",     "\x1B\x30",     "\x1B\x50", "\x1B\x4D", "\x1B\x2D\x31",
    "\x1B\x2D\x30", "\x0F",         "\x12",     "\x0E",     "\x14",
    "\x1B\x4F",     "\x1B\x45",     "\x1B\x46", std::string("\x1B\x78\x01", 3), std::string("\x1B\x78\x00", 3),
};

namespace {

using TEpsonField = std::string TEpsonPrinterControlCodes::*;
constexpr TEpsonField kEpsonFields[] = {
    &TEpsonPrinterControlCodes::Start6LPI,          &TEpsonPrinterControlCodes::Start8LPI,
    &TEpsonPrinterControlCodes::Start10CPI,         &TEpsonPrinterControlCodes::Start12CPI,
    &TEpsonPrinterControlCodes::StartUnderline,     &TEpsonPrinterControlCodes::StopUnderline,
    &TEpsonPrinterControlCodes::StartCompressed,    &TEpsonPrinterControlCodes::StopCompressed,
    &TEpsonPrinterControlCodes::StartDoubleWidth,   &TEpsonPrinterControlCodes::StopDoubleWidth,
    &TEpsonPrinterControlCodes::CancelPerfSkip,     &TEpsonPrinterControlCodes::StartBold,
    &TEpsonPrinterControlCodes::StopBold,           &TEpsonPrinterControlCodes::StartLetterQuality,
    &TEpsonPrinterControlCodes::StopLetterQuality,
};

bool HasValueField(const std::string &code) {
    const TPseudoPrinterControlCodes &c = PseudoCodes;
    return code == c.IgnoreIfRenderingToPrinter || code == c.SetColor || code == c.SetBrushColor ||
           code == c.SetLinesPerInch || code == c.SetCharsPerLine || code == c.SetCharsPerInch ||
           code == c.SetEscapement || code == c.SetFontWeight;
}

} // namespace

std::string PseudoCodeToEscapeSequence(const std::string &code) {
    for (TEpsonField field : kEpsonFields)
        if (EpsonPseudoCodes.*field == code)
            return EpsonEscapeSequences.*field;
    return {};
}

void StripPseudoCodes(std::string &line) {
    for (std::size_t start = line.find(PseudoCodeEscape); start != std::string::npos;
         start = line.find(PseudoCodeEscape, start)) {
        const std::string code = line.substr(start, PseudoCodeLength);
        std::size_t length = PseudoCodeLength;
        if (code == PseudoCodes.SetFontFace) {
            const std::string field =
                TrimBlanks(line.substr(std::min(line.size(), start + PseudoCodeLength), PseudoCodeParameterLength));
            std::size_t textLength = 0;
            const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), textLength);
            if (error != std::errc() || end != field.data() + field.size())
                textLength = 0;
            length += PseudoCodeParameterLength + std::min(textLength, line.size());
        } else if (HasValueField(code)) {
            length += PseudoCodeParameterLength;
        }
        line.erase(start, length);
    }
}

} // namespace twk
