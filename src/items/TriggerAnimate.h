#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/GameObject.h"
#include "framework/ColorModel.h"
#include "items/PhysicalObstacleSpawner.h"
#include "obstacles/AnimAutoBase.h"
#include "obstacles/IDirectTriggerDelegate.h"

// A zone that, when the ball enters it or bounces off its surface, restarts its self-running
// animations, fires its spawners and activates its objects, at most once per frame.
class TriggerAnimate : public engine::Behaviour, public IDirectTriggerDelegate {
public:
    int32_t lastTriggerFrame = 0;
    std::vector<engine::Ref<AnimAutoBase>> animObjs;
    std::vector<engine::Ref<PhysicalObstacleSpawner>> spawners;
    std::vector<engine::Ref<engine::GameObject>> activateObjects;
    // Only the ball fires the zone (its pulse animations would take the ball's colour).
    bool adoptBallColor = false;
    // Trigger entries of colliders other than the ball do not fire.
    bool ballOnly = true;
    bool disableEngineTriggerEvents = false;

    template <class F> static void fields(F& f) {
        f("animObjs", &TriggerAnimate::animObjs);
        f("spawners", &TriggerAnimate::spawners);
        f("activateObjects", &TriggerAnimate::activateObjects);
        f("adoptBallColor", &TriggerAnimate::adoptBallColor);
        f("ballOnly", &TriggerAnimate::ballOnly);
        f("disableEngineTriggerEvents", &TriggerAnimate::disableEngineTriggerEvents);
    }

    void play();
    // The pulse animations take the preset; other animations keep their colours.
    void adoptColor(ColorModel::Preset colorType);
    void directBallTrigger(IColorBall* ball) override;

    void onTriggerEnter2D(engine::Collider2D* other) override;
    void onCollisionEnter2D(const engine::Collision2D& collision) override;

    // Once per frame: the animations restart, the spawners spawn once each, then the objects are
    // activated.
    static void fire(int32_t& lastTriggerFrame, const std::vector<engine::Ref<AnimAutoBase>>& animObjs,
                     const std::vector<engine::Ref<PhysicalObstacleSpawner>>& spawners,
                     const std::vector<engine::Ref<engine::GameObject>>& activateObjects);
};
