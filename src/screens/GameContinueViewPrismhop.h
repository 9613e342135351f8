#pragma once
#include <functional>

#include "engine/core/GameObject.h"

// The continue offer after the last ball died: continue (an advert or a free continue), pay stars at
// once, or decline; its countdown declines for the player when it runs out.
class GameContinueViewPrismhop : public engine::Behaviour {
public:
    using Action = std::function<void()>;

    float countdownTime = 10.0f;
    float timeLeft = 0.0f;
    int cost = 0;

    template <class F> static void fields(F& f) {
        f("countdownTime", &GameContinueViewPrismhop::countdownTime);
    }

    void show(Action continueAction, Action cancelAction, Action instantAction, int starCost);
    bool isShowing() const { return mShowing; }
    void update() override;

    // The view's buttons; each closes the offer first.
    void continuePressed() { choose(mContinue); }
    void cancelPressed() { choose(mCancel); }
    void instantPressed() { choose(mInstant); }

private:
    void choose(Action& action);

    Action mContinue, mCancel, mInstant;
    bool mShowing = false;
};
