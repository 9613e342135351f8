#include "playerdata/AppSession.h"

#include <algorithm>

#include "engine/core/RunScoped.h"
#include "framework/AppModel.h"
#include "meta/ChallengeModel.h"
#include "meta/SystemTimeModel.h"

AppSession& AppSession::Instance() {
    static engine::RunScoped<AppSession> instance;
    return instance.get();
}

void AppSession::recordEndless(float score, float best) {
    ++endlessRuns;
    endlessBest = std::max(endlessBest, best);
    auto& slot = ChallengeModel::Instance().endlessSlot;
    if (SystemTimeModel::ValidTime() &&
        ChallengeModel::Instance().currentEndlessChallenge == AppModel::ActiveMode())
        slot.setProgress(static_cast<int>(score));
}

void AppSession::recordChallenge(bool didWin, bool hardLevel) {
    challengeStreak = didWin ? challengeStreak + 1 : 0;
    if (!didWin)
        return;
    ++challengeWins;
    if (SystemTimeModel::ValidTime() && hardLevel)
        ChallengeModel::Instance().streakSlot.setProgress(challengeStreak);
}

void AppSession::recordTimePlayed(float seconds) {
    if (seconds > 0.0f)
        timePlayed += seconds;
}
