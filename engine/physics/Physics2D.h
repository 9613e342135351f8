#pragma once
#include <cstdint>
#include <limits>
#include <span>

#include "engine/core/Object.h"
#include "engine/math/Vec2.h"
#include "engine/physics/ContactPoint2D.h"
#include "engine/physics/RaycastHit2D.h"

namespace engine {

class Collider2D;

// The physics settings (the "project settings" of the 2D world). The step is the engine's fixed delta.
struct Physics2DSettings {
    Vec2 gravity{0.0f, -9.81f};
    int velocityIterations = 8;
    int positionIterations = 3;
    float fixedDeltaTime = 0.02f;
    // Relative speed below which contacts do not bounce.
    float bounceThreshold = 1.0f;
    bool queriesHitTriggers = true;
    // Casts report colliders that overlap the cast shape at its start (distance 0).
    bool queriesStartInColliders = true;
    // Sync every changed transform before each query (otherwise queries see the last physics step and
    // what Physics2D::syncTransforms or a body's own move pushed since).
    bool autoSyncTransforms = false;

    template <class F> static void fields(F& f) {
        f("gravity", &Physics2DSettings::gravity);
        f("velocityIterations", &Physics2DSettings::velocityIterations);
        f("positionIterations", &Physics2DSettings::positionIterations);
        f("fixedDeltaTime", &Physics2DSettings::fixedDeltaTime);
        f("bounceThreshold", &Physics2DSettings::bounceThreshold);
        f("queriesHitTriggers", &Physics2DSettings::queriesHitTriggers);
        f("queriesStartInColliders", &Physics2DSettings::queriesStartInColliders);
        f("autoSyncTransforms", &Physics2DSettings::autoSyncTransforms);
    }
};

// The process-wide 2D physics world: settings, gravity, the layer collision matrix and the queries.
// Queries write into fixed result buffers (results beyond the buffer are dropped, the nearest kept for
// casts) and return how many they wrote. Angles are in degrees. Layer masks have one bit per layer.
class Physics2D {
public:
    static constexpr uint32_t AllLayers = 0xFFFFFFFFu;
    static constexpr uint32_t IgnoreRaycastLayer = 1u << 2;
    static constexpr uint32_t DefaultRaycastLayers = ~IgnoreRaycastLayer;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    static Physics2DSettings settings();
    // Applies every value; bad ones (non-finite gravity, iterations below 1) are logged and kept as they
    // were.
    static void applySettings(const Physics2DSettings& settings);
    static Vec2 gravity();
    static void setGravity(Vec2 gravity);
    static int velocityIterations();
    static void setVelocityIterations(int iterations);
    static int positionIterations();
    static void setPositionIterations(int iterations);
    static float bounceThreshold();
    static void setBounceThreshold(float speed);
    static bool queriesHitTriggers();
    static void setQueriesHitTriggers(bool hit);
    static bool queriesStartInColliders();
    static void setQueriesStartInColliders(bool start);
    static bool autoSyncTransforms();
    static void setAutoSyncTransforms(bool sync);
    // Pushes every changed transform to the physics world now.
    static void syncTransforms();

    // Layer collision matrix: layers 0..31 collide with each other unless told otherwise.
    static void ignoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool getIgnoreLayerCollision(int layerA, int layerB);
    static uint32_t getLayerCollisionMask(int layer);
    static void setLayerCollisionMask(int layer, uint32_t mask);

    // Overlap queries: colliders that overlap the shape (touching counts).
    static int overlapCircle(Vec2 point, float radius, std::span<Ref<Collider2D>> results,
                             uint32_t layerMask = DefaultRaycastLayers);
    static Collider2D* overlapCircle(Vec2 point, float radius, uint32_t layerMask = DefaultRaycastLayers);
    static int overlapBox(Vec2 point, Vec2 size, float angle, std::span<Ref<Collider2D>> results,
                          uint32_t layerMask = DefaultRaycastLayers);
    static Collider2D* overlapBox(Vec2 point, Vec2 size, float angle,
                                  uint32_t layerMask = DefaultRaycastLayers);
    static int overlapPoint(Vec2 point, std::span<Ref<Collider2D>> results,
                            uint32_t layerMask = DefaultRaycastLayers);
    static Collider2D* overlapPoint(Vec2 point, uint32_t layerMask = DefaultRaycastLayers);
    // Colliders overlapping the given one (itself excluded).
    static int overlapCollider(const Collider2D& collider, std::span<Ref<Collider2D>> results,
                               uint32_t layerMask = AllLayers);

    // Casts along `direction` (normalised here) over `distance`; hits in distance order, one per collider.
    static int raycast(Vec2 origin, Vec2 direction, std::span<RaycastHit2D> results,
                       float distance = Infinity, uint32_t layerMask = DefaultRaycastLayers);
    static RaycastHit2D raycast(Vec2 origin, Vec2 direction, float distance = Infinity,
                                uint32_t layerMask = DefaultRaycastLayers);
    static int circleCast(Vec2 origin, float radius, Vec2 direction, std::span<RaycastHit2D> results,
                          float distance = Infinity, uint32_t layerMask = DefaultRaycastLayers);
    static RaycastHit2D circleCast(Vec2 origin, float radius, Vec2 direction, float distance = Infinity,
                                   uint32_t layerMask = DefaultRaycastLayers);
    static int boxCast(Vec2 origin, Vec2 size, float angle, Vec2 direction, std::span<RaycastHit2D> results,
                       float distance = Infinity, uint32_t layerMask = DefaultRaycastLayers);
    static RaycastHit2D boxCast(Vec2 origin, Vec2 size, float angle, Vec2 direction,
                                float distance = Infinity, uint32_t layerMask = DefaultRaycastLayers);

    static ColliderDistance2D distance(const Collider2D& a, const Collider2D& b);

    // Runs one physics step now (transforms pushed, the step, bodies pulled back, contact messages), as the
    // player loop does once per fixed step. Refused while a step is running.
    static void simulate(float deltaTime);

    // Drops the settings back to their defaults (the engine calls it when it shuts down).
    static void resetSettings();
};

} // namespace engine
