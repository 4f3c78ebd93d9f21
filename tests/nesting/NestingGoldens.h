#pragma once
// Golden files of tests/data/nesting that several tests read.
#include "common/TempDir.h"

#include <string>

namespace twk::test {

// The shearing thresholds of a plate shop, as the thresholds form writes them.
inline const std::string kGoldenThresholds =
    std::string(TWK_TEST_DATA_DIR) + "/nesting/shearing-thresholds/ShearingThresholds.0001";

} // namespace twk::test
