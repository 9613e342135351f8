#include "screens/GameSummaryViewPrismhop.h"

#include "engine/core/ComponentRegistry.h"
#include "framework/TransitionView.h"
#include "play/IGameControllerDelegate.h"

ENGINE_REGISTER_COMPONENT(GameSummaryViewPrismhop);

void GameSummaryViewPrismhop::showLevel(IGameControllerDelegate* delegate, int starCount, bool win,
                                        const std::vector<ChallengeSlot*>& completed,
                                        const CustomBallModel::BallItem* reward) {
    gameDelegate = delegate;
    stars = starCount;
    didWin = win;
    endless = false;
    completedChallenges = completed;
    progressReward = reward;
    mShowing = true;
}

void GameSummaryViewPrismhop::showEndless(IGameControllerDelegate* delegate, int starCount, int runScore,
                                          int best, const std::vector<ChallengeSlot*>& completed,
                                          const CustomBallModel::BallItem* reward) {
    gameDelegate = delegate;
    stars = starCount;
    didWin = false;
    endless = true;
    score = runScore;
    topScore = best;
    completedChallenges = completed;
    progressReward = reward;
    mShowing = true;
}

void GameSummaryViewPrismhop::retryPressed() {
    mShowing = false;
    gameObject()->setActive(false);
    // The overlay covered the scene for the summary; the new run plays in the same scene.
    TransitionView::HideBlocker();
    if (gameDelegate)
        gameDelegate->restartGame();
}

void GameSummaryViewPrismhop::nextPressed() {
    if (gameDelegate)
        gameDelegate->newGame();
}

void GameSummaryViewPrismhop::exitPressed() {
    if (gameDelegate)
        gameDelegate->exitGame(true);
}
