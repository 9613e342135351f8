#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/ShapeBuilder.h"

namespace engine::physics {
namespace {

std::unique_ptr<PhysicsWorld>& instance() {
    static std::unique_ptr<PhysicsWorld> w;
    return w;
}

// Runs the physics step inside the player loop and drops the settings when the engine shuts down.
class PhysicsSystem : public PlayerLoopSystem {
public:
    void physicsStep(float dt) override {
        if (PhysicsWorld* w = PhysicsWorld::current())
            w->step(dt);
    }
    void shutdown() override { Physics2D::resetSettings(); }
};

PhysicsSystem& system() {
    static PhysicsSystem s;
    return s;
}

[[maybe_unused]] const bool systemRegistered = [] {
    Application::addSystem(&system());
    return true;
}();

b2BodyType toB2(RigidbodyType2D t) {
    switch (t) {
    case RigidbodyType2D::Kinematic:
        return b2_kinematicBody;
    case RigidbodyType2D::Static:
        return b2_staticBody;
    case RigidbodyType2D::Dynamic:
        break;
    }
    return b2_dynamicBody;
}

// `angle` moved by whole turns to lie within half a turn of `near`, so body angles stay continuous.
float unwrapNear(float angle, float near) {
    const float turn = 2.0f * Mathf::PI;
    float d = std::remainder(angle - near, turn);
    return near + d;
}

std::string describe(const Component& c, const std::string& what) {
    return c.typeName() + " on " + (c.gameObject() ? c.gameObject()->path() : std::string("?")) + ": " + what;
}

} // namespace

// ---- Box2D callbacks: they only record; nothing in the world changes inside them ----

// The layer collision matrix has 32 layers, more than Box2D's own 16-bit filter.
class PhysicsWorld::Filter : public b2ContactFilter {
public:
    explicit Filter(PhysicsWorld& w) : mWorld(w) {}
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
        auto* ra = reinterpret_cast<const ColliderRecord*>(a->GetUserData().pointer);
        auto* rb = reinterpret_cast<const ColliderRecord*>(b->GetUserData().pointer);
        return ra && rb && mWorld.shouldCollide(*ra, *rb);
    }

private:
    PhysicsWorld& mWorld;
};

// ---- the world ----

PhysicsWorld* PhysicsWorld::current() {
    return instance().get();
}

PhysicsWorld& PhysicsWorld::get() {
    auto& w = instance();
    if (!w)
        w = std::make_unique<PhysicsWorld>();
    return *w;
}

PhysicsWorld::PhysicsWorld()
    : mFilter(std::make_unique<Filter>(*this)),
      mWorld(std::make_unique<b2World>(b2Vec2(Physics2D::gravity().x, Physics2D::gravity().y))) {
    mWorld->SetContactListener(&mContacts);
    mWorld->SetContactFilter(mFilter.get());
    mWorld->SetAllowSleeping(true);
    mWorld->SetContinuousPhysics(true);
}

PhysicsWorld::~PhysicsWorld() {
    // Components outliving the world (never the case in a clean shutdown) must not keep stale records.
    for (auto& c : mColliders)
        c->collider->mRecord = nullptr;
    for (auto& b : mBodies)
        if (b->rigidbody)
            b->rigidbody->mRecord = nullptr;
    mWorld.reset();
}

void PhysicsWorld::dropIfEmpty() {
    if (!mColliders.empty() || !mBodies.empty() || mStepDepth > 0 || mDispatchDepth > 0)
        return;
    instance().reset(); // destroys this
}

bool PhysicsWorld::shouldCollide(const ColliderRecord& a, const ColliderRecord& b) const {
    return (Physics2D::getLayerCollisionMask(a.layer) >> b.layer) & 1u;
}

Affine2 PhysicsWorld::affineOf(const Transform& transform) {
    const Mat4& m = transform.localToWorldMatrix();
    return {m.m[0][0], m.m[0][1], m.m[1][0], m.m[1][1], {m.m[3][0], m.m[3][1]}};
}

float PhysicsWorld::angleOf(const Affine2& a) {
    if (a.scaleX() > 1e-6f)
        return std::atan2(a.m10, a.m00);
    if (a.scaleY() > 1e-6f)
        return std::atan2(-a.m01, a.m11);
    return 0.0f;
}

BodyRecord& PhysicsWorld::newBody(const b2BodyDef& def) {
    auto rec = std::make_unique<BodyRecord>();
    b2BodyDef d = def;
    d.userData.pointer = reinterpret_cast<uintptr_t>(rec.get());
    rec->body = mWorld->CreateBody(&d);
    rec->angle = d.angle;
    rec->index = mBodies.size();
    mBodies.push_back(std::move(rec));
    return *mBodies.back();
}

void PhysicsWorld::eraseBody(BodyRecord& body) {
    mWorld->DestroyBody(body.body);
    size_t i = body.index;
    std::swap(mBodies[i], mBodies.back());
    mBodies[i]->index = i;
    mBodies.pop_back();
}

void PhysicsWorld::logPose(BodyRecord& body) {
    if (body.poseLogged)
        return;
    body.poseLogged = true;
    const Transform* t = body.transform();
    std::string path = t && t->gameObject() ? t->gameObject()->path() : "?";
    Log::error("physics: " + path +
               " has a position, rotation or scale that is not a number; it is left out of "
               "the simulation until it has a valid one");
}

// ---- colliders ----

void PhysicsWorld::addCollider(Collider2D* collider) {
    auto rec = std::make_unique<ColliderRecord>();
    rec->collider = collider;
    rec->id = ++mNextId;
    rec->index = mColliders.size();
    rec->layer = collider->gameObject()->layer();
    collider->mRecord = rec.get();
    mColliders.push_back(std::move(rec));
    resolve(*collider->mRecord);
}

void PhysicsWorld::removeCollider(Collider2D* collider) {
    ColliderRecord* rec = collider->mRecord;
    if (!rec)
        return;
    std::vector<ContactManager::Ended> ended = mContacts.takePairsOf(*rec);
    detach(*rec);
    mPending.erase(std::remove(mPending.begin(), mPending.end(), rec), mPending.end());
    if (rec->wakePending)
        mToWake.erase(std::remove(mToWake.begin(), mToWake.end(), rec), mToWake.end());
    collider->mRecord = nullptr;
    size_t i = rec->index;
    std::swap(mColliders[i], mColliders.back());
    mColliders[i]->index = i;
    mColliders.pop_back();
    // The collider counts as live until its exits are sent, so the world stays while they run.
    sendExits(ended);
    dropIfEmpty();
}

void PhysicsWorld::resolve(ColliderRecord& record) {
    // The nearest body on an active object, searching from the collider's own object upward.
    Rigidbody2D* rb = record.collider->gameObject()->getComponentInParent<Rigidbody2D>();
    if (rb && rb->mRecord) {
        attach(record, *rb->mRecord);
    } else if (rb) {
        detach(record);
        record.state = ColliderRecord::State::Parked;
    } else {
        attachStatic(record);
    }
}

void PhysicsWorld::attach(ColliderRecord& record, BodyRecord& body) {
    detach(record);
    record.body = &body;
    record.state = ColliderRecord::State::Attached;
    body.colliders.push_back(&record);
    buildFixtures(record);
    refreshMass(body);
}

void PhysicsWorld::attachStatic(ColliderRecord& record) {
    detach(record);
    Transform* t = record.collider->transform();
    Affine2 a = affineOf(*t);
    b2BodyDef def;
    def.type = b2_staticBody;
    BodyRecord& host = newBody(def);
    host.host = &record;
    host.seenVersion = t->version();
    if (a.isFinite()) {
        host.angle = angleOf(a);
        host.body->SetTransform(b2Vec2(a.t.x, a.t.y), host.angle);
    } else {
        host.poseValid = false;
        host.body->SetEnabled(false);
        logPose(host);
    }
    attach(record, host);
}

void PhysicsWorld::detach(ColliderRecord& record) {
    if (record.state != ColliderRecord::State::Attached || !record.body) {
        record.state = ColliderRecord::State::Pending;
        record.body = nullptr;
        return;
    }
    BodyRecord* body = record.body;
    destroyFixtures(record);
    auto& list = body->colliders;
    list.erase(std::remove(list.begin(), list.end(), &record), list.end());
    record.body = nullptr;
    record.state = ColliderRecord::State::Pending;
    if (body->host == &record)
        eraseBody(*body);
    else
        refreshMass(*body);
}

void PhysicsWorld::destroyFixtures(ColliderRecord& record) {
    if (!record.body || record.fixtures.empty()) {
        record.fixtures.clear();
        return;
    }
    b2Body* b = record.body->body;
    // Box2D recomputes the mass of what remains on every removal and asserts when it cannot take it;
    // then the rest is massless while this collider goes, and gets back what it can.
    const bool fits = !record.body->rigidbody || massFits(*b, nullptr, 0.0f, record.fixtures);
    std::vector<std::pair<b2Fixture*, float>> densities;
    if (!fits)
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
            densities.emplace_back(f, f->GetDensity());
            f->SetDensity(0.0f);
        }
    for (b2Fixture* f : record.fixtures)
        b->DestroyFixture(f);
    for (auto [f, density] : densities) {
        if (std::find(record.fixtures.begin(), record.fixtures.end(), f) != record.fixtures.end())
            continue;
        f->SetDensity(density);
        if (!massFits(*b, nullptr, 0.0f)) {
            f->SetDensity(0.0f);
            const auto* owner = reinterpret_cast<const ColliderRecord*>(f->GetUserData().pointer);
            Log::warning(describe(*owner->collider,
                                  "the mass of its shape is beyond what the physics can take "
                                  "without another collider of its body; it is kept massless"));
        }
    }
    record.fixtures.clear();
}

Affine2 PhysicsWorld::toBodyOf(const ColliderRecord& record) const {
    const BodyRecord& body = *record.body;
    b2Transform xf = body.body->GetTransform();
    if (body.placePending)
        xf.Set(body.placeAt, body.angle);
    Affine2 frame{xf.q.c, xf.q.s, -xf.q.s, xf.q.c, {xf.p.x, xf.p.y}};
    return frame.rigidInverse() * affineOf(*record.collider->transform());
}

void PhysicsWorld::buildFixtures(ColliderRecord& record) {
    const bool rebuilt = !record.fixtures.empty();
    destroyFixtures(record);
    if (record.state != ColliderRecord::State::Attached || !record.body)
        return;
    BodyRecord& body = *record.body;
    syncBodyPose(body);
    // New fixtures are made where the body stands.
    flushPlacement(body);
    Collider2D& c = *record.collider;
    record.seenVersion = c.transform()->version();
    record.layer = c.gameObject()->layer();
    record.problem = c.validate();
    if (!record.problem.empty())
        return;
    record.toBody = toBodyOf(record);
    if (!record.toBody.isFinite())
        return; // the body's pose is reported and disabled
    std::vector<ColliderShape> shapes;
    c.buildShapes(record.toBody, shapes);
    ++mShapesBuilt;
    b2FixtureDef def;
    def.density = std::max(0.0f, c.density());
    def.friction = c.friction();
    def.restitution = c.bounciness();
    def.restitutionThreshold = Physics2D::bounceThreshold();
    def.isSensor = c.isTrigger();
    def.userData.pointer = reinterpret_cast<uintptr_t>(&record);
    for (const ColliderShape& s : shapes) {
        ShapeStorage storage;
        const b2Shape* shape = makeB2Shape(s, storage);
        if (!shape)
            continue;
        def.shape = shape;
        if (body.rigidbody && !massFits(*body.body, shape, def.density)) {
            destroyFixtures(record);
            record.problem = "its mass or size is beyond what the physics can take";
            return;
        }
        record.fixtures.push_back(body.body->CreateFixture(&def));
    }
    c.mProblemLogged = false;
    // A new shape must reach the sleeping bodies it touches, which Box2D leaves alone: a dynamic body
    // wakes, so do the bodies a static or kinematic one now touches.
    if (body.body->GetType() == b2_dynamicBody) {
        if (rebuilt)
            body.body->SetAwake(true);
    } else {
        queueWake(record);
    }
}

void PhysicsWorld::queueWake(ColliderRecord& record) {
    if (record.fixtures.empty() || record.wakePending)
        return;
    record.wakePending = true;
    mToWake.push_back(&record);
}

void PhysicsWorld::wakeTouchedBy(ColliderRecord& record) {
    if (record.state != ColliderRecord::State::Attached || !record.body || !record.body->body->IsEnabled())
        return;
    for (b2Fixture* f : record.fixtures) {
        gatherFixtures(f->GetAABB(0));
        for (b2Fixture* g : mScratchFixtures)
            if (g->GetBody()->GetType() == b2_dynamicBody && !g->GetBody()->IsAwake())
                g->GetBody()->SetAwake(true);
    }
}

void PhysicsWorld::wakeTouchedByNew() {
    if (mToWake.empty())
        return;
    auto toWake = std::move(mToWake);
    mToWake.clear();
    // A level being built adds hundreds of shapes and usually nothing sleeps: look only when something does.
    bool sleeping = false;
    for (size_t i = 0; i < mBodies.size() && !sleeping; ++i) {
        const b2Body* b = mBodies[i]->body;
        sleeping = b->GetType() == b2_dynamicBody && b->IsEnabled() && !b->IsAwake();
    }
    for (ColliderRecord* rec : toWake) {
        rec->wakePending = false;
        if (sleeping)
            wakeTouchedBy(*rec);
    }
}

void PhysicsWorld::rebuildCollider(ColliderRecord& record) {
    if (record.state != ColliderRecord::State::Attached)
        return;
    buildFixtures(record);
    refreshMass(*record.body);
}

void PhysicsWorld::reshapeCollider(ColliderRecord& record) {
    // A collider built in code and given its measures right after (or any not touching anything yet)
    // keeps its fixtures: destroying one makes Box2D search its list of proxies moved since the last
    // step, which holds every one added since, so a level built that way cost N squared. A touching
    // one is rebuilt, so its contacts begin again as they did.
    if (record.state == ColliderRecord::State::Attached && record.body && !record.fixtures.empty() &&
        !hasContacts(record)) {
        syncBodyPose(*record.body);
        if (reshapeInPlace(record, toBodyOf(record))) {
            record.seenVersion = record.collider->transform()->version();
            return;
        }
    }
    rebuildCollider(record);
}

bool PhysicsWorld::hasContacts(const ColliderRecord& record) const {
    for (const b2ContactEdge* e = record.body->body->GetContactList(); e; e = e->next) {
        const b2Contact* c = e->contact;
        for (const b2Fixture* f : record.fixtures)
            if (c->GetFixtureA() == f || c->GetFixtureB() == f)
                return true;
    }
    return false;
}

void PhysicsWorld::refreshTrigger(ColliderRecord& record) {
    for (b2Fixture* f : record.fixtures)
        f->SetSensor(record.collider->isTrigger());
}

void PhysicsWorld::refreshSurface(ColliderRecord& record) {
    // Contacts mix friction and bounciness when they begin: rebuild so existing contacts take the new values.
    rebuildCollider(record);
}

void PhysicsWorld::flushPending() {
    if (mPending.empty())
        return;
    auto pending = std::move(mPending);
    mPending.clear();
    for (ColliderRecord* rec : pending)
        if (rec->state == ColliderRecord::State::Pending)
            resolve(*rec);
}

// ---- bodies ----

void PhysicsWorld::addBody(Rigidbody2D* rb) {
    Transform* t = rb->transform();
    Affine2 a = affineOf(*t);
    b2BodyDef def;
    def.type = toB2(rb->mBodyType);
    def.linearVelocity = b2Vec2(rb->mVelocity.x, rb->mVelocity.y);
    def.angularVelocity = rb->mAngularVelocity * Mathf::Deg2Rad;
    def.linearDamping = rb->mDrag;
    def.angularDamping = rb->mAngularDrag;
    def.gravityScale = rb->mGravityScale;
    def.fixedRotation = rb->mFreezeRotation;
    def.bullet = rb->mCollisionDetection == CollisionDetectionMode2D::Continuous;
    def.awake = rb->mAwake;
    def.enabled = rb->mSimulated;
    bool finite = a.isFinite();
    if (finite) {
        def.position = b2Vec2(a.t.x, a.t.y);
        def.angle = angleOf(a);
    }
    BodyRecord& body = newBody(def);
    body.rigidbody = rb;
    body.seenVersion = t->version();
    rb->mRecord = &body;
    if (!finite) {
        body.poseValid = false;
        body.body->SetEnabled(false);
        logPose(body);
    }
    // Colliders below whose nearest body this now is join it.
    for (Collider2D* c : rb->gameObject()->getComponentsInChildren<Collider2D>()) {
        if (!c->mRecord)
            continue;
        if (c->gameObject()->getComponentInParent<Rigidbody2D>() == rb)
            attach(*c->mRecord, body);
    }
    refreshMass(body);
}

void PhysicsWorld::removeBody(Rigidbody2D* rb) {
    BodyRecord* body = rb->mRecord;
    if (!body)
        return;
    // The body's state outlives its Box2D body, so a re-enabled body carries on.
    b2Body* b = body->body;
    rb->mVelocity = {b->GetLinearVelocity().x, b->GetLinearVelocity().y};
    rb->mAngularVelocity = b->GetAngularVelocity() * Mathf::Rad2Deg;
    rb->mAwake = b->IsAwake();
    std::vector<Ref<Collider2D>> colliders;
    for (ColliderRecord* c : body->colliders) {
        colliders.emplace_back(c->collider);
        destroyFixtures(*c);
        c->body = nullptr;
        c->state = ColliderRecord::State::Pending;
        mPending.push_back(c);
    }
    body->colliders.clear();
    rb->mRecord = nullptr;
    eraseBody(*body);
    // The world is consistent again before any game code runs in the exit messages.
    endContactsOf(colliders);
    dropIfEmpty();
}

void PhysicsWorld::endContactsOf(const std::vector<Ref<Collider2D>>& colliders) {
    std::vector<ContactManager::Ended> ended;
    for (const Ref<Collider2D>& c : colliders)
        if (c && c->mRecord)
            for (ContactManager::Ended& e : mContacts.takePairsOf(*c->mRecord))
                ended.push_back(std::move(e));
    sendExits(ended);
}

void PhysicsWorld::sendExits(const std::vector<ContactManager::Ended>& ended) {
    // The world stays while game code runs in the messages.
    ++mDispatchDepth;
    mContacts.sendExits(ended);
    --mDispatchDepth;
}

bool PhysicsWorld::isTouching(const ColliderRecord& a, const ColliderRecord& b) const {
    return mContacts.isTouching(a, b);
}

void PhysicsWorld::scanKinematicTriggers() {
    for (auto& rec : mBodies) {
        b2Body* body = rec->body;
        if (body->GetType() != b2_kinematicBody || !body->IsEnabled())
            continue;
        for (ColliderRecord* cr : rec->colliders)
            for (b2Fixture* f : cr->fixtures) {
                gatherFixtures(f->GetAABB(0));
                for (b2Fixture* g : mScratchFixtures) {
                    b2Body* other = g->GetBody();
                    if (other == body || other->GetType() == b2_dynamicBody)
                        continue;
                    if (!f->IsSensor() && !g->IsSensor())
                        continue;
                    auto* gr = reinterpret_cast<ColliderRecord*>(g->GetUserData().pointer);
                    if (!gr || !shouldCollide(*cr, *gr))
                        continue;
                    if (b2TestOverlap(f->GetShape(), 0, g->GetShape(), 0, body->GetTransform(),
                                      other->GetTransform()))
                        mContacts.touch(cr, gr, true, nullptr);
                }
            }
    }
}

void PhysicsWorld::refreshBodyType(BodyRecord& record) {
    record.body->SetType(toB2(record.rigidbody->mBodyType));
    refreshMass(record);
}

void PhysicsWorld::refreshSimulated(BodyRecord& record) {
    bool on = record.rigidbody->mSimulated && record.poseValid;
    if (record.body->IsEnabled() == on)
        return;
    record.body->SetEnabled(on);
    if (on)
        return;
    std::vector<Ref<Collider2D>> colliders;
    for (ColliderRecord* c : record.colliders)
        colliders.emplace_back(c->collider);
    endContactsOf(colliders);
}

void PhysicsWorld::refreshMass(BodyRecord& record) {
    Rigidbody2D* rb = record.rigidbody;
    b2Body* b = record.body;
    if (!rb || b->GetType() != b2_dynamicBody)
        return;
    b->ResetMassData();
    if (rb->mUseAutoMass)
        return;
    // The designer's mass, with the inertia of the colliders' shapes scaled to it.
    float m0 = b->GetMass();
    float m = rb->mMass;
    b2Vec2 c = b->GetLocalCenter();
    float c2 = b2Dot(c, c);
    float centroidal = b->GetInertia() - m0 * c2;
    b2MassData md;
    md.mass = m;
    md.center = c;
    float scaled = m0 > 0.0f ? centroidal * m / m0 : 0.0f;
    md.I = scaled > 1e-6f * (1.0f + m * c2) ? scaled + m * c2 : 0.0f;
    b->SetMassData(&md);
}

void PhysicsWorld::refreshSurfaces(BodyRecord& record) {
    auto colliders = record.colliders;
    for (ColliderRecord* c : colliders)
        if (!c->collider->sharedMaterial())
            buildFixtures(*c);
    refreshMass(record);
}

bool PhysicsWorld::syncBodyPose(BodyRecord& record) {
    Transform* t = record.transform();
    uint32_t v = t->version();
    if (v == record.seenVersion)
        return false;
    record.seenVersion = v;
    record.poseChanged = true;
    // A root object that only moved, the usual animated obstacle, needs no world matrix.
    if (!t->parent() && record.poseValid && record.localCacheValid) {
        Quat q = t->localRotation();
        const Quat& c = record.lastRotation;
        if (q.x == c.x && q.y == c.y && q.z == c.z && q.w == c.w && t->localScale() == record.lastScale) {
            Vec3 p = t->localPosition();
            if (std::isfinite(p.x) && std::isfinite(p.y)) {
                record.linearChanged = false;
                placeBody(record, b2Vec2(p.x, p.y), record.angle);
                return true;
            }
        }
    }
    record.linearChanged = true;
    record.localCacheValid = false;
    Affine2 a = affineOf(*t);
    if (!a.isFinite()) {
        logPose(record);
        if (record.poseValid) {
            record.poseValid = false;
            record.body->SetEnabled(false);
        }
        return true;
    }
    if (!record.poseValid) {
        record.poseValid = true;
        record.poseLogged = false;
        record.body->SetEnabled(!record.rigidbody || record.rigidbody->mSimulated);
    }
    if (!t->parent()) {
        record.localCacheValid = true;
        record.lastRotation = t->localRotation();
        record.lastScale = t->localScale();
    }
    // A collider's own host takes the transform's turn as it is: wound up turn after turn, as a
    // spinning part's would be, the angle would lose the precision its shape is compared in and the
    // shape would be rebuilt every step. A body keeps its turns (its angle is what it reports).
    const float turn = angleOf(a);
    placeBody(record, b2Vec2(a.t.x, a.t.y), record.host ? turn : unwrapNear(turn, record.angle));
    return true;
}

void PhysicsWorld::placeBody(BodyRecord& record, b2Vec2 position, float angle) {
    record.angle = angle;
    const b2Transform& xf = record.body->GetTransform();
    if (std::fabs(xf.p.x - position.x) <= 1e-7f && std::fabs(xf.p.y - position.y) <= 1e-7f &&
        std::fabs(record.body->GetAngle() - angle) <= 1e-7f) {
        record.placePending = false;
        return;
    }
    if (&record == mSyncing) {
        record.placePending = true;
        record.placeAt = position;
        return;
    }
    moveBody(record, position, angle);
}

void PhysicsWorld::moveBody(BodyRecord& record, b2Vec2 position, float angle) {
    record.body->SetTransform(position, angle);
    // Box2D updates no contact between a static collider and a sleeping body: wake what it may touch.
    if (record.body->GetType() != b2_dynamicBody)
        for (b2ContactEdge* e = record.body->GetContactList(); e; e = e->next)
            if (e->other->GetType() == b2_dynamicBody && !e->other->IsAwake())
                e->other->SetAwake(true);
}

void PhysicsWorld::flushPlacement(BodyRecord& record) {
    if (!record.placePending)
        return;
    record.placePending = false;
    moveBody(record, record.placeAt, record.angle);
}

void PhysicsWorld::syncTransforms() {
    flushPending();
    // One pass: each body, then its colliders, whose shapes depend on where the body now is.
    for (size_t i = 0; i < mBodies.size(); ++i) {
        BodyRecord& b = *mBodies[i];
        mSyncing = &b;
        syncBodyPose(b);
        if (b.host)
            syncCollider(*b.host);
        else
            for (size_t k = 0; k < b.colliders.size(); ++k)
                syncCollider(*b.colliders[k]);
        mSyncing = nullptr;
        flushPlacement(b);
        b.poseChanged = false;
    }
    wakeTouchedByNew();
}

void PhysicsWorld::syncCollider(ColliderRecord& rec) {
    if (!rec.problem.empty())
        reportProblem(rec);
    GameObject* go = rec.collider->gameObject();
    // A new layer may meet what the old one did not: new fixtures make Box2D look for new contacts.
    if (go->layer() != rec.layer) {
        rebuildCollider(rec);
        return;
    }
    Transform* t = go->transform();
    uint32_t v = t->version();
    if (v == rec.seenVersion && !rec.body->poseChanged)
        return;
    rec.seenVersion = v;
    // Moved with its body and not turned or scaled: the shape in the body's space is the same.
    if (!rec.body->linearChanged && t == rec.body->transform())
        return;
    Affine2 toBody = toBodyOf(rec);
    if (toBody.isFinite() && toBody.nearlyEquals(rec.toBody))
        return;
    if (!reshapeInPlace(rec, toBody))
        rebuildCollider(rec);
}

bool PhysicsWorld::reshapeInPlace(ColliderRecord& record, const Affine2& toBody) {
    // A pulsing part changes size every frame: its fixtures keep their contacts and proxies and take
    // the new outline, when it is made of the same pieces. A body with mass is rebuilt, as its mass must
    // be checked.
    if (!toBody.isFinite() || record.fixtures.empty() || record.body->body->GetType() == b2_dynamicBody)
        return false;
    Collider2D& c = *record.collider;
    if (!c.validate().empty())
        return false;
    mScratchShapes.clear();
    c.buildShapes(toBody, mScratchShapes);
    if (mScratchShapes.size() != record.fixtures.size())
        return false;
    std::vector<ShapeStorage>& made = mScratchStorage;
    made.resize(mScratchShapes.size());
    for (size_t i = 0; i < mScratchShapes.size(); ++i) {
        const b2Shape* shape = makeB2Shape(mScratchShapes[i], made[i]);
        if (!shape || shape->GetType() != record.fixtures[i]->GetType())
            return false;
    }
    for (size_t i = 0; i < record.fixtures.size(); ++i) {
        b2Shape* to = record.fixtures[i]->GetShape();
        switch (to->GetType()) {
        case b2Shape::e_circle:
            *static_cast<b2CircleShape*>(to) = made[i].circle;
            break;
        case b2Shape::e_polygon:
            *static_cast<b2PolygonShape*>(to) = made[i].polygon;
            break;
        case b2Shape::e_edge:
            *static_cast<b2EdgeShape*>(to) = made[i].edge;
            break;
        default:
            return false;
        }
    }
    record.toBody = toBody;
    ++mShapesBuilt;
    // Setting the pose it has moves the fixtures' proxies to the new outline and lets Box2D look for the
    // contacts it now makes; sleeping bodies it now touches wake, as for a new shape. A body the sync
    // pass is about to place moves its proxies then.
    if (!record.body->placePending) {
        b2Body* b = record.body->body;
        b->SetTransform(b->GetPosition(), b->GetAngle());
    }
    queueWake(record);
    return true;
}

void PhysicsWorld::applyLayerMatrix() {
    for (size_t i = 0; i < mColliders.size(); ++i)
        rebuildCollider(*mColliders[i]);
}

void PhysicsWorld::reportProblem(ColliderRecord& record) {
    Collider2D& c = *record.collider;
    if (!c.mProblemLogged)
        Log::error(describe(c, record.problem + "; the collider is left out of the simulation"));
    c.mProblemLogged = true;
    record.problem.clear();
}

void PhysicsWorld::applyGravity() {
    Vec2 g = Physics2D::gravity();
    mWorld->SetGravity(b2Vec2(g.x, g.y));
}

void PhysicsWorld::applyBounceThreshold() {
    for (auto& c : mColliders)
        for (b2Fixture* f : c->fixtures)
            f->SetRestitutionThreshold(Physics2D::bounceThreshold());
}

// ---- the step ----

void PhysicsWorld::prepareMoves(float dt) {
    for (auto& rec : mBodies) {
        BodyRecord& b = *rec;
        if (!b.movePending && !b.rotatePending)
            continue;
        b2Body* body = b.body;
        b.moving = true;
        b.savedVelocity = body->GetLinearVelocity();
        b.savedAngularVelocity = body->GetAngularVelocity();
        b.savedGravityScale = body->GetGravityScale();
        b.savedDamping = body->GetLinearDamping();
        b.savedAngularDamping = body->GetAngularDamping();
        // The velocity that reaches the target in exactly one step, with nothing else acting on the body.
        b2Vec2 v = b.savedVelocity;
        if (b.movePending) {
            v = (1.0f / dt) * (b.moveTarget - body->GetPosition());
            body->SetGravityScale(0.0f);
            body->SetLinearDamping(0.0f);
        }
        body->SetLinearVelocity(v);
        if (b.rotatePending) {
            body->SetAngularVelocity((b.rotateTarget - body->GetAngle()) / dt);
            body->SetAngularDamping(0.0f);
        }
        body->SetAwake(true);
        b.movePending = b.rotatePending = false;
    }
}

void PhysicsWorld::finishMoves() {
    for (auto& rec : mBodies) {
        BodyRecord& b = *rec;
        if (!b.moving)
            continue;
        b.moving = false;
        b.body->SetLinearVelocity(b.savedVelocity);
        b.body->SetAngularVelocity(b.savedAngularVelocity);
        b.body->SetGravityScale(b.savedGravityScale);
        b.body->SetLinearDamping(b.savedDamping);
        b.body->SetAngularDamping(b.savedAngularDamping);
    }
}

void PhysicsWorld::pullBodies() {
    for (auto& rec : mBodies) {
        BodyRecord& b = *rec;
        if (!b.rigidbody || !b.poseValid)
            continue;
        b2Body* body = b.body;
        if (body->GetType() == b2_staticBody || !body->IsEnabled() || !body->IsAwake())
            continue;
        Transform* t = b.transform();
        Vec3 pos = t->position();
        b2Vec2 p = body->GetPosition();
        float a = body->GetAngle();
        if (p.x == pos.x && p.y == pos.y && a == b.angle)
            continue;
        Quat q = Quat::angleAxis((a - b.angle) * Mathf::Rad2Deg, Vec3::forward()) * t->rotation();
        t->setPositionAndRotation({p.x, p.y, pos.z}, q);
        b.angle = a;
        b.seenVersion = t->version();
        // The body's own colliders moved with it; their shapes in its space did not change.
        for (ColliderRecord* c : b.colliders)
            c->seenVersion = c->collider->transform()->version();
    }
}

void PhysicsWorld::step(float dt) {
    if (mStepDepth > 0) {
        Log::error("physics: a step was asked for while one is running; ignored");
        return;
    }
    if (!(dt > 0.0f) || !std::isfinite(dt))
        return;
    ++mStepDepth;
    syncTransforms();
    prepareMoves(dt);
    mContacts.beginStep();
    mWorld->Step(dt, std::max(1, Physics2D::velocityIterations()),
                 std::max(1, Physics2D::positionIterations()));
    finishMoves();
    pullBodies();
    mContacts.collect(*mWorld);
    scanKinematicTriggers();
    ++mDispatchDepth;
    mContacts.dispatch();
    --mDispatchDepth;
    --mStepDepth;
    dropIfEmpty();
}

} // namespace engine::physics
