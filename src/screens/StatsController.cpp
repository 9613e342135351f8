#include "screens/StatsController.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/UIActions.h"
#include "framework/AppModel.h"
#include "framework/Formatter.h"
#include "framework/TransitionView.h"
#include "playerdata/AchieveStats.h"
#include "playerdata/ProgressModel.h"
#include "screens/MasterAudioModel.h"

ENGINE_REGISTER_COMPONENT(StatsController);
ENGINE_REGISTER_UI_ACTION(StatsController, exit);
ENGINE_REGISTER_UI_ACTION(StatsController, showAchievements);
ENGINE_REGISTER_UI_ACTION(StatsController, showLeaderboards);
ENGINE_REGISTER_UI_ACTION(StatsController, signIn);

namespace {

void setActive(engine::GameObject* go, bool active) {
    if (go)
        go->setActive(active);
}

} // namespace

bool StatsController::isSignedIn() {
    // The game services are not part of this build: the player is never signed in.
    return false;
}

void StatsController::start() {
    if (!isSignedIn())
        engine::Log::info("No game services in this build; the explicit sign-in cannot start");
    updateViews();
    startRoutine(signInMonitor());
}

void StatsController::update() {
    if (engine::Input::backPressed())
        exit();
}

void StatsController::updateViews() {
    setupAchievementsView();
    setupChallengesView();
    setupBallsView();
    setupTriviaViews();
}

void StatsController::setupAchievementsView() {
    if (!achievementsView)
        return;
    if (engine::Transform* parent = achievementsView->transform()->parent())
        parent->gameObject()->setActive(true);
    engine::Log::info("StatsController.setupAchievementsView()");
    // The achievements model is not part of this build yet: no achievements to count.
    const int completed = 0;
    const int total = 0;
    if (total == 0)
        achievementsView->show("ACHIEVEMENTS", 0, 100, true);
    else
        achievementsView->show("ACHIEVEMENTS", completed, total, true);
}

void StatsController::setupChallengesView() {
    if (!challengesView)
        return;
    const ProgressModel& progress = ProgressModel::Instance();
    challengesView->show("LEVELS", progress.countDoneAll(false), progress.countLevelsAll(false), true);
}

void StatsController::setupBallsView() {
    if (!ballsView)
        return;
    engine::Log::info("No ball catalogue in this scene; the balls wheel shows none");
    ballsView->show("BALLS", 0, 0, true);
}

std::string StatsController::formatPlayTime(float seconds) {
    const int t = static_cast<int>(seconds);
    if (t < 60)
        return std::to_string(t) + " seconds";
    if (t < 120)
        return "1 minute";
    if (t < 3600)
        return std::to_string(t / 60) + " minutes";
    if (t < 7200)
        return "1 hour";
    return std::to_string(t / 3600) + " hours";
}

void StatsController::setupTriviaViews() {
    const AchieveStats& stats = AchieveStats::Instance();
    if (challengesPlayed)
        challengesPlayed->show("LEVELS PLAYED", Formatter::commaSep(stats.getGamesPlayed()));
    if (totalStarsEarned)
        totalStarsEarned->show("STARS EARNED", Formatter::commaSep(stats.getStarsEarned()));
    if (totalStarsSpent)
        totalStarsSpent->show("STARS SPENT", Formatter::commaSep(stats.getStarsSpent()));
    if (totalPlayTime)
        totalPlayTime->show("PLAY TIME", formatPlayTime(stats.getTimePlayed()));
    if (totalPointScore)
        totalPointScore->show("ENDLESS POINTS",
                              Formatter::commaSep(ProgressModel::Instance().countScoreEndlessAll(false)));
}

void StatsController::exit() {
    MasterAudioModel::playButtonTap();
    TransitionView::LoadScene(AppModel::HomeScene(), true);
}

void StatsController::showAchievements() {
    MasterAudioModel::playButtonTap();
    if (isSignedIn())
        return;
    showNeedSignIn("see your Achievements");
}

void StatsController::showLeaderboards() {
    MasterAudioModel::playButtonTap();
    if (isSignedIn())
        return;
    showNeedSignIn("view the Leaderboards");
}

void StatsController::signIn() {
    MasterAudioModel::playButtonTap();
    engine::Log::info("No game services in this build; sign-in is not available");
}

void StatsController::showNeedSignIn(const std::string& desiredAction) {
    if (needSignInText)
        needSignInText->text = std::string("You need to be signed in to ") + servicesName + " to " +
                               desiredAction + ". (Last attempt: not available in this build)";
    if (needSignIn) {
        needSignIn->gameObject()->setActive(true);
        needSignIn->show(true);
    }
}

void StatsController::showNotSignedIn(const std::string&) {
    if (notSignedIn) {
        notSignedIn->gameObject()->setActive(true);
        notSignedIn->show(true);
    }
}

engine::Routine StatsController::signInMonitor() {
    while (true) {
        setActive(signInButton.get(), false);
        setActive(leaderboardsButton.get(), false);
        setActive(achievementsButton.get(), false);
        setActive(notSignedInButton.get(), false);
        if (isSignedIn()) {
            setActive(leaderboardsButton.get(), true);
            setActive(achievementsButton.get(), true);
        } else {
            setActive(signInButton.get(), true);
            if (signInText)
                signInText->text = "SIGN IN TO GAME SERVICES";
        }
        co_await engine::wait(1.0);
    }
}
