/*
 * Fills the statistics screen once at start from the player's local records, then polls the
 * sign-in state once a second to choose which buttons show. The wheels receive completion counts
 * and the value rows receive formatted totals. The achievement and leaderboard buttons first
 * require a sign-in, then open a panel whose text is filled in by callbacks from the game
 * services. Those callbacks hold a Ref to the text and test it before writing, because an answer
 * may come late. Failed and missing sign-ins share one dialog, whose message is rewritten before
 * it opens.
 */
#include "screens/StatsController.h"

#include <memory>
#include <set>

#include "audio/MasterAudioModel.h"
#include "engine/backend/Services.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/UIActions.h"
#include "framework/AppModel.h"
#include "framework/Formatter.h"
#include "playerdata/AchieveProgress.h"
#include "playerdata/AchieveStats.h"
#include "playerdata/AchievementsModel.h"
#include "playerdata/CustomBallModel.h"
#include "playerdata/GameServicesModel.h"
#include "playerdata/LeaderboardModel.h"
#include "playerdata/ProgressModel.h"
#include "stage/TransitionView.h"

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

// The dialog's object is activated before show is called on it, so a panel that the scene keeps
// inactive can still open.
void showDialog(AlertDialog* dialog) {
    if (!dialog)
        return;
    dialog->gameObject()->setActive(true);
    dialog->show(true);
}

// How a row of the achievements list says whether it is unlocked.
constexpr const char* kDoneMark = "<color=#FAE100>DONE</color>";
constexpr const char* kNotDoneMark = "<color=#8C89A8>NOT YET</color>";
constexpr const char* kReading = "Reading...";
constexpr const char* kUnreadable = "Game Services cannot be reached right now.";

} // namespace

bool StatsController::isSignedIn() {
    return GameServicesModel::Instance().isSignedIn();
}

// This sign-in attempt passes no callback, so its failure opens no dialog; the button's signIn
// does report one. The views are filled without waiting for the answer, since they read local
// records.
void StatsController::start() {
    if (!isSignedIn())
        GameServicesModel::Instance().signIn();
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

// A completed achievement adds to both numbers, hidden or not; an open one adds to the total
// unless hidden. With 10 visible of which 4 are done, and 3 hidden of which 1 is done, the result
// is {5, 11}. Completing a hidden one therefore raises the total as well.
std::pair<int, int> StatsController::countAchievements() {
    const AchieveProgress& progress = AchieveProgress::Instance();
    int completed = 0;
    int total = 0;
    for (const AchievementsModel::Def& def : AchievementsModel::Instance().getAll()) {
        if (progress.isComplete(def.id)) {
            ++completed;
            ++total;
        } else if (!def.hidden) {
            ++total;
        }
    }
    return {completed, total};
}

void StatsController::setupAchievementsView() {
    if (!achievementsView)
        return;
    // The wheel's parent object is switched on too, since a child of an inactive parent would stay
    // unseen.
    if (engine::Transform* parent = achievementsView->transform()->parent())
        parent->gameObject()->setActive(true);
    engine::Log::info("StatsController.setupAchievementsView()");
    const auto [completed, total] = countAchievements();
    // With nothing to count the wheel is given 0 of 100, so that its fraction does not read 0/0.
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
    // The catalogue may be absent from the scene; the wheel then gets 0 of 0, which setValue turns
    // into 0%.
    const CustomBallModel* balls = CustomBallModel::Instance.get();
    if (!balls)
        engine::Log::warning("No ball catalogue in this scene; the balls wheel shows none");
    ballsView->show("BALLS", balls ? balls->getNumBalls(true) : 0, balls ? balls->getNumBalls(false) : 0,
                    true);
}

// Fractions of a second are dropped first, and the larger units are rounded down as well: 3599
// gives "59 minutes", 7199 still gives "1 hour" and 7200 gives "2 hours". The tests must stay in
// rising order, because each relies on the earlier ones having returned.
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

// Each row is tested by itself, so a scene that leaves one out still fills the others.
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

// The checks run in order: without a sign-in the player gets the sign-in dialog, and without a
// panel just a log line. Only after both is the request sent.
void StatsController::showAchievements() {
    MasterAudioModel::playButtonTap();
    if (!isSignedIn()) {
        showNeedSignIn("see your Achievements");
        return;
    }
    // The desktop has no platform view: the game services' stand-in lists what it holds.
    if (!fakeAchievementsPanel) {
        engine::Log::info("No achievements view on this platform");
        return;
    }
    if (achievementsPanelText) {
        // The waiting text goes in before the request, so that an answer delivered at once is not
        // overwritten by it.
        achievementsPanelText->text = kReading;
        engine::backend::Services::gameServices().loadAchievements(
            [text = achievementsPanelText](bool ok, const std::vector<AchievementState>& listed) {
                if (text)
                    text->text = ok ? achievementsSummary(listed) : kUnreadable;
            });
    }
    showDialog(fakeAchievementsPanel.get());
}

void StatsController::showLeaderboards() {
    MasterAudioModel::playButtonTap();
    if (!isSignedIn()) {
        showNeedSignIn("view the Leaderboards");
        return;
    }
    if (!fakeLeaderboardsPanel) {
        engine::Log::info("No leaderboards view on this platform");
        return;
    }
    if (leaderboardsPanelText)
        readBestScores(leaderboardsPanelText);
    showDialog(fakeLeaderboardsPanel.get());
}

// Takes the unlocked state from the service's answer, whereas the wheel reads AchieveProgress. The
// completed ids go into a set first, so each table entry needs one lookup, whatever order the
// service lists them in.
std::string StatsController::achievementsSummary(const std::vector<AchievementState>& listed) {
    std::set<std::string> completed;
    for (const AchievementState& a : listed)
        if (a.completed)
            completed.insert(a.id);
    // Every achievement the wheel counts, in table order: a hidden one only once it is unlocked.
    std::string rows;
    int unlocked = 0;
    int shown = 0;
    for (const AchievementsModel::Def& def : AchievementsModel::Instance().getAll()) {
        const std::string id = GameServicesModel::Instance().achievementNativeId(def.id);
        // An achievement with no native id cannot be matched to the answer, so it counts as not
        // done.
        const bool done = !id.empty() && completed.count(id) > 0;
        // Skipping comes before both counters, so a hidden, locked entry appears neither in the
        // rows nor in the "of" number.
        if (!done && def.hidden)
            continue;
        unlocked += done ? 1 : 0;
        ++shown;
        rows += "\n\n<b>" + def.displayName + "</b>  " + (done ? kDoneMark : kNotDoneMark);
        if (!def.desc.empty())
            rows += "\n<size=32>" + def.desc + "</size>";
    }
    return Formatter::commaSep(unlocked) + " of " + Formatter::commaSep(shown) + " unlocked" + rows;
}

// The separator is added only when lines already holds text, so the first line has no break before
// it. An empty list gives a message in place of a blank panel.
std::string StatsController::leaderboardsSummary(const std::vector<std::pair<std::string, int64_t>>& best) {
    std::string lines;
    for (const auto& [name, score] : best)
        lines += (lines.empty() ? "" : "\n") + name + ": " + Formatter::commaSep(static_cast<int>(score));
    return lines.empty() ? std::string("No scores yet") : lines;
}

// The caller must pass a text that is set, because it is written here without a test. The requests
// share one Reading, kept alive by the callbacks that hold its shared_ptr after this method
// returns.
void StatsController::readBestScores(engine::Ref<engine::Text> text) {
    // One request a board; the panel is written once every board has answered.
    struct Reading {
        std::vector<std::pair<std::string, int64_t>> best;
        size_t waiting = 0;
        bool failed = false;
    };
    auto reading = std::make_shared<Reading>();
    std::vector<std::string> ids;
    for (const LeaderboardModel::EndlessDef& def : LeaderboardModel::Instance().getAll()) {
        const std::string id = GameServicesModel::Instance().leaderboardNativeId(def.id);
        if (id.empty())
            continue;
        // best and ids grow together, so index i means the same board in both; a board without a
        // native id enters neither.
        reading->best.emplace_back(def.displayName, 0);
        ids.push_back(id);
    }
    // The full count is set before the first request. Counting up inside the loop would let a
    // board that answers at once bring it to zero early.
    reading->waiting = ids.size();
    text->text = ids.empty() ? leaderboardsSummary({}) : std::string(kReading);
    for (size_t i = 0; i < ids.size(); ++i)
        engine::backend::Services::gameServices().loadBestScore(
            ids[i], [reading, i, text](bool ok, int64_t best) {
                // Each answer writes to its own slot, so the panel keeps the table's order
                // whatever order the answers arrive in.
                reading->best[i].second = best;
                // One failed board marks the whole reading as failed: with three boards and one
                // failure, the panel shows kUnreadable and no scores.
                reading->failed = reading->failed || !ok;
                if (--reading->waiting == 0 && text)
                    text->text = reading->failed ? kUnreadable : leaderboardsSummary(reading->best);
            });
}

void StatsController::signIn() {
    MasterAudioModel::playButtonTap();
    // The callback holds a Ref and tests it instead of capturing a bare this, since the answer may
    // come after the player has left the screen.
    engine::Ref<StatsController> self(this);
    GameServicesModel::Instance().signIn([self](bool success) {
        if (!success && self)
            self->showSignInFailed();
    });
}

std::string StatsController::signInFailedText(bool unanswered) {
    // The game services go through the player's account, which the settings panel signs in.
    const std::string where = "Sign in to your account in the settings panel: SETTINGS on the home screen.";
    if (unanswered)
        return std::string(servicesName) + " did not answer. Check the connection and try again. " + where;
    return std::string(servicesName) + " could not sign you in: no account is signed in on this device. " +
           where;
}

// Uses the same dialog and text as showNeedSignIn, so the message has to be set before the dialog
// is shown or an earlier one would appear.
void StatsController::showSignInFailed() {
    if (needSignInText)
        needSignInText->text = signInFailedText(GameServicesModel::Instance().lastSignInUnanswered);
    showDialog(needSignIn.get());
}

void StatsController::showNeedSignIn(const std::string& desiredAction) {
    if (needSignInText)
        needSignInText->text =
            std::string("You need to be signed in to ") + servicesName + " to " + desiredAction +
            ". (Last attempt: " + GameServicesModel::Instance().lastAuthenticateResult + ")";
    showDialog(needSignIn.get());
}

void StatsController::showNotSignedIn(const std::string&) {
    if (notSignedIn) {
        notSignedIn->gameObject()->setActive(true);
        notSignedIn->show(true);
    }
}

// Runs its first pass up to the wait, then repeats every second, so the buttons follow a sign-in
// that finishes at any time without needing a callback. Everything is switched off first and the
// buttons for the current state are switched on before the wait, so no earlier state's button is
// left over.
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
