#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Mat4.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

namespace engine {

// Position, rotation and scale of an object, relative to its parent, with the full hierarchy math.
// World matrices are cached and recomputed only after a change above or at the node.
class Transform : public Component {
public:
    Vec3 localPosition() const { return mLocalPosition; }
    void setLocalPosition(Vec3 p);
    Quat localRotation() const { return mLocalRotation; }
    void setLocalRotation(Quat q);
    Vec3 localEulerAngles() const { return mLocalRotation.eulerAngles(); }
    void setLocalEulerAngles(Vec3 deg) { setLocalRotation(Quat::euler(deg)); }
    Vec3 localScale() const { return mLocalScale; }
    void setLocalScale(Vec3 s);

    Vec3 position() const;
    void setPosition(Vec3 p);
    Quat rotation() const;
    void setRotation(Quat q);
    Vec3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(Vec3 deg) { setRotation(Quat::euler(deg)); }
    // Scale in world space, ignoring shear from rotated parents.
    Vec3 lossyScale() const;
    void setPositionAndRotation(Vec3 p, Quat q);

    const Mat4& localToWorldMatrix() const;
    Mat4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }
    Vec3 transformPoint(Vec3 p) const { return localToWorldMatrix().multiplyPoint3x4(p); }
    Vec3 inverseTransformPoint(Vec3 p) const { return worldToLocalMatrix().multiplyPoint3x4(p); }
    // Rotation only: ignores scale.
    Vec3 transformDirection(Vec3 d) const { return rotation() * d; }
    Vec3 inverseTransformDirection(Vec3 d) const { return rotation().inverse() * d; }
    // Rotation and scale.
    Vec3 transformVector(Vec3 v) const { return localToWorldMatrix().multiplyVector(v); }
    Vec3 inverseTransformVector(Vec3 v) const { return worldToLocalMatrix().multiplyVector(v); }
    Vec3 up() const { return rotation() * Vec3::up(); }
    Vec3 right() const { return rotation() * Vec3::right(); }
    Vec3 forward() const { return rotation() * Vec3::forward(); }
    void setUp(Vec3 up) { setRotation(Quat::fromToRotation(Vec3::up(), up)); }
    void setRight(Vec3 right) { setRotation(Quat::fromToRotation(Vec3::right(), right)); }

    enum class Space { Self, World };
    void translate(Vec3 delta, Space space = Space::Self);
    void rotate(Vec3 eulerDeg, Space space = Space::Self);
    void rotateAround(Vec3 point, Vec3 axis, float deg);
    void lookAt(Vec3 target, Vec3 worldUp = Vec3::up());

    Transform* parent() const { return mParent; }
    // Reparents; worldPositionStays keeps the world pose (the default), otherwise the local values.
    void setParent(Transform* parent, bool worldPositionStays = true);
    Transform* root() const;
    const std::vector<Transform*>& children() const { return mChildren; }
    int childCount() const { return static_cast<int>(mChildren.size()); }
    Transform* getChild(int index) const;
    int siblingIndex() const;
    void setSiblingIndex(int index);
    void setAsFirstSibling() { setSiblingIndex(0); }
    void setAsLastSibling();
    // Child by name or by path of names ("Panel/Button"), searching direct children at each step.
    Transform* find(const std::string& path) const;
    bool isChildOf(const Transform* ancestor) const;
    void detachChildren();

    // Grows whenever the world pose of this node may have changed; the physics sync compares it.
    uint32_t version() const { return mVersion; }
    // Like the platform's flag: set on any change, cleared by whoever consumes it.
    bool hasChanged = true;

protected:
    // A child was added, removed or moved among its siblings (interface layouts follow their children).
    virtual void onChildrenChanged() {}

private:
    friend class GameObject;
    friend class World;
    friend class RectTransform;
    void markDirty();
    static void notifyParentChanged(GameObject* go);
    void attachChild(Transform* child, int index);
    void detachChild(Transform* child);

    Vec3 mLocalPosition;
    Quat mLocalRotation;
    Vec3 mLocalScale = Vec3::one();
    Transform* mParent = nullptr;
    std::vector<Transform*> mChildren;
    mutable Mat4 mWorld;
    mutable bool mDirty = true;
    uint32_t mVersion = 1;
    // Set by the rectangle transform: the interface asks on every node it passes.
    bool mIsRect = false;
};

} // namespace engine
