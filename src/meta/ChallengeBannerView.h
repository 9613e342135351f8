/*
 * Holds the parts, colours and run state behind one challenge banner and declares the calls that
 * change its look. The scene references, the colours, the effect name and the partner banner are
 * public and listed by name in fields, so a visitor can reach them without knowing the class.
 * Callers choose a look through the setters and read the progress number back with getProgress.
 * The timings are compile-time constants shared by all banners, so they cannot be tuned for a
 * single one.
 */
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Color.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/AppModel.h"

class AnimAutoBase;

// One banner of the challenge screen: the slot's mode or title, its progress and reward, and the
// looks of the active, complete, unavailable and locked states.
class ChallengeBannerView : public engine::Behaviour {
public:
    using Action = std::function<void()>;
    static constexpr float tickDelay = 0.5f;
    static constexpr float tickTime = 0.35f;
    static constexpr float lockedWatchDelay = 2.5f;
    static constexpr float lockedWatchStep = 0.25f;

    engine::Ref<engine::GameObject> spacer;
    engine::Ref<engine::Image> bannerGraphic;
    engine::Ref<engine::Text> bannerText;
    engine::Ref<engine::Text> titleLabel;
    engine::Ref<engine::Text> progressLabel;
    engine::Ref<engine::Text> rewardAmount;
    engine::Ref<engine::Image> progressCompleteIcon;
    engine::Ref<engine::Image> rewardIcon;
    // Run state that getProgress hands out; it is absent from fields, so a visitor does not see
    // it, and it starts at 0 for a new banner.
    int progressDone = 0;
    std::vector<engine::Ref<engine::Behaviour>> activeComponents;
    std::vector<engine::Ref<engine::GameObject>> activeObjects;
    std::vector<engine::Ref<engine::GameObject>> lockObjects;
    // These six colours are defaults: they are listed in fields, so a visitor may replace them per
    // banner. This one is white at 30 percent opacity, while the banner colours below are fully
    // opaque.
    engine::Color rewardCompleteColor{1.0f, 1.0f, 1.0f, 0.3f};
    engine::Color bannerCompleteColor{0.376f, 0.78f, 0.216f, 1.0f};
    engine::Color bannerInvalidColor{0.169f, 0.286f, 0.337f, 1.0f};
    engine::Color bannerModeColor{0.333f, 0.573f, 0.678f, 1.0f};
    engine::Color bannerStreakColor{0.11f, 0.412f, 0.812f, 1.0f};
    engine::Color bannerLockedColor{0.906f, 0.584f, 0.255f, 1.0f};
    std::string completionFx;
    engine::Ref<ChallengeBannerView> syncPartner;

    // Calls f once per listed member with its name and a pointer to member, not a value, so the
    // visitor needs a banner object to apply it to. A new member stays invisible to visitors until
    // it gets a line here, and changing a string changes the name they see even when the member
    // keeps its own. F& takes a named visitor; a temporary lambda does not bind.
    template <class F> static void fields(F& f) {
        f("spacer", &ChallengeBannerView::spacer);
        f("bannerGraphic", &ChallengeBannerView::bannerGraphic);
        f("bannerText", &ChallengeBannerView::bannerText);
        f("titleLabel", &ChallengeBannerView::titleLabel);
        f("progressLabel", &ChallengeBannerView::progressLabel);
        f("rewardAmount", &ChallengeBannerView::rewardAmount);
        f("progressCompleteIcon", &ChallengeBannerView::progressCompleteIcon);
        f("rewardIcon", &ChallengeBannerView::rewardIcon);
        f("activeComponents", &ChallengeBannerView::activeComponents);
        f("activeObjects", &ChallengeBannerView::activeObjects);
        f("lockObjects", &ChallengeBannerView::lockObjects);
        f("rewardCompleteColor", &ChallengeBannerView::rewardCompleteColor);
        f("bannerCompleteColor", &ChallengeBannerView::bannerCompleteColor);
        f("bannerInvalidColor", &ChallengeBannerView::bannerInvalidColor);
        f("bannerModeColor", &ChallengeBannerView::bannerModeColor);
        f("bannerStreakColor", &ChallengeBannerView::bannerStreakColor);
        f("bannerLockedColor", &ChallengeBannerView::bannerLockedColor);
        f("completionFx", &ChallengeBannerView::completionFx);
        f("syncPartner", &ChallengeBannerView::syncPartner);
    }

    void enableButton(bool state);
    void show();
    void hide();
    void setModeBanner(AppModel::Mode mode, int level, bool complete);
    void setModeBanner(AppModel::Mode mode, const std::string& title, bool complete);
    void setStreakBanner(bool complete);
    void setComplete(Action onComplete);
    void setIncomplete();
    void setInvalid();
    // The daily double's look while it waits for a video that unlocks it.
    void setLocked(ChallengeBannerView* sync);
    void setProgress(int done, int total);
    int getProgress() const { return progressDone; }
    void setRewardAmount(int amount);
    void setRewardItem();
    static bool isAdRewardAvailable();
    void pop();
    engine::Transform* getRewardOrigin() const;

private:
    void setTitle(const std::string& title);
    void setPulse(bool on);
    void setActiveParts(bool on);
    void setRewardColor(engine::Color color);
    void setBannerColor(engine::Color color);
    engine::Routine watchForVideo();
    engine::Routine popLater();

    // Kept out of fields because it belongs to a running banner, not to its set-up data.
    engine::RoutineHandle mWatch;
};
