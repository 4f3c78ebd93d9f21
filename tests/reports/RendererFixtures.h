#pragma once
// The work files and expected outputs of the renderers' cases in tests/data/reports/renderers.
#include "common/TempDir.h"

#include <string>

namespace twk::test {

inline std::string Fixture(const std::string &name) {
    return std::string(TWK_TEST_DATA_DIR) + "/reports/renderers/" + name;
}

} // namespace twk::test
