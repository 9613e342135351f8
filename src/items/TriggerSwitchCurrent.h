/*
 * Holds the settings of a current and the handler that is told about the ball. The zone does not
 * act on the settings itself; the handler gets a pointer to the zone with each report and can read
 * them there.
 */
#pragma once
#include "engine/core/GameObject.h"
#include "engine/math/Vec2.h"
#include "items/ActiveModeHandler.h"
#include "items/ICurrentFlowGameDelegate.h"
#include "items/LiveSet.h"

// A zone whose current the mode applies to the ball while it is inside; the zone only reports.
class TriggerSwitchCurrent : public engine::Behaviour {
public:
    using ActiveTriggers = LiveSet<TriggerSwitchCurrent>;

    engine::Ref<ICurrentFlowGameDelegate> gameDelegate;
    // Zone-local direction of the current.
    engine::Vec2 slideDirection{0.0f, 0.0f};
    float slideSpeed = 0.0f;
    // Not acted on in the exit handler, which reports the same way whatever its value.
    bool disableOnExit = false;

    template <class F> static void fields(F& f) {
        f("slideDirection", &TriggerSwitchCurrent::slideDirection);
        f("slideSpeed", &TriggerSwitchCurrent::slideSpeed);
        f("disableOnExit", &TriggerSwitchCurrent::disableOnExit);
    }

    static void setAllDelegates(ICurrentFlowGameDelegate* handler);
    void setDelegate(ICurrentFlowGameDelegate* handler) { gameDelegate = handler; }

    void onEnable() override {
        ActiveTriggers::join(this);
        // Needed on each enabling because setAllDelegates reaches only zones already in the set.
        ActiveModeHandler::adoptInto(gameDelegate);
    }
    // The handler is kept while disabled; the enabled() test in the contact handlers is what stops
    // reports.
    void onDisable() override { ActiveTriggers::leave(this); }
    void onTriggerEnter2D(engine::Collider2D* other) override;
    void onTriggerExit2D(engine::Collider2D* other) override;
};
