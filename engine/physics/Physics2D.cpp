/*
 * Static front end that holds the process-wide physics settings and the layer matrix, and forwards
 * queries and steps to the current PhysicsWorld. Setters check a value, store it in the shared
 * state and, where the world has to react, tell it to apply the change. The state exists
 * independently of any world, so settings can be changed while there is none; queries then find
 * nothing and steps do nothing. Single-result queries are thin wrappers that call the buffer
 * versions with room for one entry.
 */
#include "engine/physics/Physics2D.h"

#include <array>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

using physics::PhysicsWorld;

namespace {

// Row i of masks holds one bit for each layer that layer i collides with. The matrix is kept
// symmetric: bit b of row a equals bit a of row b, and every writer must update both.
struct State {
    Physics2DSettings settings;
    std::array<uint32_t, 32> masks;
    // std::array leaves its integers uninitialised here, so the rows are filled explicitly; by
    // default every layer collides with every other.
    State() { masks.fill(Physics2D::AllLayers); }
};

// A function-local static is built on first use, so callers don't depend on the initialisation
// order of other globals.
State& state() {
    static State s;
    return s;
}

// Guards the array index and the bit shifts: layer 32 would read past the masks, and shifting a
// 32-bit value by 32 or by a negative count is undefined.
bool validLayer(int layer, const char* what) {
    if (layer >= 0 && layer < 32)
        return true;
    Log::error(std::string("Physics2D::") + what + ": layer " + std::to_string(layer) + " is not in 0..31");
    return false;
}

// Runs fn on the current world, or returns 0 when there is none, which callers read as no hits.
template <class Fn> int withWorld(Fn&& fn) {
    PhysicsWorld* w = PhysicsWorld::current();
    return w ? fn(*w) : 0;
}

// Hands out the buffer entry only when the query reported writing it; otherwise the caller gets a
// default-constructed hit.
RaycastHit2D firstHit(int n, const RaycastHit2D& hit) {
    return n > 0 ? hit : RaycastHit2D{};
}

} // namespace

Physics2DSettings Physics2D::settings() {
    Physics2DSettings s = state().settings;
    // Time owns the step length in use, so the copy stored in the state is overwritten before it
    // is returned.
    s.fixedDeltaTime = Time::fixedDeltaTime();
    return s;
}

// Each value goes through its own setter, so one rejected value doesn't stop the others from
// taking effect.
void Physics2D::applySettings(const Physics2DSettings& s) {
    setGravity(s.gravity);
    setVelocityIterations(s.velocityIterations);
    setPositionIterations(s.positionIterations);
    setBounceThreshold(s.bounceThreshold);
    setQueriesHitTriggers(s.queriesHitTriggers);
    setQueriesStartInColliders(s.queriesStartInColliders);
    setAutoSyncTransforms(s.autoSyncTransforms);
    // The step is checked here because it goes to Time instead of a setter of this class. Zero,
    // negative, infinite and NaN values leave the current step alone.
    if (std::isfinite(s.fixedDeltaTime) && s.fixedDeltaTime > 0.0f)
        Time::setFixedDeltaTime(s.fixedDeltaTime);
    else
        Log::error("physics settings: the step " + std::to_string(s.fixedDeltaTime) +
                   " is not a positive time; kept");
}

void Physics2D::resetSettings() {
    // Must be compared before the state is replaced, or the difference would be lost. It spares
    // the world a matrix update when the masks already hold their defaults.
    const bool matrixChanged = state().masks != State().masks;
    state() = State();
    if (PhysicsWorld* w = PhysicsWorld::current()) {
        w->applyGravity();
        if (matrixChanged)
            w->applyLayerMatrix();
        w->applyBounceThreshold();
    }
}

Vec2 Physics2D::gravity() {
    return state().settings.gravity;
}

void Physics2D::setGravity(Vec2 gravity) {
    if (!std::isfinite(gravity.x) || !std::isfinite(gravity.y)) {
        Log::error("Physics2D: gravity is not a number; kept");
        return;
    }
    // Stored before the world is told, since applyGravity takes no argument and receives no value
    // from here.
    state().settings.gravity = gravity;
    if (PhysicsWorld* w = PhysicsWorld::current())
        w->applyGravity();
}

int Physics2D::velocityIterations() {
    return state().settings.velocityIterations;
}

void Physics2D::setVelocityIterations(int iterations) {
    if (iterations < 1) {
        Log::error("Physics2D: velocity iterations must be at least 1; kept");
        return;
    }
    // Only stored: unlike gravity, a new iteration count triggers no call into the world.
    state().settings.velocityIterations = iterations;
}

int Physics2D::positionIterations() {
    return state().settings.positionIterations;
}

void Physics2D::setPositionIterations(int iterations) {
    if (iterations < 1) {
        Log::error("Physics2D: position iterations must be at least 1; kept");
        return;
    }
    state().settings.positionIterations = iterations;
}

float Physics2D::bounceThreshold() {
    return state().settings.bounceThreshold;
}

void Physics2D::setBounceThreshold(float speed) {
    // The finite test also catches NaN, which would pass the comparison with 0. Zero itself is
    // accepted.
    if (!std::isfinite(speed) || speed < 0.0f) {
        Log::error("Physics2D: the bounce threshold must be a speed of 0 or more; kept");
        return;
    }
    state().settings.bounceThreshold = speed;
    if (PhysicsWorld* w = PhysicsWorld::current())
        w->applyBounceThreshold();
}

bool Physics2D::queriesHitTriggers() {
    return state().settings.queriesHitTriggers;
}
void Physics2D::setQueriesHitTriggers(bool hit) {
    state().settings.queriesHitTriggers = hit;
}
bool Physics2D::queriesStartInColliders() {
    return state().settings.queriesStartInColliders;
}
void Physics2D::setQueriesStartInColliders(bool start) {
    state().settings.queriesStartInColliders = start;
}
bool Physics2D::autoSyncTransforms() {
    return state().settings.autoSyncTransforms;
}
void Physics2D::setAutoSyncTransforms(bool sync) {
    state().settings.autoSyncTransforms = sync;
}

void Physics2D::syncTransforms() {
    if (PhysicsWorld* w = PhysicsWorld::current())
        w->syncTransforms();
}

void Physics2D::ignoreLayerCollision(int a, int b, bool ignore) {
    if (!validLayer(a, "ignoreLayerCollision") || !validLayer(b, "ignoreLayerCollision"))
        return;
    auto& m = state().masks;
    // Both directions are written to keep the matrix symmetric. Ignoring layers 1 and 3 clears bit
    // 3 (0x8) in row 1 and bit 1 (0x2) in row 3. With a equal to b, both writes touch the same
    // diagonal bit.
    uint32_t bitA = 1u << a, bitB = 1u << b;
    if (ignore) {
        m[static_cast<size_t>(a)] &= ~bitB;
        m[static_cast<size_t>(b)] &= ~bitA;
    } else {
        m[static_cast<size_t>(a)] |= bitB;
        m[static_cast<size_t>(b)] |= bitA;
    }
    if (PhysicsWorld* w = PhysicsWorld::current())
        w->applyLayerMatrix();
}

// True when the pair is set not to collide. Reading row a alone suffices because the matrix is
// symmetric. An invalid layer is logged and reported as not ignored.
bool Physics2D::getIgnoreLayerCollision(int a, int b) {
    if (!validLayer(a, "getIgnoreLayerCollision") || !validLayer(b, "getIgnoreLayerCollision"))
        return false;
    return !((state().masks[static_cast<size_t>(a)] >> b) & 1u);
}

// An out-of-range layer gives 0, a mask that collides with nothing, and logs no error.
uint32_t Physics2D::getLayerCollisionMask(int layer) {
    if (layer < 0 || layer > 31)
        return 0;
    return state().masks[static_cast<size_t>(layer)];
}

void Physics2D::setLayerCollisionMask(int layer, uint32_t mask) {
    if (!validLayer(layer, "setLayerCollisionMask"))
        return;
    // The matrix is symmetric: the layer's row and column change together.
    auto& m = state().masks;
    // Every other layer is visited, including those whose bit is clear, so old pairs are removed
    // as well as new ones added. With layer 3 and mask 0x1, row 3 becomes 0x1, row 0 gains bit 3
    // and all other rows lose bit 3.
    for (int other = 0; other < 32; ++other) {
        bool on = (mask >> other) & 1u;
        uint32_t bitL = 1u << layer, bitO = 1u << other;
        m[static_cast<size_t>(layer)] =
            on ? (m[static_cast<size_t>(layer)] | bitO) : (m[static_cast<size_t>(layer)] & ~bitO);
        m[static_cast<size_t>(other)] =
            on ? (m[static_cast<size_t>(other)] | bitL) : (m[static_cast<size_t>(other)] & ~bitL);
    }
    // Called once after the loop, so the world sees the finished matrix rather than 32
    // intermediate ones.
    if (PhysicsWorld* w = PhysicsWorld::current())
        w->applyLayerMatrix();
}

// ---- queries ----

int Physics2D::overlapCircle(Vec2 point, float radius, std::span<Ref<Collider2D>> results,
                             uint32_t layerMask) {
    return withWorld([&](PhysicsWorld& w) { return w.overlapCircle(point, radius, results, layerMask); });
}

// The one-element array converts to a span of size 1, which selects the buffer overload; the null
// return means no overlap or no world.
Collider2D* Physics2D::overlapCircle(Vec2 point, float radius, uint32_t layerMask) {
    Ref<Collider2D> one[1];
    return overlapCircle(point, radius, one, layerMask) > 0 ? one[0].get() : nullptr;
}

int Physics2D::overlapBox(Vec2 point, Vec2 size, float angle, std::span<Ref<Collider2D>> results,
                          uint32_t layerMask) {
    return withWorld([&](PhysicsWorld& w) { return w.overlapBox(point, size, angle, results, layerMask); });
}

Collider2D* Physics2D::overlapBox(Vec2 point, Vec2 size, float angle, uint32_t layerMask) {
    Ref<Collider2D> one[1];
    return overlapBox(point, size, angle, one, layerMask) > 0 ? one[0].get() : nullptr;
}

int Physics2D::overlapPoint(Vec2 point, std::span<Ref<Collider2D>> results, uint32_t layerMask) {
    return withWorld([&](PhysicsWorld& w) { return w.overlapPoint(point, results, layerMask); });
}

Collider2D* Physics2D::overlapPoint(Vec2 point, uint32_t layerMask) {
    Ref<Collider2D> one[1];
    return overlapPoint(point, one, layerMask) > 0 ? one[0].get() : nullptr;
}

int Physics2D::overlapCollider(const Collider2D& collider, std::span<Ref<Collider2D>> results,
                               uint32_t layerMask) {
    // A collider without a record has nothing to query with, and the record is dereferenced below.
    if (!collider.mRecord)
        return 0;
    return withWorld(
        [&](PhysicsWorld& w) { return w.overlapCollider(*collider.mRecord, results, layerMask); });
}

int Physics2D::raycast(Vec2 origin, Vec2 direction, std::span<RaycastHit2D> results, float distance,
                       uint32_t layerMask) {
    return withWorld(
        [&](PhysicsWorld& w) { return w.raycast(origin, direction, distance, results, layerMask); });
}

// Casts keep the nearest hits when the buffer is short, so a buffer of one yields the closest hit.
RaycastHit2D Physics2D::raycast(Vec2 origin, Vec2 direction, float distance, uint32_t layerMask) {
    RaycastHit2D one[1];
    return firstHit(raycast(origin, direction, one, distance, layerMask), one[0]);
}

int Physics2D::circleCast(Vec2 origin, float radius, Vec2 direction, std::span<RaycastHit2D> results,
                          float distance, uint32_t layerMask) {
    // Radius 0 is allowed and sweeps a single point.
    if (!std::isfinite(radius) || radius < 0.0f)
        return 0;
    // The shape lives on the stack and is captured by reference, which works because withWorld
    // runs the lambda before returning.
    b2CircleShape shape;
    shape.m_radius = radius;
    return withWorld([&](PhysicsWorld& w) {
        return w.shapeCast(shape, origin, 0.0f, direction, distance, results, layerMask);
    });
}

RaycastHit2D Physics2D::circleCast(Vec2 origin, float radius, Vec2 direction, float distance,
                                   uint32_t layerMask) {
    RaycastHit2D one[1];
    return firstHit(circleCast(origin, radius, direction, one, distance, layerMask), one[0]);
}

int Physics2D::boxCast(Vec2 origin, Vec2 size, float angle, Vec2 direction, std::span<RaycastHit2D> results,
                       float distance, uint32_t layerMask) {
    // Unlike a circle's radius, a zero size is rejected: a box without area is not a valid Box2D
    // polygon.
    if (!std::isfinite(size.x) || !std::isfinite(size.y) || !(size.x > 0.0f) || !(size.y > 0.0f))
        return 0;
    b2PolygonShape shape;
    // SetAsBox takes half extents, so a size of (2, 1) is passed as 1 and 0.5. The box is centred
    // on its own origin; position and angle are given to shapeCast instead.
    shape.SetAsBox(size.x * 0.5f, size.y * 0.5f);
    return withWorld([&](PhysicsWorld& w) {
        return w.shapeCast(shape, origin, angle, direction, distance, results, layerMask);
    });
}

RaycastHit2D Physics2D::boxCast(Vec2 origin, Vec2 size, float angle, Vec2 direction, float distance,
                                uint32_t layerMask) {
    RaycastHit2D one[1];
    return firstHit(boxCast(origin, size, angle, direction, one, distance, layerMask), one[0]);
}

// Works from the colliders alone, without going through withWorld; the normal points from a toward
// b, so swapping the arguments changes its meaning.
ColliderDistance2D Physics2D::distance(const Collider2D& a, const Collider2D& b) {
    return a.distance(b);
}

void Physics2D::simulate(float deltaTime) {
    if (PhysicsWorld* w = PhysicsWorld::current())
        w->step(deltaTime);
}

} // namespace engine
