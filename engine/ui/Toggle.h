#pragma once
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class ToggleGroup;

// An on/off switch: a tap flips it and its check graphic shows or hides. In a group, turning one on turns
// the others off (and, unless the group allows it, the last one on cannot be turned off).
class Toggle : public Selectable, public IPointerClickHandler {
public:
    enum class ToggleTransition : int32_t { None = 0, Fade = 1 };

    bool isOn = true;
    ToggleTransition toggleTransition = ToggleTransition::Fade;
    Ref<Graphic> graphic;
    Ref<ToggleGroup> group;
    UIEvent<bool> onValueChanged;

    template <class F> static void fields(F& f) {
        Selectable::fields(f);
        f("isOn", &Toggle::isOn);
        f("toggleTransition", &Toggle::toggleTransition);
        f("graphic", &Toggle::graphic);
        f("group", &Toggle::group);
        f("onValueChanged", &Toggle::onValueChanged);
    }

    void setIsOn(bool value) { set(value, true); }
    void setIsOnWithoutNotify(bool value) { set(value, false); }
    void setGroup(ToggleGroup* g);

    void onPointerClick(PointerEventData& e) override;
    void onEngineEnable() override;
    void onEngineDisable() override;

private:
    friend class ToggleGroup;
    void set(bool value, bool notify);
    void showCheck(bool instant);
    ToggleGroup* mRegisteredIn = nullptr;
};

// Keeps at most one of its toggles on (mode choices, tabs).
class ToggleGroup : public UIBehaviour {
public:
    bool allowSwitchOff = false;

    template <class F> static void fields(F& f) { f("allowSwitchOff", &ToggleGroup::allowSwitchOff); }

    bool anyTogglesOn() const;
    std::vector<Toggle*> activeToggles() const;
    void setAllTogglesOff(bool notify = true);
    void start() override;

private:
    friend class Toggle;
    void add(Toggle* t);
    void remove(Toggle* t);
    void turnedOn(Toggle* t, bool notify);
    std::vector<Ref<Toggle>> mToggles;
};

} // namespace engine
