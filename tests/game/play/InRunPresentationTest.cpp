// A run seen as the player sees it: it dies, the continue offer counts down and is declined, and the
// summary opens; each view is drawn and its parts stand where the layout puts them at both screen
// sizes.
#include <cstdlib>
#include <filesystem>

#include "GameRunFixture.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Graphics.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "play/GameTimerView.h"
#include "screens/FX.h"
#include "support/DrawingOn.h"

namespace runtest {
namespace {

// A part's rectangle as fractions of the screen: left, bottom, width, height.
struct Frac {
    // The origin is the bottom left corner of the screen and y grows upward.
    float x, y, w, h;
};

// The parameter is the screen size in pixels, so the whole run is played once for each size.
class InRunPresentationTest : public GameRunTest, public ::testing::WithParamInterface<engine::Vec2> {
protected:
    testsupport::DrawingOn drawing;
    void SetUp() override {
        GameRunTest::SetUp();
        // A fatal failure here keeps the test body from running, so nothing is measured on a
        // screen of the wrong size.
        ASSERT_TRUE(
            testsupport::openPhoneScreen(static_cast<int>(GetParam().x), static_cast<int>(GetParam().y)));
    }

    // Corner 0 is read as the bottom left and corner 2 as the top right. Dividing by the screen
    // size lets one expected rectangle serve both sizes: a left edge at pixel 270 of 540 and one
    // at 540 of 1080 both give 0.5.
    Frac fracOf(engine::Component* part) const {
        auto* rt = engine::RectTransform::cast(part->transform());
        EXPECT_NE(rt, nullptr);
        engine::Vec3 c[4];
        rt->getWorldCorners(c);
        const engine::Vec2 screen = GetParam();
        return {c[0].x / screen.x, c[0].y / screen.y, (c[2].x - c[0].x) / screen.x,
                (c[2].y - c[0].y) / screen.y};
    }

    void expectAt(engine::Component* part, Frac want, const char* what) const {
        const Frac got = fracOf(part);
        // A hundredth of the screen: 5.4 pixels across at a width of 540, or 19.2 pixels up at a
        // height of 1920.
        constexpr float tol = 0.01f;
        EXPECT_NEAR(got.x, want.x, tol) << what;
        EXPECT_NEAR(got.y, want.y, tol) << what;
        EXPECT_NEAR(got.w, want.w, tol) << what;
        EXPECT_NEAR(got.h, want.h, tol) << what;
    }

    void screenshot(const std::string& name) { drawShot(name, static_cast<int>(GetParam().x)); }

    // Frame pairs (left/right, bottom/top) in screen fractions for a 1080 x 1920 layout.
    static Frac ref(float cx, float cy, float w, float h) {
        // The centre is given as an offset from the middle of the layout, (540, 960). For ref(0,
        // 160, 460, 460) the left edge is (540 - 230) / 1080, about 0.287, and the bottom edge is
        // (960 + 160 - 230) / 1920, about 0.464.
        return {(540.0f + cx - w / 2) / 1080.0f, (960.0f + cy - h / 2) / 1920.0f, w / 1080.0f, h / 1920.0f};
    }
};

TEST_P(InRunPresentationTest, ADeclinedContinueEndsInTheSummary) {
    videoReady = true;
    loadGame();
    GameTimerView* hud = game->timerView.get();
    ASSERT_NE(hud, nullptr);
    // The score sits in the top left corner, clear of the obstacles the camera frames above the ball.
    expectAt(hud->score.get(),
             {60 / 1080.0f, 1.0f - (40.0f + 220.0f) / 1920.0f, 960 / 1080.0f, 220 / 1920.0f}, "score");
    collectThreeStars();
    EXPECT_EQ(hud->score->text, "3");
    screenshot("play");

    dieOnObstacle();
    // Counted before any more time passes, while the pieces are still out. Bodies that are
    // inactive or on other layers are left out.
    int thrown = 0;
    for (auto* body : engine::findObjectsOfType<engine::Rigidbody2D>())
        if (body->gameObject()->layer() == LayerModel::PhysicsFX && body->gameObject()->activeInHierarchy())
            ++thrown;
    EXPECT_EQ(thrown, 32) << "the last ball's death throws a large burst";
    seconds(0.2f);
    screenshot("explosion");

    // With the 0.2 seconds above, 1.8 seconds have passed since the death, and the offer must be
    // up by now.
    seconds(1.6f);
    GameContinueViewPrismhop* offer = game->gameContinueView.get();
    ASSERT_TRUE(offer->isShowing()) << game->gameDone << game->continueInProgress << deaths;
    seconds(1.0f);
    EXPECT_EQ(offer->countdownText->text, "4");
    // The offer may have opened a little before the check above, so the expected fill comes from
    // its own elapsed time. A fill under 0.8 means that more than one of the five seconds is gone.
    EXPECT_NEAR(offer->radialFill->fillAmount, 1.0f - offer->elapsedCountdownTime / 5.0f, 1e-4f);
    EXPECT_LT(offer->radialFill->fillAmount, 0.8f);
    expectAt(offer->radialFill.get(), ref(0, 160, 460, 460), "ring");
    expectAt(offer->countdownText.get(), ref(0, 160, 300, 220), "countdown");
    // The cost text is a child of the button, so the button's image is reached through the text's
    // parent.
    expectAt(offer->instantCostText->transform()->parent()->gameObject()->getComponent<engine::Image>(),
             ref(0, -480, 620, 150), "instant button");
    screenshot("continue");

    // Together with the second already waited this makes 5.2, just past the five second countdown,
    // and no tap is sent.
    seconds(4.2f);
    EXPECT_FALSE(offer->isShowing()) << "the countdown declined for the player";
    EXPECT_TRUE(game->gameDone);
    GameSummaryViewPrismhop* summary = summaryView(game);
    // Waits at most 120 frames and stops at the first one that shows the summary, so the input
    // checks below start close to its opening.
    for (int i = 0; i < 120 && !summary->isShowing(); ++i)
        frames(1);
    ASSERT_TRUE(summary->isShowing());
    EXPECT_FALSE(summary->interactable());
    seconds(1.1f);
    EXPECT_FALSE(summary->interactable()) << "the video button is up, but taps wait out the input delay";
    // The wait is read from the view, so the test follows a change to the delay.
    seconds(summary->inputDelay);
    EXPECT_TRUE(summary->interactable()) << "the queue is empty and the input delay has passed";
    seconds(0.4f);
    EXPECT_EQ(summary->didWinLabel->text, "FAILED");
    EXPECT_EQ(summary->levelLabel->text, "001");
    EXPECT_EQ(summary->starLabel->text, std::to_string(stars()));
    EXPECT_TRUE(summary->retryBtn->activeSelf());
    EXPECT_FALSE(summary->nextBtn->activeSelf());
    expectAt(summary->levelLabel.get(), ref(0, 330, 600, 260), "level");
    expectAt(summary->didWinLabel.get(), ref(0, 100, 760, 150), "result");
    expectAt(summary->runScoreLabel.get(), ref(0, -20, 760, 90), "score");
    expectAt(summary->runStarsLabel.get(), ref(0, -110, 760, 90), "run stars");
    // Measured up from the bottom edge: -960 + 260 + 60 puts the centre 320 units above it, and
    // half the height of 160 leaves the lower edge at 240 / 1920 = 0.125.
    expectAt(summary->retryBtn->getComponent<engine::Image>(), ref(0, -960 + 260 + 60, 620, 160), "retry");
    expectAt(summary->starLabel.get(), ref(125, 960 - 150, 250, 120), "stars");
    // A balance wider than its half of the box runs on to the right rather than being cut.
    engine::Text* balance = summary->starLabel.get();
    // The text is swapped only to measure its layout and is put back afterwards, so the screenshot
    // shows the real balance.
    const std::string shown = balance->text;
    balance->text = "12,345";
    const engine::TextLayout wide = balance->layoutInFont(1.0f);
    ASSERT_EQ(wide.lines.size(), 1u);
    EXPECT_EQ(wide.lines[0].text, "12,345");
    balance->text = shown;
    screenshot("summary");
}

// Both sizes have the same 9:16 shape, which is why the same fractions hold for each.
INSTANTIATE_TEST_SUITE_P(Screens, InRunPresentationTest,
                         ::testing::Values(engine::Vec2{540, 960}, engine::Vec2{1080, 1920}));

} // namespace
} // namespace runtest
