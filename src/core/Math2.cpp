#include "core/Math2.h"

namespace twk {

double RoundToDecimals(double value, int, bool) { return value; }
std::string ZeroPaddedNumber(long long value, int) { return std::to_string(value); }
void NormalizeNumericText(std::string &) {}
void ParseAmountWithTwoDecimals(const std::string &, int32_t, bool &invalid, bool &wholeTooLarge,
                                bool &tooManyDecimals, double &value, int32_t &whole, int32_t &hundredths) {
    invalid = wholeTooLarge = tooManyDecimals = false;
    value = 0;
    whole = hundredths = 0;
}
void ParseAmountWithFourDecimals(const std::string &, int32_t, bool &invalid, bool &wholeTooLarge,
                                 bool &tooManyDecimals, double &value, int32_t &whole, int32_t &tenThousandths) {
    invalid = wholeTooLarge = tooManyDecimals = false;
    value = 0;
    whole = tenThousandths = 0;
}

} // namespace twk
