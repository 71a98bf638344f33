#pragma once

// The fixture of the tests that hold the map reader against Tiled's own programs: skipped with
// the reason when they are not installed, pictures decoded as on the desktop, a scratch folder
// and the log caught.

#include <gtest/gtest.h>

#include <string>

#include "engine/backends/sdl/SdlImageCodec.h"
#include "engine/content/ContentError.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "tests/engine/EngineFixture.h"
#include "tests/engine/platform/PlatformTestSupport.h"
#include "tests/engine/tilemap/TiledTools.h"

namespace eng::test {

class TiledFixture : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        const std::string missing = tiledMissingReason();
        if (!missing.empty())
            GTEST_SKIP() << missing;
        installSdlImageDecoder();
        clearReportedContentErrors();
    }
    void TearDown() override {
        TextureCache::destroyInstance();
        FileUtils::destroyInstance();
        EngineTest::TearDown();
    }

    TempDir tmp;
    LogCapture log;
};

}  // namespace eng::test
