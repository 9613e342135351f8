/*
 * Shared ground for the ball tests: a fresh scene per test holding one templated ball, a recorder
 * for its delegate calls and builders for static boxes. SetUp wakes the ball with a zero-length
 * frame; after that a test places boxes, puts the ball in a state, advances time through step and
 * reads the body's velocity and position. RecordingMode and BrickProbe both record calls and
 * supply canned answers that the ball or a brick may ask for. Neither is connected by SetUp, so a
 * test has to hand them over before the events it wants to see.
 */
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/math/Mathf.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "framework/LayerModel.h"
#include "framework/RandomModel.h"
#include "framework/TimeModel.h"
#include "levels/LevelItem.h"
#include "levels/LevelItemBrick.h"
#include "obstacles/ColorObstacle.h"
#include "obstacles/LevelItemCollider.h"
#include "play/ColorBall.h"
#include "play/ColorBallDelegates.h"
#include "playerdata/SettingsModel.h"
#include "support/EngineTest.h"

namespace balltest {

using engine::Vec2;
using engine::Vec3;
using State = ColorBall::BallState;

// Has to equal the engine's fixed step, because tests divide velocity changes by it to get
// accelerations and multiply speeds by it to get distances: 10 units per second is 0.2 per step.
constexpr float kStep = 0.02f;

// A mode stand-in that records what the ball reports through every delegate it can be given.
class RecordingMode : public engine::Behaviour,
                      public IBallStateDelegate,
                      public IBallMoveDelegate,
                      public IBounceGameDelegate,
                      public IPowerupGameDelegate,
                      public IBallWalkingDelegate,
                      public IBallSpeedDelegate {
public:
    struct Change {
        State from, to;
    };
    std::vector<Change> changes;
    int moveCompletes = 0;
    int safeAsks = 0;
    // While this is false the ball's safe-distance question stays unconfirmed, so the ball asks
    // again on later steps.
    bool answerSafe = false;
    Vec3 moveTargetTo;
    // Guards moveTargetTo: unless this is set, updateSafeDistance leaves the caller's target
    // untouched.
    bool moveTarget = false;
    int bounces = 0;
    int timeouts = 0;
    // Means something only once timeouts is above zero; until then it holds just this initial
    // value.
    Collectible::Type lastTimeoutType = Collectible::Type::Prismhop;
    int jumps = 0;
    std::vector<float> stepSpeeds{8.0f, 10.0f, 12.0f};

    void ballChangedState(ColorBall*, State from, State to) override { changes.push_back({from, to}); }
    void moveComplete(ColorBall*) override { ++moveCompletes; }
    bool updateSafeDistance(ColorBall*, Vec3& target) override {
        ++safeAsks;
        if (moveTarget)
            target = moveTargetTo;
        return answerSafe;
    }
    void ballBounced(ColorBall*) override { ++bounces; }
    void powerupTimedOut(ColorBall*, Collectible::Type type, engine::GameObject*) override {
        ++timeouts;
        lastTimeoutType = type;
    }
    void ballDidJump(ColorBall*) override { ++jumps; }
    // The index is not range-checked, so callers need a step from 0 to 2 with the default list;
    // limitSpeedSteps yields such steps.
    float getSpeedForStep(int step) override { return stepSpeeds[static_cast<size_t>(step)]; }
    // Clamps to the valid indices: with three speeds, 5 becomes 2 and -1 becomes 0. The list must
    // not be empty, since the upper bound would then be -1, below the lower one, which std::clamp
    // does not allow.
    int limitSpeedSteps(int targetStep) override {
        return std::clamp(targetStep, 0, static_cast<int>(stepSpeeds.size()) - 1);
    }
    float getSpeedForSlowdown() override { return 4.0f; }
};

// Records what bricks report, in order.
class BrickProbe : public engine::Behaviour, public ICollideGameDelegate {
public:
    std::vector<std::string> log;
    void ballHitBrick(IColorBall*, LevelItemBrick* b) override {
        log.push_back("brick:" + b->gameObject()->name());
    }
    void ballHitBoundary(IColorBall*, LevelItemBrick* b) override {
        log.push_back("boundary:" + b->gameObject()->name());
    }
    void brickDamaged(LevelItemBrick* b, ObstacleDamageModel*) override {
        log.push_back("damaged:" + b->gameObject()->name());
    }
    // Paddle hits leave no entry, so a test that compares the whole log sees brick, boundary and
    // damage reports only.
    void ballHitPaddle(IColorBall*, ColorPaddle*, bool, ColorModel::Preset, ColorModel::Preset,
                       float) override {}
    bool canRecolorBall(ColorPaddle*, IColorBall*) override { return true; }
    engine::Vec3 getMoveLimits() override { return {}; }
    float getPaddleWidth(int) override { return 1.0f; }
    int getPaddleSizeStep(int) override { return 0; }
};

// A headless scene with a real physics world and the classic ball made from its template.
class BallTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Seeded before the ball is spawned, so that random choices from then on repeat from run
        // to run.
        RandomModel::SetSeed(12345);
        ball = spawnBall({0, 0, 0});
        // Lives on its own object and is not yet a delegate of the ball; tests pass it to moveTo
        // or startBouncing, or assign it to stateDelegate.
        mode = engine::GameObject::create("mode")->addComponent<RecordingMode>();
        // Let the ball wake, start and join the fixed pass.
        engine::Application::frame(0.0f);
    }

    ColorBall* spawnBall(Vec3 pos) {
        engine::GameObject* go = engine::Templates::instantiate("ball");
        EXPECT_NE(go, nullptr);
        auto* b = go->getComponent<ColorBall>();
        b->teleport(pos);
        return b;
    }

    // Runs n frames of exactly one physics step each.
    void step(int n = 1) {
        for (int i = 0; i < n; ++i)
            engine::Application::frame(kStep);
    }

    // Reads the physics body rather than the ball's own getVelocity, so tests can compare the two.
    Vec2 velocity() const { return ball->mRB->velocity(); }
    Vec2 position() const { return ball->mRB->position(); }
    // Signed, and negative because gravity points down: multiply it directly for a falling
    // acceleration, or take fabs for the strength.
    float g() const { return engine::Physics2D::gravity().y; }

    // A static box; on the obstacle layer unless told otherwise.
    engine::GameObject* box(Vec2 center, Vec2 size, int layer = LayerModel::Obstacles,
                            float bounciness = 0.0f, bool trigger = false) {
        engine::GameObject* go = engine::GameObject::create("box");
        go->setLayer(layer);
        go->transform()->setPosition({center.x, center.y, 0.0f});
        auto* c = go->addComponent<engine::BoxCollider2D>();
        c->setSize(size);
        c->setIsTrigger(trigger);
        // Zero bounciness leaves the collider without a material of its own.
        if (bounciness > 0.0f)
            c->setSharedMaterial(std::make_shared<engine::PhysicsMaterial2D>(0.0f, bounciness));
        return go;
    }

    // A box that belongs to a level item (of the given item type).
    template <class Item = LevelItem>
    Item* itemBox(Vec2 center, Vec2 size, int layer = LayerModel::Obstacles, bool trigger = true) {
        engine::GameObject* go = box(center, size, layer, 0.0f, trigger);
        auto* item = go->addComponent<Item>();
        // The link from the collider's object back to the item, by which a hit on the box can be
        // traced to its level item.
        go->addComponent<LevelItemCollider>()->parent = item;
        return item;
    }

    // Carries a colour but no LevelItem, so the ball's reaction depends on colour matching alone.
    ColorObstacle* colorBox(Vec2 center, Vec2 size, ColorModel::Preset color, bool trigger = true) {
        engine::GameObject* go = box(center, size, LayerModel::Obstacles, 0.0f, trigger);
        auto* ob = go->addComponent<ColorObstacle>();
        ob->colorType = color;
        return ob;
    }

    // Both are components owned by their game objects, not by the fixture, and are set only once
    // SetUp has run.
    ColorBall* ball = nullptr;
    RecordingMode* mode = nullptr;
};

} // namespace balltest
