#pragma once
// Engine-internal: the contact bookkeeping of the physics world. Game code never includes this header.
#include <box2d/box2d.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Vec2.h"

namespace engine {
class Collider2D;
}

namespace engine::physics {

struct ColliderRecord;

// Which collider pairs touch, what Box2D's bodies were doing just before each contact was solved, and
// the enter, stay and exit messages made from them after every step, as b2ContactManager keeps
// contacts apart from b2World. Box2D's callback only records; messages go out once the step is over.
class ContactManager : public b2ContactListener {
public:
    // A pair that ended outside a step (a collider disabled or destroyed), for its exit messages.
    struct Ended {
        Ref<Collider2D> a, b;
        bool entered[2];
        bool trigger;
    };

    // Box2D's callback, inside its step: only records the bodies' motion before the solver changes it.
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;

    // Before the Box2D step: the previous step's records go.
    void beginStep() { mPreSolve.clear(); }
    // After the Box2D step: every touching contact of the world becomes a touching pair of this step.
    void collect(b2World& world);
    // Marks a and b as touching in this step (through contact, or found by an overlap test).
    void touch(ColliderRecord* a, ColliderRecord* b, bool trigger, b2Contact* contact);
    // Sends this step's messages: trigger enter, trigger exit, collision enter, collision exit, then
    // the stays, each in the order the pairs first touched; then forgets the pairs that ended.
    void dispatch();

    // Ends every pair of the collider now; the exits are sent with sendExits once the world is
    // consistent again, since a receiver may change anything.
    std::vector<Ended> takePairsOf(ColliderRecord& record);
    void sendExits(const std::vector<Ended>& ended);
    bool isTouching(const ColliderRecord& a, const ColliderRecord& b) const;

private:
    struct PairKey {
        uint32_t a = 0, b = 0;
        bool trigger = false;
        bool operator==(const PairKey&) const = default;
    };
    struct PairKeyHash {
        size_t operator()(const PairKey& k) const {
            return (static_cast<size_t>(k.a) * 73856093u) ^ (static_cast<size_t>(k.b) * 19349663u) ^
                   (k.trigger ? 1u : 0u);
        }
    };
    struct Pair {
        ColliderRecord* a = nullptr; // the lower id
        ColliderRecord* b = nullptr;
        bool entered[2] = {false, false};
        bool fresh = true; // its enter is still to be dispatched
        bool ending = false;
        uint64_t stamp = 0;
        uint64_t seq = 0;
        std::vector<b2Contact*> contacts;
    };
    enum class MessageKind {
        TriggerEnter,
        TriggerExit,
        CollisionEnter,
        CollisionExit,
        TriggerStay,
        CollisionStay
    };
    struct PointData {
        Vec2 point, normal, relativeVelocity;
        float separation = 0.0f, normalImpulse = 0.0f, tangentImpulse = 0.0f;
    };
    struct Message {
        MessageKind kind;
        PairKey key;
        uint64_t seq = 0;
        Vec2 relativeVelocity;         // b's velocity minus a's
        std::vector<PointData> points; // normals from a toward b
    };
    struct PreSolveData {
        b2Vec2 velocityA, velocityB, centerA, centerB;
        float angularA, angularB;
    };

    void buildMessages(std::vector<Message>& out);
    void deliver(const Message& message);
    Message collisionMessage(MessageKind kind, const PairKey& key, const Pair& pair) const;

    std::unordered_map<PairKey, Pair, PairKeyHash> mPairs;
    std::unordered_map<const b2Contact*, PreSolveData> mPreSolve;
    uint64_t mStamp = 0;
    uint64_t mSeq = 0;
};

} // namespace engine::physics
