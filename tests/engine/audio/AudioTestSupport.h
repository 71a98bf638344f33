#pragma once

// Helpers for the audio tests: the fixture files and scoped environment variables (the
// temporary folder and the capture of stderr come from tests/support).

#include <string>

#include "tests/engine/platform/PlatformTestSupport.h"
#include "tests/support/StderrCapture.h"
#include "tests/support/TempDir.h"

namespace eng::test {

// Built by tests/data/audio/make-fixtures.sh.
inline std::string audioFixture(const std::string& name) {
    return std::string(VANTOREL_TEST_DATA_DIR) + "/audio/" + name;
}

using EnvOverride = eng::test::ScopedEnv;

}  // namespace eng::test
