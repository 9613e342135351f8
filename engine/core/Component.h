#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider2D;
class Collision2D;
class RoutineRunner;

// Anything attached to a GameObject. The life-cycle callbacks run in this order: awake once (when the
// object is first active), onEnable whenever it becomes enabled and active, start once before its first
// frame or physics-step callback, onDisable whenever it stops being enabled and active, onDestroy once
// (only for components that were awoken).
class Component : public Object {
public:
    Component();
    ~Component() override;

    GameObject* gameObject() const { return mGameObject; }
    Transform* transform() const;
    const std::string& name() const;
    void setName(std::string name) override;
    const std::string& tag() const;
    bool compareTag(const std::string& tag) const;

    // Behaviours can be switched off; other components are always enabled.
    virtual bool isEnabled() const { return true; }
    // Enabled, awoken and on an object active in the hierarchy.
    bool isActiveAndEnabled() const { return mLive; }
    // Registered type name, as written in documents ("CircleCollider2D").
    const std::string& typeName() const;

    template <class T> T* getComponent() const;
    template <class T> std::vector<T*> getComponents() const;
    template <class T> T* getComponentInChildren(bool includeInactive = false) const;
    template <class T> T* getComponentInParent() const;

    // Life cycle.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    // Per-frame callbacks are called only for components that override them: the base versions take
    // the component out of their pass the first time they run.
    virtual void update();
    virtual void fixedUpdate();
    virtual void lateUpdate();

    // Application messages, to every live component.
    virtual void onApplicationPause(bool paused) {}
    virtual void onApplicationFocus(bool focused) {}
    virtual void onApplicationQuit() {}

    // Physics messages reach every component of the objects involved, enabled or not.
    virtual void onTriggerEnter2D(Collider2D* other) {}
    virtual void onTriggerStay2D(Collider2D* other) {}
    virtual void onTriggerExit2D(Collider2D* other) {}
    virtual void onCollisionEnter2D(const Collision2D& collision) {}
    virtual void onCollisionStay2D(const Collision2D& collision) {}
    virtual void onCollisionExit2D(const Collision2D& collision) {}
    // Rendering: told when a renderer on this object becomes visible or invisible to any camera.
    virtual void onBecameVisible() {}
    virtual void onBecameInvisible() {}

    // Engine modules hook these to follow components that join or leave the live set (physics bodies,
    // renderers); game code uses onEnable and onDisable.
    virtual void onEngineEnable() {}
    virtual void onEngineDisable() {}
    // Called after the component's serialised fields were read or copied.
    virtual void onFieldsLoaded() {}
    // Called on every component of a subtree whose root was given a new parent.
    virtual void onTransformParentChanged() {}

    enum Callback : uint8_t {
        CallsUpdate = 1,
        CallsFixedUpdate = 2,
        CallsLateUpdate = 4,
    };

protected:
    // Called by Behaviour when its enabled flag changes.
    void refreshLiveState();

private:
    friend class GameObject;
    friend class World;
    friend class PlayerLoop;
    GameObject* mGameObject = nullptr;
    uint8_t mCallbacks = CallsUpdate | CallsFixedUpdate | CallsLateUpdate;
    bool mAwoken = false;
    bool mStarted = false;
    bool mLive = false;
    bool mDestroyed = false;
    int mPendingSlot = -1; // index in the pending-start list
    int mLoopSlot[3] = {-1, -1, -1};
};

// A component that can be enabled and disabled, and owns routines.
class Behaviour : public Component {
public:
    bool enabled() const { return mEnabled; }
    void setEnabled(bool enabled);
    bool isEnabled() const override { return mEnabled; }

    // Starts a routine now (it runs until its first wait). Refused, with a warning, on an inactive object.
    RoutineHandle startRoutine(Routine routine);
    void stopRoutine(const RoutineHandle& handle);
    void stopAllRoutines();

private:
    bool mEnabled = true;
};

} // namespace engine
