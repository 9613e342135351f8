/*
 * Gives rendering tests a drawn scene whose pixels they can read back. SetUp opens the headless
 * target, points the asset root at a folder in the test's own data directory and builds the
 * camera; a test then writes assets, adds sprites, steps frames and samples colours with pixelAt.
 * A fixture that overrides SetUp has to call this one first, because pixelAt goes through camera.
 */
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "support/EngineTest.h"

namespace rendertest {

// A headless 540 x 960 target, a camera framing the z = 0 plane from z = -10 and a private asset folder
// for files a test writes.
class RenderTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::GraphicsOptions g;
        g.headless = true;
        g.width = 540;
        g.height = 960;
        ASSERT_TRUE(engine::Graphics::open(g));
        // The root is shared static state of Assets, so the old value is kept for TearDown to put
        // back.
        mOldRoot = engine::Assets::root();
        mAssets = dataDir() / "assets";
        std::filesystem::create_directories(mAssets / "sprites");
        engine::Assets::setRoot(mAssets.string());
        cameraObject = engine::GameObject::create("Main Camera");
        cameraObject->setTag("MainCamera");
        cameraObject->transform()->setPosition({0, 0, -10});
        camera = cameraObject->addComponent<engine::Camera>();
        // Tests take black to mean that nothing was drawn at a pixel.
        camera->backgroundColor = engine::Color::black();
    }
    void TearDown() override {
        engine::Assets::setRoot(mOldRoot);
        EngineTest::TearDown();
    }

    void writeAsset(const std::string& path, const std::string& content) {
        std::filesystem::create_directories((mAssets / path).parent_path());
        // The temporary stream closes at the end of this statement, so the content is on disk
        // before the cache is dropped. Without clearing, a path loaded earlier could still give
        // its old result.
        std::ofstream(mAssets / path, std::ios::binary) << content;
        engine::Assets::clearCache();
    }
    std::string assetFile(const std::string& path) const { return (mAssets / path).string(); }

    // A square of solid white, `units` wide.
    static std::shared_ptr<engine::Sprite> square(float units = 1.0f, int pixels = 16) {
        // Four bytes a pixel, all 255: the default 16 x 16 picture takes 1024 bytes. White lets a
        // renderer's colour show unchanged.
        std::vector<uint8_t> px(static_cast<size_t>(pixels) * pixels * 4, 255);
        return engine::Sprite::create(std::make_shared<engine::Texture>(pixels, pixels, std::move(px)),
                                      static_cast<float>(pixels) / units);
    }
    engine::SpriteRenderer* addSprite(const std::string& name, engine::Vec3 position, engine::Color color,
                                      float units = 1.0f) {
        auto* go = engine::GameObject::create(name);
        go->transform()->setPosition(position);
        auto* sr = go->addComponent<engine::SpriteRenderer>();
        sr->sprite = square(units);
        sr->color = color;
        return sr;
    }
    // The colour on screen where a world point lands, after drawing the current frame.
    engine::Color pixelAt(engine::Vec3 world) const {
        // The casts cut the fraction off; the world origin lands on pixel (270, 480).
        engine::Vec3 s = camera->worldToScreenPoint(world);
        return engine::Graphics::readPixel(static_cast<int>(s.x), static_cast<int>(s.y));
    }

    engine::GameObject* cameraObject = nullptr;
    engine::Camera* camera = nullptr;

private:
    std::filesystem::path mAssets;
    std::string mOldRoot;
};

// Compares the largest difference of red, green and blue; alpha is ignored. The default tolerance
// is about five steps of an 8-bit channel (0.02 x 255 = 5.1), which absorbs rounding in blends.
inline ::testing::AssertionResult near(engine::Color actual, engine::Color expected,
                                       float tolerance = 0.02f) {
    float d = std::max({std::fabs(actual.r - expected.r), std::fabs(actual.g - expected.g),
                        std::fabs(actual.b - expected.b)});
    if (d <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "colour " << actual.toHex() << " is not " << expected.toHex();
}

} // namespace rendertest
