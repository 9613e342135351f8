#pragma once
#include <functional>
#include <optional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/math/Color.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "framework/Anim.h"

// The full-screen overlay through which every screen change passes: it covers the screen, saves the
// player data, waits four frame ends and loads the next scene, whose own overlay uncovers it again.
// It also covers the screen around rewarded videos and flashes colours without blocking touches.
class TransitionView : public engine::Behaviour {
public:
    using RewardCallback = std::function<void()>;

    // The overlay of the current scene: the most recently created one.
    static inline engine::Ref<TransitionView> Instance;
    static inline std::string lastSceneName = "hopHomeScene";
    static inline std::string currentSceneName = "hopHomeScene";
    static inline float flashMax = 1.0f;
    static inline float flashInTime = 0.001f;
    static inline Anim::Modes flashInMode = Anim::Modes::Linear;
    static inline float flashOutTime = 0.666f;
    static inline Anim::Modes flashOutMode = Anim::Modes::EaseOut;
    // Real seconds, counted only while the application is in the foreground, after which a rewarded
    // video that reported neither a reward nor a failure counts as failed.
    static inline float rewardVideoTimeout = 60.0f;

    engine::Ref<engine::CanvasGroup> canvasGroup;
    // Its colour is the blocker's colour.
    engine::Ref<engine::Image> image;
    engine::Ref<engine::GameObject> syncIcon;
    float animTimeIn = 0.4f;
    float animTimeOut = 0.2f;
    Anim::Modes animMode = Anim::Modes::EaseOut;
    bool fadeOnly = true;

    template <class F> static void fields(F& f) {
        f("canvasGroup", &TransitionView::canvasGroup);
        f("image", &TransitionView::image);
        f("syncIcon", &TransitionView::syncIcon);
        f("animTimeIn", &TransitionView::animTimeIn);
        f("animTimeOut", &TransitionView::animTimeOut);
        f("animMode", &TransitionView::animMode);
        f("fadeOnly", &TransitionView::fadeOnly);
    }

    // The name by value: callers pass lastSceneName itself, which the change overwrites.
    static void LoadScene(std::string name, bool animated, std::optional<engine::Color> color = {});
    static void LoadLastScene(bool animated);
    static void JumpToDCStreak();
    static void ChangeSceneSequence(std::string current, std::string last);
    static bool LatchStreak() { return _latchStreak; }
    static void LatchStreak(bool latch) { _latchStreak = latch; }
    static void StreakLatchCheck(const std::string& name);
    static void saveIfNeeded();
    static void ShowBlocker(engine::Color color, std::function<void()> onShown);
    static void HideBlocker();
    static engine::Color GetColor();
    static void showFlash(engine::Color color);
    // Covers the screen and shows a rewarded video. The callbacks belong to owner (the requester, or
    // none) and to this overlay: an answer after either has gone reaches neither callback.
    static void ShowRewardVideo(const std::string& placement, engine::Object* owner, RewardCallback onReward,
                                RewardCallback onFail);

    void DelayLoadScene(const std::string& name);

    void awake() override;
    void onApplicationQuit() override;

private:
    static inline bool _latchStreak = false;

    void showBlocker(engine::Color color, float time, std::function<void()> onShown);
    void hideBlocker(bool animated, float time);
    void flash(engine::Color color);
    void moveToFront();
    void startTween(engine::Routine tween, const std::function<void()>& onDone);
    void setGroup(float alpha, bool blocking);
    void setGroupAlpha(float alpha);
    void setImageColor(engine::Color color);
    engine::Color imageColor() const;
};
