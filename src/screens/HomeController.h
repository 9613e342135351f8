/*
 * Declares a scene component with button methods, many of which follow one path: a check of the
 * input block, the tap sound, an analytics event, then a screen change, a dialog or a link. A play
 * press goes through chooseStartLevel, which turns remote values and saved progress into a
 * StartChoice, and playGame copies that into AppModel before it asks for the game scene. Social
 * links run as a coroutine that relies on didLeaveApp and socialPageRoutine. Object references and
 * tuning values are listed by name in fields, which leaves out state such as the input block.
 */
#pragma once
#include <string>
#include <vector>

#include "audio/AudioPanel.h"
#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/AlertDialog.h"
#include "framework/AppModel.h"
#include "framework/LevelDifficulty.h"
#include "framework/ManagedUpdateController.h"
#include "services/RemoteConfigData.h"

// The home scene, the hub between the splash and every other screen: its start-up, the popup it
// presents by itself, the back key, the input block that protects a delayed popup, the daily play
// streak, and the operations its buttons call.
class HomeController : public engine::Behaviour, public IManagedUpdate {
public:
    using Tier = GameModeModelTypes::LevelDifficulty;

    // Where the play button starts.
    struct StartChoice {
        // These defaults are also a valid answer: a remote endless mode replaces just the mode,
        // and a mode without progress data starts at Easy, level 0.
        AppModel::Mode mode = AppModel::Mode::ClassicChallenge;
        Tier tier = Tier::Easy;
        // Counted from 0 inside the tier, so a tier of 20 levels has levels 0 to 19.
        int level = 0;
        // The level's position across the tiers of its mode, also counted from 0: with 20 Easy
        // levels, Medium level 3 has displayLevel 23. It stays 0 for an endless start.
        int displayLevel = 0;
    };

    static inline engine::Ref<HomeController> instance;
    static constexpr const char* endlessSeenKey = "Endless-Seen";
    static constexpr const char* consentStateKey = "consentState";

    // The button methods test the references they use, so one that is unset costs its own dialog,
    // panel or button change and the rest of the press still works.
    engine::Ref<AudioPanel> audioPanel;
    engine::Ref<engine::GameObject> settingsView;
    engine::Ref<AlertDialog> creditsDialog, achieveDialog, leaderDialog, quitDialog, sendFeedbackDialog,
        socialDialog;
    // The cover image of the game-services saved game.
    std::shared_ptr<engine::Sprite> saveIcon;
    engine::Ref<engine::GameObject> achievementsButton, feedbackButton, sendDebugButton, challengeButton,
        prizeButton;
    std::vector<engine::Ref<engine::SpriteRenderer>> registeredSprites;
    bool registeredThingsShown = false;
    std::vector<engine::Ref<engine::GameObject>> debugFeatureParents, productionFeatureParents;
    engine::Ref<engine::GameObject> debugConsole;
    bool showVersionText = false;
    engine::Ref<engine::Text> versionText;
    bool forceEndlessHighlight = false;
    int minEndlessScoreToPrompt = 5;
    int minLevelsToPromptEndless = 5;
    engine::Ref<AlertDialog> endlessHighlightDialog;
    engine::Ref<engine::GameObject> endlessHighlightButtonDialog;
    engine::Ref<engine::RectTransform> endlessActualButton, endlessHighlightButton;
    bool forceNewFeature = false;
    float promotionalPopupDelay = 1.0f;
    std::vector<engine::Ref<AlertDialog>> newFeatureDialogs;
    engine::Ref<AlertDialog> reviewDialogAndroid;
    int reviewWinsNeeded = 3;
    int reviewStarsGranted = 100;
    engine::Ref<AlertDialog> reviewCompletedDialog;
    engine::Ref<AlertDialog> datedFeatureDialog;
    engine::Ref<AlertDialog> hatchDialog;
    engine::Ref<engine::GameObject> newModeHighlight;
    engine::Ref<AlertDialog> _remotePopupView, _remotePopupView2;
    engine::Ref<engine::Text> _remoteDialogText, _remoteDialogText2;
    engine::Ref<AlertDialog> _privacyDialog;
    bool inhibitQuit = false;
    // The end of the current input block as a point in time, not a length; clearInputBlock resets
    // it to 0. Buttons that test the block drop a press made during it; the press is not queued
    // for later.
    float inputBlockedUntil = 0.0f;
    // Kept so that openSocial can stop a page opening that is still in its wait before it starts
    // the next one.
    engine::RoutineHandle socialPageRoutine;
    // Belongs to the latest OpenSocialPage run, which clears it at its start and reads it one
    // second later. Two runs at once would share this one flag and spoil each other's answer, so
    // only one may be in flight.
    bool didLeaveApp = false;

    // Passes each listed member to f as a name and a member pointer, so one list serves any
    // visitor with that call shape. A new member that must be reachable by name needs a line here,
    // and changing a string changes the name the visitor sees even if the member keeps its own.
    // Run-time state such as inputBlockedUntil, didLeaveApp and socialPageRoutine is not listed.
    template <class F> static void fields(F& f) {
        f("audioPanel", &HomeController::audioPanel);
        f("settingsView", &HomeController::settingsView);
        f("creditsDialog", &HomeController::creditsDialog);
        f("achieveDialog", &HomeController::achieveDialog);
        f("leaderDialog", &HomeController::leaderDialog);
        f("quitDialog", &HomeController::quitDialog);
        f("sendFeedbackDialog", &HomeController::sendFeedbackDialog);
        f("socialDialog", &HomeController::socialDialog);
        f("achievementsButton", &HomeController::achievementsButton);
        f("saveIcon", &HomeController::saveIcon);
        f("feedbackButton", &HomeController::feedbackButton);
        f("sendDebugButton", &HomeController::sendDebugButton);
        f("challengeButton", &HomeController::challengeButton);
        f("prizeButton", &HomeController::prizeButton);
        f("debugFeatureParents", &HomeController::debugFeatureParents);
        f("productionFeatureParents", &HomeController::productionFeatureParents);
        f("debugConsole", &HomeController::debugConsole);
        f("showVersionText", &HomeController::showVersionText);
        f("versionText", &HomeController::versionText);
        f("forceEndlessHighlight", &HomeController::forceEndlessHighlight);
        f("minEndlessScoreToPrompt", &HomeController::minEndlessScoreToPrompt);
        f("minLevelsToPromptEndless", &HomeController::minLevelsToPromptEndless);
        f("endlessHighlightDialog", &HomeController::endlessHighlightDialog);
        f("endlessHighlightButtonDialog", &HomeController::endlessHighlightButtonDialog);
        f("endlessActualButton", &HomeController::endlessActualButton);
        f("endlessHighlightButton", &HomeController::endlessHighlightButton);
        f("forceNewFeature", &HomeController::forceNewFeature);
        f("promotionalPopupDelay", &HomeController::promotionalPopupDelay);
        f("newFeatureDialogs", &HomeController::newFeatureDialogs);
        f("reviewDialogAndroid", &HomeController::reviewDialogAndroid);
        f("reviewWinsNeeded", &HomeController::reviewWinsNeeded);
        f("reviewStarsGranted", &HomeController::reviewStarsGranted);
        f("reviewCompletedDialog", &HomeController::reviewCompletedDialog);
        f("datedFeatureDialog", &HomeController::datedFeatureDialog);
        f("hatchDialog", &HomeController::hatchDialog);
        f("newModeHighlight", &HomeController::newModeHighlight);
        f("_remotePopupView", &HomeController::_remotePopupView);
        f("_remotePopupView2", &HomeController::_remotePopupView2);
        f("_remoteDialogText", &HomeController::_remoteDialogText);
        f("_remoteDialogText2", &HomeController::_remoteDialogText2);
        f("_privacyDialog", &HomeController::_privacyDialog);
    }

    void awake() override;
    void start() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    void onApplicationPause(bool paused) override;
    void ManagedUpdate() override;

    void registerSprite(engine::SpriteRenderer* sprite);
    void blockInput(float time);
    // Logs the time left while blocked.
    bool IsInputBlocked() const;
    bool isInputActive() const;
    void clearInputBlock() { inputBlockedUntil = 0.0f; }
    static bool DialogUp(const AlertDialog* dialog);
    bool AudioPanelUp() const;
    // The result is null when no review dialog is set, so test it before use.
    AlertDialog* reviewDialog() const { return reviewDialogAndroid.get(); }

    // Whether the endless modes are worth announcing to this player; may mark "Endless-Seen".
    bool needEndlessPopup() const;
    void updateDaysPlayed();
    void closeEndlessHighlightStage1();
    void closeEndlessHighlightStage2();
    // The consent popup; nothing registers it at start-up.
    void RegisterPrivacyPopup();
    void OnPrivacyConfirm();
    void OnPrivacyReject();

    // The mode, tier and level the play button starts under the remote values.
    static StartChoice chooseStartLevel(const RemoteConfigData& config);

    // ---- buttons ----
    void playGame();
    void viewModes();
    void viewNewMode();
    // Takes the integer value of an AppModel::Mode. A number outside AppModel::allModes does
    // nothing, not even the tap sound.
    void viewSpecifiedMode(int modeNum);
    void viewEndlessModes();
    void viewAchievements();
    void viewStore();
    void viewChallenge();
    void viewPrizeWheel();
    void playTestMode();
    void viewSettings();
    void viewDebug();
    void showCredits();
    void hideCredits();
    void hideAchievements();
    void showReviewDialogClick();
    void ShowFeedbackDialog();
    void sendFeedback();
    void sendDebug();
    void rateApp();
    void ShowSocialPopup();
    void viewSocial();
    void viewMerch();
    void OpenFacebookURL();
    void OpenInstagramURL();
    void OpenTwitterURL();
    void OpenYoutubeURL();
    // Opens the address as given, with no block check, tap sound or event.
    void OpenUrl(const std::string& url);
    void quit();
    void noQuit();
    void CheckInvincibilityLevel();

private:
    void disableDebugFeatures();
    void registerPopups();
    void repositionHighlights();
    void updateChallengeButton();
    void updatePrizeButton();
    void updateAchievementButton();
    void updateConsole();
    void CheckUpdatePopupOnClick();
    // Blocks input for promotionalPopupDelay and runs the steps after it.
    void delayedShow(std::function<void()> steps);
    void showReviewDelayed();
    void setRegisteredAlpha(float alpha);
    bool anyDialogUp() const;
    // A screen change through the overlay; a screen this build does not have yet logs one line.
    void loadScreen(const std::string& scene);
    // Takes its strings by value because they are moved on into the coroutine, which still needs
    // them after this call has returned.
    void openSocial(std::string nativeUrl, std::string baseUrl);

    engine::Routine delayedAdModelStart();
    engine::Routine displayPopup();
    // Tries nativeUrl, then baseUrl a second later unless the app was left meanwhile. Start it
    // through openSocial, which stops an earlier run and keeps the new handle.
    engine::Routine OpenSocialPage(std::string nativeUrl, std::string baseUrl);
};
