/*
 * Drives a ColorPaddle with a real ball and a recording rules object, and checks bounce,
 * recolouring and travel. bounceAt() places the ball and calls bounceBall() directly, which sets
 * the ball's velocity, settles its colour and reports the hit to the rules, all without a physics
 * step. Dragging has two stages: moveTo() sets the clamped target, and the following steps move
 * the body there. Widths come from the rules by size step, and the width in turn sets how far the
 * paddle may travel.
 */
#include <cmath>
#include <vector>

#include "ColorBallFixture.h"
#include "play/ColorPaddle.h"

namespace balltest {
namespace {

// The rule answers of a brick mode with a width table, recording the paddle's reports.
class PaddleRules : public engine::Behaviour, public ICollideGameDelegate {
public:
    struct Hit {
        bool right;
        // ballColor is the colour the ball brought along, not the one it takes from the paddle.
        ColorModel::Preset hitColor, ballColor;
        float passVel;
    };
    std::vector<Hit> hits;
    bool allowRecolor = true;
    int recolorAsks = 0;
    // Widths of size steps 1 and 2; step 0 is the plain width of 2.
    std::vector<float> grow{3.0f, 4.0f};

    void ballHitBrick(IColorBall*, LevelItemBrick*) override {}
    void ballHitBoundary(IColorBall*, LevelItemBrick*) override {}
    void brickDamaged(LevelItemBrick*, ObstacleDamageModel*) override {}
    void ballHitPaddle(IColorBall*, ColorPaddle*, bool right, ColorModel::Preset hitColor,
                       ColorModel::Preset ballColor, float passVel) override {
        hits.push_back({right, hitColor, ballColor, passVel});
    }
    bool canRecolorBall(ColorPaddle*, IColorBall*) override {
        ++recolorAsks;
        return allowRecolor;
    }
    Vec3 getMoveLimits() override { return {8.0f, 0.0f, 0.0f}; }
    // Steps above 2 are outside the table, so a step has to go through getPaddleSizeStep() first:
    // it turns 5 into 2 and a negative step into 0.
    float getPaddleWidth(int step) override { return step <= 0 ? 2.0f : grow[static_cast<size_t>(step - 1)]; }
    int getPaddleSizeStep(int step) override { return std::clamp(step, 0, static_cast<int>(grow.size())); }
};

class ColorPaddleTest : public BallTest {
protected:
    void SetUp() override {
        BallTest::SetUp();
        engine::GameObject* go = engine::GameObject::create("paddle");
        go->setLayer(LayerModel::GamePaddles);
        go->transform()->setPosition({0.0f, -2.0f, 0.0f});
        go->addComponent<engine::Rigidbody2D>()->setBodyType(engine::RigidbodyType2D::Kinematic);
        paddle = go->addComponent<ColorPaddle>();
        paddle->colorL = ColorModel::Preset::Pink;
        paddle->colorR = ColorModel::Preset::Gold;
        // With this off, the paddle has to ask canRecolorBall(), which the tests can steer.
        paddle->swapAnyBallColor = false;
        rules = engine::GameObject::create("rules")->addComponent<PaddleRules>();
        step();
        paddle->setColors(ColorModel::Preset::Pink, ColorModel::Preset::Gold, true);
        paddle->setDelegate(rules);
        // Comes after the delegate is set, because a teleport returns the paddle to step 0, whose
        // width of 2 the rules supply.
        paddle->teleport({0.0f, -2.0f, 0.0f});
    }

    // The ball at offset x from the paddle's centre, coming in at velocity v, then bounced.
    Vec2 bounceAt(float x, Vec2 v) {
        ball->teleport({x, -1.8f, 0.0f});
        ball->mRB->setVelocity(v);
        paddle->bounceBall(ball);
        return ball->mRB->velocity();
    }

    ColorPaddle* paddle = nullptr;
    PaddleRules* rules = nullptr;
};

// Default falloff (ease-in from 0 to 70 degrees) over a paddle of width 2.
TEST_F(ColorPaddleTest, TheBounceAngleGrowsWithTheContactsDistanceFromTheCentre) {
    struct Case {
        float offset;
        bool right;
        ColorModel::Preset color;
    };
    const Case cases[] = {
        {0.0f, true, ColorModel::Preset::Gold},   {0.5f, true, ColorModel::Preset::Gold},
        {1.0f, true, ColorModel::Preset::Gold},   {3.0f, true, ColorModel::Preset::Gold},
        {-0.5f, false, ColorModel::Preset::Pink}, {-1.0f, false, ColorModel::Preset::Pink},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        // Blue belongs to neither half, so a change to Pink or Gold is sure to come from this
        // bounce.
        ball->setColor(ColorModel::Preset::Blue);
        rules->hits.clear();
        const Vec2 out = bounceAt(c.offset, {0.0f, -8.0f});
        // With a width of 2 the half-width is 1, so the offset is already the share of the way to
        // the edge; 3 is held at 1 and gives the full 70 degrees.
        const float b = std::clamp(c.offset, -1.0f, 1.0f);
        const float expected =
            std::copysign(Anim::getPct(std::fabs(b), 1.0f, Anim::Modes::EaseIn) * 70.0f, b);
        // Passing x before y measures the angle from straight up, with positive angles to the
        // right.
        const float angle = std::atan2(out.x, out.y) * 180.0f / 3.14159265f;
        EXPECT_NEAR(angle, expected, 0.01f);
        EXPECT_NEAR(out.magnitude(), 8.0f, 1e-3f) << "the speed is kept";
        EXPECT_GT(out.y, 0.0f) << "a bottom paddle sends the ball up";
        ASSERT_EQ(rules->hits.size(), 1u);
        EXPECT_EQ(rules->hits[0].right, c.right) << "the centre counts as the right half";
        EXPECT_EQ(rules->hits[0].hitColor, c.color);
        EXPECT_EQ(rules->hits[0].ballColor, ColorModel::Preset::Blue);
        EXPECT_EQ(ball->getColorType(), c.color) << "the ball takes the half's colour";
    }
}

TEST_F(ColorPaddleTest, ABallMovingUpKeepsItsVelocityButIsStillRecolouredAndReported) {
    ball->setColor(ColorModel::Preset::Blue);
    const Vec2 out = bounceAt(0.5f, {1.0f, 6.0f});
    EXPECT_NEAR(out.x, 1.0f, 1e-4f);
    EXPECT_NEAR(out.y, 6.0f, 1e-4f);
    EXPECT_EQ(ball->getColorType(), ColorModel::Preset::Gold);
    EXPECT_EQ(rules->hits.size(), 1u);
}

TEST_F(ColorPaddleTest, TheModeDecidesTheRecolourUnlessThePaddleSwapsAnyBall) {
    ball->setColor(ColorModel::Preset::Blue);
    rules->allowRecolor = false;
    bounceAt(0.5f, {0.0f, -8.0f});
    EXPECT_EQ(ball->getColorType(), ColorModel::Preset::Blue);
    EXPECT_EQ(rules->recolorAsks, 1);

    paddle->swapAnyBallColor = true;
    // allowRecolor is still false here, so the Pink can only come from the paddle's own flag.
    bounceAt(-0.5f, {0.0f, -8.0f});
    EXPECT_EQ(ball->getColorType(), ColorModel::Preset::Pink);
    EXPECT_EQ(rules->recolorAsks, 1) << "a swapping paddle never asks";
}

// Travel is the mode's 8 units less the paddle's width; a fast drag passes speed on, decaying.
TEST_F(ColorPaddleTest, DragsStayInsideTheTravelAndFastOnesPassSpeedToTheBall) {
    paddle->moveTo({10.0f, 0.0f, 0.0f});
    // Half of what the width leaves of the 8 is open on each side: (8 - 2) / 2 = 3, and 2.5 once
    // the width is 3.
    EXPECT_FLOAT_EQ(paddle->dragTarget.x, 3.0f);
    EXPECT_FLOAT_EQ(paddle->dragTarget.y, -2.0f) << "the paddle only moves sideways";
    // The physics step moves a body at most 2 units, so the drag goes on for a second step.
    step();
    paddle->moveTo({10.0f, 0.0f, 0.0f});
    step();
    EXPECT_NEAR(paddle->body()->position().x, 3.0f, 1e-4f);

    paddle->updateWidth(1, false);
    EXPECT_FLOAT_EQ(paddle->currentWidth, 3.0f);
    EXPECT_FLOAT_EQ(paddle->moveMax.x, 2.5f) << "a wider paddle travels less";
    EXPECT_NEAR(paddle->body()->position().x, 3.0f, 1e-4f) << "pulled inside only on its next move";
    paddle->moveTo({10.0f, 0.0f, 0.0f});
    EXPECT_FLOAT_EQ(paddle->dragTarget.x, 2.5f);

    paddle->teleport({0.0f, -2.0f, 0.0f});
    EXPECT_FLOAT_EQ(paddle->currentWidth, 2.0f) << "a teleport resets the power-ups";
    EXPECT_EQ(paddle->passVelocity(), 0.0f);
    paddle->moveTo({0.4f, 0.0f, 0.0f});
    EXPECT_EQ(paddle->passVelocity(), 0.0f) << "a slow drag passes nothing on";
    // No step runs between this drag and the check, so nothing has decayed when the 5 is read.
    paddle->moveTo({2.5f, 0.0f, 0.0f});
    EXPECT_FLOAT_EQ(paddle->passVelocity(), 5.0f);
    step(30);
    EXPECT_LT(paddle->passVelocity(), 5.0f);
}

TEST_F(ColorPaddleTest, AnAnimatedGrowReachesTheNewWidthAndATeleportDuringADragRests) {
    paddle->updateWidth(5, true);
    // The step changes at once, while the width is animated towards 4 over the following steps.
    EXPECT_EQ(paddle->currentSizeStep, 2) << "clamped by the mode";
    step(60);
    EXPECT_NEAR(paddle->currentWidth, 4.0f, 1e-3f);

    paddle->dragStart({100.0f, 100.0f});
    paddle->teleport({0.0f, -2.0f, 0.0f});
    EXPECT_EQ(paddle->state, ColorPaddle::PaddleState::Resting);
}

} // namespace
} // namespace balltest
