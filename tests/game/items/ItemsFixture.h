#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "framework/TimeModel.h"
#include "play/ColorBall.h"
#include "support/EngineTest.h"

namespace itemstest {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

// A real scene with one physics step per frame of 1/60 s, a ball and zones on their own objects.
class ItemsTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Time::setFixedDeltaTime(1.0f / 60.0f);
        TimeModel::Instance().unpause(TimeModel::Channel::All);
        ball = makeBall();
    }

    static ColorBall* makeBall() {
        GameObject* go = GameObject::create("ball");
        go->setLayer(8);
        go->addComponent<engine::Rigidbody2D>()->setGravityScale(0.0f);
        go->addComponent<engine::CircleCollider2D>()->setRadius(0.18f);
        auto* b = go->addComponent<ColorBall>();
        b->startSimulation();
        return b;
    }
    // A zone component on a trigger box of its own, far from the ball unless placed.
    template <class T> T* zone(Vec3 at = {100, 100, 0}, const std::string& name = "zone") {
        GameObject* go = GameObject::create(name);
        go->transform()->setPosition(at);
        go->addComponent<engine::BoxCollider2D>()->setIsTrigger(true);
        return go->addComponent<T>();
    }
    // Some other collider, not a ball.
    engine::Collider2D* rock(const std::string& name = "rock") {
        GameObject* go = GameObject::create(name);
        go->transform()->setPosition({-100, -100, 0});
        return go->addComponent<engine::CircleCollider2D>();
    }
    engine::Collision2D hitBy(engine::Collider2D* other, engine::Collider2D* own = nullptr, Vec2 rel = {}) {
        return engine::Collision2D(other, own, rel, {});
    }
    void setVelocity(Vec2 v) { ball->mRB->setVelocity(v); }
    Vec2 velocity() const { return ball->mRB->velocity(); }
    void placeBall(Vec3 p) {
        ball->transform()->setPosition(p);
        ball->mRB->setPosition({p.x, p.y});
    }

    ColorBall* ball = nullptr;
};

} // namespace itemstest
