#pragma once
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "meta/ChallengeLevel.h"
#include "meta/IRewardController.h"

class AdventRewardView;
class ChallengeBannerView;
class ChallengeSlot;
class DeliveredRewardView;
class PrefabPool;
class RewardDef;
class ScoreEffect;

// The challenge screen: a banner per challenge slot, the daily double unlocked by a rewarded
// video, the holiday calendar's day boxes, and the payment of every slot completed but not yet paid.
// Payments are credited and saved before their stars fly: the flight only counts the shown balance
// up, so leaving the screen or a kill during it loses nothing.
class ChallengeController : public engine::Behaviour, public IRewardController {
public:
    using Mode = AppModel::Mode;
    using Action = std::function<void()>;
    // One step of the delivery queue; it calls its completion action when its work is done.
    using SequenceAction = std::function<void(Action onComplete)>;
    static constexpr float sceneLoadDelay = 0.25f;

    engine::Ref<engine::Text> starBalance;
    engine::Ref<engine::Text> captionText;
    engine::Ref<engine::GameObject> clockSection;
    engine::Ref<engine::Text> hourText, minuteText, secondText;
    engine::Ref<engine::Text> completedText;
    engine::Ref<ChallengeBannerView> dailyBanner, doubleBanner, streakBanner, endlessBanner, eventBanner;
    // The template of the flying reward star.
    std::string rewardStar;
    engine::Ref<engine::Transform> rewardFlyDestination;
    engine::Ref<engine::ScrollRect> scrollRect;
    engine::Ref<DeliveredRewardView> deliveredReward;
    std::vector<engine::Ref<engine::GameObject>> debugFeatures;
    int starRewardDivisor = 2;
    float starRewardDuration = 0.9f;
    engine::Ref<ScoreEffect> scoreEffect;

    ChallengeLevel dailyChallenge, doubleChallenge, eventChallenge;
    bool latchBackToHome = false;
    std::deque<SequenceAction> rewardDeliveryQueue;

    template <class F> static void fields(F& f) {
        f("starBalance", &ChallengeController::starBalance);
        f("captionText", &ChallengeController::captionText);
        f("clockSection", &ChallengeController::clockSection);
        f("hourText", &ChallengeController::hourText);
        f("minuteText", &ChallengeController::minuteText);
        f("secondText", &ChallengeController::secondText);
        f("completedText", &ChallengeController::completedText);
        f("dailyBanner", &ChallengeController::dailyBanner);
        f("doubleBanner", &ChallengeController::doubleBanner);
        f("streakBanner", &ChallengeController::streakBanner);
        f("endlessBanner", &ChallengeController::endlessBanner);
        f("eventBanner", &ChallengeController::eventBanner);
        f("rewardStar", &ChallengeController::rewardStar);
        f("rewardFlyDestination", &ChallengeController::rewardFlyDestination);
        f("scrollRect", &ChallengeController::scrollRect);
        f("deliveredReward", &ChallengeController::deliveredReward);
        f("debugFeatures", &ChallengeController::debugFeatures);
        f("starRewardDivisor", &ChallengeController::starRewardDivisor);
        f("starRewardDuration", &ChallengeController::starRewardDuration);
        f("scoreEffect", &ChallengeController::scoreEffect);
    }

    void awake() override;
    void start() override;
    void onEnable() override;
    void update() override;

    void updateViews();
    void updateCounters();
    void cacheChallenges();
    // Whether the holiday calendar's event is running (not only announced).
    bool updateAdventCalendar();
    void playRewardQueue();

    void playDailyChallenge();
    void playDoubleChallenge();
    void unlockDoubleChallenge();
    void playEventChallenge();
    void playEndlessChallenge();
    void playStreakChallenge();
    void exit();
    void showAdventInfo();
    void testReward();
    void resetChallenge();
    void resetAllChallenges();
    void resetAdvent();
    void advanceDay();
    void resetDay();

    void preClaimPrize(const RewardDef& reward) override;
    void claimPrize(const RewardDef&) override {}

    // Stars credited whose flight has not shown them yet.
    int starsInFlight() const { return mStarsInFlight; }
    // What the star flight releases for an amount: visual stars and what each adds to the shown
    // balance; none for an amount below the divisor (or a divisor below 1).
    struct Flight {
        int visual = 0;
        int increment = 0;
        float spacing = 0.0f;
    };
    Flight planFlight(int numStars) const;

private:
    void updateDailyView();
    void updateDoubleView();
    void updateStreakView();
    void updateEndlessView();
    void updateEventView();
    void rewardChallengeSlot(ChallengeSlot& slot, ChallengeBannerView* banner);
    engine::Transform* deliveryOrigin(engine::Transform* fallback);
    void deliverReward(const RewardDef& reward, engine::Transform* origin);
    engine::Routine deliverStars(int numStars, engine::Transform* origin);
    engine::Routine updateCountdown();
    engine::Routine deferredScroll();
    engine::Routine loadSceneLater(std::string scene);
    void startChallenge(const ChallengeLevel& level, const char* event);
    void loadScene(const std::string& scene);
    void showStarBalance(int shown);
    void updateDebug();

    std::unique_ptr<PrefabPool> mStarPool;
    engine::RoutineHandle mCountdown;
    int mStarsInFlight = 0;
};
