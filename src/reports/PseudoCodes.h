#pragma once
// The escape-coded keywords of the printout work file and what a dot-matrix label printer
// receives for the label ones.
//
// A code is exactly 12 characters: the escape character (27) and its keyword, left-aligned
// and blank-padded to 11. The report codes (PseudoCodes) stand in every report; FACE and
// IGNRIFPRINT are followed by a 9-character length and that many characters of text,
// COLOR, BRUSHCOLOR, LPI, CPL, CPI, ESCPMNT and WEIGHT by a 9-character value (right-aligned,
// blank-padded; a longer value stands whole), the others by nothing. The label codes
// (EpsonPseudoCodes) take no parameter; "UNDON" and "UNDOFF" are the same strings in both
// sets. The tables never change; any thread may read them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace twk {

inline constexpr char PseudoCodeEscape = 27;
// The length of one code (that of the "NEWPAGE" code).
inline constexpr int PseudoCodeLength = 12;
// The length of the value or text-length field that follows a code with a parameter.
inline constexpr int PseudoCodeParameterLength = 9;

// The 12-character code of a keyword of at most 11 characters.
std::string PseudoCode(const std::string &keyword);

// The report code set, in the order of its keywords.
struct TPseudoPrinterControlCodes {
    std::string IgnoreIfRenderingToPrinter; // "IGNRIFPRINT": length, then text the page renderers skip
    std::string SetFontFace;                // "FACE": length, then the face name
    std::string SetColor;                   // "COLOR": text colour (0 black)
    std::string SetBrushColor;              // "BRUSHCOLOR": background colour
    std::string SetLinesPerInch;            // "LPI"
    std::string SetCharsPerLine;            // "CPL": the font fits this many characters to the width
    std::string SetCharsPerInch;            // "CPI": the font fits this pitch instead
    std::string SetEscapement;              // "ESCPMNT"
    std::string SetFontWeight;              // "WEIGHT": 400 normal, 650 the report font
    std::string StartUnderline;             // "UNDON"
    std::string StopUnderline;              // "UNDOFF"
    std::string StartItalics;               // "ITALICSON"
    std::string StopItalics;                // "ITALICSOFF"
    std::string StartStrikeout;             // "STRKOUTON"
    std::string StopStrikeout;              // "STRKOUTOFF"
    std::string StartNewPage;               // "NEWPAGE"
};

// The label code set (the codes in EpsonPseudoCodes, the printer's bytes for each in
// EpsonEscapeSequences, field by field).
struct TEpsonPrinterControlCodes {
    std::string Start6LPI;          // "6LPI"         1B 32
    std::string Start8LPI;          // "8LPI"         1B 30
    std::string Start10CPI;         // "10CPI"        1B 50
    std::string Start12CPI;         // "12CPI"        1B 4D
    std::string StartUnderline;     // "UNDON"        1B 2D 31
    std::string StopUnderline;      // "UNDOFF"       1B 2D 30
    std::string StartCompressed;    // "COMPRESSON"   0F
    std::string StopCompressed;     // "COMPRESSOFF"  12
    std::string StartDoubleWidth;   // "DOUBLEON"     0E
    std::string StopDoubleWidth;    // "DOUBLEOFF"    14
    std::string CancelPerfSkip;     // "PERFSKIPOFF"  1B 4F
    std::string StartBold;          // "BOLDON"       1B 45
    std::string StopBold;           // "BOLDOFF"      1B 46
    std::string StartLetterQuality; // "LQON"         1B 78 01
    std::string StopLetterQuality;  // "LQOFF"        1B 78 00
};

extern const TPseudoPrinterControlCodes PseudoCodes;
extern const TEpsonPrinterControlCodes EpsonPseudoCodes;
extern const TEpsonPrinterControlCodes EpsonEscapeSequences;

// The ESC/P bytes for one label code; empty for any other text (a report code included).
std::string PseudoCodeToEscapeSequence(const std::string &code);

// What a code at the start of a piece of a line is.
enum class TPseudoCodeKind : std::uint8_t {
    IgnoreIfRenderingToPrinter,
    SetFontFace,
    SetColor,
    SetBrushColor,
    SetLinesPerInch,
    SetCharsPerLine,
    SetCharsPerInch,
    SetEscapement,
    SetFontWeight,
    StartUnderline,
    StopUnderline,
    StartItalics,
    StopItalics,
    StartStrikeout,
    StopStrikeout,
    StartNewPage,
    Other, // a label code or an unknown keyword
};

// One code taken off the start of a piece of a line.
struct TPseudoCodeToken {
    TPseudoCodeKind Kind = TPseudoCodeKind::Other;
    std::int32_t Parameter = 0;      // the value, or the text's length (0 when none or not a number)
    std::string_view Text;           // the text of FACE and IGNRIFPRINT
    std::size_t CodeAndFieldLength = 0; // the code and its 9-character field
    std::size_t Length = 0;          // all of it, the text included
};

// Reads the code at the start of the text (its first character is the escape character).
// Fields and texts cut short by the end of the text end there; a field that is not a
// decimal number counts as 0, and so does a negative text length.
TPseudoCodeToken ReadPseudoCode(std::string_view text);

// Removes every code from the line: FACE with its length field and the face name; the
// codes with a value and IGNRIFPRINT with their 9-character field (the IGNRIFPRINT text
// stays); every other code, known or not, as its 12 characters. A code cut short by the
// line's end goes to the end; a length field that is not a number counts as 0.
void StripPseudoCodes(std::string &line);

} // namespace twk
