/*
 * Follows a run through the play events and keeps its outcome and score in static state. watch
 * must be called before the run starts for its events to be heard. A start sets Quit, which stands
 * until completion or a lost run replaces it, and line turns the state into text on request.
 */
#include "play/RunResult.h"

#include "engine/math/Mathf.h"
#include "framework/AppModel.h"
#include "framework/GameplayEvents.h"
#include "framework/LevelDifficulty.h"
#include "play/GameControllerPrismhop.h"
#include "play/GameSessionPrismhop.h"

void RunResult::watch() {
    // Taken off first, so a second call never hears an event twice.
    GameplayEvents::OnGameStart.remove<&RunResult::onGameStart>();
    GameplayEvents::OnLevelComplete.remove<&RunResult::onLevelComplete>();
    GameplayEvents::OnGameEnd.remove<&RunResult::onGameEnd>();
    GameplayEvents::OnGameContinued.remove<&RunResult::onGameContinued>();
    GameplayEvents::OnGameStart.add<&RunResult::onGameStart>();
    GameplayEvents::OnLevelComplete.add<&RunResult::onLevelComplete>();
    GameplayEvents::OnGameEnd.add<&RunResult::onGameEnd>();
    GameplayEvents::OnGameContinued.add<&RunResult::onGameContinued>();
}

void RunResult::reset() {
    sOutcome = Outcome::None;
    sCompleted = false;
    sScore = 0;
}

void RunResult::onGameStart() {
    // Quit is the provisional outcome: if the process stops before another event arrives, it is
    // already the right answer.
    sOutcome = Outcome::Quit;
    sCompleted = false;
    sScore = 0;
}

void RunResult::onLevelComplete() {
    sCompleted = true;
    sOutcome = Outcome::Completed;
    captureScore();
}

void RunResult::onGameEnd() {
    // A completed level stays Completed when the game end follows it; only the score is read
    // again.
    if (!sCompleted)
        sOutcome = Outcome::Failed;
    captureScore();
}

void RunResult::onGameContinued() {
    // A continue takes the lost ball back into play.
    if (sOutcome == Outcome::Failed)
        sOutcome = Outcome::Quit;
}

void RunResult::captureScore() {
    GameControllerPrismhop* controller = GameControllerPrismhop::instance.get();
    // With no controller or game to ask, the last captured score stays. The game's score is
    // rounded to a whole number.
    if (controller && controller->game)
        sScore = engine::Mathf::roundToInt(controller->game->score);
}

std::string RunResult::line() {
    const char* word = nullptr;
    switch (sOutcome) {
    case Outcome::None:
        return {};
    case Outcome::Quit:
        word = "quit";
        break;
    case Outcome::Completed:
        word = "completed";
        break;
    case Outcome::Failed:
        word = "failed";
        break;
    }
    // A run stopped in play shows the score it had reached.
    if (sOutcome == Outcome::Quit)
        captureScore();
    return std::string("result: ") + word + " mode=" + AppModel::ModeEnumName(AppModel::ActiveMode()) +
           " tier=" + GameModeModelTypes::difficultyName(AppModel::ActiveDifficulty) +
           " level=" + std::to_string(AppModel::ActiveDisplayLevel) + " score=" + std::to_string(sScore);
}
