/*
 * Runs widgets of the game through real engine frames at chosen screen sizes and compares the
 * resulting layout, clicks and fonts with worked-out numbers. Two tests load the home scene and
 * look at what it built, the other two put a component on a bare object of their own. Screen size,
 * safe area, active mode and volume are global state, so a test sets them before the frames that
 * react to them. The fixture opens the screen before the base set-up and closes it after the base
 * tear-down.
 */
#include <gtest/gtest.h>

#include <vector>

#include "audio/AudioModel.h"
#include "audio/AudioPanel.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Graphics.h"
#include "engine/render/Screen.h"
#include "engine/ui/AspectRatioFitter.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/AppModel.h"
#include "framework/AspectRatioController.h"
#include "framework/FontSizeFitter.h"
#include "framework/HoldableButton.h"
#include "framework/SmartCanvas.h"
#include "playerdata/SettingsModel.h"
#include "screens/HomeController.h"
#include "support/EngineTest.h"

namespace {

class ScreenWidgetsTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        // A fatal failure here leaves SetUp at once and the test body is skipped, but TearDown
        // still runs.
        ASSERT_TRUE(testsupport::openPhoneScreen());
        EngineTest::SetUp();
        // 1 << 30 is 1073741824, far above an ordinary build number, so the dialog counts as seen
        // and does not come up over the home screen.
        SettingsModel::markCheckpointVersion("Update Dialog-seen", 1 << 30);
    }
    void TearDown() override {
        // The safe area belongs to the screen, not to a scene, so it would carry over into the
        // next test.
        engine::Screen::setSafeArea({});
        EngineTest::TearDown();
        engine::Graphics::close();
    }
    // A rectangle's corners on the screen, in pixels: bottom left and top right.
    static std::pair<engine::Vec2, engine::Vec2> onScreen(engine::RectTransform* rect) {
        engine::Vec3 c[4];
        rect->getWorldCorners(c);
        return {{c[0].x, c[0].y}, {c[2].x, c[2].y}};
    }
};

TEST_F(ScreenWidgetsTest, EveryScreensSafeAreaLayerKeepsOutOfTheNotchOnPhonesAndTakesAPhoneColumnOnTablets) {
    struct Shape {
        int width, height;
        bool tablet;
    };
    for (const Shape s : {Shape{540, 960, false}, Shape{1080, 1920, false}, Shape{1536, 2048, true}}) {
        engine::Graphics::setSize(s.width, s.height);
        // A notch at the top and a home bar at the bottom.
        const float w = static_cast<float>(s.width), h = static_cast<float>(s.height);
        // On 1080 x 1920 this gives 96 pixels at the top and 38.4 at the bottom, leaving a safe
        // area 1785.6 high that starts at y = 38.4.
        const float top = 0.05f * h, bottom = 0.02f * h;
        engine::Screen::setSafeArea({0.0f, bottom, w, h - top - bottom});
        engine::SceneManager::loadScene(AppModel::HomeScene());
        frames(2);
        ASSERT_TRUE(SmartCanvas::Instance) << s.width << "x" << s.height;
        EXPECT_EQ(SmartCanvas::isTablet(), s.tablet);
        const auto [lo, hi] = onScreen(SmartCanvas::Instance->mTransform.get());
        const std::string shape = std::to_string(s.width) + "x" + std::to_string(s.height);
        if (s.tablet) {
            // On a width of 1536 the column runs from 192 to 1344, three quarters of the screen,
            // and its full height shows that a tablet ignores the notch and home bar.
            EXPECT_NEAR(lo.x, 0.125f * w, 1.0f) << shape;
            EXPECT_NEAR(hi.x, 0.875f * w, 1.0f) << shape;
            EXPECT_NEAR(lo.y, 0.0f, 1.0f) << shape;
            EXPECT_NEAR(hi.y, h, 1.0f) << shape;
        } else {
            EXPECT_NEAR(lo.x, 0.0f, 1.0f) << shape;
            EXPECT_NEAR(hi.x, w, 1.0f) << shape;
            EXPECT_NEAR(lo.y, bottom, 1.0f) << shape << ": above the home bar";
            EXPECT_NEAR(hi.y, h - top, 1.0f) << shape << ": below the notch";
        }
    }
}

TEST_F(ScreenWidgetsTest, AHeldVolumeButtonRepeatsFasterTheLongerItIsHeldAndStartsOverWhenLetGo) {
    engine::SceneManager::loadScene(AppModel::HomeScene());
    frames(70);
    HomeController* home = HomeController::instance.get();
    ASSERT_TRUE(home && home->audioPanel);
    home->viewSettings();
    frames(30);
    AudioPanel* panel = home->audioPanel.get();
    // Starting from silence makes the final volume a count of clicks, 0.01 for each.
    panel->setVolumeAudio(0.0f);
    auto* row = engine::GameObject::find("Sound Volume");
    ASSERT_TRUE(row);
    HoldableButton* more = nullptr;
    for (auto* b : row->getComponentsInChildren<HoldableButton>())
        if (b->gameObject()->name() == "More")
            more = b;
    ASSERT_TRUE(more);
    std::vector<int> clicks;
    // Shared by the listener and the loop in hold, so each click is stored as the number of the
    // frame it came in.
    int frame = 0;
    more->onClick.addListener([&] { clicks.push_back(frame); });
    const auto [lo, hi] = onScreen(more->gameObject()->getComponent<engine::RectTransform>());
    const engine::Vec2 centre{(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f};

    // Presses, runs the frames one by one and lets go. The loop leaves frame one past the count,
    // so after 150 held frames the click of the release is stored as 151.
    auto hold = [&](int holdFrames) {
        clicks.clear();
        engine::Input::pointerDown(7, centre);
        for (frame = 1; frame <= holdFrames; ++frame)
            frames(1);
        engine::Input::pointerUp(7, centre);
        frames(1);
    };
    hold(150);
    ASSERT_GE(clicks.size(), 10u);
    // 60 frames a second: the first repeat within the first 0.4 s (the gap shrinks while it runs).
    EXPECT_GE(clicks[0], 18);
    // At 60 frames a second, 18 to 24 frames are 0.3 to 0.4 s.
    EXPECT_LE(clicks[0], 24);
    const int firstRepeat = clicks[0];
    std::vector<int> gaps;
    // The last click comes from letting go and is no repeat, so it is left out of the gaps.
    for (size_t i = 1; i + 1 < clicks.size(); ++i)
        gaps.push_back(clicks[i] - clicks[i - 1]);
    for (size_t i = 1; i < gaps.size(); ++i)
        EXPECT_LE(gaps[i], gaps[i - 1]) << "repeat " << i << " came later than the one before";
    // Held for a second, the repeats come about 0.21 s apart.
    for (size_t i = 1; i + 1 < clicks.size(); ++i) {
        // Picks the one pair of clicks on either side of frame 60. A gap of 13 frames is about
        // 0.217 s, and 12 to 14 pass.
        if (clicks[i - 1] <= 60 && clicks[i] > 60) {
            EXPECT_NEAR(clicks[i] - clicks[i - 1], 13, 1);
        }
    }
    EXPECT_LE(gaps.back(), 2) << "after 2 s the repeats come every frame or two";
    EXPECT_EQ(clicks.back(), 151) << "letting go clicks once more, as any button";
    EXPECT_NEAR(AudioModel::audioVolume, 0.01f * static_cast<float>(clicks.size()), 1e-4f)
        << "each click steps the sound's volume";
    EXPECT_EQ(more->holdTime, 0.0f);

    hold(30);
    // One repeat plus the click of the release. Had the hold time carried over, the repeats would
    // come every frame or two and the count would be far higher.
    ASSERT_EQ(clicks.size(), 2u) << "a new hold starts slow again";
    EXPECT_EQ(clicks[0], firstRepeat);
}

TEST_F(ScreenWidgetsTest, FontsFollowTheScreensWidthBetweenTheTwoWidths) {
    auto* go = engine::GameObject::create("label");
    auto* text = go->addComponent<engine::Text>();
    auto* fitter = go->addComponent<FontSizeFitter>();
    fitter->_minFontSize = 20;
    fitter->_maxFontSize = 40;
    fitter->_minScreenWidth = 834;
    fitter->_maxScreenWidth = 1080;
    struct Case {
        int width, font;
    };
    // 957 lies halfway between 834 and 1080 (123 of 246), so the font is halfway from 20 to 40.
    // Widths outside the range take the nearer end instead of extrapolating.
    for (const Case c : {Case{957, 30}, Case{700, 20}, Case{2000, 40}, Case{834, 20}, Case{1080, 40}}) {
        engine::Graphics::setSize(c.width, 1920);
        frames(1);
        EXPECT_EQ(text->fontSize, c.font) << c.width;
    }
    // The range is now zero wide, so there is no share to compute. 900 lies above both widths and
    // still gets the smallest font.
    fitter->_maxScreenWidth = 834;
    engine::Graphics::setSize(900, 1920);
    frames(1);
    EXPECT_EQ(text->fontSize, 20) << "two equal widths give the smallest font";
}

TEST_F(ScreenWidgetsTest, TheDuelsPlayfieldKeepsItsShapeOnlyWhereTheScreenIsWideEnough) {
    struct Case {
        AppModel::Mode mode;
        int width, height;
        bool fitted;
    };
    // Width over height is 0.5625, 0.75 and about 0.46. The narrowest shape turns the fitter off
    // in one mode and leaves it on in the other, so the choice depends on the mode as well as the
    // shape.
    const Case cases[] = {{AppModel::Mode::Rebound, 1080, 1920, true},
                          {AppModel::Mode::Rebound, 1536, 2048, true},
                          {AppModel::Mode::Rebound, 1080, 2340, false},
                          {AppModel::Mode::ClassicChallenge, 1080, 2340, true}};
    for (const Case& c : cases) {
        AppModel::ActiveMode(c.mode);
        engine::Graphics::setSize(c.width, c.height);
        auto* go = engine::GameObject::create("playfield");
        go->addComponent<engine::RectTransform>();
        auto* fitter = go->addComponent<engine::AspectRatioFitter>();
        auto* controller = go->addComponent<AspectRatioController>();
        frames(1);
        EXPECT_EQ(fitter->enabled(), c.fitted) << c.width << "x" << c.height;
        // The ratio is handed to the fitter even where the fitter is switched off.
        EXPECT_FLOAT_EQ(fitter->aspectRatio, controller->_desireAspect);
        // Removed at once, so that no earlier playfield is still there when the next case changes
        // the mode and the size.
        engine::destroyImmediate(go);
    }
}

} // namespace
