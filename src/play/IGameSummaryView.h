#pragma once
#include <vector>

#include "engine/core/GameObject.h"

class ChallengeSlot;
class IGameControllerDelegate;
class ModeRewardEntry;

// The summary a run ends on, as the game controller drives it; screens' GameSummaryViewPrismhop is
// the view. The challenge slots it lists come from IRunChallenges and pass through play unread.
class IGameSummaryView : public engine::Behaviour {
public:
    virtual void showLevel(IGameControllerDelegate* delegate, int starsWon, int score, bool didWin,
                           const std::vector<ChallengeSlot*>& completed,
                           const ModeRewardEntry* progressReward) = 0;
    virtual void showEndless(IGameControllerDelegate* delegate, int starsWon, int finalScore, int highScore,
                             const std::vector<ChallengeSlot*>& completed,
                             const ModeRewardEntry* progressReward) = 0;
    virtual bool isShowing() const = 0;
    // Counts the star balance label from start up to end; the reward popups call it once they pay.
    virtual void animateStarLabel(int start, int end) = 0;
};
