/*
 * Declares the end dialog as an AlertDialog with a star award on top. The scene supplies the parts
 * and timings through fields, while show fills in the star counts for each opening.
 */
#pragma once
#include "engine/render/TrailRenderer.h"
#include "framework/AlertDialog.h"
#include "framework/Anim.h"

namespace engine {
class Text;
}

// The dialog that celebrates the end of a mode's level series: a star flies in and the balance grows.
class GameModeOutroDialog : public AlertDialog {
public:
    engine::Ref<engine::Text> goalSummary;
    engine::Ref<engine::Text> starBalance;
    engine::Ref<engine::Transform> balanceParent;
    engine::Ref<engine::Transform> animStar;
    engine::Ref<engine::TrailRenderer> starTrail;
    // Both counts are set by show and are not scene fields: starsEarned comes from the caller,
    // starsCurrent from the inventory with the award included.
    int starsEarned = 0;
    int starsCurrent = 0;
    // Length of the balance's bounce from 1.5 to normal size, not of the star's flight.
    float starTime = 0.5f;
    Anim::Modes starMode = Anim::Modes::Spring;
    // Length of the star's flight, which also delays the balance text.
    float coverTime = 2.0f;
    Anim::Modes coverMode = Anim::Modes::EaseIn;

    // These members come from AlertDialog, so they are assigned here instead of being given new
    // initialisers.
    GameModeOutroDialog() {
        animSpeed = 0.25f;
        scaleMin = 0.9f;
        canEscape = true;
    }

    template <class F> static void fields(F& f) {
        // The base fields are listed first, so a scene can set them for this dialog as well.
        AlertDialog::fields(f);
        f("goalSummary", &GameModeOutroDialog::goalSummary);
        f("starBalance", &GameModeOutroDialog::starBalance);
        f("balanceParent", &GameModeOutroDialog::balanceParent);
        f("animStar", &GameModeOutroDialog::animStar);
        f("starTrail", &GameModeOutroDialog::starTrail);
        f("starTime", &GameModeOutroDialog::starTime);
        f("starMode", &GameModeOutroDialog::starMode);
        f("coverTime", &GameModeOutroDialog::coverTime);
        f("coverMode", &GameModeOutroDialog::coverMode);
    }

    void show(bool animated, bool isLast, int earned, const std::string& goalStr);
    void hide(bool animated) override { AlertDialog::hide(animated); }

private:
    engine::Routine starSequence();
};
