/*
 * Switches toggles on and off and keeps the members of a group exclusive. A toggle is in its
 * group's list only while active and enabled, and mRegisteredIn remembers which list that is.
 * Clicks and the public setters go through set, which first lets the group turn the others off,
 * then fades the check graphic and raises the toggle's own event.
 */
#include "engine/ui/Toggle.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Toggle);
ENGINE_REGISTER_COMPONENT(ToggleGroup);

void Toggle::onEngineEnable() {
    Selectable::onEngineEnable();
    setGroup(group.get());
    showCheck(true);
}

void Toggle::onEngineDisable() {
    if (mRegisteredIn)
        mRegisteredIn->remove(this);
    mRegisteredIn = nullptr;
    Selectable::onEngineDisable();
}

void Toggle::setGroup(ToggleGroup* g) {
    group = g;
    if (mRegisteredIn == g)
        return;
    if (mRegisteredIn)
        mRegisteredIn->remove(this);
    mRegisteredIn = nullptr;
    // While inactive, only the reference is stored; onEngineEnable calls this again to join.
    if (!g || !isActiveAndEnabled())
        return;
    g->add(this);
    mRegisteredIn = g;
    // Joining a group that already has one on: only one may stay on.
    if (isOn && g->anyTogglesOn()) {
        // The list already includes this toggle, so a different one must be found. The newcomer
        // gives way, without raising an event.
        for (Toggle* other : g->activeToggles())
            if (other != this) {
                isOn = false;
                showCheck(true);
                break;
            }
    }
}

void Toggle::set(bool value, bool notify) {
    if (isOn == value)
        return;
    bool before = isOn;
    isOn = value;
    if (mRegisteredIn && isActiveAndEnabled()) {
        // isOn is already stored, so the others see one on and can go off. Turning off the only
        // one on, with allowSwitchOff false, puts isOn back to true; it then equals before, and no
        // fade or event follows.
        if (isOn || (!mRegisteredIn->anyTogglesOn() && !mRegisteredIn->allowSwitchOff)) {
            isOn = true;
            mRegisteredIn->turnedOn(this, notify);
        }
    }
    if (isOn == before)
        return;
    showCheck(toggleTransition == ToggleTransition::None);
    if (notify)
        onValueChanged.invokeFrom(this, isOn);
}

void Toggle::showCheck(bool instant) {
    if (Graphic* g = graphic.get())
        g->crossFadeAlpha(isOn ? 1.0f : 0.0f, instant ? 0.0f : 0.1f, true);
}

void Toggle::onPointerClick(PointerEventData& e) {
    if (!mayReactTo(e))
        return;
    setIsOn(!isOn);
}

bool ToggleGroup::anyTogglesOn() const {
    return !activeToggles().empty();
}

std::vector<Toggle*> ToggleGroup::activeToggles() const {
    std::vector<Toggle*> out;
    for (auto& t : mToggles)
        if (t && t->isOn)
            out.push_back(t.get());
    return out;
}

void ToggleGroup::setAllTogglesOff(bool notify) {
    bool saved = allowSwitchOff;
    // Otherwise set would turn the last toggle straight back on.
    allowSwitchOff = true;
    for (auto& t : std::vector<Ref<Toggle>>(mToggles))
        if (t)
            t->set(false, notify);
    allowSwitchOff = saved;
}

void ToggleGroup::start() {
    // A group that may not be all off starts with its first toggle on.
    if (!allowSwitchOff && !anyTogglesOn())
        for (auto& t : mToggles)
            if (t) {
                t->setIsOn(true);
                break;
            }
}

void ToggleGroup::add(Toggle* t) {
    if (std::find(mToggles.begin(), mToggles.end(), Ref<Toggle>(t)) == mToggles.end())
        mToggles.emplace_back(t);
}

void ToggleGroup::remove(Toggle* t) {
    // Empty references are swept out along with the leaving toggle.
    std::erase_if(mToggles, [t](const Ref<Toggle>& r) { return !r || r.get() == t; });
}

void ToggleGroup::turnedOn(Toggle* on, bool notify) {
    // Iterates a copy, since listeners run by set may enable or disable toggles and so change
    // mToggles.
    for (auto& t : std::vector<Ref<Toggle>>(mToggles))
        if (t && t.get() != on)
            t->set(false, notify);
}

} // namespace engine
