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
    entries.push_back({object, lifeOf(object)});
}

template <class I> void ManagedUpdateController::Group<I>::removeFirst(I* object) {
    auto it = std::find_if(entries.begin(), entries.end(),
                           [object](const Entry<I>& e) { return e.object == object; });
    if (it != entries.end())
        entries.erase(it);
}

template <class I> void ManagedUpdateController::Group<I>::add(I* object) {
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
    listRemoved = true;
    toRemove.add(object);
    toAdd.remove(object);
}

template <class I> template <void (I::*Op)()> void ManagedUpdateController::Group<I>::run() {
    active = true;
    listRemoved = false;
    bool sawDead = false;
    const size_t n = entries.size();
    for (size_t i = 0; i < n; ++i) {
        const Entry<I>& e = entries[i];
        if (listRemoved && toRemove.contains(e.object))
            continue;
        if (e.life && !e.life->object) {
            sawDead = true;
            continue;
        }
        I* object = e.object;
        try {
            (object->*Op)();
        } catch (const std::exception& ex) {
            // The pass ends here, but the requests buffered so far are applied, so an object
            // unregistered during it is not called again in a later pass.
            engine::Log::exception(describe(object) + " managed update: " + ex.what());
            finishPass(sawDead);
            return;
        } catch (...) {
            engine::Log::exception(describe(object) + " managed update: unknown exception");
            finishPass(sawDead);
            return;
        }
        // The controller shut down from inside the call and emptied its lists.
        if (!active)
            return;
    }
    finishPass(sawDead);
}

template <class I> void ManagedUpdateController::Group<I>::finishPass(bool sawDead) {
    active = false;
    if (!toRemove.empty()) {
        toRemove.forEach([this](I* object) { removeFirst(object); });
        toRemove.clear();
    }
    if (!toAdd.empty()) {
        toAdd.forEach([this](I* object) { append(object); });
        toAdd.clear();
    }
    if (sawDead)
        std::erase_if(entries, [](const Entry<I>& e) { return e.life && !e.life->object; });
}

template <class I> void ManagedUpdateController::Group<I>::clear() {
    entries.clear();
    toAdd.clear();
    toRemove.clear();
    active = false;
    listRemoved = false;
}

bool ManagedUpdateController::wasDestroyed() {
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
    if (_instance && _instance.get() != this) {
        setEnabled(false);
        return;
    }
    _instance = this;
    _behaviorsWithUpdate.entries.reserve(kInitialCapacity);
    _behaviorsWithLateUpdate.entries.reserve(kInitialCapacity);
    _behaviorsWithFixedUpdate.entries.reserve(kInitialCapacity);
    engine::dontDestroyOnLoad(gameObject());
}

void ManagedUpdateController::onDisable() {
    _behaviorsWithUpdate.clear();
    _behaviorsWithLateUpdate.clear();
    _behaviorsWithFixedUpdate.clear();
    if (_instance.get() == this)
        sDestroyedInRun = engine::Application::runCount();
}

void ManagedUpdateController::update() {
    _behaviorsWithUpdate.run<&IManagedUpdate::ManagedUpdate>();
}

void ManagedUpdateController::lateUpdate() {
    _behaviorsWithLateUpdate.run<&IManagedLateUpdate::ManagedLateUpdate>();
}

void ManagedUpdateController::fixedUpdate() {
    _behaviorsWithFixedUpdate.run<&IManagedFixedUpdate::ManagedFixedUpdate>();
}
