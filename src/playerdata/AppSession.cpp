/*
 * Keeps the streaks and totals of the running session. Each record method adjusts the counters and
 * ends in update(), which raises the best streaks and then notifies the evaluator.
 */
#include "playerdata/AppSession.h"

#include <algorithm>
#include <cmath>

#include "engine/core/RunScoped.h"
#include "framework/AppModel.h"
#include "playerdata/LeaderboardModel.h"
#include "playerdata/SettingsModel.h"

AppSession& AppSession::Instance() {
    static engine::RunScoped<AppSession> instance;
    return instance.get();
}

// The registered evaluator is left in place.
void AppSession::init() {
    winStreak = hardWinStreak = lossStreak = playStreak = 0;
    endlessScore = endlessHighScore = 0;
    endlessRatio = 0.0f;
    winTotal = lossTotal = 0;
    bestWinStreak = bestHardWinStreak = 0;
    timePlayed = 0.0f;
}

void AppSession::registerEvaluator(IAchievementEvaluationDelegate* evalDel) {
    evalDelegate = evalDel;
    if (evalDelegate)
        evalDelegate->statsUpdated();
}

// The bests are raised first, so the evaluator already sees them.
void AppSession::update() {
    bestWinStreak = std::max(bestWinStreak, winStreak);
    bestHardWinStreak = std::max(bestHardWinStreak, hardWinStreak);
    if (evalDelegate)
        evalDelegate->statsUpdated();
}

void AppSession::recordWin(bool hard) {
    ++winStreak;
    lossStreak = 0;
    ++playStreak;
    endlessRatio = 0.0f;
    ++winTotal;
    // Listeners see the new winStreak and winTotal, but hardWinStreak and the bests still from
    // before this win.
    OnWinRecorded.raise();
    // A win on a level that is not hard ends the hard streak, though winStreak goes on.
    hardWinStreak = hard ? hardWinStreak + 1 : 0;
    update();
}

void AppSession::recordLoss() {
    winStreak = 0;
    hardWinStreak = 0;
    endlessRatio = 0.0f;
    ++lossStreak;
    ++playStreak;
    ++lossTotal;
    update();
}

void AppSession::recordChallenge(bool didWin, bool hardLevel) {
    if (didWin)
        recordWin(hardLevel);
    else
        recordLoss();
}

// An endless run ends win and loss streaks alike. Score 15 against a best of 20 gives the ratio
// 0.75.
void AppSession::recordEndless(int score, float highScore) {
    winStreak = 0;
    hardWinStreak = 0;
    lossStreak = 0;
    ++playStreak;
    endlessScore = score;
    // An infinite or NaN best becomes 0, since converting it to an integer is undefined.
    endlessHighScore = std::isfinite(highScore) ? static_cast<int32_t>(std::nearbyint(highScore)) : 0;
    // A mode without a best score yet has no ratio to speak of.
    endlessRatio =
        highScore != 0.0f && std::isfinite(highScore) ? static_cast<float>(score) / highScore : 0.0f;
    OnEndlessRecorded.raise(score);
    // An invincible ball (debug invincibility or the screenshot mode) posts no score.
    const SettingsModel& settings = SettingsModel::Instance();
    if (settings.invincLevel == SettingsModel::InvincibleLevel::Off && !settings.screenshotMode)
        LeaderboardModel::Instance().scoreEndless(AppModel::ActiveMode(), score);
    update();
}

void AppSession::recordTimePlayed(float time) {
    timePlayed += time;
    update();
}

// Totals and best streaks survive this reset.
void AppSession::resetPlayStreak() {
    endlessRatio = 0.0f;
    winStreak = hardWinStreak = lossStreak = playStreak = 0;
    update();
}
