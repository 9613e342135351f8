/*
 * Finds or makes the active record and applies the side effects of its setters: collecting a star
 * resets the failures, and each failure write moves the countdown that gates the tutorial.
 * resetScore leaves failures and countdown alone, so a losing streak carries over from one level
 * start to the next.
 */
#include "play/GameSessionPrismhop.h"

#include "framework/AppModel.h"
#include "framework/TimeModel.h"
#include "playerdata/SettingsModel.h"

GameSessionPrismhop* GameSessionPrismhop::ActiveGame() {
    return dynamic_cast<GameSessionPrismhop*>(GameSession::ActiveGame());
}

GameSessionPrismhop& GameSessionPrismhop::ensureActive() {
    if (auto* session = ActiveGame())
        return *session;
    auto session = std::make_unique<GameSessionPrismhop>();
    // Taken before the move below empties session.
    auto* raw = session.get();
    // Frees an active record of another kind, so pointers to it end here.
    GameSession::ActiveGame(std::move(session));
    return *raw;
}

void GameSessionPrismhop::resetScore() {
    GameSession::resetScore();
    _stars = 0.0f;
    gameStartTime = TimeModel::Instance().timeSinceLoad(TimeModel::Channel::Level);
}

void GameSessionPrismhop::stars(float value) {
    _stars = value;
    // Goes through the setter, so this also uses up one step of tutorialCountdown.
    if (value >= 1.0f)
        fails(0);
}

void GameSessionPrismhop::fails(int value) {
    _fails = value;
    // Counts down on every write, so a re-armed tutorial waits for three further writes.
    --tutorialCountdown;
    const AppModel::Mode mode = AppModel::ActiveMode();
    const bool classic = mode == AppModel::Mode::ClassicEndless || mode == AppModel::Mode::ClassicChallenge;
    if (value >= 3 && AppModel::ActiveDisplayLevel <= 9 && tutorialCountdown <= 0 && classic) {
        tutorialCountdown = 3;
        SettingsModel::Instance().unmarkCheckpoint(mode);
    }
}
