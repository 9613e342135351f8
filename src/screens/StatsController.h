#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/backend/GameServices.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/AlertDialog.h"
#include "screens/StatsEntryView.h"
#include "screens/StatsWheelView.h"

// The statistics screen: three completion wheels, five value rows and the game-services buttons.
class StatsController : public engine::Behaviour {
public:
    // The name the screen gives the platform's game services.
    static constexpr const char* servicesName = "Game Services";

    engine::Ref<StatsWheelView> challengesView;
    engine::Ref<StatsWheelView> ballsView;
    engine::Ref<engine::RectTransform> wheelsParent;
    engine::Ref<StatsEntryView> challengesPlayed, totalStarsEarned, totalStarsSpent, totalPlayTime,
        totalPointScore;
    engine::Ref<StatsWheelView> achievementsView;
    engine::Ref<AlertDialog> fakeAchievementsPanel, fakeLeaderboardsPanel, fakeSignInPanel;
    engine::Ref<AlertDialog> needSignIn;
    engine::Ref<engine::Text> needSignInText;
    engine::Ref<AlertDialog> notSignedIn;
    engine::Ref<engine::Text> signInText;
    engine::Ref<engine::GameObject> signInButton, notSignedInButton, achievementsButton, leaderboardsButton;
    int fakeSignInState = 0;
    // The bodies of the two stand-in panels of the platform's views.
    engine::Ref<engine::Text> achievementsPanelText, leaderboardsPanelText;

    template <class F> static void fields(F& f) {
        f("challengesView", &StatsController::challengesView);
        f("ballsView", &StatsController::ballsView);
        f("wheelsParent", &StatsController::wheelsParent);
        f("challengesPlayed", &StatsController::challengesPlayed);
        f("totalStarsEarned", &StatsController::totalStarsEarned);
        f("totalStarsSpent", &StatsController::totalStarsSpent);
        f("totalPlayTime", &StatsController::totalPlayTime);
        f("totalPointScore", &StatsController::totalPointScore);
        f("achievementsView", &StatsController::achievementsView);
        f("fakeAchievementsPanel", &StatsController::fakeAchievementsPanel);
        f("fakeLeaderboardsPanel", &StatsController::fakeLeaderboardsPanel);
        f("fakeSignInPanel", &StatsController::fakeSignInPanel);
        f("needSignIn", &StatsController::needSignIn);
        f("needSignInText", &StatsController::needSignInText);
        f("notSignedIn", &StatsController::notSignedIn);
        f("signInText", &StatsController::signInText);
        f("signInButton", &StatsController::signInButton);
        f("notSignedInButton", &StatsController::notSignedInButton);
        f("achievementsButton", &StatsController::achievementsButton);
        f("leaderboardsButton", &StatsController::leaderboardsButton);
        f("fakeSignInState", &StatsController::fakeSignInState);
        f("achievementsPanelText", &StatsController::achievementsPanelText);
        f("leaderboardsPanelText", &StatsController::leaderboardsPanelText);
    }

    void start() override;
    void update() override;

    void updateViews();
    void exit();
    void showAchievements();
    void showLeaderboards();
    void signIn();
    void showNeedSignIn(const std::string& desiredAction);
    // Why a sign-in from the button failed and where the player signs in; in the sign-in dialog.
    void showSignInFailed();
    static std::string signInFailedText(bool unanswered);
    void showNotSignedIn(const std::string& desiredAction);
    using AchievementState = engine::backend::IGameServices::AchievementState;
    // What the stand-ins of the platform's views list, from what the game services answered: every
    // achievement the wheel counts with whether it is unlocked, best scores by leaderboard name.
    static std::string achievementsSummary(const std::vector<AchievementState>& listed);
    // Completed achievements and the whole they count from: every visible one and each hidden one
    // once completed. The wheel and the panel both count so.
    static std::pair<int, int> countAchievements();
    static std::string leaderboardsSummary(const std::vector<std::pair<std::string, int64_t>>& best);

    // "59 seconds", "1 minute", "59 minutes", "1 hour", "2 hours".
    static std::string formatPlayTime(float seconds);

private:
    void setupAchievementsView();
    void setupChallengesView();
    void setupBallsView();
    void setupTriviaViews();
    static bool isSignedIn();
    // Asks the game services for every leaderboard's best and writes them into text.
    static void readBestScores(engine::Ref<engine::Text> text);
    engine::Routine signInMonitor();
};
