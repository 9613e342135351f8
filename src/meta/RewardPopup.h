#pragma once
#include <functional>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"

// What the reward popups share: fading the visible root in and out over 0.3 s, and keeping the
// buttons inert for 0.4 s after opening so that the tap that opened a popup cannot press one. Only
// the buttons it made inert are given back, so a button that was off stays off.
class RewardPopup : public engine::Behaviour {
public:
    using Action = std::function<void()>;
    static constexpr float fadeTime = 0.3f;
    static constexpr float buttonDelay = 0.4f;

    engine::Ref<engine::GameObject> visibleParent;

    bool isShown() const { return visibleParent && visibleParent->activeSelf(); }

protected:
    // Shows the visible root and fades it in.
    void fadeIn();
    // Fades the visible root out, hides it and then calls done.
    void fadeOut(Action done);
    // Makes the interactable buttons under the popup (inactive ones included) inert and gives them
    // back after the delay.
    void blockButtons();
    std::vector<engine::Ref<engine::Button>> collectButtons() const;

private:
    engine::Routine giveBackButtons(std::vector<engine::Ref<engine::Button>> blocked);
    engine::Routine fadeRoutine(float from, float to, Action done);
    void setAlpha(float alpha);

    engine::RoutineHandle mFade;
    engine::RoutineHandle mBlock;
    std::vector<engine::Ref<engine::Button>> mBlocked;
};
