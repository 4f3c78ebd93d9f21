/*
 * Counts the milled and squared ends that a piece's remarks ask for and lengthens the piece by a
 * clearance for each.
 */
#include "nesting/EndPreparation.h"

namespace twk {

namespace {

// The search resumes after the inserted text, so a replacement is never scanned again; from must
// not be empty, since an empty string matches everywhere.
void ReplaceAll(std::string &text, const std::string &from, const std::string &to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// The two-end form is tested first, so remarks holding both forms count 2, not 3.
int EndCount(const std::string &text, const std::string &two, const std::string &one) {
    if (text.find(two) != std::string::npos)
        return 2;
    return text.find(one) != std::string::npos ? 1 : 0;
}

} // namespace

void AddEndPreparationAllowance(const std::string &Remarks, bool &AllowanceAdded, int32_t &Length,
                                int32_t MillingClearance, int32_t SquaringClearance) {
    std::string text;
    for (const char c : Remarks) {
        const char upper = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        if ((upper >= 'A' && upper <= 'Z') || (upper >= '0' && upper <= '9'))
            text += upper;
    }
    if (text.empty())
        return;
    // "Mill one end, square two ends" becomes MILL1ENDSQUARE2ENDS and then M1ENDSQ2ENDS: one
    // milled and two squared ends, so clearances 4 and 3 add 10.
    ReplaceAll(text, "ONE", "1");
    ReplaceAll(text, "TWO", "2");
    ReplaceAll(text, "UARE", "");
    ReplaceAll(text, "ILL", "");
    const int milledEnds = EndCount(text, "M2E", "M1E");
    const int squaredEnds = EndCount(text, "SQ2E", "SQ1E");
    if (milledEnds == 0 && squaredEnds == 0)
        return;
    // Wraps as 32-bit integers do rather than overflowing.
    const uint32_t added = static_cast<uint32_t>(milledEnds) * static_cast<uint32_t>(MillingClearance) +
                           static_cast<uint32_t>(squaredEnds) * static_cast<uint32_t>(SquaringClearance);
    Length = static_cast<int32_t>(static_cast<uint32_t>(Length) + added);
    AllowanceAdded = true;
}

} // namespace twk
