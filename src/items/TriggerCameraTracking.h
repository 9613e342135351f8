#pragma once
#include "engine/core/GameObject.h"
#include "engine/math/Vec2.h"
#include "items/ActiveModeHandler.h"
#include "items/ICameraTrackingGameDelegate.h"
#include "items/LiveSet.h"

// A zone that tells the mode which way the camera should track while the ball passes it.
class TriggerCameraTracking : public engine::Behaviour {
public:
    using ActiveTriggers = LiveSet<TriggerCameraTracking>;

    engine::Ref<ICameraTrackingGameDelegate> gameDelegate;
    // Zone-local direction.
    engine::Vec2 trackingDirection{0.0f, 0.0f};

    template <class F> static void fields(F& f) {
        f("trackingDirection", &TriggerCameraTracking::trackingDirection);
    }

    static void setAllDelegates(ICameraTrackingGameDelegate* handler);
    void setDelegate(ICameraTrackingGameDelegate* handler) { gameDelegate = handler; }
    // The tracking direction in world space.
    engine::Vec2 getDirection() const;

    void onEnable() override {
        ActiveTriggers::join(this);
        ActiveModeHandler::adoptInto(gameDelegate);
    }
    void onDisable() override { ActiveTriggers::leave(this); }
    void onTriggerEnter2D(engine::Collider2D* other) override;
    void onTriggerExit2D(engine::Collider2D* other) override;
};
