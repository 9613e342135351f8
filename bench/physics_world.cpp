// The physics step of a level-like world (500 moving static triggers and one bouncing ball) through the
// engine against the same world driven directly through Box2D, and a 32-hit circle cast across 1,000
// colliders, and a level's worth of rings spawned at one spot and placed.
#include <benchmark/benchmark.h>

#include "bench/FigureReporter.h"
#include <box2d/box2d.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsMaterial2D.h"
#include "engine/physics/Rigidbody2D.h"

using namespace engine;

namespace {

// Runs the same scripted scene twice, once through Box2D's own calls and once through the engine's
// objects, so that the ratio shows what the engine adds. Both take their trigger positions from
// triggerAt and tally contacts in a Counts, while world building and teardown are kept off the
// clock. Two further benchmarks stand apart: a circle cast along rows of colliders, and rings
// created at one spot and then moved. main turns the raw times into figures per step or per ring,
// so its divisors must match the loop sizes here.
constexpr int kTriggers = 500;
constexpr int kSteps = 600;
constexpr float kDt = 0.02f;

// Trigger i sits on a 25 x 20 grid and sways sideways.
Vec2 triggerBase(int i) {
    // Columns run from x = -12 to 12 and rows from y = 0 to 19: trigger 499 has 499 % 25 = 24 and
    // 499 / 25 = 19, so it sits at (12, 19).
    return {static_cast<float>(i % 25) - 12.0f, static_cast<float>(i / 25)};
}
// Depends on nothing but its arguments, so both worlds get identical motion. The index added to
// the angle puts neighbours out of step with one another, and the sway stays within 0.3 of the
// base.
Vec2 triggerAt(int i, int step) {
    Vec2 b = triggerBase(i);
    return {b.x + 0.3f * std::sin(step * kDt * 2.0f + static_cast<float>(i)), b.y};
}

struct Counts {
    int enters = 0, exits = 0;
};

// ---- straight Box2D ----

class Events : public b2ContactListener {
public:
    // The fixture pointers are borrowed from the world and must not be used after it is destroyed.
    struct Event {
        b2Fixture *a, *b;
        bool begin;
    };
    std::vector<Event> events;
    // The callbacks only record, because Box2D locks the world while it steps and bodies may not
    // be changed from inside them. Counting waits until Step has returned.
    void BeginContact(b2Contact* c) override { events.push_back({c->GetFixtureA(), c->GetFixtureB(), true}); }
    void EndContact(b2Contact* c) override { events.push_back({c->GetFixtureA(), c->GetFixtureB(), false}); }
};

void BM_Box2DStep(benchmark::State& state) {
    Counts counts;
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<b2World>(b2Vec2(0.0f, -9.81f));
        Events events;
        // The world keeps just the pointer, so events has to outlive the stepping.
        world->SetContactListener(&events);
        std::vector<b2Body*> triggers;
        b2PolygonShape square;
        // SetAsBox takes half extents: 0.25 makes a square 0.5 wide, the size given to setSize in
        // BM_EngineStep. The ground's 20 by 0.5 likewise matches 40 by 1 there.
        square.SetAsBox(0.25f, 0.25f);
        for (int i = 0; i < kTriggers; ++i) {
            // A body definition is static unless told otherwise, so these triggers move only when
            // SetTransform places them.
            b2BodyDef def;
            Vec2 p = triggerAt(i, 0);
            def.position.Set(p.x, p.y);
            b2Body* b = world->CreateBody(&def);
            b2FixtureDef fd;
            fd.shape = &square;
            fd.isSensor = true;
            // Box2D copies the shape into the fixture, so one square can serve all the triggers.
            b->CreateFixture(&fd);
            triggers.push_back(b);
        }
        b2BodyDef groundDef;
        groundDef.position.Set(0.0f, -1.5f);
        b2PolygonShape groundShape;
        groundShape.SetAsBox(20.0f, 0.5f);
        world->CreateBody(&groundDef)->CreateFixture(&groundShape, 0.0f);
        b2BodyDef ballDef;
        ballDef.type = b2_dynamicBody;
        ballDef.position.Set(0.3f, 21.0f);
        ballDef.linearVelocity.Set(1.0f, 0.0f);
        b2Body* ball = world->CreateBody(&ballDef);
        b2CircleShape circle;
        circle.m_radius = 0.25f;
        b2FixtureDef bf;
        bf.shape = &circle;
        bf.density = 1.0f;
        // Friction is left at Box2D's default of 0.2. The engine's ball is given 0.2 and 0.95 in
        // its material, so a change here needs the same change there.
        bf.restitution = 0.95f;
        ball->CreateFixture(&bf);
        state.ResumeTiming();

        // Starts at 1 because the set-up already placed the triggers for step 0.
        for (int s = 1; s <= kSteps; ++s) {
            for (int i = 0; i < kTriggers; ++i) {
                Vec2 p = triggerAt(i, s);
                triggers[static_cast<size_t>(i)]->SetTransform(b2Vec2(p.x, p.y), 0.0f);
            }
            // Emptied before each step, or earlier contacts would be counted again.
            events.events.clear();
            world->Step(kDt, 8, 3);
            for (auto& e : events.events)
                (e.begin ? counts.enters : counts.exits) += 1;
        }
        benchmark::DoNotOptimize(counts);

        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    // Counts is not reset between iterations, so this total grows with the number of iterations
    // run.
    state.counters["enters"] = counts.enters;
}

// ---- the engine ----

class Counter : public Behaviour {
public:
    // Must be set before the first simulated step, since the callbacks use it unchecked. It points
    // at a Counts declared outside the iteration loop, which therefore outlives the ball.
    Counts* counts = nullptr;
    void onTriggerEnter2D(Collider2D*) override { ++counts->enters; }
    void onTriggerExit2D(Collider2D*) override { ++counts->exits; }
};

void BM_EngineStep(benchmark::State& state) {
    Counts counts;
    for (auto _ : state) {
        state.PauseTiming();
        Application::init({});
        std::vector<Transform*> triggers;
        for (int i = 0; i < kTriggers; ++i) {
            GameObject* go = GameObject::create("trigger");
            Vec2 p = triggerAt(i, 0);
            go->transform()->setPosition({p.x, p.y, 0.0f});
            auto* box = go->addComponent<BoxCollider2D>();
            box->setSize({0.5f, 0.5f});
            box->setIsTrigger(true);
            triggers.push_back(go->transform());
        }
        GameObject* ground = GameObject::create("ground");
        ground->transform()->setPosition({0.0f, -1.5f, 0.0f});
        ground->addComponent<BoxCollider2D>()->setSize({40.0f, 1.0f});
        GameObject* ball = GameObject::create("ball");
        ball->transform()->setPosition({0.3f, 21.0f, 0.0f});
        auto* rb = ball->addComponent<Rigidbody2D>();
        rb->setUseAutoMass(true);
        // Matches the Box2D ball, whose angular damping is zero by default.
        rb->setAngularDrag(0.0f);
        rb->setVelocity({1.0f, 0.0f});
        auto* circle = ball->addComponent<CircleCollider2D>();
        circle->setRadius(0.25f);
        circle->setSharedMaterial(std::make_shared<PhysicsMaterial2D>(0.2f, 0.95f));
        ball->addComponent<Counter>()->counts = &counts;
        state.ResumeTiming();

        for (int s = 1; s <= kSteps; ++s) {
            for (int i = 0; i < kTriggers; ++i) {
                Vec2 p = triggerAt(i, s);
                triggers[static_cast<size_t>(i)]->setPosition({p.x, p.y, 0.0f});
            }
            Physics2D::simulate(kDt);
        }
        benchmark::DoNotOptimize(counts);

        state.PauseTiming();
        // Each iteration has its own init and shutdown, so the next one starts from a newly built
        // scene.
        Application::shutdown();
        state.ResumeTiming();
    }
    state.counters["enters"] = counts.enters;
}

// ---- the circle cast ----

void BM_CircleCast32Of1000(benchmark::State& state) {
    Application::init({});
    // 40 x 25 colliders, boxes and circles in turn, a unit apart.
    for (int i = 0; i < 1000; ++i) {
        GameObject* go = GameObject::create("c");
        go->transform()->setPosition({static_cast<float>(i % 40), static_cast<float>(i / 40), 0.0f});
        if (i % 2)
            go->addComponent<BoxCollider2D>()->setSize({0.5f, 0.5f});
        else
            go->addComponent<CircleCollider2D>()->setRadius(0.25f);
    }
    // One step before the timed loop keeps any first-step work on the new colliders out of the
    // cast's figure.
    Physics2D::simulate(kDt);
    std::array<RaycastHit2D, 32> hits;
    int found = 0;
    // Raised before each cast, so the first goes along row 1. After row 24 it returns to 0, which
    // takes in all 25 rows.
    float y = 0.0f;
    for (auto _ : state) {
        // Along one row from its left end: 40 colliders ahead, the nearest 32 kept.
        y = y >= 24.0f ? 0.0f : y + 1.0f;
        // Starts a unit left of the first collider and reaches x = 49, past the last at 39, so the
        // size of hits sets the limit rather than the distance.
        found = Physics2D::circleCast({-1.0f, y}, 0.2f, {1.0f, 0.0f}, hits, 50.0f, Physics2D::AllLayers);
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = found;
    Application::shutdown();
}

// A level of N rings spawned in one frame: each is built where its pool keeps them all and placed
// after. The time per ring should not grow with N.
void spawnAtThePoolAndPlace(benchmark::State& state, int n) {
    for (auto _ : state) {
        state.PauseTiming();
        Application::init({});
        state.ResumeTiming();
        for (int i = 0; i < n; ++i) {
            GameObject* ring = GameObject::create("ring");
            for (int part = 0; part < 4; ++part)
                ring->addComponent<BoxCollider2D>()->setSize({2.0f, 0.25f});
            // Moved only after its four boxes exist, so the boxes of every ring are first created
            // at the same spot. Placing the ring earlier would remove the crowding this measures.
            ring->transform()->setPosition({0.0f, 3.0f * static_cast<float>(i), 0.0f});
        }
        // Kept on the clock so that work left until the next step counts towards the spawn.
        Physics2D::simulate(kDt);
        state.PauseTiming();
        Application::shutdown();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
void BM_Spawn250Rings(benchmark::State& state) {
    spawnAtThePoolAndPlace(state, 250);
}
void BM_Spawn2000Rings(benchmark::State& state) {
    spawnAtThePoolAndPlace(state, 2000);
}

} // namespace

BENCHMARK(BM_Spawn250Rings)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Spawn2000Rings)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Box2DStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CircleCast32Of1000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv, [](const FigureReporter& r) {
        // One iteration runs kSteps steps, so a time of 60 ms becomes 100 us a step.
        double box2d = r.ns("BM_Box2DStep") / kSteps, engineStep = r.ns("BM_EngineStep") / kSteps;
        double cast = r.ns("BM_CircleCast32Of1000");
        double spawnFew = r.ns("BM_Spawn250Rings") / 250, spawnMany = r.ns("BM_Spawn2000Rings") / 2000;
        // The ratio needs both sizes, so nothing is printed when either has no figure, and the
        // division cannot be by zero.
        if (spawnFew > 0 && spawnMany > 0)
            std::printf("rings spawned at one spot and placed: %.1f us each of 250, %.1f us each of 2,000, "
                        "%.2f x (target <= 2.00)\n",
                        spawnFew / 1e3, spawnMany / 1e3, spawnMany / spawnFew);
        if (box2d > 0 && engineStep > 0)
            std::printf("physics step, 500 moving triggers and a ball: engine %.1f us, Box2D %.1f us, %.2f x "
                        "(target <= 1.50)\n",
                        engineStep / 1e3, box2d / 1e3, engineStep / box2d);
        if (cast > 0)
            std::printf("32-hit circle cast across 1,000 colliders: %.2f us (target < 20 us)\n", cast / 1e3);
    });
}
