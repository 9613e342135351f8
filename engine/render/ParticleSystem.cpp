/*
 * Simulates particles and draws them as camera-facing squares. In each frame prepareFrame advances
 * a playing system in small steps; a step moves the live particles, then turns the time it covers
 * into spawns from the rate and the bursts, and draw shows what is alive. Two values govern
 * playback: mState, and mEmitting, which can be false while the system still plays so that its
 * last particles die out. Random values come from mRng in a fixed order, so adding or moving a
 * random01 call changes what a given seed produces.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(ParticleSystem);

namespace {
// Systems seeded automatically get distinct but repeatable seeds: the same run gives the same effects.
constexpr uint32_t kFirstAutoSeed = 0x9E3779B9u;
uint32_t& autoSeed() {
    static uint32_t seed = kFirstAutoSeed;
    return seed;
}
uint32_t nextAutoSeed() {
    // Unsigned arithmetic wraps, giving a 32-bit congruential sequence; a system's seed therefore
    // depends on how many were drawn before it.
    autoSeed() = autoSeed() * 1664525u + 1013904223u;
    return autoSeed();
}

constexpr float kGravity = -9.81f;
constexpr int kMaxSteps = 5000;
} // namespace

void ParticleSystem::resetAutoSeeds() {
    autoSeed() = kFirstAutoSeed;
}

float ParticleSystem::random01() {
    // The top 24 bits fit a float exactly, and the largest, 16777215 / 16777216, is still below 1,
    // so the result lies in [0, 1).
    return static_cast<float>(mRng() >> 8) * (1.0f / 16777216.0f);
}

std::vector<ParticleSystem*> ParticleSystem::family(bool withChildren) {
    if (!withChildren)
        return {this};
    return gameObject()->getComponentsInChildren<ParticleSystem>(true);
}

// Rewinds the clock and emission but keeps live particles; simulate clears them itself. Seeding
// comes first because the start delay already draws from the generator.
void ParticleSystem::restart() {
    mRng.seed(useAutoRandomSeed ? nextAutoSeed() : randomSeed);
    mTime = 0.0;
    mDelay = std::max(0.0f, main.startDelay.evaluate(random01()));
    mRateCarry = 0.0;
    mBurstFired.assign(emission.bursts.size(), 0);
    mEmitting = true;
}

void ParticleSystem::play(bool withChildren) {
    for (ParticleSystem* ps : family(withChildren)) {
        // A paused system goes on from where it was, without a new seed, so play after simulate
        // continues the simulated state.
        if (ps->mState == State::Paused) {
            ps->mState = State::Playing;
            continue;
        }
        // A system that plays but has finished emitting is not skipped: it restarts while its old
        // particles live on.
        if (ps->mState == State::Playing && ps->mEmitting)
            continue;
        // Read before mState changes below. Prewarming runs a whole cycle at once, so it is kept
        // to systems with nothing alive.
        bool fresh = ps->mState == State::Stopped && ps->mParticles.empty();
        ps->restart();
        ps->mState = State::Playing;
        if (fresh && ps->main.prewarm && ps->main.looping)
            ps->advance(ps->main.duration);
    }
}

void ParticleSystem::stop(bool withChildren, ParticleStopBehavior behavior) {
    for (ParticleSystem* ps : family(withChildren)) {
        ps->mEmitting = false;
        if (behavior == ParticleStopBehavior::StopEmittingAndClear)
            ps->mParticles.clear();
        // With particles left the state is Playing, even if it was Paused, so that prepareFrame
        // ages them and stops the system after the last.
        ps->mState = ps->mParticles.empty() ? State::Stopped : State::Playing;
    }
}

void ParticleSystem::pause(bool withChildren) {
    for (ParticleSystem* ps : family(withChildren))
        if (ps->mState == State::Playing)
            ps->mState = State::Paused;
}

void ParticleSystem::clear(bool withChildren) {
    for (ParticleSystem* ps : family(withChildren)) {
        ps->mParticles.clear();
        // An emitting system plays on and fills up again; one that was only dying out has nothing
        // left to wait for.
        if (ps->mState == State::Playing && !ps->mEmitting)
            ps->mState = State::Stopped;
    }
}

void ParticleSystem::emit(int count) {
    if (mState == State::Stopped) {
        // Emitting by hand on a stopped system shows the particles without starting emission.
        mRng.seed(useAutoRandomSeed ? nextAutoSeed() : randomSeed);
        // Stopped is only entered with mEmitting false, so this ages the new particles without
        // starting the rate or bursts.
        mState = State::Playing;
    }
    spawn(count);
}

void ParticleSystem::simulate(float t, bool withChildren, bool restartFirst, bool fixedTimeStep) {
    // An unusable time counts as zero, so with restartFirst the call still rewinds to an empty
    // system.
    if (!std::isfinite(t) || t < 0.0f)
        t = 0.0f;
    for (ParticleSystem* ps : family(withChildren)) {
        if (restartFirst) {
            ps->mParticles.clear();
            ps->restart();
        }
        if (fixedTimeStep) {
            ps->advance(t);
        } else {
            // A single step for the whole time is coarser: particles emitted during it are still
            // at age 0 when it ends.
            ps->step(t);
        }
        ps->mState = State::Paused;
    }
}

void ParticleSystem::advance(double dt) {
    if (dt <= 0.0)
        return;
    double stepLen = std::max(0.001, static_cast<double>(Time::fixedDeltaTime()));
    // The small subtraction keeps rounding from adding a step. With a step length of 0.02, 0.05 s
    // becomes 3 equal steps of about 0.0167 s, which add up to the full time.
    int steps = static_cast<int>(std::ceil(dt / stepLen - 1e-9));
    // Very long fast-forwards take longer steps rather than unbounded time.
    steps = std::clamp(steps, 1, kMaxSteps);
    double each = dt / steps;
    for (int i = 0; i < steps; ++i)
        step(each);
}

void ParticleSystem::step(double dt) {
    // Existing particles move first; particles emitted in this step start at age 0.
    Vec3 g{0.0f, kGravity * main.gravityModifier, 0.0f};
    // Local particles store velocity in the object's space, so gravity is turned into it;
    // otherwise the fall would tilt with the object.
    if (main.simulationSpace == ParticleSimulationSpace::Local)
        g = transform()->inverseTransformDirection(g);
    float fdt = static_cast<float>(dt);
    for (Particle& p : mParticles) {
        p.remainingLifetime -= fdt;
        // Velocity changes before position, so the path depends slightly on the step length.
        p.velocity += g * fdt;
        p.position += p.velocity * fdt;
    }
    mParticles.erase(std::remove_if(mParticles.begin(), mParticles.end(),
                                    [](const Particle& p) { return p.remainingLifetime <= 0.0f; }),
                     mParticles.end());

    double remaining = dt;
    // The delay uses up step time first: with 0.01 s of delay left, a 0.02 s step emits for 0.01
    // s. Only restart sets the delay, so later loops have none.
    if (mEmitting && mDelay > 0.0) {
        double d = std::min(mDelay, remaining);
        mDelay -= d;
        remaining -= d;
    }
    double duration = std::max(1e-4f, main.duration);
    // A step may cross the end of a cycle: at 0.9 of a 1 s loop with 0.3 s left, it emits for 0.9
    // to 1.0, then for 0 to 0.2. The minimum duration makes each pass use up time.
    while (mEmitting && remaining > 1e-12) {
        double t1 = std::min(mTime + remaining, duration);
        if (emission.enabled)
            emitBetween(mTime, t1);
        remaining -= t1 - mTime;
        mTime = t1;
        if (mTime >= duration - 1e-9) {
            if (main.looping) {
                mTime = 0.0;
                mBurstFired.assign(emission.bursts.size(), 0);
            } else {
                mEmitting = false;
            }
        }
    }
}

void ParticleSystem::emitBetween(double t0, double t1) {
    // Fractions of a particle carry over: a rate of 10 over 0.02 s adds 0.2, so one appears in
    // every fifth step.
    mRateCarry += std::max(0.0f, emission.rateOverTime.evaluate(random01())) * (t1 - t0);
    // The tolerance counts a sum just short of a whole number as whole; the carry could then dip
    // below zero, hence the clamp on the next line.
    int n = static_cast<int>(std::floor(mRateCarry + 1e-6));
    mRateCarry = std::max(0.0, mRateCarry - n);
    spawn(n);
    // Bursts may have been added since the restart; existing counts are kept.
    mBurstFired.resize(emission.bursts.size(), 0);
    double duration = std::max(1e-4f, main.duration);
    for (size_t i = 0; i < emission.bursts.size(); ++i) {
        const ParticleBurst& b = emission.bursts[i];
        // A minimum interval moves the due time forward, so a burst that repeats without limit
        // still reaches the end of the loop.
        double interval = std::max(0.0001f, b.repeatInterval);
        while (b.cycleCount <= 0 || mBurstFired[i] < b.cycleCount) {
            // For time 0.5 and interval 0.1, the third firing is due at 0.7. There is no test
            // against t0, so an overdue firing goes off now.
            double at = std::max(0.0f, b.time) + interval * mBurstFired[i];
            if (at >= t1 || at >= duration)
                break;
            // Counted before the chance is drawn, so a failed chance uses up its cycle.
            ++mBurstFired[i];
            if (random01() < b.probability)
                spawn(static_cast<int>(std::lround(std::max(0.0f, b.count.evaluate(random01())))));
        }
    }
}

void ParticleSystem::spawn(int count) {
    // Requests over the limit are lost, not queued: with 990 of 1000 alive, a burst of 30 adds 10.
    count = std::min(count, std::max(0, main.maxParticles) - static_cast<int>(mParticles.size()));
    if (count <= 0)
        return;
    Mat4 shapeMatrix = Mat4::trs(shape.position, Quat::euler(shape.rotation), shape.scale);
    Quat shapeTurn = Quat::euler(shape.rotation);
    float duration = std::max(1e-4f, main.duration);
    for (int i = 0; i < count; ++i) {
        Vec3 pos, dir{0, 0, 1};
        if (shape.enabled) {
            float thick = Mathf::clamp01(shape.radiusThickness);
            float arc = std::clamp(shape.arc, 0.0f, 360.0f) * Mathf::Deg2Rad;
            switch (shape.shapeType) {
            case ParticleShapeType::Sphere:
            case ParticleShapeType::Hemisphere: {
                // An even spread of z gives an even spread over the sphere's surface, where an
                // even spread of angles would crowd the poles.
                float z = random01() * 2.0f - 1.0f, a = random01() * arc;
                float s = std::sqrt(std::max(0.0f, 1.0f - z * z));
                dir = {s * std::cos(a), s * std::sin(a), z};
                if (shape.shapeType == ParticleShapeType::Hemisphere)
                    dir.z = std::fabs(dir.z);
                // The cube root offsets volume growing with the radius, so a full thickness fills
                // the ball evenly; a thickness of 0 leaves only the surface.
                float r = shape.radius * Mathf::lerp(1.0f - thick, 1.0f, std::cbrt(random01()));
                pos = dir * r;
                break;
            }
            case ParticleShapeType::Cone:
            case ParticleShapeType::Circle: {
                float a = random01() * arc;
                // The square root does the same for the area of a disc.
                float frac = Mathf::lerp(1.0f - thick, 1.0f, std::sqrt(random01()));
                Vec3 radial{std::cos(a), std::sin(a), 0.0f};
                pos = radial * (shape.radius * frac);
                if (shape.shapeType == ParticleShapeType::Circle) {
                    dir = radial;
                } else {
                    // Wider at the rim: the tilt grows with the distance from the cone's axis.
                    float tilt = std::clamp(shape.angle, 0.0f, 90.0f) * Mathf::Deg2Rad *
                                 (shape.radius > 0.0f ? frac : random01());
                    // With an angle of 30, a particle halfway out leans 15 degrees. A cone of zero
                    // radius has no rim distance, so its tilt is random.
                    dir = radial * std::sin(tilt) + Vec3{0, 0, std::cos(tilt)};
                }
                break;
            }
            case ParticleShapeType::Box:
                // A unit cube round the origin, sized by shape.scale; the direction stays at the
                // default +z.
                pos = {random01() - 0.5f, random01() - 0.5f, random01() - 0.5f};
                break;
            case ParticleShapeType::Edge:
                pos = {(random01() * 2.0f - 1.0f) * shape.radius, 0.0f, 0.0f};
                dir = {0, 1, 0};
                break;
            }
            pos = shapeMatrix.multiplyPoint3x4(pos);
            dir = (shapeTurn * dir).normalized();
        }
        Particle p;
        float speed = main.startSpeed.evaluate(random01());
        p.startLifetime = std::max(1e-4f, main.startLifetime.evaluate(random01()));
        p.remainingLifetime = p.startLifetime;
        p.startSize = std::max(0.0f, main.startSize.evaluate(random01()));
        p.rotation = main.startRotation.evaluate(random01()) * Mathf::Rad2Deg;
        // step moves mTime on only after emitBetween returns, so particles of one interval share
        // the cycle position at its start.
        p.startColor = main.startColor.evaluate(static_cast<float>(mTime / duration), random01());
        p.randomSeed = mRng();
        // World particles take the transform once, at birth, and do not follow the object later;
        // local ones are transformed at drawing time.
        if (main.simulationSpace == ParticleSimulationSpace::World) {
            p.position = transform()->transformPoint(pos);
            p.velocity = transform()->transformDirection(dir) * speed;
        } else {
            p.position = pos;
            p.velocity = dir * speed;
        }
        mParticles.push_back(p);
    }
}

Vec3 ParticleSystem::toSimulationSpace(Vec3 worldPoint) const {
    return main.simulationSpace == ParticleSimulationSpace::World
               ? worldPoint
               : transform()->inverseTransformPoint(worldPoint);
}

int ParticleSystem::getParticles(Particle* buffer, int size) const {
    if (!buffer || size <= 0)
        return 0;
    int n = std::min(size, particleCount());
    std::copy_n(mParticles.begin(), n, buffer);
    return n;
}

void ParticleSystem::setParticles(const Particle* buffer, int count) {
    // A null buffer counts as empty, so it removes the live particles.
    count = buffer ? std::max(0, count) : 0;
    mParticles.assign(buffer, buffer + count);
    mParticles.erase(std::remove_if(mParticles.begin(), mParticles.end(),
                                    [](const Particle& p) { return p.remainingLifetime <= 0.0f; }),
                     mParticles.end());
}

void ParticleSystem::onEngineEnable() {
    Renderer::onEngineEnable();
    // This also resumes a system that was paused when its object is enabled.
    if (main.playOnAwake && mState != State::Playing)
        play(false);
}

void ParticleSystem::prepareFrame() {
    if (mState == State::Playing) {
        float dt =
            (main.useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime()) * main.simulationSpeed;
        // A simulation speed of zero or less freezes the particles, as advance ignores such times.
        advance(dt);
        if (!mEmitting && mParticles.empty())
            mState = State::Stopped;
    }
}

Bounds ParticleSystem::bounds() const {
    if (mParticles.empty())
        return Bounds(transform()->position(), Vec3::zero());
    bool local = main.simulationSpace == ParticleSimulationSpace::Local;
    const Mat4& m = transform()->localToWorldMatrix();
    Vec3 mn{1e30f, 1e30f, 1e30f}, mx{-1e30f, -1e30f, -1e30f};
    float size = 0.0f;
    for (const Particle& p : mParticles) {
        Vec3 w = local ? m.multiplyPoint3x4(p.position) : p.position;
        mn = {std::min(mn.x, w.x), std::min(mn.y, w.y), std::min(mn.z, w.z)};
        mx = {std::max(mx.x, w.x), std::max(mx.y, w.y), std::max(mx.z, w.z)};
        size = std::max(size, p.startSize);
    }
    Bounds b = Bounds::minMax(mn, mx);
    // A square's full diagonal is about 1.4143 times its side, so corners are covered at any
    // rotation.
    b.expand(size * 1.4143f);
    return b;
}

void ParticleSystem::draw(const RenderView& view) {
    const Sprite& pic = sprite ? *sprite : *Sprite::softDisc();
    bool local = main.simulationSpace == ParticleSimulationSpace::Local;
    const Mat4& m = transform()->localToWorldMatrix();
    mScratch.clear();
    mScratch.reserve(mParticles.size() * 6);
    for (const Particle& p : mParticles) {
        Vec3 centre = local ? m.multiplyPoint3x4(p.position) : p.position;
        float life = 1.0f - Mathf::clamp01(p.remainingLifetime / std::max(1e-6f, p.startLifetime));
        // Derived from the particle's own seed, so its random colour choice holds from frame to
        // frame and drawing leaves mRng untouched.
        float rnd = static_cast<float>(p.randomSeed % 10007u) / 10007.0f;
        Color c = p.startColor;
        if (colorOverLifetime.enabled)
            c = c * colorOverLifetime.color.evaluate(life, rnd);
        if (colorBySpeed.enabled) {
            float speed = p.velocity.magnitude();
            float span = colorBySpeed.range.y - colorBySpeed.range.x;
            // A range of zero width would divide by zero, so it takes the gradient's start.
            float t = span != 0.0f ? Mathf::clamp01((speed - colorBySpeed.range.x) / span) : 0.0f;
            c = c * colorBySpeed.color.evaluate(t, rnd);
        }
        if (c.a <= 0.0f || p.startSize <= 0.0f)
            continue;
        float h = p.startSize * 0.5f * view.billboardScale;
        // Positive rotation turns clockwise on screen.
        float phi = -p.rotation * Mathf::Deg2Rad, cs = std::cos(phi), sn = std::sin(phi);
        Vec3 ax = (view.right * cs + view.up * sn) * h, ay = (view.up * cs - view.right * sn) * h;
        Vec3 corner[4] = {centre - ax - ay, centre + ax - ay, centre + ax + ay, centre - ax + ay};
        DrawVertex v[4];
        bool ok = true;
        for (int i = 0; i < 4 && ok; ++i)
            ok = view.project(corner[i], v[i].x, v[i].y);
        if (!ok)
            continue;
        // Corners run from bottom left to bottom right, top right and top left; v is 1 at the
        // bottom because texture rows start at the top.
        const float us[4] = {0, 1, 1, 0}, vs[4] = {1, 1, 0, 0};
        for (int i = 0; i < 4; ++i) {
            v[i].u = us[i];
            v[i].v = vs[i];
            v[i].r = c.r8(), v[i].g = c.g8(), v[i].b = c.b8(), v[i].a = c.a8();
        }
        // Two triangles that share the diagonal from corner 3 to corner 1.
        mScratch.insert(mScratch.end(), {v[3], v[2], v[1], v[3], v[1], v[0]});
    }
    Draw::triangles(&pic.texture(), mScratch.data(), static_cast<int>(mScratch.size()), blendMode);
}

} // namespace engine
