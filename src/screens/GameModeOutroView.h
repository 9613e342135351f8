/*
 * Declares the end banner: the scene parts it moves, the timings that starSequence adds up, and a
 * show that takes a callback for the moment the cover has gone.
 */
#pragma once
#include <functional>

#include "engine/core/GameObject.h"
#include "framework/Anim.h"

// The in-play banner at the end of a mode's level series: "done" shows, a star crosses and a cover
// slides away.
class GameModeOutroView : public engine::Behaviour {
public:
    // Filled in awake, so it is not listed in fields.
    engine::Ref<engine::Transform> mTransform;
    engine::Ref<engine::GameObject> displayParent;
    engine::Ref<engine::GameObject> doneLabel, nextLabel, lastLabel;
    // Used twice: for the banner's scale-in and for the label's shrinking at the end.
    float showTime = 0.4f;
    // Pause after the scale-in, before the star and the cover are switched on.
    float showDelay = 0.2f;
    Anim::Modes showMode = Anim::Modes::EaseOut;
    // Time from the start of the closing fade's delay to its end, of which the fade itself takes
    // the last 0.3 seconds.
    float hideTime = 0.4f;
    Anim::Modes hideMode = Anim::Modes::EaseIn;
    float nextLabelDelay = 1.0f;
    // How long the banner stays after onDone has been called.
    float hideDelay = 1.0f;
    engine::Ref<engine::Transform> animStar;
    engine::Ref<engine::Transform> coverParent;
    // Pause between the star's appearance and the cover's slide.
    float starTime = 0.5f;
    Anim::Modes starMode = Anim::Modes::Spring;
    float coverTime = 2.0f;
    Anim::Modes coverMode = Anim::Modes::EaseIn;

    template <class F> static void fields(F& f) {
        using V = GameModeOutroView;
        f("displayParent", &V::displayParent);
        f("doneLabel", &V::doneLabel);
        f("nextLabel", &V::nextLabel);
        f("lastLabel", &V::lastLabel);
        f("showTime", &V::showTime);
        f("showDelay", &V::showDelay);
        f("showMode", &V::showMode);
        f("hideTime", &V::hideTime);
        f("hideDelay", &V::hideDelay);
        f("animStar", &V::animStar);
        f("coverParent", &V::coverParent);
        f("starTime", &V::starTime);
        f("coverTime", &V::coverTime);
        f("coverMode", &V::coverMode);
    }

    void awake() override;
    // onDone may be empty. It is called once per run, at once without animation or after the
    // cover's slide with it.
    void show(bool animated, bool isLast, std::function<void()> onDone);
    void hide();

private:
    engine::Routine starSequence(std::function<void()> onDone);
};
