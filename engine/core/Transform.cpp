/*
 * Holds the parent and child links and turns local poses into world ones. Setters write local
 * values and call markDirty, which flags the subtree; localToWorldMatrix rebuilds a flagged matrix
 * when it is next asked for, parents first. World-space setters convert through the parent and end
 * in the local setters. setParent joins both sides: it relinks the node, restores the world pose
 * if asked, lets World update scene lists and activation, and then tells the components.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TransformWatch.h"
#include "engine/core/World.h"

namespace engine {

// Built on the first call, so another file's static initialiser may use it whatever the
// initialisation order.
detail::RectTransformWatch& detail::rectTransformWatch() {
    static RectTransformWatch w;
    return w;
}

// Goes through the whole subtree even where a node is dirty already: the flag alone would allow
// stopping there, but each version must still grow.
void Transform::markDirty() {
    mDirty = true;
    ++mVersion;
    hasChanged = true;
    for (Transform* c : mChildren)
        c->markDirty();
}

void Transform::setLocalPosition(Vec3 p) {
    mLocalPosition = p;
    markDirty();
    if (mIsRect)
        if (auto* positionSet = detail::rectTransformWatch().positionSet)
            positionSet(this);
}

void Transform::setLocalRotation(Quat q) {
    mLocalRotation = q.normalized();
    markDirty();
}

void Transform::setLocalScale(Vec3 s) {
    mLocalScale = s;
    markDirty();
}

const Mat4& Transform::localToWorldMatrix() const {
    if (mDirty) {
        Mat4 local = Mat4::trs(mLocalPosition, mLocalRotation, mLocalScale);
        mWorld = mParent ? mParent->localToWorldMatrix() * local : local;
        mDirty = false;
    }
    return mWorld;
}

Vec3 Transform::position() const {
    const Mat4& m = localToWorldMatrix();
    return {m.m[3][0], m.m[3][1], m.m[3][2]};
}

void Transform::setPosition(Vec3 p) {
    setLocalPosition(mParent ? mParent->inverseTransformPoint(p) : p);
}

// Composed from the rotations up the chain rather than read from the matrix, where scale is mixed
// in.
Quat Transform::rotation() const {
    return mParent ? mParent->rotation() * mLocalRotation : mLocalRotation;
}

void Transform::setRotation(Quat q) {
    setLocalRotation(mParent ? mParent->rotation().inverse() * q : q);
}

void Transform::setPositionAndRotation(Vec3 p, Quat q) {
    setRotation(q);
    setPosition(p);
}

Vec3 Transform::lossyScale() const {
    Vec3 s = mLocalScale;
    for (Transform* t = mParent; t; t = t->mParent)
        s = Vec3::scale(s, t->mLocalScale);
    return s;
}

void Transform::translate(Vec3 delta, Space space) {
    setPosition(position() + (space == Space::Self ? transformDirection(delta) : delta));
}

void Transform::rotate(Vec3 eulerDeg, Space space) {
    Quat q = Quat::euler(eulerDeg);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (space == Space::Self)
        setLocalRotation(mLocalRotation * q);
    else
        setRotation(q * rotation());
}

void Transform::rotateAround(Vec3 point, Vec3 axis, float deg) {
    Quat q = Quat::angleAxis(deg, axis);
    setPosition(point + q * (position() - point));
    setRotation(q * rotation());
}

void Transform::lookAt(Vec3 target, Vec3 worldUp) {
    Vec3 d = target - position();
    // Closer than about 1e-6 units there is no usable direction, so the rotation stays.
    if (d.sqrMagnitude() < 1e-12f)
        return;
    setRotation(Quat::lookRotation(d, worldUp));
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->mParent)
        t = t->mParent;
    return const_cast<Transform*>(t);
}

Transform* Transform::getChild(int index) const {
    if (index < 0 || index >= childCount())
        return nullptr;
    return mChildren[static_cast<size_t>(index)];
}

// A root counts among its scene's roots; an object with neither parent nor scene answers 0.
int Transform::siblingIndex() const {
    if (mParent) {
        auto& v = mParent->mChildren;
        return static_cast<int>(std::find(v.begin(), v.end(), this) - v.begin());
    }
    if (Scene* s = gameObject()->mScene) {
        auto& v = s->rootObjects();
        return static_cast<int>(std::find(v.begin(), v.end(), gameObject()) - v.begin());
    }
    return 0;
}

void Transform::setSiblingIndex(int index) {
    if (!mParent)
        return;
    auto& v = mParent->mChildren;
    int from = static_cast<int>(std::find(v.begin(), v.end(), this) - v.begin());
    v.erase(v.begin() + from);
    // The index counts places after the removal: moving A to 2 in A, B, C leaves B, C, then gives
    // B, C, A. setAsLastSibling passes 3 here, which is clamped to 2.
    index = std::clamp(index, 0, static_cast<int>(v.size()));
    v.insert(v.begin() + index, this);
    if (index != from)
        mParent->onChildrenChanged();
}

void Transform::setAsLastSibling() {
    if (mParent)
        setSiblingIndex(static_cast<int>(mParent->mChildren.size()));
}

Transform* Transform::find(const std::string& path) const {
    const Transform* t = this;
    size_t start = 0;
    // The loop runs once more when start equals the length, so "Panel/" looks for a child with an
    // empty name below Panel.
    while (t && start <= path.size()) {
        size_t end = path.find('/', start);
        std::string part = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const Transform* next = nullptr;
        for (Transform* c : t->mChildren)
            if (c->gameObject()->name() == part) {
                next = c;
                break;
            }
        t = next;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return const_cast<Transform*>(t);
}

bool Transform::isChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->mParent)
        if (t == ancestor)
            return true;
    return false;
}

// The child must be out of its old parent's list already. An index of -1, or one past the end,
// appends.
void Transform::attachChild(Transform* child, int index) {
    child->mParent = this;
    if (index < 0 || index > childCount())
        mChildren.push_back(child);
    else
        mChildren.insert(mChildren.begin() + index, child);
    child->markDirty();
    onChildrenChanged();
}

void Transform::detachChild(Transform* child) {
    mChildren.erase(std::remove(mChildren.begin(), mChildren.end(), child), mChildren.end());
    child->mParent = nullptr;
    child->markDirty();
    onChildrenChanged();
}

void Transform::setParent(Transform* parent, bool worldPositionStays) {
    if (parent == mParent)
        return;
    // isChildOf counts the node itself, so this refuses a loop through a descendant and through
    // itself.
    if (parent && parent->isChildOf(this)) {
        Log::error("cannot parent " + gameObject()->path() + " under its own descendant");
        return;
    }
    // Read before the links change: the pose depends on the old ancestors, and the old root holds
    // the scene that a node without a new parent stays in.
    Vec3 pos = position();
    Quat rot = rotation();
    Vec3 scale = lossyScale();
    World& w = World::get();
    Scene* scene = root()->gameObject()->mScene;
    if (mParent)
        mParent->detachChild(this);
    else
        w.removeRoot(gameObject());
    if (parent)
        parent->attachChild(this, -1);
    else
        w.setRootScene(gameObject(), scene ? scene : w.activeScene());
    if (worldPositionStays) {
        setRotation(rot);
        setPosition(pos);
        // Divides per axis: world scale 2 under a parent scale of 4 gives local 0.5. A zero parent
        // axis cannot be undone, so the world value is used as it is.
        Vec3 ps = parent ? parent->lossyScale() : Vec3::one();
        auto div = [](float a, float b) { return b != 0.0f ? a / b : a; };
        setLocalScale({div(scale.x, ps.x), div(scale.y, ps.y), div(scale.z, ps.z)});
    }
    w.refreshHierarchy(gameObject());
    if (mIsRect)
        if (auto* parentChanged = detail::rectTransformWatch().parentChanged)
            parentChanged(this);
    notifyParentChanged(gameObject());
}

// A callback may add components or destroy the object, so the size is read anew on each turn and
// the Ref ends the walk.
void Transform::notifyParentChanged(GameObject* go) {
    Ref<GameObject> alive(go);
    for (size_t i = 0; i < go->components().size() && alive; ++i)
        go->components()[i]->onTransformParentChanged();
    if (!alive)
        return;
    auto children = go->transform()->children();
    for (Transform* c : children)
        notifyParentChanged(c->gameObject());
}

void Transform::detachChildren() {
    // setParent takes the child out of mChildren, so the loop needs a copy.
    auto copy = mChildren;
    for (Transform* c : copy)
        c->setParent(nullptr, true);
}

namespace {
struct TransformFields {
    template <class F> static void describe(F& f) {
        // These names stand for local values, not the world pose.
        f.template property<Vec3>("position", &Transform::localPosition, &Transform::setLocalPosition);
        f.template property<Quat>("rotation", &Transform::localRotation, &Transform::setLocalRotation);
        f.template property<Vec3>("scale", &Transform::localScale, &Transform::setLocalScale);
    }
};
} // namespace

// Transforms are built by the engine; registered for their document fields and copies.
static const bool transformRegistered = [] {
    ComponentType t;
    t.name = "Transform";
    t.type = typeid(Transform);
    t.create = [] { return std::unique_ptr<Component>(new Transform()); };
    FieldList<Transform> list;
    TransformFields::describe(list);
    t.fields = std::move(list.fields());
    ComponentRegistry::add(std::move(t));
    return true;
}();

} // namespace engine
