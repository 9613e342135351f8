#pragma once
#include <gtest/gtest.h>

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
