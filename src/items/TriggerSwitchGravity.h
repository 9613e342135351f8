#pragma once
#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/math/Vec2.h"
#include "items/IGravityGameDelegate.h"
#include "items/LiveSet.h"

class ILevelItem;

// A zone that hands the gravity modes a new gravity and slide for the ball, and counts its uses so
// that those modes can take each zone once.
class TriggerSwitchGravity : public engine::Behaviour {
public:
    using ActiveTriggers = LiveSet<TriggerSwitchGravity>;

    engine::Ref<IGravityGameDelegate> gameDelegate;
    // Zone-local directions.
    engine::Vec2 gravityDirection{0.0f, 0.0f};
    float gravityScale = 0.0f;
    engine::Vec2 slideDirection{0.0f, 0.0f};
    float slideSpeed = 0.0f;
    bool resetSpeed = true;
    bool teleportToCenter = true;
    int32_t timesUsed = 0;
    // Shown until the zone is used.
    engine::Ref<engine::GameObject> gravityIndicator;
    engine::Ref<ILevelItem> itemParent;

    template <class F> static void fields(F& f) {
        f("gravityDirection", &TriggerSwitchGravity::gravityDirection);
        f("gravityScale", &TriggerSwitchGravity::gravityScale);
        f("slideDirection", &TriggerSwitchGravity::slideDirection);
        f("slideSpeed", &TriggerSwitchGravity::slideSpeed);
        f("resetSpeed", &TriggerSwitchGravity::resetSpeed);
        f("teleportToCenter", &TriggerSwitchGravity::teleportToCenter);
        f("gravityIndicator", &TriggerSwitchGravity::gravityIndicator);
    }

    static void setAllDelegates(IGravityGameDelegate* handler);
    void setDelegate(IGravityGameDelegate* handler) { gameDelegate = handler; }
    void resetUses();

    void onEnable() override;
    void onDisable() override;
    void onTriggerEnter2D(engine::Collider2D* other) override;
};
