/*
 * Owns the objects and scenes and takes components through their life: awake, onEnable, start, the
 * frame passes, onDisable, onDestroy. refreshHierarchy works out which objects are active,
 * refreshComponent decides whether a component is live, and setLive runs the enable or disable
 * callbacks and queues the start; runPendingStarts then adds it to the lists that runPass walks.
 * Destroy requests wait in a queue for processDestroys, and routines are coroutines resumed by
 * phase. Callbacks may change almost anything here, so the loops lean on copies, life tokens and
 * slots that can turn null.
 */
#include "engine/core/World.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {
namespace {
std::unique_ptr<World>& instance() {
    static std::unique_ptr<World> w;
    return w;
}

constexpr uint8_t passBit(World::Pass p) {
    return p == World::Update
               ? Component::CallsUpdate
               : (p == World::FixedUpdate ? Component::CallsFixedUpdate : Component::CallsLateUpdate);
}

// Stops an exception at the callback that threw it: it is logged under the component's path, and
// the engine loop around the call goes on with the next component.
template <class Fn> void guarded(World& w, Component* c, const char* where, Fn&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        w.reportException(c, where, &e);
    } catch (...) {
        w.reportException(c, where, nullptr);
    }
}
} // namespace

World& World::get() {
    auto& w = instance();
    if (!w)
        w.reset(new World());
    return *w;
}

World::World()
    : mTemplateScene(std::make_unique<Scene>("Templates")),
      mDontDestroyScene(std::make_unique<Scene>("DontDestroyOnLoad")) {
    newActiveScene("Untitled");
}

void World::reset() {
    auto& w = instance();
    if (!w)
        return;
    // Tear down with the usual callbacks so engine modules release what they hold.
    for (Scene* s : {w->mActiveScene, w->mDontDestroyScene.get(), w->mTemplateScene.get()}) {
        if (!s)
            continue;
        std::vector<Ref<GameObject>> roots(s->mRoots.begin(), s->mRoots.end());
        for (const Ref<GameObject>& r : roots)
            if (GameObject* go = r.get())
                w->destroyNow(go);
    }
    // Detached trees (never placed) go too, oldest first rather than in address order.
    std::vector<GameObject*> rest;
    // An object without a parent is the top of a tree, so this also catches the roots of scenes
    // that are loaded but not active.
    for (auto& [k, v] : w->mObjects)
        if (!v->transform()->parent())
            rest.push_back(v.get());
    std::sort(rest.begin(), rest.end(),
              [](const GameObject* a, const GameObject* b) { return a->instanceId() < b->instanceId(); });
    // An onDestroy may destroy another of them: each is looked up again before it goes.
    std::vector<Ref<GameObject>> alive(rest.begin(), rest.end());
    for (const Ref<GameObject>& r : alive)
        if (GameObject* go = r.get())
            w->destroyNow(go);
    // Dropped last, so callbacks during the teardown still reach this World through get() instead
    // of creating a new one.
    w.reset();
}

void World::reportException(Component* c, const char* where, const std::exception* e) {
    std::string who = c && c->gameObject() ? c->gameObject()->path() + " (" + c->typeName() + ")" : "?";
    Log::exception(who + " " + where + ": " + (e ? e->what() : "unknown exception"));
}

GameObject* World::newObject(std::string name) {
    auto go = std::unique_ptr<GameObject>(new GameObject());
    go->mName = std::move(name);
    GameObject* raw = go.get();
    auto t = std::make_unique<Transform>();
    t->mCallbacks = 0;
    raw->mTransform = t.get();
    t->mGameObject = raw;
    // The transform goes in first and stays component 0, which replaceTransform relies on. With no
    // callback bits set, it never joins a frame pass.
    raw->mComponents.push_back(std::move(t));
    mObjects.emplace(raw, std::move(go));
    return raw;
}

Scene* World::newActiveScene(const std::string& name) {
    mScenes.push_back(std::make_unique<Scene>(name));
    mActiveScene = mScenes.back().get();
    return mActiveScene;
}

void World::unloadScene(Scene* scene) {
    // An onDestroy may destroy another root: each is looked up again before it goes.
    std::vector<Ref<GameObject>> roots(scene->mRoots.begin(), scene->mRoots.end());
    for (const Ref<GameObject>& r : roots)
        if (GameObject* go = r.get())
            destroyNow(go);
    // Unloading the active scene leaves mActiveScene null; the other scenes do not take its place.
    scene->mLoaded = false;
    if (scene == mActiveScene)
        mActiveScene = nullptr;
    mScenes.erase(std::remove_if(mScenes.begin(), mScenes.end(), [&](auto& s) { return s.get() == scene; }),
                  mScenes.end());
}

// Leaves the template scene out, so templates get no messages from forEachLive.
std::vector<GameObject*> World::allRoots() const {
    std::vector<GameObject*> out;
    for (auto& s : mScenes)
        out.insert(out.end(), s->mRoots.begin(), s->mRoots.end());
    out.insert(out.end(), mDontDestroyScene->mRoots.begin(), mDontDestroyScene->mRoots.end());
    return out;
}

void World::setRootScene(GameObject* root, Scene* scene) {
    // Removing first keeps a root from being listed twice; setting the same scene again moves it
    // to the end.
    removeRoot(root);
    root->mScene = scene;
    if (scene)
        scene->mRoots.push_back(root);
}

void World::removeRoot(GameObject* root) {
    if (Scene* s = root->mScene)
        s->mRoots.erase(std::remove(s->mRoots.begin(), s->mRoots.end(), root), s->mRoots.end());
    root->mScene = nullptr;
}

// Only links the tree. Activation flags stay as they were until refreshHierarchy runs, which place
// does straight afterwards and which may call awake and onEnable.
void World::attach(GameObject* root, Transform* parent, Scene* scene) {
    if (parent) {
        removeRoot(root);
        parent->attachChild(root->transform(), -1);
    } else {
        setRootScene(root, scene);
    }
}

void World::place(GameObject* root, Transform* parent, Scene* scene) {
    attach(root, parent, scene);
    refreshHierarchy(root);
}

Transform* World::replaceTransform(GameObject* go, std::unique_ptr<Transform> t) {
    Transform* old = go->mTransform;
    // On a live object the old transform leaves the live set first, so no list keeps a freed pointer.
    if (old->mLive)
        setLive(old, false);
    dropPendingStart(old);
    Transform* fresh = t.get();
    fresh->mGameObject = go;
    fresh->mCallbacks = 0;
    fresh->mLocalPosition = old->mLocalPosition;
    fresh->mLocalRotation = old->mLocalRotation;
    fresh->mLocalScale = old->mLocalScale;
    fresh->mChildren = old->mChildren;
    for (Transform* c : fresh->mChildren)
        c->mParent = fresh;
    if (Transform* p = old->mParent) {
        // Swapped in place, so the object keeps its index among its siblings.
        std::replace(p->mChildren.begin(), p->mChildren.end(), old, fresh);
        fresh->mParent = p;
    }
    go->mTransform = fresh;
    // Holds the old transform until the function returns, when the children, the parent and the
    // object all point at the new one.
    std::unique_ptr<Component> dead = std::move(go->mComponents[0]);
    go->mComponents[0] = std::move(t);
    ++go->mComponentVersion;
    fresh->markDirty();
    if (go->mActiveInHierarchy)
        refreshComponent(fresh);
    return fresh;
}

// ---- activation ----

void World::refreshHierarchy(GameObject* top) {
    // Flags first for the whole subtree, then callbacks in depth-first order, each re-checked, so a
    // callback that changes activation below it is respected.
    std::vector<GameObject*> changed;
    auto apply = [&](auto&& self, GameObject* go, bool parentActive) -> void {
        bool active = parentActive && go->mActiveSelf;
        if (active != go->mActiveInHierarchy) {
            go->mActiveInHierarchy = active;
            changed.push_back(go);
        }
        for (Transform* c : go->mTransform->children())
            self(self, c->gameObject(), active);
    };
    Transform* p = top->mTransform->parent();
    // A root is active only inside a scene other than the template one. A tree not yet placed has
    // no scene, so it stays dark and its components are not awoken.
    bool parentActive;
    if (p)
        parentActive = p->gameObject()->mActiveInHierarchy;
    else
        parentActive = top->mScene && top->mScene != mTemplateScene.get();
    apply(apply, top, parentActive);

    for (GameObject* go : changed) {
        if (go->mActiveInHierarchy) {
            // Goes by index and reads the size anew, since awake or onEnable may add components to
            // this object.
            for (size_t i = 0; i < go->mComponents.size(); ++i) {
                if (!go->mActiveInHierarchy)
                    break;
                refreshComponent(go->mComponents[i].get());
            }
        } else {
            // Routines end before onDisable is called. It has to happen here because
            // refreshComponent does not stop them when it switches a component off.
            for (auto& c : go->mComponents)
                if (auto* b = dynamic_cast<Behaviour*>(c.get()))
                    stopRoutinesOf(b);
            for (size_t i = 0; i < go->mComponents.size(); ++i)
                refreshComponent(go->mComponents[i].get());
        }
    }
}

void World::callAwake(Component* c) {
    // Set before the call, so a refresh from inside awake cannot run it a second time; an awake
    // that throws still counts as done.
    c->mAwoken = true;
    guarded(*this, c, "awake", [&] { c->awake(); });
}

// Brings a component in line with its flags: it is live when enabled, on an active object and not
// destroyed. Awake runs the first time the object is active, even for a disabled component, while
// onEnable and start wait until it is enabled.
void World::refreshComponent(Component* c) {
    GameObject* go = c->mGameObject;
    if (!go || c->mDestroyed) {
        if (c->mLive)
            setLive(c, false);
        return;
    }
    if (!c->mAwoken) {
        if (!go->mActiveInHierarchy)
            return;
        callAwake(c);
        // Awake may have switched things off or destroyed the object.
        if (c->mDestroyed || !go->mActiveInHierarchy)
            return;
    }
    bool want = c->isEnabled() && go->mActiveInHierarchy;
    if (want != c->mLive)
        setLive(c, want);
}

void World::setLive(Component* c, bool live) {
    // Changed before the callbacks, so a refresh made from inside one sees the new state and does
    // not repeat it.
    c->mLive = live;
    if (live) {
        // A component joins the frame passes only once started, so one that goes live during update
        // or a routine gets no lateUpdate before its start.
        if (c->mStarted)
            addToPasses(c);
        else if (c->mPendingSlot < 0) {
            // A component switched off and on again before its start keeps this slot and is not
            // queued twice. If it is off when runPendingStarts reaches it, the slot is given up
            // and the next enable queues it again.
            c->mPendingSlot = static_cast<int>(mPendingStarts.size());
            mPendingStarts.push_back(c);
        }
        guarded(*this, c, "onEnable", [&] {
            c->onEngineEnable();
            c->onEnable();
        });
    } else {
        for (Pass p : {Update, FixedUpdate, LateUpdate})
            removeFromPass(c, p);
        guarded(*this, c, "onDisable", [&] {
            c->onDisable();
            c->onEngineDisable();
        });
    }
}

// ---- passes ----

void World::addToPasses(Component* c) {
    for (Pass p : {Update, FixedUpdate, LateUpdate})
        if (c->mCallbacks & passBit(p))
            addToPass(c, p);
}

void World::addToPass(Component* c, Pass pass) {
    if (c->mLoopSlot[pass] >= 0)
        return;
    c->mLoopSlot[pass] = static_cast<int>(mPasses[pass].size());
    mPasses[pass].push_back(c);
}

void World::removeFromPass(Component* c, Pass pass) {
    int slot = c->mLoopSlot[pass];
    if (slot < 0)
        return;
    // Nulled rather than erased: erasing would shift the entries behind it, upsetting a pass in
    // progress and the slot numbers other components hold. The hole is counted for the clean-up in
    // runPassOf.
    mPasses[pass][static_cast<size_t>(slot)] = nullptr;
    c->mLoopSlot[pass] = -1;
    ++mPassHoles[pass];
}

void World::dropCallback(Component* c, Pass pass) {
    // Clearing the bit as well keeps addToPasses from listing the component again when it is next
    // enabled.
    c->mCallbacks &= static_cast<uint8_t>(~passBit(pass));
    removeFromPass(c, pass);
}

void World::runPass(Pass pass) {
    switch (pass) {
    case Update:
        runPassOf<Update>();
        break;
    case FixedUpdate:
        runPassOf<FixedUpdate>();
        break;
    case LateUpdate:
        runPassOf<LateUpdate>();
        break;
    }
}

// The loop touches only the list and each component's vtable: a component whose callback is the base
// one leaves the list from inside that call (dropCallback), and one removed during the pass leaves a
// null slot, so nothing about the component is read after its call.
template <World::Pass P> void World::runPassOf() {
    auto& list = mPasses[P];
    constexpr const char* where = P == Update ? "update" : (P == FixedUpdate ? "fixedUpdate" : "lateUpdate");
    ++mPassDepth[P];
    // The count is fixed up front, so a component added during the pass gets its first call in the
    // next one. Indexing also survives the list growing.
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (!c)
            continue;
        try {
            if constexpr (P == Update)
                c->update();
            else if constexpr (P == FixedUpdate)
                c->fixedUpdate();
            else
                c->lateUpdate();
        } catch (const std::exception& e) {
            reportException(c, where, &e);
        } catch (...) {
            reportException(c, where, nullptr);
        }
    }
    // Compacts only when no pass of this kind is running, as moving entries would upset its index.
    // It takes more than 64 holes and over a quarter of the list: 70 holes in 200 entries qualify,
    // 70 in 400 do not.
    if (--mPassDepth[P] == 0 && mPassHoles[P] > 64 && mPassHoles[P] * 4 > static_cast<int>(list.size())) {
        size_t out = 0;
        for (Component* c : list)
            if (c) {
                c->mLoopSlot[P] = static_cast<int>(out);
                list[out++] = c;
            }
        list.resize(out);
        mPassHoles[P] = 0;
    }
}

void World::dropPendingStart(Component* c) {
    // runPendingStarts takes the list away, so a slot number may by then point at another
    // component's entry in a new list. The entry is cleared only if it is still c.
    if (c->mPendingSlot >= 0 && c->mPendingSlot < static_cast<int>(mPendingStarts.size()) &&
        mPendingStarts[static_cast<size_t>(c->mPendingSlot)] == c)
        mPendingStarts[static_cast<size_t>(c->mPendingSlot)] = nullptr;
    c->mPendingSlot = -1;
}

void World::runPendingStarts() {
    // Components enabled by a start run in the same pass.
    for (int round = 0; round < 64 && !mPendingStarts.empty(); ++round) {
        // Takes the whole list, so starts queued meanwhile land in a fresh one and form the next
        // round. After 64 rounds the rest stay queued for the next call, which keeps components
        // that go on enabling others from hanging the frame.
        auto pending = std::move(mPendingStarts);
        mPendingStarts.clear();
        for (Component* c : pending) {
            if (!c)
                continue;
            c->mPendingSlot = -1;
            if (!c->mLive || c->mStarted)
                continue;
            // Set before the call, so a start that throws is not tried again and the component
            // still joins the passes. If start switches its own component off, setLive adds it on
            // the next enable.
            c->mStarted = true;
            guarded(*this, c, "start", [&] { c->start(); });
            if (c->mLive)
                addToPasses(c);
        }
    }
}

void World::forEachLive(const std::function<void(Component*)>& fn) {
    // Scene-tree order (scenes as loaded, each root depth first, components as added), so one input
    // script always gives one run.
    std::vector<Ref<Component>> live;
    auto gather = [&](auto&& self, GameObject* go) -> void {
        if (!go->mActiveInHierarchy)
            return;
        for (auto& c : go->mComponents)
            if (c->mLive)
                live.emplace_back(c.get());
        for (Transform* t : go->mTransform->children())
            self(self, t->gameObject());
    };
    for (GameObject* root : allRoots())
        gather(gather, root);
    // Messages go out after the gathering, so fn may change the tree. A component destroyed by an
    // earlier message is skipped, but one merely switched off still gets its own.
    for (auto& r : live)
        if (Component* c = r.get())
            guarded(*this, c, "message", [&] { fn(c); });
}

// ---- destruction ----

void World::requestDestroy(Object* object, float delay) {
    if (object->mDestroyRequested && delay <= 0.0f)
        return;
    object->mDestroyRequested = true;
    // Queues the life token rather than the pointer, so an object freed in the meantime is
    // noticed. The delay runs on scaled time and stands still while the time scale is 0.
    mDestroyQueue.push_back({object->lifeToken(), Time::scaledTimeAsDouble() + std::max(0.0f, delay)});
}

void World::processDestroys() {
    double now = Time::scaledTimeAsDouble();
    // Destroys requested by onDestroy callbacks are carried out in the same pass.
    for (int round = 0; round < 64; ++round) {
        // Due entries leave the queue before anything is destroyed, since onDestroy may add to it.
        // A request made then without delay is due at once and falls into the next round.
        std::vector<Object*> due;
        auto it = std::remove_if(mDestroyQueue.begin(), mDestroyQueue.end(), [&](const PendingDestroy& d) {
            if (!d.life->object)
                return true;
            if (d.at <= now + 1e-9) {
                due.push_back(d.life->object);
                return true;
            }
            return false;
        });
        mDestroyQueue.erase(it, mDestroyQueue.end());
        if (due.empty())
            break;
        // Destroying one object may free another in this list, such as a child after its parent,
        // so each token is checked before use.
        std::vector<std::shared_ptr<LifeToken>> lives;
        for (Object* o : due)
            lives.push_back(o->lifeToken());
        for (auto& l : lives)
            if (l->object)
                destroyNow(l->object);
    }
}

void World::destroyNow(Object* object) {
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        destroyTree(go);
        return;
    }
    auto* c = dynamic_cast<Component*>(object);
    if (!c || c->mDestroyed)
        return;
    if (dynamic_cast<Transform*>(c) && c->mGameObject) {
        Log::error("a Transform cannot be destroyed: destroy its object instead (" + c->mGameObject->path() +
                   ")");
        return;
    }
    // Set first, so refreshComponent takes its switch-off path: a live component gets onDisable,
    // and one never awoken is not awoken now. Such a component gets no onDestroy either.
    c->mDestroyed = true;
    if (c->mGameObject)
        ++c->mGameObject->mComponentVersion;
    refreshComponent(c);
    if (auto* b = dynamic_cast<Behaviour*>(c))
        stopRoutinesOf(b);
    if (c->mAwoken)
        guarded(*this, c, "onDestroy", [&] { c->onDestroy(); });
    dropPendingStart(c);
    GameObject* go = c->mGameObject;
    if (!go)
        return;
    auto& v = go->mComponents;
    auto it = std::find_if(v.begin(), v.end(), [&](auto& p) { return p.get() == c; });
    if (it != v.end()) {
        // Moved out before the erase, so the destructor runs when the list no longer holds the
        // component.
        std::unique_ptr<Component> dead = std::move(*it);
        v.erase(it);
    }
}

void World::destroyTree(GameObject* top) {
    // Gather the subtree first: callbacks below may reparent or destroy.
    std::vector<GameObject*> nodes;
    auto gather = [&](auto&& self, GameObject* go) -> void {
        nodes.push_back(go);
        for (Transform* c : go->mTransform->children())
            self(self, c->gameObject());
    };
    gather(gather, top);
    std::vector<std::shared_ptr<LifeToken>> lives;
    for (GameObject* go : nodes) {
        lives.push_back(go->lifeToken());
        go->mDestroyRequested = true;
    }
    // Everything beneath goes dark first (onDisable), then onDestroy for what was awoken.
    for (GameObject* go : nodes) {
        ++go->mComponentVersion;
        // Marked across the whole subtree before the first callback: from here refreshComponent
        // can only switch these components off, so no onDisable or onDestroy can bring one back to
        // life.
        for (auto& c : go->mComponents)
            c->mDestroyed = true;
    }
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (!lives[i]->object)
            continue;
        GameObject* go = nodes[i];
        go->mActiveInHierarchy = false;
        for (auto& c : go->mComponents) {
            if (auto* b = dynamic_cast<Behaviour*>(c.get()))
                stopRoutinesOf(b);
            if (c->mLive)
                setLive(c.get(), false);
        }
    }
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (!lives[i]->object)
            continue;
        for (size_t k = 0; k < nodes[i]->mComponents.size(); ++k) {
            Component* c = nodes[i]->mComponents[k].get();
            dropPendingStart(c);
            if (c->mAwoken) {
                // Cleared before the call, so destroying the same tree again from inside onDestroy
                // does not call it twice.
                c->mAwoken = false;
                guarded(*this, c, "onDestroy", [&] { c->onDestroy(); });
            }
        }
    }
    // Entry 0 is the top itself. If a callback has already destroyed it, that nested call did the
    // unlinking and freeing.
    if (!lives[0]->object)
        return;
    if (Transform* p = top->mTransform->parent())
        p->detachChild(top->mTransform);
    else
        removeRoot(top);
    // Children first, so nothing points at a freed parent.
    for (size_t i = nodes.size(); i-- > 0;) {
        if (!lives[i]->object)
            continue;
        GameObject* go = nodes[i];
        go->mTransform->mChildren.clear();
        go->mTransform->mParent = nullptr;
        mObjects.erase(go);
    }
}

// ---- routines ----

RoutineHandle World::startRoutine(Behaviour* owner, Routine routine) {
    if (!routine.valid())
        return {};
    if (!owner->gameObject() || !owner->gameObject()->activeInHierarchy()) {
        Log::warning("a routine cannot start on inactive object " +
                     (owner->gameObject() ? owner->gameObject()->path() : std::string("?")));
        return {};
    }
    auto state = std::make_shared<RoutineState>();
    state->owner = owner;
    routine.handle().promise().state = state;
    state->resumePoint = routine.handle();
    // Stored before the first resume, because resumeOne removes the entry if the routine ends
    // straight away. The body runs up to its first wait before the caller gets the handle, so the
    // handle may belong to a finished routine.
    mRoutines.push_back({std::move(routine), state});
    resumeOne(state);
    return RoutineHandle(state);
}

bool World::resumeOne(const std::shared_ptr<RoutineState>& s) {
    std::coroutine_handle<> h = s->resumePoint;
    s->wait = RoutineWait::None;
    s->predicate = nullptr;
    // While this is set, stopRoutine only marks the routine, as a coroutine frame must not be
    // destroyed while it runs. The check after the resume then removes it.
    s->running = true;
    ++mRoutineDepth;
    h.resume();
    --mRoutineDepth;
    s->running = false;
    if (s->done || s->stopped) {
        auto it = std::find_if(mRoutines.begin(), mRoutines.end(), [&](auto& e) { return e.state == s; });
        if (it != mRoutines.end()) {
            // Moved out before the erase, so destructors of the routine's locals run with the list
            // already in order.
            RoutineEntry dead = std::move(*it);
            mRoutines.erase(it);
        }
        return false;
    }
    return true;
}

void World::stopRoutine(const RoutineHandle& handle) {
    auto s = handle.state();
    if (!s || s->done || s->stopped)
        return;
    s->stopped = true;
    if (s->running)
        return; // it ends when it next suspends
    auto it = std::find_if(mRoutines.begin(), mRoutines.end(), [&](auto& e) { return e.state == s; });
    if (it != mRoutines.end()) {
        RoutineEntry dead = std::move(*it);
        mRoutines.erase(it);
    }
}

void World::stopRoutinesOf(Behaviour* owner) {
    // Gathered first, since stopRoutine erases from mRoutines.
    std::vector<std::shared_ptr<RoutineState>> mine;
    for (auto& e : mRoutines)
        if (e.state->owner == owner)
            mine.push_back(e.state);
    for (auto& s : mine)
        stopRoutine(RoutineHandle(s));
}

void World::resumeRoutines(RoutinePhase phase) {
    const uint64_t frame = Time::frameCount();
    const uint64_t step = Time::fixedStepCount();
    const size_t n = mRoutines.size();
    // Works on a copy of the states: a resumed routine may start or stop others. New ones wait for
    // the next call, and stopped ones are kept valid by the shared pointer and skipped below.
    std::vector<std::shared_ptr<RoutineState>> due;
    due.reserve(n);
    for (size_t i = 0; i < n && i < mRoutines.size(); ++i)
        due.push_back(mRoutines[i].state);
    for (auto& s : due) {
        if (s->done || s->stopped || s->running)
            continue;
        bool ready = false;
        try {
            // Each wait is answered in one phase. Frame waits also need a later frame than the
            // stamp: with stamp 10, a wait whose seconds have already run out still resumes in
            // frame 11 at the earliest. Seconds follows the time scale, Realtime does not.
            switch (s->wait) {
            case RoutineWait::FixedStep:
                ready = phase == RoutinePhase::FixedStep && step > s->stamp;
                break;
            case RoutineWait::EndOfFrame:
                ready = phase == RoutinePhase::EndOfFrame;
                break;
            case RoutineWait::NextFrame:
                ready = phase == RoutinePhase::Frame && frame > s->stamp;
                break;
            case RoutineWait::Seconds:
                ready = phase == RoutinePhase::Frame && frame > s->stamp &&
                        Time::scaledTimeAsDouble() >= s->resumeAt;
                break;
            case RoutineWait::Realtime:
                ready = phase == RoutinePhase::Frame && frame > s->stamp &&
                        Time::realtimeSinceStartupAsDouble() >= s->resumeAt;
                break;
            case RoutineWait::Until:
                ready = phase == RoutinePhase::Frame && frame > s->stamp && s->predicate && s->predicate();
                break;
            case RoutineWait::While:
                // A missing predicate counts as false, so this wait ends at the next frame, while
                // Until above would never end.
                ready =
                    phase == RoutinePhase::Frame && frame > s->stamp && (!s->predicate || !s->predicate());
                break;
            case RoutineWait::None:
                break;
            }
        } catch (const std::exception& e) {
            reportException(s->owner, "routine condition", &e);
            // The routine is stopped, as its condition would otherwise be asked again every frame.
            stopRoutine(RoutineHandle(s));
            continue;
        }
        if (ready)
            resumeOne(s);
    }
}

} // namespace engine
