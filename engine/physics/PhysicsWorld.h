#pragma once
// Engine-internal: the Box2D world behind Physics2D, Rigidbody2D and the colliders. Game code never
// includes this header.
#include <box2d/b2_collision.h>
#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/ContactManager.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/ShapeBuilder.h"

namespace engine::physics {

struct BodyRecord;

// One live collider: the body it is part of and its fixtures there.
struct ColliderRecord {
    enum class State {
        Pending,  // waiting for its body to be resolved (its body just left)
        Parked,   // part of a body that is disabled
        Attached, // built into a body (possibly with no fixture when its shape is invalid)
    };
    Collider2D* collider = nullptr;
    uint32_t id = 0;
    State state = State::Pending;
    BodyRecord* body = nullptr;
    std::vector<b2Fixture*> fixtures;
    Affine2 toBody;
    uint32_t seenVersion = 0;
    int layer = 0;
    size_t index = 0;
    uint64_t queryStamp = 0;
    size_t queryHit = 0;
    // What is wrong with the collider's values, reported at the next sync if it is still wrong then (so a
    // collider added in code and given its values right after is not reported).
    std::string problem;
    // New static or kinematic shapes wake the sleeping bodies they touch once placed (see mToWake).
    bool wakePending = false;
};

// One Box2D body: a Rigidbody2D's, or the static host of a collider with no body above it.
struct BodyRecord {
    b2Body* body = nullptr;
    Rigidbody2D* rigidbody = nullptr;
    ColliderRecord* host = nullptr;
    uint32_t seenVersion = 0;
    float angle = 0.0f; // radians, as last pushed or pulled
    std::vector<ColliderRecord*> colliders;
    bool poseValid = true;
    bool poseChanged = false;  // since the last sync pass
    bool linearChanged = true; // turned, scaled or mirrored, not just moved
    // The root transform's rotation and scale at the last sync: when neither changed, a move needs no matrix.
    bool localCacheValid = false;
    Quat lastRotation;
    Vec3 lastScale;
    bool poseLogged = false;
    size_t index = 0;
    // A move request for the next step and the values it stands in for during that step.
    bool movePending = false;
    bool rotatePending = false;
    b2Vec2 moveTarget{0.0f, 0.0f};
    float rotateTarget = 0.0f;
    bool moving = false;
    b2Vec2 savedVelocity{0.0f, 0.0f};
    float savedAngularVelocity = 0.0f;
    float savedGravityScale = 1.0f;
    float savedDamping = 0.0f;
    float savedAngularDamping = 0.0f;
    // Within a sync pass, the pose the body is put at once its colliders have their shapes, so that
    // Box2D moves its fixtures' proxies once for both.
    bool placePending = false;
    b2Vec2 placeAt{0.0f, 0.0f};

    // The transform the body follows, looked up each time (an object may swap its transform).
    Transform* transform() const {
        return (rigidbody ? rigidbody->gameObject() : host->collider->gameObject())->transform();
    }
};

class PhysicsWorld {
public:
    // The world, or null while no collider or body is live.
    static PhysicsWorld* current();
    static PhysicsWorld& get();

    PhysicsWorld();
    ~PhysicsWorld();

    void addCollider(Collider2D* collider);
    void removeCollider(Collider2D* collider);
    void rebuildCollider(ColliderRecord& record);
    // The collider's measures changed (size, radius, offset, points): its fixtures take the new outline
    // in place while nothing touches them, else they are rebuilt.
    void reshapeCollider(ColliderRecord& record);
    void refreshTrigger(ColliderRecord& record);
    void refreshSurface(ColliderRecord& record);
    void addBody(Rigidbody2D* body);
    void removeBody(Rigidbody2D* body);
    void refreshBodyType(BodyRecord& record);
    void refreshSimulated(BodyRecord& record);
    void refreshMass(BodyRecord& record);
    void refreshSurfaces(BodyRecord& record);
    // Pushes the body's transform when it changed since the last sync.
    bool syncBodyPose(BodyRecord& record);
    void placeBody(BodyRecord& record, b2Vec2 position, float angle);
    // Sets the Box2D body there, waking what a body that is not dynamic may now touch.
    void moveBody(BodyRecord& record, b2Vec2 position, float angle);
    // Puts a body held back by the sync pass where it goes.
    void flushPlacement(BodyRecord& record);
    void syncTransforms();
    void syncCollider(ColliderRecord& record);
    void applyLayerMatrix();
    void applyGravity();
    void applyBounceThreshold();

    void step(float dt);

    bool isTouching(const ColliderRecord& a, const ColliderRecord& b) const;
    // How many times a collider's shape has been built into Box2D fixtures since the world began; a
    // collider that only moves never adds to it.
    uint64_t shapesBuilt() const { return mShapesBuilt; }

    // Queries (see Physics2D).
    int overlapCircle(Vec2 point, float radius, std::span<Ref<Collider2D>> results, uint32_t mask);
    int overlapBox(Vec2 point, Vec2 size, float angle, std::span<Ref<Collider2D>> results, uint32_t mask);
    int overlapPoint(Vec2 point, std::span<Ref<Collider2D>> results, uint32_t mask);
    int overlapCollider(const ColliderRecord& record, std::span<Ref<Collider2D>> results, uint32_t mask);
    int raycast(Vec2 origin, Vec2 direction, float distance, std::span<RaycastHit2D> results, uint32_t mask);
    int shapeCast(const b2Shape& shape, Vec2 origin, float angle, Vec2 direction, float distance,
                  std::span<RaycastHit2D> results, uint32_t mask);
    ColliderDistance2D distance(const ColliderRecord& a, const ColliderRecord& b);

    // Where an object's transform puts it in the plane.
    static Affine2 affineOf(const Transform& transform);
    // The angle of the map's x axis (of its y axis when x is scaled away), in radians.
    static float angleOf(const Affine2& a);

private:
    class Filter;
    friend class Filter;

    void resolve(ColliderRecord& record);
    void attach(ColliderRecord& record, BodyRecord& body);
    void attachStatic(ColliderRecord& record);
    void detach(ColliderRecord& record);
    void buildFixtures(ColliderRecord& record);
    // Gives the fixtures the shape they have at toBody when it is made of the same pieces; false when
    // they must be rebuilt instead.
    bool reshapeInPlace(ColliderRecord& record, const Affine2& toBody);
    // Box2D leaves sleeping bodies alone when a static or kinematic shape comes to touch them: the ones
    // under a new or reshaped shape are woken at the next sync, once it is placed (see mToWake).
    void queueWake(ColliderRecord& record);
    void destroyFixtures(ColliderRecord& record);
    // Whether Box2D keeps a contact of any of the collider's fixtures.
    bool hasContacts(const ColliderRecord& record) const;
    Affine2 toBodyOf(const ColliderRecord& record) const;
    // The body the sync pass is on, whose placement waits for its colliders.
    BodyRecord* mSyncing = nullptr;
    BodyRecord& newBody(const b2BodyDef& def);
    void eraseBody(BodyRecord& body);
    void flushPending();
    void logPose(BodyRecord& body);
    void reportProblem(ColliderRecord& record);

    void prepareMoves(float dt);
    void finishMoves();
    void pullBodies();
    // Box2D makes contacts only where a dynamic body takes part; kinematic trigger overlaps are found here.
    void scanKinematicTriggers();
    // Ends every contact of the colliders now, with exit messages to the sides that had their enter,
    // once the world is consistent again.
    void sendExits(const std::vector<ContactManager::Ended>& ended);
    void endContactsOf(const std::vector<Ref<Collider2D>>& colliders);
    bool shouldCollide(const ColliderRecord& a, const ColliderRecord& b) const;
    bool acceptForQuery(const b2Fixture* fixture, uint32_t mask) const;
    void gatherFixtures(const b2AABB& box);
    void wakeTouchedBy(ColliderRecord& record);
    void wakeTouchedByNew();
    // Colliders in the mask that touch a query shape, each once, into the buffer.
    int overlapShape(const b2Shape& q, const b2Transform& qx, std::span<Ref<Collider2D>> results,
                     uint32_t mask);
    void prepareQuery();
    // Keeps the nearest hit per collider in mScratchHits.
    void offerHit(ColliderRecord& record, const RaycastHit2D& hit);
    int writeHits(std::span<RaycastHit2D> results);
    void dropIfEmpty();

    ContactManager mContacts; // before the Box2D world, which calls it until it goes
    std::unique_ptr<Filter> mFilter;
    std::unique_ptr<b2World> mWorld;
    std::vector<std::unique_ptr<ColliderRecord>> mColliders;
    std::vector<std::unique_ptr<BodyRecord>> mBodies;
    std::vector<ColliderRecord*> mPending;
    // Static and kinematic colliders built since the last sync. A spawned object is built where its
    // pool keeps it and placed after; looking for the sleeping bodies it touches there would gather
    // every object spawned before it (a level of N rings cost N squared), so it looks once placed.
    std::vector<ColliderRecord*> mToWake;
    std::vector<b2Fixture*> mScratchFixtures;
    std::vector<ColliderShape> mScratchShapes;
    std::vector<ShapeStorage> mScratchStorage;
    std::vector<RaycastHit2D> mScratchHits;
    uint32_t mNextId = 0;
    uint64_t mQueryStamp = 0;
    uint64_t mShapesBuilt = 0;
    int mStepDepth = 0;
    int mDispatchDepth = 0;
};

} // namespace engine::physics
