/*
 * Connects components to their object and to the world. Names and tags are answered by the object,
 * while callbacks, live state and routines are passed on to the World, which does the bookkeeping.
 */
#include "engine/core/Component.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

Component::Component() = default;
Component::~Component() = default;

// Reached only when a component does not override it. An override must not call this version, or
// it would take itself out of the pass.
void Component::update() {
    World::get().dropCallback(this, World::Update);
}

void Component::fixedUpdate() {
    World::get().dropCallback(this, World::FixedUpdate);
}

void Component::lateUpdate() {
    World::get().dropCallback(this, World::LateUpdate);
}

Transform* Component::transform() const {
    return mGameObject ? mGameObject->transform() : nullptr;
}

// All components of one object share its name; mName serves only while there is none.
const std::string& Component::name() const {
    return mGameObject ? mGameObject->name() : mName;
}

void Component::setName(std::string name) {
    if (mGameObject)
        mGameObject->setName(std::move(name));
    else
        mName = std::move(name);
}

const std::string& Component::tag() const {
    // Static because a reference to it is returned.
    static const std::string untagged = "Untagged";
    return mGameObject ? mGameObject->tag() : untagged;
}

bool Component::compareTag(const std::string& tag) const {
    return this->tag() == tag;
}

const std::string& Component::typeName() const {
    static const std::string unknown = "Component";
    const ComponentType* t = ComponentRegistry::of(*this);
    return t ? t->name : unknown;
}

void Component::refreshLiveState() {
    if (mGameObject)
        World::get().refreshComponent(this);
}

void Behaviour::setEnabled(bool enabled) {
    // Setting the same value again must not refresh the live state.
    if (mEnabled == enabled)
        return;
    mEnabled = enabled;
    refreshLiveState();
}

RoutineHandle Behaviour::startRoutine(Routine routine) {
    return World::get().startRoutine(this, std::move(routine));
}

void Behaviour::stopRoutine(const RoutineHandle& handle) {
    World::get().stopRoutine(handle);
}

void Behaviour::stopAllRoutines() {
    World::get().stopRoutinesOf(this);
}

} // namespace engine
