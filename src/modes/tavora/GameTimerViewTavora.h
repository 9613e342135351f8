#pragma once
#include "engine/core/Component.h"
#include "engine/math/Vec3.h"
#include "framework/Anim.h"

namespace engine {
class Image;
class RectTransform;
class Transform;
} // namespace engine
class AnimAutoPulse;

// The fireball mode's power bar in the head-up display: fills with the fireballs taken, in one or
// two steps, with an icon riding on its top, a flash on every pick-up and a marker while the
// power-up runs.
class GameTimerViewTavora : public engine::Behaviour {
public:
    engine::Ref<engine::RectTransform> pip1;
    engine::Ref<engine::RectTransform> pip2;
    engine::Ref<engine::Image> powerSlider;
    engine::Ref<engine::Image> tavoraActive;
    engine::Ref<engine::Image> collectFlash;
    engine::Ref<AnimAutoPulse> collectFlashPulse;
    engine::Ref<engine::Transform> sliderIcon;
    engine::Ref<engine::RectTransform> outerParent;
    // Frame sizes for one and two steps (x, y); z plays no part.
    engine::Vec3 stepWidth{100.0f, 125.0f, 150.0f};
    engine::Vec3 stepHeight{100.0f, 125.0f, 150.0f};
    float sliderHeightMax_1Ball = 100.0f;
    engine::Vec3 iconPosMin_1Ball;
    float sliderHeightMax_2Ball = 100.0f;
    engine::Vec3 iconPosMin_2Ball;
    float sliderHeightMax = 100.0f;
    engine::Vec3 iconPosMin;
    engine::Vec3 iconPosMax;
    float sliderPos = 0.0f;
    float animTimeRaise = 0.5f;
    float animTimeLower = 0.2f;
    Anim::Modes animModeRaise = Anim::Modes::EaseOut;
    Anim::Modes animModeLower = Anim::Modes::EaseIn;

    template <class F> static void fields(F& f) {
        f("pip1", &GameTimerViewTavora::pip1);
        f("pip2", &GameTimerViewTavora::pip2);
        f("powerSlider", &GameTimerViewTavora::powerSlider);
        f("tavoraActive", &GameTimerViewTavora::tavoraActive);
        f("collectFlash", &GameTimerViewTavora::collectFlash);
        f("collectFlashPulse", &GameTimerViewTavora::collectFlashPulse);
        f("sliderIcon", &GameTimerViewTavora::sliderIcon);
        f("outerParent", &GameTimerViewTavora::outerParent);
        f("stepWidth", &GameTimerViewTavora::stepWidth);
        f("stepHeight", &GameTimerViewTavora::stepHeight);
        f("sliderHeightMax_1Ball", &GameTimerViewTavora::sliderHeightMax_1Ball);
        f("iconPosMin_1Ball", &GameTimerViewTavora::iconPosMin_1Ball);
        f("sliderHeightMax_2Ball", &GameTimerViewTavora::sliderHeightMax_2Ball);
        f("iconPosMin_2Ball", &GameTimerViewTavora::iconPosMin_2Ball);
        f("sliderHeightMax", &GameTimerViewTavora::sliderHeightMax);
        f("iconPosMin", &GameTimerViewTavora::iconPosMin);
        f("iconPosMax", &GameTimerViewTavora::iconPosMax);
        f("animTimeRaise", &GameTimerViewTavora::animTimeRaise);
        f("animTimeLower", &GameTimerViewTavora::animTimeLower);
        f("animModeRaise", &GameTimerViewTavora::animModeRaise);
        f("animModeLower", &GameTimerViewTavora::animModeLower);
    }

    // One or two steps; more keeps the layout. The bar is emptied in every case.
    void configureSteps(int newSteps);
    void setSlidersToPos(float newPos);
    void setPower(float powerPct, bool animated);
    void reset();
    void flashThing();
    void setTavoraActive();
    void setTavoraInactive();
};
