#pragma once
#include <deque>
#include <functional>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Color.h"
#include "framework/Anim.h"
#include "framework/ManagedUpdateController.h"
#include "play/IGameSummaryView.h"
#include "playerdata/ModeRewardsModel.h"

namespace engine {
class CanvasGroup;
class Image;
class Text;
} // namespace engine
class AlertDialog;
class AnimAutoScale;
class ChallengeSlot;
class DailyChallengeRewardView;
class IGameControllerDelegate;
class ModeTierRewardView;
class SummaryAudioModel;

// The end-of-run summary: the level result or the endless score, the star balance counting up, then
// the run's rewards one at a time, a second apart; its buttons answer only once the last is shown.
class GameSummaryViewPrismhop : public IGameSummaryView, public IManagedUpdate {
public:
    using Step = std::function<void()>;

    engine::Ref<IGameControllerDelegate> gameDelegate;
    engine::Ref<SummaryAudioModel> audioModel;
    engine::Ref<engine::CanvasGroup> background;
    engine::Ref<engine::GameObject> modeParent;
    engine::Ref<engine::Image> modeNameBanner;
    engine::Ref<engine::Text> didWinLabel, levelLabel, modeLabel;
    engine::Color colorWin = engine::Color::white();
    engine::Color colorLose = engine::Color::white();
    engine::Ref<engine::GameObject> endlessParent;
    engine::Ref<engine::Text> scoreLabel, highScoreLabel;
    // The endless result's heading: which mode's endless run it was.
    engine::Ref<engine::Text> endlessModeLabel;
    engine::Ref<engine::Text> starLabel;
    // The stars the level's run took, under its result.
    engine::Ref<engine::Text> runStarsLabel;
    // The run's score under a level result; a level keeps no best of its own to show beside it.
    engine::Ref<engine::Text> runScoreLabel;
    engine::Ref<engine::GameObject> retryBtn, nextBtn, rewardBtn;
    engine::Ref<engine::GameObject> starSpriteBase;
    // Where the thrown stars fly: the balance's star.
    engine::Ref<engine::Transform> rewardFlyDestination;
    // The video button's pulse.
    engine::Ref<AnimAutoScale> rewardScaler;
    bool _isInteractable = false;
    // Seconds after the last step shows before a tap counts, so taps meant for the ball that died
    // land on nothing.
    float inputDelay = 0.6f;
    float starCountUpDelay = 0.5f;
    float starCountUpPerStar = 0.1f;
    float starCountUpTimeMax = 1.5f;
    float rewardAnimTime = 1.0f;
    Anim::Modes rewardAnimMode = Anim::Modes::Spring;
    bool _adUsed = false;
    std::deque<Step> sequencedActions;
    bool didLeaveApp = false;
    engine::RoutineHandle socialPageRoutine;
    engine::Ref<DailyChallengeRewardView> oldDCView, newDCView;
    engine::Ref<ModeTierRewardView> tierRewardView;
    engine::Ref<AlertDialog> socialDialog;
    engine::Ref<engine::GameObject> _bottomButtons;
    // The challenges completed by the run and its reward ball, as shown last.
    std::vector<ChallengeSlot*> completedChallenges;

    template <class F> static void fields(F& f) {
        using V = GameSummaryViewPrismhop;
        f("audioModel", &V::audioModel);
        f("background", &V::background);
        f("modeParent", &V::modeParent);
        f("modeNameBanner", &V::modeNameBanner);
        f("didWinLabel", &V::didWinLabel);
        f("levelLabel", &V::levelLabel);
        f("modeLabel", &V::modeLabel);
        f("endlessModeLabel", &V::endlessModeLabel);
        f("colorWin", &V::colorWin);
        f("colorLose", &V::colorLose);
        f("endlessParent", &V::endlessParent);
        f("scoreLabel", &V::scoreLabel);
        f("highScoreLabel", &V::highScoreLabel);
        f("starLabel", &V::starLabel);
        f("runStarsLabel", &V::runStarsLabel);
        f("runScoreLabel", &V::runScoreLabel);
        f("retryBtn", &V::retryBtn);
        f("nextBtn", &V::nextBtn);
        f("rewardBtn", &V::rewardBtn);
        f("starSpriteBase", &V::starSpriteBase);
        f("rewardFlyDestination", &V::rewardFlyDestination);
        f("rewardScaler", &V::rewardScaler);
        f("inputDelay", &V::inputDelay);
        f("starCountUpDelay", &V::starCountUpDelay);
        f("starCountUpPerStar", &V::starCountUpPerStar);
        f("starCountUpTimeMax", &V::starCountUpTimeMax);
        f("rewardAnimTime", &V::rewardAnimTime);
        f("rewardAnimMode", &V::rewardAnimMode);
        f("oldDCView", &V::oldDCView);
        f("newDCView", &V::newDCView);
        f("tierRewardView", &V::tierRewardView);
        f("socialDialog", &V::socialDialog);
        f("_bottomButtons", &V::_bottomButtons);
    }

    void onEnable() override;
    void onDisable() override;
    void onApplicationPause(bool paused) override;
    void ManagedUpdate() override;

    void showLevel(IGameControllerDelegate* delegate, int starsWon, int score, bool didWin,
                   const std::vector<ChallengeSlot*>& completed,
                   const ModeRewardEntry* progressReward) override;
    void showEndless(IGameControllerDelegate* delegate, int starsWon, int finalScore, int highScore,
                     const std::vector<ChallengeSlot*>& completed,
                     const ModeRewardEntry* progressReward) override;
    bool isShowing() const override { return mShowing && gameObject()->activeInHierarchy(); }

    void animateStarLabel(int start, int end) override;
    void CheckActionQueue();
    bool interactable() const { return _isInteractable; }
    void SetInteractable(bool state) { _isInteractable = state; }

    // The buttons; each does nothing while the view is not interactable.
    void restartGame();
    void newGame();
    void exitGame(bool returnToLevels);
    void saveGame();
    void watchRewardVideo();
    void ViewSocial();
    void OpenFacebookURL();
    void OpenInstagramURL();
    void OpenTwitterURL();
    void OpenYoutubeURL();
    void hide(bool animated);

private:
    void showStars(int starsWon);
    void prepareAdverts();
    void showVideoButton();
    void hideVideoButton(bool animated);
    void enqueueRewards(const std::vector<ChallengeSlot*>& completed, const ModeRewardEntry* progressReward);
    bool tierRewardAvailable() const;
    void openSocialLink(const std::string& appLink, const std::string& webAddress);
    engine::Routine socialLink(std::string appLink, std::string webAddress);
    void onRewardedVideoLoaded();
    void onAdClosed();

    bool mShowing = false;
    bool mDidWin = false;
    engine::RoutineHandle mStarCount;
    engine::RoutineHandle mNextStep;
    // The video button takes a tap only once it has grown in.
    bool mVideoButtonLive = false;
};
