#pragma once
#include <cstdint>

#include "engine/core/GameObject.h"
#include "framework/ManagedUpdateController.h"

// Takes its object away once it passes a world limit on x or y, or once a renderer on it leaves the
// view (after having been seen, when mustShowFirst is set).
class DisableOutOfRange : public engine::Behaviour, public IManagedUpdate {
public:
    enum class KillRule : int32_t { Off = 0, Under = 1, Over = 2, Outside = 3, Inside = 4 };

    KillRule killOnX = KillRule::Off;
    KillRule killOnY = KillRule::Under;
    engine::Vec3 killPosition{0.0f, -10.0f, 0.0f};
    bool mustShowFirst = false;
    bool destroyOffscreen = false;
    engine::Ref<engine::GameObject> hideParent;
    bool hasBeenVisible = false;

    template <class F> static void fields(F& f) {
        f("killOnX", &DisableOutOfRange::killOnX);
        f("killOnY", &DisableOutOfRange::killOnY);
        f("killPosition", &DisableOutOfRange::killPosition);
        f("mustShowFirst", &DisableOutOfRange::mustShowFirst);
        f("destroyOffscreen", &DisableOutOfRange::destroyOffscreen);
        f("hideParent", &DisableOutOfRange::hideParent);
    }

    void onEnable() override;
    void onDisable() override;
    void ManagedUpdate() override;
    void onBecameVisible() override { hasBeenVisible = true; }
    void onBecameInvisible() override;

    static bool ruleHolds(KillRule rule, float value, float limit);
    // Takes `hideParent` (or, without one, `own`) away: destroyed or deactivated.
    static void hide(engine::GameObject* own, engine::GameObject* hideParent, bool destroyIt);
};
