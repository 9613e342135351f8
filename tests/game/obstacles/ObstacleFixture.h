#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "framework/TimeModel.h"
#include "levels/LevelItem.h"
#include "obstacles/ColorObstacle.h"
#include "obstacles/IGameControllerDelegate.h"
#include "obstacles/ObstacleAnimBase.h"
#include "play/ColorBall.h"
#include "support/EngineTest.h"

namespace obstacletest {

using engine::Vec2;
using engine::Vec3;
using Preset = ColorModel::Preset;

// Records what coloured parts report to the game controller.
class RecordingGame : public engine::Behaviour, public IGameControllerDelegate {
public:
    struct Hit {
        bool kill;
        IColorBall* ball;
        ILevelItem* item;
        engine::GameObject* killObject;
    };
    std::vector<Hit> hits;

    void exitGame(bool) override {}
    void newGame() override {}
    void saveGame() override {}
    void restartGame() override {}
    void ReloadGame() override {}
    void levelComplete(IColorBall*, float, TriggerEndGoal*) override {}
    void levelFailed() override {}
    void hitObstacle(IColorBall* ball, ILevelItem* obstacle) override {
        hits.push_back({false, ball, obstacle, nullptr});
    }
    void hitKill(IColorBall* ball, engine::GameObject* killObject) override {
        hits.push_back({true, ball, nullptr, killObject});
    }
    void ballSwitchedColor(IColorBall*) override {}
    void requestInputPause() override {}
    void requestInputResume() override {}
};

// An animation that counts the ends of its cycles.
class CountingAnim : public ObstacleAnimBase {
public:
    int finished = 0;
    int applied = 0;
    void onCycleFinished() override { ++finished; }
    void applyUpdate() override { ++applied; }
};

// A real scene stepped one physics step per frame: the frame and the physics step both last 1/60 s.
class ObstacleTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Time::setFixedDeltaTime(1.0f / 60.0f);
        // The time channels outlive a test: start each one with every channel running.
        TimeModel::Instance().unpause(TimeModel::Channel::All);
    }

    // Runs n frames, each holding exactly one physics step.
    void steps(int n) {
        for (int i = 0; i < n; ++i) {
            const uint64_t before = engine::Time::fixedStepCount();
            frames(1);
            ASSERT_EQ(engine::Time::fixedStepCount() - before, 1u) << "one physics step per frame";
        }
    }

    LevelItem* makeItem(const std::string& name = "item") {
        return engine::GameObject::create(name)->addComponent<LevelItem>();
    }
    static engine::GameObject* child(engine::Component* parent, const std::string& name) {
        return engine::GameObject::create(name, parent->transform());
    }
    static engine::GameObject* child(engine::GameObject* parent, const std::string& name) {
        return engine::GameObject::create(name, parent->transform());
    }
    // An animation below an item, driven by the item from the item's first frame on.
    template <class T> T* animOn(engine::GameObject* go, float cycle) {
        auto* anim = go->addComponent<T>();
        anim->cycleTimeEasy = anim->cycleTimeMed = anim->cycleTimeHard = {cycle, cycle};
        anim->cycleTime = cycle;
        return anim;
    }

    // A coloured part with a trigger box, a sprite and a colour.
    static ColorObstacle* makePart(engine::GameObject* parent, Preset color,
                                   const std::string& name = "part") {
        auto* go =
            parent ? engine::GameObject::create(name, parent->transform()) : engine::GameObject::create(name);
        go->addComponent<engine::SpriteRenderer>();
        go->addComponent<engine::BoxCollider2D>()->setIsTrigger(true);
        auto* part = go->addComponent<ColorObstacle>();
        part->setColor(color);
        return part;
    }

    static ColorBall* makeBall(Preset color) {
        auto* go = engine::GameObject::create("ball");
        go->setLayer(8);
        auto* body = go->addComponent<engine::Rigidbody2D>();
        body->setGravityScale(0.0f);
        go->addComponent<engine::CircleCollider2D>()->setRadius(0.18f);
        auto* ball = go->addComponent<ColorBall>();
        ball->colorType = color;
        ball->startSimulation();
        return ball;
    }
};

} // namespace obstacletest
