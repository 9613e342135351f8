// The operations the home screen's buttons call.
#include <algorithm>

#include "audio/MasterAudioModel.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "framework/Anim.h"
#include "playerdata/AchieveStats.h"
#include "playerdata/GameModeModel.h"
#include "playerdata/ProgressModel.h"
#include "playerdata/SettingsModel.h"
#include "screens/GameModeSelectController.h"
#include "screens/HomeController.h"
#include "services/Analytics.h"
#include "services/AuthenticationController.h"
#include "stage/TransitionView.h"

namespace {

// Sends the event to analytics and mirrors it in the log. The level is Minimal unless the caller
// passes another, as playGame does with Normal.
void trackEvent(const std::string& event, Analytics::Level level = Analytics::Level::Minimal) {
    Analytics::track(event, level);
    engine::Log::info("Event: " + event);
}

void tap() {
    MasterAudioModel::playButtonTap();
}

// A home button's start: nothing while the home input is blocked, else the tap sound.
bool pressed(const HomeController& home) {
    // The block is tested before the sound, so a press dropped by the block is silent.
    if (home.IsInputBlocked())
        return false;
    tap();
    return true;
}

// In advert test mode the achievements and store buttons refresh the banner instead of their action.
bool bannerTestInstead() {
    // A true result tells the caller to stop: the press is used up, and neither the event nor the
    // screen change follows.
    if (!SettingsModel::Instance().adTestMode)
        return false;
    engine::Log::info("DEBUG-TESTING - refresh ad banner");
    engine::Log::info("This build has no advert banner to refresh");
    return true;
}

// A link that cannot be opened leaves a warning in the log. Callers get no result, so the steps
// after the call run either way.
void openLink(const std::string& url) {
    if (!engine::Application::openUrl(url))
        engine::Log::warning("Could not open " + url);
}

using Tier = GameModeModelTypes::LevelDifficulty;

// Turns a level inside a tier into a number that runs through the whole mode, by adding the sizes
// of the tiers before it. With 20 Easy and 15 Medium levels, Hard level 3 gives 20 + 15 + 3 = 38.
int displayLevelOf(AppModel::Mode mode, Tier tier, int level) {
    int before = 0;
    // The order of this list is the numbering order; moving a tier would renumber the levels of
    // the tiers it passes.
    for (Tier t : {Tier::Easy, Tier::Medium, Tier::Hard, Tier::Secret, Tier::Bonus}) {
        if (t == tier)
            return before + level;
        before += GameModeModel::getLevelsForGroup(mode, t);
    }
    // Reached for a tier outside the list, whose level is returned without an offset.
    return level;
}

} // namespace

// Picks the start by priority: a remote endless mode, then a remote tier and level, then the
// player's progress, then Easy level 0. It only returns the choice; playGame applies it.
HomeController::StartChoice HomeController::chooseStartLevel(const RemoteConfigData& config) {
    StartChoice choice;
    const RemoteConfigData::StartLevelData& start = config.startLevelData;
    // Two start modes are read. This one, in startLevelData, counts only when it is endless;
    // otherwise the separate name in config.startMode decides.
    if (GameModeModel::isEndless(start.startMode)) {
        choice.mode = start.startMode;
        return choice;
    }
    choice.mode = config.startMode.empty() ? AppModel::Mode::ClassicChallenge
                                           : AppModel::ModeFromName(config.startMode);
    // Easy with level 0 doubles as "not set", and the player's progress is used instead. Easy with
    // level 5, or Hard with level 0, counts as a request.
    if (start.startDifficulty != Tier::Easy || start.startLevel != 0) {
        // Remote values are only a request: a tier the mode does not have starts its first tier, and
        // a level past the tier's end its last level.
        Tier tier = start.startDifficulty;
        const auto& tiers = GameModeModel::ChallengeDifficulties;
        // A tier can be in the list and still have no levels in this mode, so both are tested.
        if (std::find(tiers.begin(), tiers.end(), tier) == tiers.end() ||
            GameModeModel::getLevelsForGroup(choice.mode, tier) <= 0) {
            engine::Log::warning("The remote start tier " + std::to_string(static_cast<int>(tier)) +
                                 " is not one of " + AppModel::ModeEnumName(choice.mode) +
                                 "'s; starting its first tier");
            // Just the tier is replaced; the requested level is kept and limited below. A request
            // for Hard level 7 in a mode without Hard levels becomes Easy level 7 if Easy has that
            // many.
            tier = Tier::Easy;
        }
        // Counted again after the tier is settled, because the limit must match the tier that is
        // really used.
        const int count = GameModeModel::getLevelsForGroup(choice.mode, tier);
        // With 20 levels, a request for 25 gives 19 and one for -2 gives 0. The inner max keeps
        // the upper bound at 0 when the count is 0, since std::clamp needs an upper bound that is
        // not below the lower one.
        const int level = std::clamp(start.startLevel, 0, std::max(0, count - 1));
        if (level != start.startLevel)
            engine::Log::warning("The remote start level " + std::to_string(start.startLevel) +
                                 " lies outside " + std::to_string(count) + " levels; starting level " +
                                 std::to_string(level));
        choice.tier = tier;
        choice.level = level;
    } else if (const ProgressModel::ModeData* data = ProgressModel::Instance().findMode(choice.mode)) {
        // Skipped when findMode has no data for the mode, in which case the defaults in choice
        // stand.
        data->GetFirstOpened(choice.tier, choice.level);
    }
    // Worked out last, from the final tier and level, so it fits both the remote request and the
    // progress path.
    choice.displayLevel = displayLevelOf(choice.mode, choice.tier, choice.level);
    return choice;
}

void HomeController::loadScreen(const std::string& scene) {
    // Asked first, so an absent scene leaves the player on the home screen and no transition
    // starts.
    if (!engine::SceneManager::sceneExists(scene)) {
        engine::Log::info("The screen " + scene + " is not part of this build yet");
        return;
    }
    TransitionView::LoadScene(scene, true);
}

void HomeController::playGame() {
    if (!pressed(*this))
        return;
    trackEvent("HomePlay", Analytics::Level::Normal);
    const StartChoice choice = chooseStartLevel(RemoteConfigData::Instance());
    // The whole selection is in AppModel before the screen change is asked for. If the scene does
    // not exist, these values stay set all the same.
    AppModel::ActiveMode(choice.mode);
    AppModel::ActiveDifficulty = choice.tier;
    AppModel::ActiveLevel = choice.level;
    AppModel::ActiveDisplayLevel = choice.displayLevel;
    loadScreen(AppModel::GameSceneForMode(choice.mode));
}

void HomeController::viewModes() {
    if (!pressed(*this))
        return;
    trackEvent("HomeViewModes");
    loadScreen(AppModel::ModeSelectScene());
}

void HomeController::viewNewMode() {
    tap();
    trackEvent("HomeViewNewMode");
    // Requested before the load, so that the jump is already waiting when the mode select screen
    // comes up.
    GameModeSelectController::requestJumpTo(GameModeModel::Settings().newestMode, 0);
    loadScreen(AppModel::ModeSelectScene());
}

void HomeController::viewSpecifiedMode(int modeNum) {
    // The cast lets any integer through, so the result is looked up in allModes before its name is
    // used.
    const auto mode = static_cast<AppModel::Mode>(modeNum);
    const auto& modes = AppModel::allModes();
    if (std::find(modes.begin(), modes.end(), mode) == modes.end())
        return;
    tap();
    const std::string name = AppModel::ModeEnumName(mode);
    Analytics::track("HomeView" + name + "Mode", Analytics::Level::Minimal);
    engine::Log::info("Event: HomeView, name HomeView" + name + "Mode");
    GameModeSelectController::requestJumpTo(mode, 0);
    loadScreen(AppModel::ModeSelectScene());
}

void HomeController::viewEndlessModes() {
    if (!pressed(*this))
        return;
    trackEvent("HomeEndless");
    loadScreen(AppModel::EndlessModeSelectScene());
}

void HomeController::viewAchievements() {
    if (!pressed(*this))
        return;
    // Comes after pressed, so a blocked press does nothing in test mode either, and an accepted
    // one still makes the tap sound.
    if (bannerTestInstead())
        return;
    trackEvent("HomeAchievements");
    loadScreen(AppModel::StatsScene());
}

void HomeController::viewStore() {
    if (!pressed(*this))
        return;
    if (bannerTestInstead())
        return;
    trackEvent("HomeViewStore");
    loadScreen(AppModel::StoreScene());
}

void HomeController::viewChallenge() {
    if (!pressed(*this))
        return;
    trackEvent("HomeViewChallenge");
    loadScreen(AppModel::ChallengeScene());
}

void HomeController::viewPrizeWheel() {
    if (!pressed(*this))
        return;
    trackEvent("HomeViewPrizeWheel");
    loadScreen(AppModel::PrizeWheelScene());
}

void HomeController::playTestMode() {
    if (!pressed(*this))
        return;
    loadScreen(AppModel::PhysicsTestScene());
}

void HomeController::viewSettings() {
    // Tests the block directly instead of through pressed, so no tap sound is played here.
    if (IsInputBlocked())
        return;
    if (audioPanel)
        audioPanel->show();
}

void HomeController::viewDebug() {
    if (IsInputBlocked())
        return;
    if (!settingsView)
        return;
    // The panel is looked up on settingsView at each press; if that object has no AudioPanel,
    // nothing opens.
    if (auto* panel = settingsView->getComponent<AudioPanel>())
        panel->show();
}

void HomeController::showCredits() {
    if (IsInputBlocked() || !creditsDialog)
        return;
    trackEvent("HomeCredits");
    tap();
    // The dialog's object is made active first, so that show works on an active object. The other
    // dialogs opened by buttons here follow the same order.
    creditsDialog->gameObject()->setActive(true);
    creditsDialog->show(true);
}

void HomeController::hideCredits() {
    if (!creditsDialog)
        return;
    tap();
    creditsDialog->hide(true);
}

void HomeController::hideAchievements() {
    tap();
    if (achieveDialog)
        achieveDialog->hide(true);
}

void HomeController::showReviewDialogClick() {
    // While this checkpoint reads true, the click leads to the completed dialog, if one is set,
    // and returns before the review dialog.
    if (SettingsModel::checkCheckpoint("review-dialog-shown", false)) {
        if (reviewCompletedDialog) {
            reviewCompletedDialog->gameObject()->setActive(true);
            reviewCompletedDialog->show(true);
        }
        return;
    }
    showReviewDelayed();
}

void HomeController::ShowFeedbackDialog() {
    tap();
    if (sendFeedbackDialog) {
        sendFeedbackDialog->gameObject()->setActive(true);
        sendFeedbackDialog->show(true);
    }
}

void HomeController::sendFeedback() {
    tap();
    // The steps wait a quarter of a second after the tap. The lambda holds a plain this, so the
    // routine must not outlive the controller; it is started on the controller itself.
    startRoutine(Anim::delay(0.25f, [this] {
        if (feedbackButton)
            feedbackButton->setActive(false);
        if (sendFeedbackDialog)
            sendFeedbackDialog->hide(true);
        // Without an authentication controller the support address is built with an empty user id,
        // so the link still opens.
        const auto* auth = AuthenticationController::instance.get();
        openLink(AppModel::SupportUrl(auth ? auth->userID : std::string()));
    }));
}

void HomeController::sendDebug() {
    tap();
    startRoutine(Anim::delay(0.25f, [this] {
        if (sendDebugButton)
            sendDebugButton->setActive(false);
        openLink(AppModel::DebugUrl());
    }));
}

void HomeController::rateApp() {
    if (!pressed(*this))
        return;
    // Test mode ends the press here, so neither the ratings event nor the reviewPrompt stat is
    // recorded.
    if (SettingsModel::Instance().adTestMode) {
        engine::Log::info("DEBUG-TESTING - interstitial video ad");
        engine::Log::info("This build has no interstitial adverts to show");
        return;
    }
    trackEvent("HomeViewRatings");
    openLink(AppModel::AppTrackingLink());
    AchieveStats::Instance().setDirect("reviewPrompt", true);
}

void HomeController::ShowSocialPopup() {
    if (!pressed(*this))
        return;
    trackEvent("HomeViewSocial");
    if (socialDialog) {
        socialDialog->gameObject()->setActive(true);
        socialDialog->show(true);
    }
    // Set by the press itself, whether or not a link in the popup is followed. viewSocial sets the
    // same stat.
    AchieveStats::Instance().setDirect("visitSocial", true);
}

void HomeController::viewSocial() {
    if (!pressed(*this))
        return;
    trackEvent("HomeViewSocial");
    openLink(AppModel::InstagramUrl());
    AchieveStats::Instance().setDirect("visitSocial", true);
}

void HomeController::viewMerch() {
    if (!pressed(*this))
        return;
    trackEvent("HomeViewMerch");
    openLink(AppModel::MerchUrl());
    engine::Log::info("viewMerch");
    AchieveStats::Instance().setDirect("visitMerch", true);
}

void HomeController::openSocial(std::string nativeUrl, std::string baseUrl) {
    // Tested before the stop below, so a blocked press leaves a page opening that is already
    // running alone.
    if (IsInputBlocked())
        return;
    // If Facebook is pressed and Instagram half a second later, the first routine ends here and
    // its fallback page does not open over the second.
    stopRoutine(socialPageRoutine);
    socialPageRoutine = startRoutine(OpenSocialPage(std::move(nativeUrl), std::move(baseUrl)));
}

void HomeController::OpenFacebookURL() {
    openSocial(AppModel::FacebookNativeUrl(), AppModel::FacebookHttpUrl());
}

void HomeController::OpenInstagramURL() {
    openSocial(AppModel::InstagramNativeUrl(), AppModel::InstagramUrl());
}

void HomeController::OpenTwitterURL() {
    openSocial(AppModel::TwitterNativeUrl(), AppModel::TwitterUrl());
}

void HomeController::OpenYoutubeURL() {
    openSocial(AppModel::YoutubeUrl(), AppModel::YoutubeUrl());
}

engine::Routine HomeController::OpenSocialPage(std::string nativeUrl, std::string baseUrl) {
    // Cleared before the link opens: a value left from an earlier visit would suppress the
    // fallback, and clearing it afterwards could wipe out the pause this link causes.
    didLeaveApp = false;
    openLink(nativeUrl);
    // The other app needs time to come to the front and pause this one. Testing the flag at once
    // would open the fallback page as well.
    co_await engine::wait(1.0);
    // The social network's own app took over when the game was paused meanwhile.
    if (!didLeaveApp)
        openLink(baseUrl);
}

void HomeController::OpenUrl(const std::string& url) {
    openLink(url);
}

void HomeController::quit() {
    // Without a dialog the app quits just the same.
    if (quitDialog)
        quitDialog->hide(true);
    engine::Application::quit();
}

void HomeController::noQuit() {
    if (quitDialog)
        quitDialog->hide(true);
}

// Applies the remote permission to the player's setting: On becomes Off when invincibility is not
// allowed. It never turns the setting on, and it leaves other levels as they are.
void HomeController::CheckInvincibilityLevel() {
    SettingsModel& settings = SettingsModel::Instance();
    if (!RemoteConfigData::Instance().allowInvincibility &&
        settings.invincLevel == SettingsModel::InvincibleLevel::On)
        settings.setInvincibleLevel(SettingsModel::InvincibleLevel::Off);
}
