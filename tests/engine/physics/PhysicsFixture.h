/*
 * Gives the physics tests a shared base that builds small scenes, steps the simulation by hand and
 * collects the messages it sends. Recorder components append to one static log in the order the
 * messages arrive, and a test drains it with take() after stepping. SetUp clears that log, because
 * it outlives a single test.
 */
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "support/EngineTest.h"

namespace physicstest {

using namespace engine;

// Writes every physics message its object receives into a shared log as "object:message:other".
class Recorder : public Behaviour {
public:
    // The log is a static inside the function, so recorders on different objects share it and
    // their messages keep their relative order.
    static std::vector<std::string>& log() {
        static std::vector<std::string> l;
        return l;
    }
    // Optional hooks that let a test act from inside a callback. They run after the message is
    // logged, and are tested first because calling an empty std::function throws.
    std::function<void(Recorder&, Collider2D*)> onEnter;
    std::function<void(Recorder&, const Collision2D&)> onCollision;
    // Filled by enter and stay messages, not by exit.
    std::vector<Collision2D> collisions;

    void onTriggerEnter2D(Collider2D* other) override {
        write("triggerEnter", other);
        if (onEnter)
            onEnter(*this, other);
    }
    void onTriggerStay2D(Collider2D* other) override { write("triggerStay", other); }
    void onTriggerExit2D(Collider2D* other) override { write("triggerExit", other); }
    void onCollisionEnter2D(const Collision2D& c) override {
        write("collisionEnter", c.collider());
        collisions.push_back(c);
        if (onCollision)
            onCollision(*this, c);
    }
    void onCollisionStay2D(const Collision2D& c) override {
        write("collisionStay", c.collider());
        collisions.push_back(c);
    }
    void onCollisionExit2D(const Collision2D& c) override { write("collisionExit", c.collider()); }

private:
    void write(const char* what, Collider2D* other) {
        // A null collider is logged as "?" instead of being dereferenced.
        log().push_back(gameObject()->name() + ":" + what + ":" +
                        (other ? other->gameObject()->name() : "?"));
    }
};

class PhysicsTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Recorder::log().clear();
    }

    // One physics step of the default 0.02 s, as the player loop runs it.
    static void step(int n = 1) {
        for (int i = 0; i < n; ++i)
            Physics2D::simulate(0.02f);
    }
    static std::vector<std::string> take() {
        // The copy is made before clearing, so a call returns only what was logged since the last
        // one.
        auto out = Recorder::log();
        Recorder::log().clear();
        return out;
    }

    static GameObject* makeBall(const std::string& name, Vec2 pos, float radius = 0.25f,
                                RigidbodyType2D type = RigidbodyType2D::Dynamic) {
        GameObject* go = GameObject::create(name);
        // Placed before the components are added, so that the shape is built in its final position
        // and queries find it there without a step.
        go->transform()->setPosition({pos.x, pos.y, 0.0f});
        auto* rb = go->addComponent<Rigidbody2D>();
        rb->setBodyType(type);
        go->addComponent<CircleCollider2D>()->setRadius(radius);
        return go;
    }
    static GameObject* makeBox(const std::string& name, Vec2 pos, Vec2 size, bool trigger = false) {
        GameObject* go = GameObject::create(name);
        go->transform()->setPosition({pos.x, pos.y, 0.0f});
        // No Rigidbody2D is added, so the box is a static collider until a test gives it a body.
        auto* box = go->addComponent<BoxCollider2D>();
        box->setSize(size);
        box->setIsTrigger(trigger);
        return go;
    }
    static Rigidbody2D* body(GameObject* go) { return go->getComponent<Rigidbody2D>(); }
};

} // namespace physicstest
