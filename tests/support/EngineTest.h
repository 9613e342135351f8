#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/render/Graphics.h"
#include "support/SourcePaths.h"
#include "support/TempDataFolder.h"

namespace testsupport {

// A fresh headless engine per test, with a private temporary data folder.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        mData = std::make_unique<TempDataFolder>();
        engine::Application::init({});
    }
    void TearDown() override {
        engine::Application::shutdown();
        mData.reset();
    }
    // Runs frames of 1/60 s.
    void frames(int n) { engine::Application::runFrames(n); }
    const std::filesystem::path& dataDir() const { return mData->path(); }
    // Asks for the next frame drawn to be kept as a PNG: in the test's data folder, or, to look at, in
    // PRISMHOP_TEST_SHOTS when set, named with the screen's width. A shot takes no frame of its own.
    std::string requestShot(const std::string& name, int width) const {
        std::string path = (dataDir() / (name + ".png")).string();
        if (const char* keep = std::getenv("PRISMHOP_TEST_SHOTS"))
            path = std::string(keep) + "/" + name + "-" + std::to_string(width) + ".png";
        engine::Graphics::requestScreenshot(path);
        return path;
    }
    // Draws one frame into such a PNG.
    void drawShot(const std::string& name, int width) {
        const std::string path = requestShot(name, width);
        frames(1);
        EXPECT_TRUE(std::filesystem::exists(path)) << path;
    }

private:
    std::unique_ptr<TempDataFolder> mData;
};

// Opens a headless screen of a phone's shape (540 x 960 unless asked otherwise); the engine's
// shutdown leaves it open, so a test closes it with engine::Graphics::close().
inline bool openPhoneScreen(int width = 540, int height = 960) {
    engine::GraphicsOptions g;
    g.headless = true;
    g.width = width;
    g.height = height;
    return engine::Graphics::open(g);
}

inline std::string fixturePath(const std::string& rel) {
    return fixturesFolder() + "/" + rel;
}

} // namespace testsupport
