#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

// Per-frame work, called once per engine frame in the frame pass.
class IManagedUpdate {
public:
    virtual ~IManagedUpdate() = default;
    virtual void ManagedUpdate() = 0;
};

// After-frame work, called once per engine frame in the late pass.
class IManagedLateUpdate {
public:
    virtual ~IManagedLateUpdate() = default;
    virtual void ManagedLateUpdate() = 0;
};

// Per-physics-step work, called once per step in the fixed pass.
class IManagedFixedUpdate {
public:
    virtual ~IManagedFixedUpdate() = default;
    virtual void ManagedFixedUpdate() = 0;
};

// A set that keeps each element once, gives its elements back in the order they were added, and
// inserts, removes and looks up in constant time.
template <class T> class InsertionOrderedSet {
public:
    bool contains(T v) const { return mIndex.count(v) != 0; }
    void add(T v) {
        if (mIndex.emplace(v, mItems.size()).second)
            mItems.push_back(v);
    }
    void remove(T v) {
        auto it = mIndex.find(v);
        if (it == mIndex.end())
            return;
        mItems[it->second] = nullptr;
        mIndex.erase(it);
    }
    bool empty() const { return mIndex.empty(); }
    void clear() {
        mItems.clear();
        mIndex.clear();
    }
    template <class Fn> void forEach(Fn&& fn) const {
        for (T v : mItems)
            if (v)
                fn(v);
    }

private:
    std::vector<T> mItems; // removed elements leave a null in place
    std::unordered_map<T, size_t> mIndex;
};

// The single dispatcher of per-frame, after-frame and per-physics-step work. Objects register when
// they become active and unregister when they become inactive; each pass calls the registered
// objects in registration order. A change requested during a pass of the same kind takes effect
// after that pass, so the list never changes while it is walked.
class ManagedUpdateController : public engine::Behaviour {
public:
    // The controller, created on first use; none once it has shut down ("NO! IM A ZOMBIE!").
    static ManagedUpdateController* Instance();
    // True from the controller's shutdown until the application is started again.
    static bool wasDestroyed();

    static void RegisterUpdate(IManagedUpdate* object);
    static void RegisterLateUpdate(IManagedLateUpdate* object);
    static void RegisterFixedUpdate(IManagedFixedUpdate* object);
    static void UnregisterUpdate(IManagedUpdate* object);
    static void UnregisterLateUpdate(IManagedLateUpdate* object);
    static void UnregisterFixedUpdate(IManagedFixedUpdate* object);

    void awake() override;
    void onDisable() override;
    void update() override;
    void lateUpdate() override;
    void fixedUpdate() override;

    // Entries of each list (an object registered twice counts twice).
    size_t updateCount() const { return _behaviorsWithUpdate.objects.size(); }
    size_t lateUpdateCount() const { return _behaviorsWithLateUpdate.objects.size(); }
    size_t fixedUpdateCount() const { return _behaviorsWithFixedUpdate.objects.size(); }

private:
    // One kind of pass: its registered list, its flags and its buffered requests.
    template <class I> struct Group {
        // The registered list, with each entry's life token alongside (none for objects that are no
        // scene objects): a destroyed object that never unregistered is skipped and dropped.
        std::vector<I*> objects;
        std::vector<const engine::LifeToken*> lives;
        std::vector<std::shared_ptr<engine::LifeToken>> keepLives;
        bool active = false;
        bool listRemoved = false;
        // The engine's count of destroyed objects when the entries were last found alive.
        uint64_t checkedDestroyedCount = 0;
        InsertionOrderedSet<I*> toAdd;
        InsertionOrderedSet<I*> toRemove;

        void add(I* object);
        void remove(I* object);
        void append(I* object);
        void removeFirst(I* object);
        void eraseAt(size_t i);
        template <void (I::*Op)()> void run();
        void finishPass();
        bool isDead(size_t i) const;
        void dropDead();
        void clear();
    };

    static ManagedUpdateController* liveInstance();

    Group<IManagedUpdate> _behaviorsWithUpdate;
    Group<IManagedLateUpdate> _behaviorsWithLateUpdate;
    Group<IManagedFixedUpdate> _behaviorsWithFixedUpdate;

    static inline engine::Ref<ManagedUpdateController> _instance;
    // The application run in which the controller shut down; 0 when it has not.
    static inline uint64_t sDestroyedInRun = 0;
};
