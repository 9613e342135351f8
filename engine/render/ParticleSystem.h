#pragma once
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "engine/render/ParticleTypes.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace engine {

// One live particle, as read and written through getParticles / setParticles. Positions and velocities
// are in the system's simulation space; rotation in degrees.
struct Particle {
    Vec3 position;
    Vec3 velocity;
    float startLifetime = 1.0f;
    float remainingLifetime = 1.0f;
    float startSize = 1.0f;
    float rotation = 0.0f;
    Color startColor = Color::white();
    uint32_t randomSeed = 0;
};

enum class ParticleSimulationSpace : int32_t { Local = 0, World = 1 };
enum class ParticleShapeType : int32_t {
    Sphere = 0,
    Hemisphere = 1,
    Cone = 2,
    Box = 3,
    Circle = 4,
    Edge = 5
};
enum class ParticleStopBehavior : int32_t { StopEmitting = 0, StopEmittingAndClear = 1 };

struct ParticleBurst {
    float time = 0.0f;
    MinMaxCurve count{30.0f};
    int cycleCount = 1; // 0 repeats for the whole duration
    float repeatInterval = 0.01f;
    float probability = 1.0f;

    template <class F> static void fields(F& f) {
        f("time", &ParticleBurst::time);
        f("count", &ParticleBurst::count);
        f("cycleCount", &ParticleBurst::cycleCount);
        f("repeatInterval", &ParticleBurst::repeatInterval);
        f("probability", &ParticleBurst::probability);
    }
};

// A system of camera-facing particles: emitted over time and in bursts from a shape, with start values
// that are constants, ranges or gradients, colour over lifetime and by speed, and gravity. Runs by
// itself while playing; simulate() advances it by hand and leaves it paused, as effects driven on a game
// clock need.
class ParticleSystem : public Renderer {
public:
    struct MainModule {
        float duration = 5.0f;
        bool looping = true;
        bool prewarm = false;
        MinMaxCurve startDelay{0.0f};
        MinMaxCurve startLifetime{5.0f};
        MinMaxCurve startSpeed{5.0f};
        MinMaxCurve startSize{1.0f};
        MinMaxCurve startRotation{0.0f}; // radians
        MinMaxGradient startColor;
        float gravityModifier = 0.0f;
        ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::Local;
        float simulationSpeed = 1.0f;
        bool useUnscaledTime = false;
        bool playOnAwake = true;
        int maxParticles = 1000;

        template <class F> static void fields(F& f) {
            f("duration", &MainModule::duration);
            f("looping", &MainModule::looping);
            f("prewarm", &MainModule::prewarm);
            f("startDelay", &MainModule::startDelay);
            f("startLifetime", &MainModule::startLifetime);
            f("startSpeed", &MainModule::startSpeed);
            f("startSize", &MainModule::startSize);
            f("startRotation", &MainModule::startRotation);
            f("startColor", &MainModule::startColor);
            f("gravityModifier", &MainModule::gravityModifier);
            f("simulationSpace", &MainModule::simulationSpace);
            f("simulationSpeed", &MainModule::simulationSpeed);
            f("useUnscaledTime", &MainModule::useUnscaledTime);
            f("playOnAwake", &MainModule::playOnAwake);
            f("maxParticles", &MainModule::maxParticles);
        }
    };
    struct EmissionModule {
        bool enabled = true;
        MinMaxCurve rateOverTime{10.0f};
        std::vector<ParticleBurst> bursts;

        template <class F> static void fields(F& f) {
            f("enabled", &EmissionModule::enabled);
            f("rateOverTime", &EmissionModule::rateOverTime);
            f("bursts", &EmissionModule::bursts);
        }
    };
    struct ShapeModule {
        bool enabled = true;
        ParticleShapeType shapeType = ParticleShapeType::Cone;
        float radius = 1.0f;
        float radiusThickness = 1.0f; // 0: from the edge only, 1: from anywhere inside
        float angle = 25.0f;          // cone opening, degrees
        float arc = 360.0f;           // degrees of the circle, cone or sphere used
        Vec3 position;
        Vec3 rotation; // Euler degrees
        Vec3 scale = Vec3::one();

        template <class F> static void fields(F& f) {
            f("enabled", &ShapeModule::enabled);
            f("shapeType", &ShapeModule::shapeType);
            f("radius", &ShapeModule::radius);
            f("radiusThickness", &ShapeModule::radiusThickness);
            f("angle", &ShapeModule::angle);
            f("arc", &ShapeModule::arc);
            f("position", &ShapeModule::position);
            f("rotation", &ShapeModule::rotation);
            f("scale", &ShapeModule::scale);
        }
    };
    struct ColorOverLifetimeModule {
        bool enabled = false;
        MinMaxGradient color;

        template <class F> static void fields(F& f) {
            f("enabled", &ColorOverLifetimeModule::enabled);
            f("color", &ColorOverLifetimeModule::color);
        }
    };
    struct ColorBySpeedModule {
        bool enabled = false;
        MinMaxGradient color;
        Vec2 range{0.0f, 1.0f};

        template <class F> static void fields(F& f) {
            f("enabled", &ColorBySpeedModule::enabled);
            f("color", &ColorBySpeedModule::color);
            f("range", &ColorBySpeedModule::range);
        }
    };

    MainModule main;
    EmissionModule emission;
    ShapeModule shape;
    ColorOverLifetimeModule colorOverLifetime;
    ColorBySpeedModule colorBySpeed;
    std::shared_ptr<Sprite> sprite; // the particles' picture; a soft disc when none
    uint32_t randomSeed = 0;
    bool useAutoRandomSeed = true;

    ParticleSystem() { mPreparesFrames = true; }

    template <class F> static void fields(F& f) {
        Renderer::fields(f);
        f("main", &ParticleSystem::main);
        f("emission", &ParticleSystem::emission);
        f("shape", &ParticleSystem::shape);
        f("colorOverLifetime", &ParticleSystem::colorOverLifetime);
        f("colorBySpeed", &ParticleSystem::colorBySpeed);
        f("sprite", &ParticleSystem::sprite);
        f("randomSeed", &ParticleSystem::randomSeed);
        f("useAutoRandomSeed", &ParticleSystem::useAutoRandomSeed);
    }

    // withChildren includes every particle system below this one's object.
    void play(bool withChildren = true);
    void stop(bool withChildren = true, ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
    void pause(bool withChildren = true);
    void clear(bool withChildren = true);
    // Emits particles now, whatever the state (a stopped system shows them until they die).
    void emit(int count);
    // Advances by t seconds by hand (from the start when restart), then leaves the system paused; play()
    // resumes it.
    void simulate(float t, bool withChildren = true, bool restart = true, bool fixedTimeStep = true);

    bool isPlaying() const { return mState == State::Playing; }
    bool isEmitting() const { return mState == State::Playing && mEmitting; }
    bool isPaused() const { return mState == State::Paused; }
    bool isStopped() const { return mState == State::Stopped; }
    bool isAlive() const { return mEmitting || !mParticles.empty(); }
    // Seconds into the current cycle.
    float time() const { return static_cast<float>(mTime); }
    int particleCount() const { return static_cast<int>(mParticles.size()); }

    // Automatic seeds start over, so a new run of the same scene shows the same particles.
    static void resetAutoSeeds();

    // Copies up to `size` live particles into the buffer; answers how many. Their positions are in the
    // simulation space: local to the system's transform unless main.simulationSpace is World.
    int getParticles(Particle* buffer, int size) const;
    // A world point in the space the particles' positions are in.
    Vec3 toSimulationSpace(Vec3 worldPoint) const;
    // Replaces the live particles with the first `count` of the buffer.
    void setParticles(const Particle* buffer, int count);

    Bounds bounds() const override;
    bool hasContent() const override { return !mParticles.empty(); }
    // Bursts under a canvas (interface highlights) draw with it, sized in canvas units.
    bool drawsOnCanvas() const override { return true; }
    void prepareFrame() override;
    void draw(const RenderView& view) override;
    void onEngineEnable() override;

private:
    enum class State { Stopped, Playing, Paused };
    std::vector<ParticleSystem*> family(bool withChildren);
    void restart();
    void advance(double dt);
    void step(double dt);
    void emitBetween(double t0, double t1);
    void spawn(int count);
    float random01();

    State mState = State::Stopped;
    bool mEmitting = false;
    double mTime = 0.0;
    double mDelay = 0.0;
    double mRateCarry = 0.0;
    std::vector<int> mBurstFired;
    std::vector<Particle> mParticles;
    std::mt19937 mRng;
    Bounds mBounds;
    std::vector<DrawVertex> mScratch;
};

} // namespace engine
