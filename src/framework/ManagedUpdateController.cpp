/*
 * Calls registered objects from a single component's update, lateUpdate and fixedUpdate, with a
 * separate Group of entries for each. Registering and unregistering go through liveInstance, which
 * creates the controller when there is none and gives null once it has shut down in the current
 * run. While a Group runs its pass, requests are buffered and finishPass applies them, so the
 * array being walked stays unchanged unless clear ends the pass. A life token beside each pointer
 * lets a pass leave out engine objects that were destroyed without unregistering.
 */
#include "framework/ManagedUpdateController.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

ENGINE_REGISTER_COMPONENT(ManagedUpdateController);

namespace {

constexpr size_t kInitialCapacity = 128;

// The interfaces are reached as plain pointers, so a dynamic_cast looks for the engine object
// behind them. Without one there is no token, and isDead then never reports the entry.
template <class I> std::shared_ptr<engine::LifeToken> lifeOf(I* object) {
    if (auto* o = dynamic_cast<engine::Object*>(object))
        return o->lifeToken();
    return nullptr;
}

template <class I> std::string describe(I* object) {
    if (auto* c = dynamic_cast<engine::Component*>(object); c && c->gameObject())
        return c->gameObject()->path() + " (" + c->typeName() + ")";
    if (auto* o = dynamic_cast<engine::Object*>(object))
        return o->name();
    return "a registered object";
}

} // namespace

template <class I> void ManagedUpdateController::Group<I>::append(I* object) {
    auto life = lifeOf(object);
    objects.push_back(object);
    // The three arrays run in parallel, index i being the same object in each. The raw pointer is
    // taken before the move below empties life, and keepLives owns the token it points to.
    lives.push_back(life.get());
    keepLives.push_back(std::move(life));
}

// Erases from all three arrays to keep them in step; the order of the rest, which is the order of
// the calls, is preserved.
template <class I> void ManagedUpdateController::Group<I>::eraseAt(size_t i) {
    const auto at = static_cast<std::ptrdiff_t>(i);
    objects.erase(objects.begin() + at);
    lives.erase(lives.begin() + at);
    keepLives.erase(keepLives.begin() + at);
}

// An object that is not in the list is ignored, and one listed twice loses only its first entry.
template <class I> void ManagedUpdateController::Group<I>::removeFirst(I* object) {
    auto it = std::find(objects.begin(), objects.end(), object);
    if (it != objects.end())
        eraseAt(static_cast<size_t>(it - objects.begin()));
}

template <class I> void ManagedUpdateController::Group<I>::add(I* object) {
    // Appending during a pass could reallocate the array that run reads through a raw pointer.
    if (active) {
        toAdd.add(object);
        return;
    }
    append(object);
}

template <class I> void ManagedUpdateController::Group<I>::remove(I* object) {
    if (!active) {
        removeFirst(object);
        return;
    }
    // Tells the running pass to start checking toRemove, so an object not yet reached is skipped.
    // Taking it out of toAdd also cancels a registration made earlier in the same pass.
    listRemoved = true;
    toRemove.add(object);
    toAdd.remove(object);
}

template <class I> bool ManagedUpdateController::Group<I>::isDead(size_t i) const {
    return lives[i] && !lives[i]->object;
}

template <class I> void ManagedUpdateController::Group<I>::dropDead() {
    // Goes backwards, so that an erase moves only entries that were already tested.
    for (size_t i = objects.size(); i-- > 0;)
        if (isDead(i))
            eraseAt(i);
    // Remembered so that later passes skip this scan until another object is destroyed.
    checkedDestroyedCount = engine::Object::destroyedCount();
}

template <class I> template <void (I::*Op)()> void ManagedUpdateController::Group<I>::run() {
    // Objects destroyed without unregistering are dropped before the pass; while no object is
    // destroyed during it, the entries need no further test.
    if (engine::Object::destroyedCount() != checkedDestroyedCount)
        dropDead();
    // Set before the first call, so that a callback's own requests are buffered.
    active = true;
    listRemoved = false;
    // The size and the pointer can be held across the calls because add and remove leave the
    // arrays alone while active is set.
    const size_t n = objects.size();
    I* const* list = objects.data();
    for (size_t i = 0; i < n; ++i) {
        // It is also raised when the controller shut down inside a call.
        if (__builtin_expect(listRemoved, 0)) {
            // The arrays were emptied by clear, so list[i] must not be read any more.
            if (!active)
                return;
            if (toRemove.contains(list[i]))
                continue;
        }
        if (__builtin_expect(engine::Object::destroyedCount() != checkedDestroyedCount, 0) && isDead(i))
            continue;
        I* object = list[i];
        try {
            (object->*Op)();
        } catch (const std::exception& ex) {
            // The pass ends here, but the requests buffered so far are applied, so an object
            // unregistered during it is not called again in a later pass.
            engine::Log::exception(describe(object) + " managed update: " + ex.what());
            finishPass();
            return;
        } catch (...) {
            engine::Log::exception(describe(object) + " managed update: unknown exception");
            finishPass();
            return;
        }
    }
    finishPass();
}

template <class I> void ManagedUpdateController::Group<I>::finishPass() {
    active = false;
    if (!toRemove.empty()) {
        // An object unregistered and then registered again during the pass loses its old entry
        // here and gets a new one at the end of the list.
        toRemove.forEach([this](I* object) { removeFirst(object); });
        toRemove.clear();
    }
    if (!toAdd.empty()) {
        toAdd.forEach([this](I* object) { append(object); });
        toAdd.clear();
    }
}

template <class I> void ManagedUpdateController::Group<I>::clear() {
    objects.clear();
    lives.clear();
    keepLives.clear();
    toAdd.clear();
    toRemove.clear();
    // A pass under way stops at its next entry.
    active = false;
    // Without this flag run would not look at active and would go on reading the emptied array.
    listRemoved = true;
}

bool ManagedUpdateController::wasDestroyed() {
    // A run number is kept instead of a flag, so a shutdown in run 3 blocks run 3 but not run 4; 0
    // means that none has happened.
    return sDestroyedInRun != 0 && sDestroyedInRun == engine::Application::runCount();
}

ManagedUpdateController* ManagedUpdateController::Instance() {
    if (auto* c = _instance.get())
        return c;
    if (wasDestroyed()) {
        engine::Log::warning("NO! IM A ZOMBIE!");
        return nullptr;
    }
    auto* go = engine::GameObject::create("Managed Update Controller");
    // The new component stores itself in _instance from its awake, which is why the result is read
    // from there.
    go->addComponent<ManagedUpdateController>();
    return _instance.get();
}

// The controller for a request: none after shutdown, without the zombie line.
ManagedUpdateController* ManagedUpdateController::liveInstance() {
    if (wasDestroyed())
        return nullptr;
    return Instance();
}

void ManagedUpdateController::RegisterUpdate(IManagedUpdate* object) {
    if (auto* c = liveInstance(); c && object)
        c->_behaviorsWithUpdate.add(object);
}
void ManagedUpdateController::RegisterLateUpdate(IManagedLateUpdate* object) {
    if (auto* c = liveInstance(); c && object)
        c->_behaviorsWithLateUpdate.add(object);
}
void ManagedUpdateController::RegisterFixedUpdate(IManagedFixedUpdate* object) {
    if (auto* c = liveInstance(); c && object)
        c->_behaviorsWithFixedUpdate.add(object);
}
void ManagedUpdateController::UnregisterUpdate(IManagedUpdate* object) {
    // After shutdown this does nothing, so objects disabled late do not bring a new controller to
    // life.
    if (auto* c = liveInstance(); c && object)
        c->_behaviorsWithUpdate.remove(object);
}
void ManagedUpdateController::UnregisterLateUpdate(IManagedLateUpdate* object) {
    if (auto* c = liveInstance(); c && object)
        c->_behaviorsWithLateUpdate.remove(object);
}
void ManagedUpdateController::UnregisterFixedUpdate(IManagedFixedUpdate* object) {
    if (auto* c = liveInstance(); c && object)
        c->_behaviorsWithFixedUpdate.remove(object);
}

void ManagedUpdateController::awake() {
    // A second controller switches itself off and leaves the first one in place.
    if (_instance && _instance.get() != this) {
        setEnabled(false);
        return;
    }
    _instance = this;
    // Room for the first 128 entries, so that early registrations do not reallocate the object
    // array.
    _behaviorsWithUpdate.objects.reserve(kInitialCapacity);
    _behaviorsWithLateUpdate.objects.reserve(kInitialCapacity);
    _behaviorsWithFixedUpdate.objects.reserve(kInitialCapacity);
    engine::dontDestroyOnLoad(gameObject());
}

// Disabling the live controller already counts as its shutdown: the entries are dropped, and later
// requests in the same run are ignored.
void ManagedUpdateController::onDisable() {
    _behaviorsWithUpdate.clear();
    _behaviorsWithLateUpdate.clear();
    _behaviorsWithFixedUpdate.clear();
    // A duplicate that is disabled must not mark the run, or the live controller would stop taking
    // requests.
    if (_instance.get() == this)
        sDestroyedInRun = engine::Application::runCount();
}

void ManagedUpdateController::update() {
    // The method is a template argument, so one pass loop serves all three interfaces.
    _behaviorsWithUpdate.run<&IManagedUpdate::ManagedUpdate>();
}

void ManagedUpdateController::lateUpdate() {
    _behaviorsWithLateUpdate.run<&IManagedLateUpdate::ManagedLateUpdate>();
}

void ManagedUpdateController::fixedUpdate() {
    _behaviorsWithFixedUpdate.run<&IManagedFixedUpdate::ManagedFixedUpdate>();
}
