/*
 * Checks particle emission, play states, manual stepping, buffer access, motion and colour. Most
 * tests start from a system that emits nothing and whose particles outlive the test, then change
 * only the settings under study, so the expected counts can be worked out by hand. Time advances
 * in fixed frames, 60 to the second. Some tests inspect the particles through counts or a copied
 * buffer, others read the drawn pixels.
 */
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/render/ParticleSystem.h"

using namespace engine;
using rendertest::near;

namespace {

class ParticleSystemTest : public rendertest::RenderTest {
protected:
    // A system that keeps every particle for the test's length, emitting nothing by itself.
    ParticleSystem* quietSystem(const char* name = "ps") {
        auto* go = GameObject::create(name);
        // The object is inactive while it is set up, so the component wakes with playOnAwake
        // already off and does not start on its defaults.
        go->setActive(false);
        auto* ps = go->addComponent<ParticleSystem>();
        ps->main.playOnAwake = false;
        ps->main.startLifetime = 100.0f;
        ps->main.startSpeed = 0.0f;
        ps->main.duration = 100.0f;
        ps->emission.rateOverTime = 0.0f;
        // Turns off automatic seeding, so runs do not pick a new random seed.
        ps->useAutoRandomSeed = false;
        go->setActive(true);
        return ps;
    }
};

TEST_F(ParticleSystemTest, EmissionCountsFollowRatesAndBursts) {
    struct Case {
        const char* name;
        float rate;
        std::vector<ParticleBurst> bursts;
        int maxParticles;
        float seconds;
        int expected;
    };
    auto burst = [](float time, float count, int cycles = 1, float interval = 0.01f) {
        ParticleBurst b;
        b.time = time;
        b.count = count;
        b.cycleCount = cycles;
        b.repeatInterval = interval;
        return b;
    };
    // Expected counts are rate times seconds plus bursts, as no particle dies. Three cycles from
    // 0.1 with interval 0.2 fire at 0.1, 0.3 and 0.5, giving 3 * 4 = 12. The last case would reach
    // 50 + 100 = 150 but is held at 60.
    const Case cases[] = {
        {"ten a second for a second", 10, {}, 1000, 1.0f, 10},
        {"ten a second for two and a half seconds", 10, {}, 1000, 2.5f, 25},
        {"a burst at the start", 0, {burst(0, 25)}, 1000, 0.1f, 25},
        {"a burst not reached yet", 0, {burst(0.5f, 25)}, 1000, 0.4f, 0},
        {"three cycles of a burst", 0, {burst(0.1f, 4, 3, 0.2f)}, 1000, 1.0f, 12},
        {"bursts and rate together", 5, {burst(0, 10)}, 1000, 1.0f, 15},
        {"capped by the maximum", 100, {burst(0, 50)}, 60, 1.0f, 60},
    };
    for (const Case& c : cases) {
        ParticleSystem* ps = quietSystem(c.name);
        ps->emission.rateOverTime = c.rate;
        ps->emission.bursts = c.bursts;
        ps->main.maxParticles = c.maxParticles;
        ps->play();
        // Rounding instead of truncating keeps a small floating-point error from losing a frame.
        frames(static_cast<int>(std::lround(c.seconds * 60.0f)));
        EXPECT_EQ(ps->particleCount(), c.expected) << c.name;
        destroyImmediate(ps->gameObject());
    }
}

TEST_F(ParticleSystemTest, PlayStopPauseAndClearMoveThroughTheStates) {
    ParticleSystem* ps = quietSystem();
    EXPECT_TRUE(ps->isStopped());
    ps->main.startLifetime = 0.5f;
    ps->emission.rateOverTime = 20.0f;
    ps->play();
    EXPECT_TRUE(ps->isPlaying() && ps->isEmitting());
    frames(30);
    int n = ps->particleCount();
    // Half a second at 20 per second gives about 10; the loose bound leaves room for particles
    // that are just reaching the end of their life.
    EXPECT_GT(n, 5);
    ps->pause();
    frames(30);
    EXPECT_TRUE(ps->isPaused());
    EXPECT_EQ(ps->particleCount(), n) << "paused systems neither emit nor age";
    ps->play();
    // A plain stop ends emission only. The system counts as playing until its living particles are
    // gone.
    ps->stop();
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_FALSE(ps->isEmitting());
    // 40 frames are about 0.67 seconds, longer than the 0.5 second lifetime, so even the newest
    // particle has died.
    frames(40);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->isStopped()) << "stopped once the last particle died";
    ps->play();
    frames(10);
    EXPECT_GT(ps->particleCount(), 0);
    ps->stop(true, ParticleStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->isStopped());
    ps->emit(7);
    EXPECT_EQ(ps->particleCount(), 7);
    frames(1);
    EXPECT_EQ(ps->particleCount(), 7) << "emitted by hand, not by the stopped emitter";
    ps->clear();
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticleSystemTest, NonLoopingSystemsStopEmittingAfterTheirDuration) {
    ParticleSystem* ps = quietSystem();
    ps->main.looping = false;
    ps->main.duration = 0.5f;
    ps->emission.rateOverTime = 10.0f;
    ps->play();
    frames(120);
    // Emission lasts 0.5 seconds at 10 per second, which gives 5. The 120 frames run well past
    // that, and the long lifetime keeps all five alive to be counted.
    EXPECT_EQ(ps->particleCount(), 5);
    EXPECT_FALSE(ps->isEmitting());
}

TEST_F(ParticleSystemTest, SimulateAdvancesByHandAndLeavesTheSystemPaused) {
    ParticleSystem* ps = quietSystem();
    ps->emission.rateOverTime = 10.0f;
    ps->main.startSpeed = 2.0f;
    ps->simulate(1.0f);
    EXPECT_TRUE(ps->isPaused());
    EXPECT_EQ(ps->particleCount(), 10);
    frames(60);
    EXPECT_EQ(ps->particleCount(), 10) << "a simulated system does not run by itself";
    // The second argument includes children and the third restarts. Without a restart, half a
    // second adds 5 to the 10 already there; with one, the next call begins at zero and ends with
    // 5.
    ps->simulate(0.5f, true, false);
    EXPECT_EQ(ps->particleCount(), 15);
    ps->simulate(0.5f, true, true);
    EXPECT_EQ(ps->particleCount(), 5) << "restart starts over";
    // Children follow their parent.
    ParticleSystem* child = quietSystem("child");
    child->transform()->setParent(ps->transform());
    child->emission.rateOverTime = 4.0f;
    ps->simulate(1.0f);
    // The child is stepped by the parent's call at its own rate, 4 per second for one second.
    EXPECT_EQ(child->particleCount(), 4);
    ps->simulate(1.0f, false);
    EXPECT_EQ(child->particleCount(), 4) << "without children the child is left alone";
}

TEST_F(ParticleSystemTest, ParticlesCanBeReadAndWrittenThroughABuffer) {
    ParticleSystem* ps = quietSystem();
    ps->main.startSpeed = 1.0f;
    ps->emit(5);
    Particle buffer[3];
    // Five particles are alive but the buffer holds three, so the capacity limits what is copied
    // and the result says how many entries are valid.
    ASSERT_EQ(ps->getParticles(buffer, 3), 3);
    for (Particle& p : buffer) {
        EXPECT_NEAR(p.velocity.magnitude(), 1.0f, 1e-4f);
        p.position = {1, 2, 0};
        p.velocity = {};
    }
    buffer[2].remainingLifetime = 0.0f;
    // Writing replaces the whole set: the two particles that were not in the buffer are dropped,
    // and the one with no life left goes too, so 5 becomes 2.
    ps->setParticles(buffer, 3);
    EXPECT_EQ(ps->particleCount(), 2) << "a particle written with no life left dies";
    Particle back[8];
    ASSERT_EQ(ps->getParticles(back, 8), 2);
    // No frame has run since the write, so the position can be compared exactly.
    EXPECT_EQ(back[0].position, (Vec3{1, 2, 0}));
}

TEST_F(ParticleSystemTest, GravityAndStartValuesShapeTheMotion) {
    ParticleSystem* ps = quietSystem();
    // With no emitter shape and a start speed of zero, gravity is the only source of velocity.
    ps->shape.enabled = false;
    ps->main.gravityModifier = 1.0f;
    ps->main.startSize = MinMaxCurve(0.2f, 0.4f);
    ps->emit(20);
    frames(60);
    Particle buf[20];
    int n = ps->getParticles(buf, 20);
    ASSERT_EQ(n, 20);
    for (int i = 0; i < n; ++i) {
        // One second at -9.81 units per second squared gives that same number as the speed.
        EXPECT_NEAR(buf[i].velocity.y, -9.81f, 0.05f);
        EXPECT_GE(buf[i].startSize, 0.2f);
        EXPECT_LE(buf[i].startSize, 0.4f);
    }
}

TEST_F(ParticleSystemTest, ParticlesAreDrawnInTheirColourOverLifetime) {
    Json doc = Json::parse(R"({"name": "fx", "components": [{"type": "ParticleSystem",
        "main": {"startLifetime": 2, "startSpeed": 0, "startSize": 1.5, "startColor": "#FF0000",
                 "playOnAwake": false, "simulationSpace": 1},
        "shape": {"enabled": false},
        "emission": {"rateOverTime": 0},
        "colorOverLifetime": {"enabled": true, "color": {"mode": "gradient", "gradient": {
            "colorKeys": [{"color": "#FFFFFF", "time": 0}, {"color": "#000000", "time": 1}]}}},
        "sprite": {"asset": "sprites/square.shape.json"}}]})");
    // The template names this sprite, so the file must exist before the document is read.
    writeAsset("sprites/square.shape.json", R"({"kind": "rectangle", "width": 1, "height": 1})");
    GameObject* fx = instantiate(Templates::fromJson(doc, "fx"));
    auto* ps = fx->getComponent<ParticleSystem>();
    ASSERT_TRUE(ps);
    EXPECT_TRUE(ps->isStopped()) << "playOnAwake is off";
    ps->emit(1);
    frames(1);
    // One frame is 1/120 of the two-second life, so the gradient has dimmed the red by less than
    // 0.01.
    EXPECT_TRUE(near(pixelAt({0, 0, 0}), Color::red(), 0.03f));
    // With the frame already run this makes 60, or one second of two. The gradient is half way
    // from white to black there, and multiplied by the red start colour it gives 0.5 red.
    frames(59);
    EXPECT_TRUE(near(pixelAt({0, 0, 0}), {0.5f, 0, 0}, 0.03f)) << "half way through its life";
}

} // namespace

namespace {

TEST_F(ParticleSystemTest, ColourBySpeedFollowsEachParticlesSpeed) {
    ParticleSystem* ps = quietSystem();
    ps->main.simulationSpace = ParticleSimulationSpace::World;
    ps->main.startSize = 1.0f;
    ps->shape.enabled = false;
    ps->sprite = square();
    ps->colorBySpeed.enabled = true;
    // Speeds from 0 to 1 are spread over the gradient, so a resting particle is red and one at
    // speed 1 is green.
    ps->colorBySpeed.range = {0.0f, 1.0f};
    ps->colorBySpeed.color = MinMaxGradient(Gradient::twoColors(Color::red(), Color::green()));
    ps->emit(1);
    frames(1);
    EXPECT_TRUE(near(pixelAt({0, 0, 0}), Color::red()));
    Particle p;
    ASSERT_EQ(ps->getParticles(&p, 1), 1);
    // Moving straight away from the camera keeps it in the middle of the screen.
    p.velocity = {0, 0, 1};
    // getParticles filled a copy, so the new velocity has no effect until it is written back.
    ps->setParticles(&p, 1);
    frames(1);
    EXPECT_TRUE(near(pixelAt({0, 0, 0}), Color::green()));
}

} // namespace
