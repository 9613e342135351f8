#pragma once
#include <cstdint>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/math/Vec3.h"
#include "items/IModeEventGameDelegate.h"
#include "items/LiveSet.h"
#include "obstacles/IDirectTriggerDelegate.h"

namespace engine {
class Collider2D;
}
class ILevelItem;

// A zone that hands the running mode a named event with a number and a vector when the ball enters
// or leaves it, or bounces off the surface that carries it.
class TriggerModeEvent : public engine::Behaviour, public IDirectTriggerDelegate {
public:
    // Every zone enabled once and not destroyed: inactive ones still get handlers and resets.
    using ActiveTriggers = LiveSet<TriggerModeEvent>;

    engine::Ref<IModeEventGameDelegate> gameDelegate;
    engine::Ref<engine::Collider2D> mCol;
    // Contacts are ignored; only direct triggers count.
    bool disableEngineTriggerEvents = false;
    std::string eventName;
    int32_t eventValue = 0;
    engine::Vec3 eventVector{0.0f, 0.0f, 0.0f};
    bool disableOnUse = false;
    engine::Ref<ILevelItem> itemParent;
    int32_t timesUsed = 0;

    template <class F> static void fields(F& f) {
        f("disableEngineTriggerEvents", &TriggerModeEvent::disableEngineTriggerEvents);
        f("eventName", &TriggerModeEvent::eventName);
        f("eventValue", &TriggerModeEvent::eventValue);
        f("eventVector", &TriggerModeEvent::eventVector);
        f("disableOnUse", &TriggerModeEvent::disableOnUse);
    }

    static void setAllDelegates(IModeEventGameDelegate* handler);
    static void resetAll();
    void setGameDelegate(IModeEventGameDelegate* handler) { gameDelegate = handler; }
    void reset();
    engine::Collider2D* getCol() const { return mCol.get(); }

    void directBallTrigger(IColorBall* ball) override;

    void onEnable() override;
    void onDestroy() override { ActiveTriggers::leave(this); }
    void onTriggerEnter2D(engine::Collider2D* other) override;
    void onTriggerExit2D(engine::Collider2D* other) override;

private:
    void enter(IColorBall* ball);
};
