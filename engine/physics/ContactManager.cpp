/*
 * Turns Box2D's contacts into enter, stay and exit messages for the components on both sides.
 * PreSolve saves velocities during the step, collect stamps the pairs touching now, and dispatch
 * builds the messages and delivers them; collect must run first, since a pair with an old stamp
 * counts as ended. Receivers may change the shared pair map in mid-delivery, so deliver looks its
 * pair up again by key. takePairsOf and sendExits end one collider's pairs outside that cycle.
 */
#include "engine/physics/ContactManager.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine::physics {
namespace {

// The fixture's user data holds the collider's record; zero there gives null, which collect skips.
// The const_cast is needed because GetUserData is a non-const method.
ColliderRecord* recordOf(const b2Fixture* f) {
    return reinterpret_cast<ColliderRecord*>(const_cast<b2Fixture*>(f)->GetUserData().pointer);
}

// Every component of the collider's object and, when the body sits elsewhere, of the body's object.
std::vector<Ref<Component>> receiversOf(Collider2D* self) {
    std::vector<Ref<Component>> out;
    GameObject* go = self->gameObject();
    Rigidbody2D* rb = self->attachedRigidbody();
    GameObject* bodyObject = rb ? rb->gameObject() : nullptr;
    // When the collider and its body share an object, the second entry becomes null, so its
    // components are not listed twice.
    for (GameObject* o : {go, bodyObject == go ? nullptr : bodyObject}) {
        if (!o)
            continue;
        for (Component* c : o->getComponents<Component>())
            out.emplace_back(c);
    }
    return out;
}

// Reports what a receiver throws, so that a failing component does not keep the message from the
// next ones or leave dispatch half done.
template <class Fn> void guarded(Component* c, const char* where, Fn&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        World::get().reportException(c, where, &e);
    } catch (...) {
        World::get().reportException(c, where, nullptr);
    }
}

// The centre's velocity plus the part due to turning: with w = 2 and p one unit to the right of
// the centre, the turn adds (0, 2).
b2Vec2 pointVelocity(b2Vec2 v, float w, b2Vec2 center, b2Vec2 p) {
    return v + b2Cross(w, p - center);
}

} // namespace

void ContactManager::PreSolve(b2Contact* contact, const b2Manifold*) {
    const b2Body* a = contact->GetFixtureA()->GetBody();
    const b2Body* b = contact->GetFixtureB()->GetBody();
    // Box2D calls this before it solves the contact, so these are still the approach velocities;
    // after the step they would show the bounce or the stop. A later call for the same contact
    // overwrites them.
    mPreSolve[contact] = {a->GetLinearVelocity(), b->GetLinearVelocity(),  a->GetWorldCenter(),
                          b->GetWorldCenter(),    a->GetAngularVelocity(), b->GetAngularVelocity()};
}

void ContactManager::touch(ColliderRecord* a, ColliderRecord* b, bool trigger, b2Contact* contact) {
    // Both fixture orders must give one key: ids 7 and 3 are stored as a = 3, b = 7. The trigger
    // flag is in the key too, so two colliders can have a trigger pair and a collision pair at
    // once.
    if (a->id > b->id)
        std::swap(a, b);
    PairKey key{a->id, b->id, trigger};
    auto [it, inserted] = mPairs.try_emplace(key);
    Pair& p = it->second;
    if (inserted) {
        p.a = a;
        p.b = b;
        p.seq = ++mSeq;
    }
    // The first touch in a collect drops the previous step's contact pointers, which Box2D may
    // have destroyed since; other pieces touching in the same collect are then added.
    if (p.stamp != mStamp) {
        p.stamp = mStamp;
        p.contacts.clear();
    }
    if (contact)
        p.contacts.push_back(contact);
}

void ContactManager::collect(b2World& world) {
    ++mStamp;
    for (b2Contact* c = world.GetContactList(); c; c = c->GetNext()) {
        if (!c->IsTouching() || !c->IsEnabled())
            continue;
        ColliderRecord* a = recordOf(c->GetFixtureA());
        ColliderRecord* b = recordOf(c->GetFixtureB());
        if (!a || !b || a == b)
            continue;
        // One sensor fixture is enough to make the pair a trigger. Its contact is not kept, as
        // trigger messages carry no points.
        bool trigger = c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor();
        touch(a, b, trigger, trigger ? nullptr : c);
    }
}

void ContactManager::dispatch() {
    std::vector<Message> messages;
    // All messages are built before the first is delivered: handlers can erase pairs, and the
    // contact data must be copied out while the b2Contacts still exist.
    buildMessages(messages);
    for (const Message& m : messages)
        deliver(m);
    // Pairs that ended and whose exits could not all be delivered go now.
    for (auto it = mPairs.begin(); it != mPairs.end();)
        it = it->second.ending ? mPairs.erase(it) : std::next(it);
}

ContactManager::Message ContactManager::collisionMessage(MessageKind kind, const PairKey& key,
                                                         const Pair& pair) const {
    Message m{kind, key, pair.seq, {}, {}};
    std::vector<b2Contact*> contacts = pair.contacts;
    // A capsule is three pieces but one shape: against another single shape only its deepest piece counts.
    if (contacts.size() > 1 && pair.a->collider->isSingleShape() && pair.b->collider->isSingleShape()) {
        // The smallest separation is the deepest: of pieces at -0.01 and -0.03 the second is kept.
        // A contact without points stays at b2_maxFloat and loses to one that has some.
        auto deepest = [](b2Contact* c) {
            b2WorldManifold wm;
            c->GetWorldManifold(&wm);
            float s = b2_maxFloat;
            for (int i = 0; i < c->GetManifold()->pointCount; ++i)
                s = std::min(s, wm.separations[i]);
            return s;
        };
        b2Contact* best =
            *std::min_element(contacts.begin(), contacts.end(),
                              [&](b2Contact* x, b2Contact* y) { return deepest(x) < deepest(y); });
        contacts = {best};
    }
    bool haveVelocity = false;
    for (b2Contact* c : contacts) {
        const b2Body* ba = c->GetFixtureA()->GetBody();
        const b2Body* bb = c->GetFixtureB()->GetBody();
        PreSolveData pre{ba->GetLinearVelocity(), bb->GetLinearVelocity(),  ba->GetWorldCenter(),
                         bb->GetWorldCenter(),    ba->GetAngularVelocity(), bb->GetAngularVelocity()};
        if (auto it = mPreSolve.find(c); it != mPreSolve.end())
            pre = it->second;
        // Box2D's A and B against the pair's a and b.
        float sign = recordOf(c->GetFixtureA()) == pair.a ? 1.0f : -1.0f;
        // The first contact gives the message its velocity, b's minus a's: with a moving at (3, 0)
        // and b at rest it is (-3, 0), whichever of them Box2D calls A.
        if (!haveVelocity) {
            b2Vec2 rv = sign * (pre.velocityB - pre.velocityA);
            m.relativeVelocity = {rv.x, rv.y};
            haveVelocity = true;
        }
        b2WorldManifold wm;
        c->GetWorldManifold(&wm);
        const b2Manifold* man = c->GetManifold();
        for (int i = 0; i < man->pointCount; ++i) {
            b2Vec2 p = wm.points[i];
            b2Vec2 rv = sign * (pointVelocity(pre.velocityB, pre.angularB, pre.centerB, p) -
                                pointVelocity(pre.velocityA, pre.angularA, pre.centerA, p));
            PointData d;
            d.point = {p.x, p.y};
            // With the sign applied the normal runs from the pair's a to its b, which deliver
            // relies on.
            d.normal = {sign * wm.normal.x, sign * wm.normal.y};
            d.relativeVelocity = {rv.x, rv.y};
            d.separation = wm.separations[i];
            d.normalImpulse = man->points[i].normalImpulse;
            d.tangentImpulse = man->points[i].tangentImpulse;
            m.points.push_back(d);
        }
    }
    return m;
}

void ContactManager::buildMessages(std::vector<Message>& out) {
    std::vector<Message> lists[6];
    auto put = [&](MessageKind kind, const PairKey& key, const Pair& p) {
        bool contactData = kind == MessageKind::CollisionEnter || kind == MessageKind::CollisionStay;
        lists[static_cast<int>(kind)].push_back(contactData ? collisionMessage(kind, key, p)
                                                            : Message{kind, key, p.seq, {}, {}});
    };
    for (auto& [key, p] : mPairs) {
        if (p.stamp == mStamp) {
            if (p.fresh)
                put(key.trigger ? MessageKind::TriggerEnter : MessageKind::CollisionEnter, key, p);
            else
                put(key.trigger ? MessageKind::TriggerStay : MessageKind::CollisionStay, key, p);
        } else {
            // Marked before delivery, so isTouching already answers false while the exit handlers
            // run and dispatch can sweep the pair if it is left over.
            p.ending = true;
            put(key.trigger ? MessageKind::TriggerExit : MessageKind::CollisionExit, key, p);
        }
    }
    // Trigger enter, trigger exit, collision enter, collision exit, then the stays; each in the order the
    // pairs first touched.
    for (auto& list : lists) {
        std::sort(list.begin(), list.end(), [](const Message& x, const Message& y) { return x.seq < y.seq; });
        for (auto& m : list)
            out.push_back(std::move(m));
    }
}

void ContactManager::deliver(const Message& m) {
    const bool enter = m.kind == MessageKind::TriggerEnter || m.kind == MessageKind::CollisionEnter;
    const bool exit = m.kind == MessageKind::TriggerExit || m.kind == MessageKind::CollisionExit;
    const bool trigger = m.kind == MessageKind::TriggerEnter || m.kind == MessageKind::TriggerExit ||
                         m.kind == MessageKind::TriggerStay;
    auto live = [](const ColliderRecord& r) {
        return r.state == ColliderRecord::State::Attached && r.collider->isActiveAndEnabled();
    };
    for (int side = 0; side < 2; ++side) {
        auto it = mPairs.find(m.key);
        if (it == mPairs.end())
            return;
        Pair& p = it->second;
        ColliderRecord& self = side == 0 ? *p.a : *p.b;
        ColliderRecord& other = side == 0 ? *p.b : *p.a;
        if (enter) {
            // A side skipped here keeps `entered` false, so its later stays and exit are dropped
            // too: no exit comes without an enter.
            if (!live(self) || !live(other))
                continue;
            // Set before the handlers run: if one of them causes takePairsOf to end the pair, this
            // side is still listed for its exit, while a side not yet entered is not.
            p.entered[side] = true;
        } else if (!p.entered[side]) {
            continue;
        }
        // Cleared before the handlers, so that takePairsOf, if one of them reaches it, does not
        // list this side for a second exit.
        if (exit)
            p.entered[side] = false;
        Ref<Collider2D> selfC(self.collider), otherC(other.collider);
        Collision2D collision;
        if (!trigger) {
            // Stored values are b's relative to a, and side 1 flips them: a stored normal of (1,
            // 0) reaches a as (-1, 0) and b as (1, 0).
            const float s = side == 0 ? 1.0f : -1.0f;
            std::vector<ContactPoint2D> points;
            points.reserve(m.points.size());
            for (const PointData& d : m.points) {
                ContactPoint2D cp;
                cp.point = d.point;
                cp.normal = d.normal * -s; // from the touched collider toward the receiver's
                cp.relativeVelocity = d.relativeVelocity * s;
                cp.separation = d.separation;
                cp.normalImpulse = d.normalImpulse;
                cp.tangentImpulse = d.tangentImpulse;
                cp.collider = otherC;
                cp.otherCollider = selfC;
                points.push_back(std::move(cp));
            }
            collision = Collision2D(otherC.get(), selfC.get(), m.relativeVelocity * s, std::move(points));
        }
        for (const Ref<Component>& ref : receiversOf(selfC.get())) {
            // An earlier receiver may have destroyed a component or collider, so the Refs are
            // tested again before each call.
            Component* c = ref.get();
            if (!c || !selfC || !otherC)
                break;
            // A receiver may end the contact (disable or destroy a collider): the rest of the message goes.
            if (!exit && mPairs.find(m.key) == mPairs.end())
                break;
            switch (m.kind) {
            case MessageKind::TriggerEnter:
                guarded(c, "onTriggerEnter2D", [&] { c->onTriggerEnter2D(otherC.get()); });
                break;
            case MessageKind::TriggerStay:
                guarded(c, "onTriggerStay2D", [&] { c->onTriggerStay2D(otherC.get()); });
                break;
            case MessageKind::TriggerExit:
                guarded(c, "onTriggerExit2D", [&] { c->onTriggerExit2D(otherC.get()); });
                break;
            case MessageKind::CollisionEnter:
                guarded(c, "onCollisionEnter2D", [&] { c->onCollisionEnter2D(collision); });
                break;
            case MessageKind::CollisionStay:
                guarded(c, "onCollisionStay2D", [&] { c->onCollisionStay2D(collision); });
                break;
            case MessageKind::CollisionExit:
                guarded(c, "onCollisionExit2D", [&] { c->onCollisionExit2D(collision); });
                break;
            }
        }
    }
    auto it = mPairs.find(m.key);
    if (it == mPairs.end())
        return;
    // Cleared even when neither side was live, so the enter is not tried again; the next step
    // makes a stay, which the `entered` flags hold back.
    if (enter)
        it->second.fresh = false;
    if (exit && !it->second.entered[0] && !it->second.entered[1])
        mPairs.erase(it);
}

// Removes the record's pairs and returns those where a side had its enter, in the form sendExits
// takes. Since the two are separate, the map can be rid of the record before any receiver runs.
std::vector<ContactManager::Ended> ContactManager::takePairsOf(ColliderRecord& record) {
    std::vector<Ended> ended;
    for (auto it = mPairs.begin(); it != mPairs.end();) {
        Pair& p = it->second;
        if (p.a != &record && p.b != &record) {
            ++it;
            continue;
        }
        if (p.entered[0] || p.entered[1])
            ended.push_back({Ref<Collider2D>(p.a->collider),
                             Ref<Collider2D>(p.b->collider),
                             {p.entered[0], p.entered[1]},
                             it->first.trigger});
        it = mPairs.erase(it);
    }
    return ended;
}

void ContactManager::sendExits(const std::vector<Ended>& ended) {
    // Exits go to the sides that had their enter; a side whose object is going inactive hears nothing.
    for (const Ended& e : ended)
        for (int side = 0; side < 2; ++side) {
            if (!e.entered[side])
                continue;
            const Ref<Collider2D>& self = side == 0 ? e.a : e.b;
            const Ref<Collider2D>& other = side == 0 ? e.b : e.a;
            if (!self || !other || !self->gameObject()->activeInHierarchy())
                continue;
            Collision2D collision(other.get(), self.get(), {}, {});
            for (const Ref<Component>& ref : receiversOf(self.get())) {
                Component* c = ref.get();
                if (!c || !self || !other)
                    break;
                if (e.trigger)
                    guarded(c, "onTriggerExit2D", [&] { c->onTriggerExit2D(other.get()); });
                else
                    guarded(c, "onCollisionExit2D", [&] { c->onCollisionExit2D(collision); });
            }
        }
}

// The order of the arguments does not matter: ids 7 and 3 are looked up as 3 and 7. Trigger and
// collision pairs both count, but not one whose exit is being delivered.
bool ContactManager::isTouching(const ColliderRecord& a, const ColliderRecord& b) const {
    uint32_t lo = std::min(a.id, b.id), hi = std::max(a.id, b.id);
    for (bool trigger : {false, true}) {
        auto it = mPairs.find(PairKey{lo, hi, trigger});
        if (it != mPairs.end() && !it->second.ending)
            return true;
    }
    return false;
}

} // namespace engine::physics
