#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "EngineFixture.h"
#include "engine/backends/sdl/SdlImageCodec.h"
#include "engine/content/ContentError.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/render/TextureCache.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "tests/support/TempDir.h"

// An engine test with a private content folder: fixtures are written into it, the search
// paths point at it, and content errors are captured instead of printed.
class ContentTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        eng::installSdlImageDecoder();
        eng::clearReportedContentErrors();
        eng::FileUtils::getInstance().setContentRoot(root.string());
        eng::FileUtils::getInstance().setSearchPaths({});
        eng::setLogSink([this](eng::LogPriority, std::string_view tag, std::string_view text) {
            logLines.push_back(std::string(tag) + ": " + std::string(text));
        });
    }
    void TearDown() override {
        eng::setLogSink(nullptr);
        EngineTest::TearDown();
    }

    std::string writeFile(const std::string& name, const std::string& bytes) {
        std::filesystem::path path = root / name;
        std::filesystem::create_directories(path.parent_path());
        // The temporary stream closes at the end of this statement, so the bytes are written
        // before the path is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    // A w x h PNG whose pixel (x, y) has red = x, green = y, so tests can tell regions apart.
    std::string writePng(const std::string& name, int w, int h) {
        eng::Image image;
        image.width = w;
        image.height = h;
        image.pixels.resize(static_cast<std::size_t>(w * h * 4));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                auto* p = &image.pixels[static_cast<std::size_t>((y * w + x) * 4)];
                // The casts wrap at 256: column 256 has the same red as column 0, so larger
                // pictures repeat their colours.
                p[0] = static_cast<std::uint8_t>(x);
                p[1] = static_cast<std::uint8_t>(y);
                p[2] = 0;
                p[3] = 255;
            }
        std::filesystem::path path = root / name;
        std::filesystem::create_directories(path.parent_path());
        std::string error;
        EXPECT_TRUE(eng::writePng(image, path.string(), error)) << error;
        return path.string();
    }

    bool loggedAbout(const std::string& needle) const {
        for (const auto& line : logLines)
            if (line.find(needle) != std::string::npos)
                return true;
        return false;
    }

    eng::test::TempDir folder_{"vantorel-content"};
    std::filesystem::path root{folder_.path()};
    std::vector<std::string> logLines;
};
