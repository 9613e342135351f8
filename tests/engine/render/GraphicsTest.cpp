/*
 * Checks how graphics output opens, falls back to headless, draws and switches to full screen. The
 * tests choose an SDL video driver through the environment before opening a window, and the
 * fixture restores the variable and closes graphics afterwards. Where no real window can be had,
 * the window tests skip instead of failing. The frame comparison runs the same scene twice, in a
 * window and headless, with a full application shutdown in between.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "RenderFixture.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"

using namespace engine;

namespace {

class GraphicsTest : public testsupport::EngineTest {
protected:
    void TearDown() override {
        if (mOldDriver.empty())
            unsetenv("SDL_VIDEODRIVER");
        else
            setenv("SDL_VIDEODRIVER", mOldDriver.c_str(), 1);
        Graphics::close();
        EngineTest::TearDown();
    }
    // Call this before Graphics::open, since SDL reads the variable when video starts, and once
    // per test, since a second call would save the first driver as the old one.
    void setDriver(const char* driver) {
        if (const char* d = std::getenv("SDL_VIDEODRIVER"))
            mOldDriver = d;
        setenv("SDL_VIDEODRIVER", driver, 1);
    }
    // Draws the viewer scene for a number of fixed frames and answers its pixels.
    std::vector<uint8_t> drawViewer(bool headless) {
        GraphicsOptions g;
        g.headless = headless;
        g.width = 270;
        g.height = 480;
        g.vsync = false;
        bool asked = Graphics::open(g);
        // A failed window can leave graphics open but headless, so the mode is checked as well as
        // the result. The empty answer tells the caller to skip.
        if (!asked || Graphics::isHeadless() != headless)
            return {};
        Application::init({});
        SceneManager::loadScene("viewer");
        // loadScene only queues the scene; this makes it current before the frames are counted, so
        // both runs draw the same moment.
        SceneManager::processPendingLoads();
        frames(30);
        // The window's frame was shown already; draw it again to read it before it is presented.
        RenderSystem::drawFrame();
        return Graphics::readPixels();
    }

private:
    std::string mOldDriver;
};

TEST_F(GraphicsTest, AWindowThatCannotOpenFallsBackToHeadlessAndSaysSo) {
    setDriver("no-such-video-driver");
    LogCapture log;
    Log::setEcho(false);
    GraphicsOptions g;
    g.headless = false;
    // False means the request was not met as asked, not that graphics are closed, as the next two
    // checks show.
    EXPECT_FALSE(Graphics::open(g));
    EXPECT_TRUE(Graphics::isOpen());
    EXPECT_TRUE(Graphics::isHeadless());
    EXPECT_EQ(log.countContaining("running headless instead"), 1);
    EXPECT_EQ(Graphics::width(), 540) << "the headless default size";
}

TEST_F(GraphicsTest, TheWindowDrawsTheSameFrameAsHeadless) {
    setDriver("offscreen");
    std::vector<uint8_t> window = drawViewer(false);
    if (window.empty())
        GTEST_SKIP() << "no accelerated window on this machine";
    // drawViewer initialises the application again, so the first run must be shut down before the
    // second.
    Application::shutdown();
    std::vector<uint8_t> headless = drawViewer(true);
    ASSERT_EQ(window.size(), headless.size());
    // Rasterisers may place an edge a pixel apart and filter textures differently: a pixel matches when
    // the other frame has a close colour within one pixel of it.
    const int w = Graphics::width(), h = Graphics::height();
    auto close = [&](int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                int nx = std::clamp(x + dx, 0, w - 1), ny = std::clamp(y + dy, 0, h - 1);
                size_t a = (static_cast<size_t>(y) * w + x) * 4, b = (static_cast<size_t>(ny) * w + nx) * 4;
                int d = 0;
                // Compares red, green and blue and takes the largest difference; the fourth byte,
                // alpha, is left out.
                for (int c = 0; c < 3; ++c)
                    d = std::max(d, std::abs(window[a + c] - headless[b + c]));
                if (d <= 48)
                    return true;
            }
        return false;
    };
    size_t differing = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            differing += !close(x, y);
    // Pixels have four bytes, so 270 by 480 gives 129600 pixels, and the limit of 0.005 means
    // fewer than 648 may differ.
    double share = static_cast<double>(differing) / static_cast<double>(window.size() / 4);
    EXPECT_LT(share, 0.005) << differing << " pixels differ";
}

// F11 fills the display with the window and gives it back; headless there is nothing to fill.
TEST_F(GraphicsTest, F11TogglesFullScreenInAWindowAndNothingHeadless) {
    auto pressF11 = [this] {
        Input::keyDown(KeyCode::F11);
        frames(1);
        // Without the release, the next call would not count as a new press.
        Input::keyUp(KeyCode::F11);
        frames(1);
    };
    GraphicsOptions headless;
    headless.headless = true;
    ASSERT_TRUE(Graphics::open(headless));
    pressF11();
    EXPECT_FALSE(Graphics::isFullscreen());
    EXPECT_FALSE(Graphics::setFullscreen(true));
    Graphics::close();

    setDriver("offscreen");
    GraphicsOptions window;
    window.headless = false;
    window.width = 270;
    window.height = 480;
    if (!Graphics::open(window) || Graphics::isHeadless())
        GTEST_SKIP() << "no window on this machine";
    ASSERT_FALSE(Graphics::isFullscreen());
    pressF11();
    EXPECT_TRUE(Graphics::isFullscreen());
    pressF11();
    EXPECT_FALSE(Graphics::isFullscreen());
}

} // namespace
