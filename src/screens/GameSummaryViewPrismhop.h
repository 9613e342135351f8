#pragma once
#include <vector>

#include "engine/core/GameObject.h"
#include "meta/CustomBallModel.h"

class ChallengeSlot;
class IGameControllerDelegate;

// The end-of-run summary: stars, the result or the score, completed challenges and a progress reward;
// its retry, next and exit buttons call the game controller.
class GameSummaryViewPrismhop : public engine::Behaviour {
public:
    engine::Ref<IGameControllerDelegate> gameDelegate;
    int stars = 0;
    bool didWin = false;
    bool endless = false;
    int score = 0;
    int topScore = 0;
    std::vector<ChallengeSlot*> completedChallenges;
    const CustomBallModel::BallItem* progressReward = nullptr;

    void showLevel(IGameControllerDelegate* delegate, int starCount, bool win,
                   const std::vector<ChallengeSlot*>& completed, const CustomBallModel::BallItem* reward);
    void showEndless(IGameControllerDelegate* delegate, int starCount, int runScore, int best,
                     const std::vector<ChallengeSlot*>& completed, const CustomBallModel::BallItem* reward);
    bool isShowing() const { return mShowing && gameObject()->activeInHierarchy(); }

    // The buttons.
    void retryPressed();
    void nextPressed();
    void exitPressed();

private:
    bool mShowing = false;
};
