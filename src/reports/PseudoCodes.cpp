/*
 * Defines the codes that reports embed in their text lines and translates, parses or removes them.
 * A code is an escape character and a keyword, padded to a fixed length, and some are followed by
 * a numeric field and then by text whose length that field gives. One table pairs codes with Epson
 * printer sequences, the other with the kinds that ReadPseudoCode reports. StripPseudoCodes relies
 * on the lengths ReadPseudoCode measures to know how much to cut.
 */
#include "reports/PseudoCodes.h"

#include "core/Strings2.h"

#include <algorithm>
#include <charconv>
#include <utility>

namespace twk {

std::string PseudoCode(const std::string &keyword) {
    std::string code(1, PseudoCodeEscape);
    code += keyword;
    // Blanks fill short keywords up to the fixed length, which lets a reader cut a code out of a
    // line without knowing the keyword. A keyword too long for it would lose its end.
    code.resize(PseudoCodeLength, ' ');
    return code;
}

// The values are assigned by position, so their order must follow the fields of the struct.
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

// Must keep the order of EpsonPseudoCodes, as a code is translated through the same field in both
// objects. The last two give their length because a plain literal would end at the zero byte in
// the final one.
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

// Holds pointers to the fields, not the strings, so the table is a compile-time constant and the
// codes are looked up when it is used.
constexpr std::pair<const std::string TPseudoPrinterControlCodes::*, TPseudoCodeKind> kReportCodes[] = {
    {&TPseudoPrinterControlCodes::IgnoreIfRenderingToPrinter, TPseudoCodeKind::IgnoreIfRenderingToPrinter},
    {&TPseudoPrinterControlCodes::SetFontFace, TPseudoCodeKind::SetFontFace},
    {&TPseudoPrinterControlCodes::SetColor, TPseudoCodeKind::SetColor},
    {&TPseudoPrinterControlCodes::SetBrushColor, TPseudoCodeKind::SetBrushColor},
    {&TPseudoPrinterControlCodes::SetLinesPerInch, TPseudoCodeKind::SetLinesPerInch},
    {&TPseudoPrinterControlCodes::SetCharsPerLine, TPseudoCodeKind::SetCharsPerLine},
    {&TPseudoPrinterControlCodes::SetCharsPerInch, TPseudoCodeKind::SetCharsPerInch},
    {&TPseudoPrinterControlCodes::SetEscapement, TPseudoCodeKind::SetEscapement},
    {&TPseudoPrinterControlCodes::SetFontWeight, TPseudoCodeKind::SetFontWeight},
    {&TPseudoPrinterControlCodes::StartUnderline, TPseudoCodeKind::StartUnderline},
    {&TPseudoPrinterControlCodes::StopUnderline, TPseudoCodeKind::StopUnderline},
    {&TPseudoPrinterControlCodes::StartItalics, TPseudoCodeKind::StartItalics},
    {&TPseudoPrinterControlCodes::StopItalics, TPseudoCodeKind::StopItalics},
    {&TPseudoPrinterControlCodes::StartStrikeout, TPseudoCodeKind::StartStrikeout},
    {&TPseudoPrinterControlCodes::StopStrikeout, TPseudoCodeKind::StopStrikeout},
    {&TPseudoPrinterControlCodes::StartNewPage, TPseudoCodeKind::StartNewPage},
};

// A kind that carries a number has to be listed here; otherwise its field would stay in the line
// as ordinary text.
bool HasField(TPseudoCodeKind kind) {
    switch (kind) {
    case TPseudoCodeKind::IgnoreIfRenderingToPrinter:
    case TPseudoCodeKind::SetFontFace:
    case TPseudoCodeKind::SetColor:
    case TPseudoCodeKind::SetBrushColor:
    case TPseudoCodeKind::SetLinesPerInch:
    case TPseudoCodeKind::SetCharsPerLine:
    case TPseudoCodeKind::SetCharsPerInch:
    case TPseudoCodeKind::SetEscapement:
    case TPseudoCodeKind::SetFontWeight:
        return true;
    default:
        return false;
    }
}

std::int32_t FieldValue(std::string_view field) {
    const std::string trimmed = TrimBlanks(std::string(field));
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), value);
    // The whole field must be a number: " 12 " gives 12, while "12A", a blank field or a value too
    // large for 32 bits gives 0. A minus sign is accepted.
    return error == std::errc() && end == trimmed.data() + trimmed.size() ? value : 0;
}

} // namespace

std::string PseudoCodeToEscapeSequence(const std::string &code) {
    for (TEpsonField field : kEpsonFields)
        if (EpsonPseudoCodes.*field == code)
            return EpsonEscapeSequences.*field;
    // An empty result tells the caller that the code has no Epson sequence.
    return {};
}

TPseudoCodeToken ReadPseudoCode(std::string_view text) {
    TPseudoCodeToken token;
    // At the end of a line this may be shorter than a full code; it then matches nothing, and its
    // length still counts below.
    const std::string_view code = text.substr(0, PseudoCodeLength);
    for (const auto &[field, kind] : kReportCodes)
        if (code == PseudoCodes.*field) {
            token.Kind = kind;
            break;
        }
    token.CodeAndFieldLength = code.size();
    if (HasField(token.Kind)) {
        // code.size() never exceeds text.size(), so substr cannot raise; a field cut off by the
        // end of the line just comes out shorter.
        const std::string_view field = text.substr(code.size(), PseudoCodeParameterLength);
        token.Parameter = FieldValue(field);
        token.CodeAndFieldLength += field.size();
    }
    token.Length = token.CodeAndFieldLength;
    if (token.Kind == TPseudoCodeKind::SetFontFace || token.Kind == TPseudoCodeKind::IgnoreIfRenderingToPrinter) {
        // For these two kinds the number is the length of the text that follows. A negative one is
        // taken as 0, and one beyond the end of the line yields what is left.
        token.Text = text.substr(token.CodeAndFieldLength, static_cast<std::size_t>(std::max(token.Parameter, 0)));
        token.Length += token.Text.size();
    }
    return token;
}

void StripPseudoCodes(std::string &line) {
    // The search resumes at the same position because the erase moves the following text there.
    // Each pass removes at least the escape character, even for an unknown code, so the loop ends.
    for (std::size_t start = line.find(PseudoCodeEscape); start != std::string::npos;
         start = line.find(PseudoCodeEscape, start)) {
        const TPseudoCodeToken token = ReadPseudoCode(std::string_view(line).substr(start));
        // The filler of IGNRIFPRINT stays: it keeps double-width lines as wide as the others.
        line.erase(start, token.Kind == TPseudoCodeKind::IgnoreIfRenderingToPrinter ? token.CodeAndFieldLength
                                                                                     : token.Length);
    }
}

} // namespace twk
