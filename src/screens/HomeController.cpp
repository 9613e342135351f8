/*
 * Runs the home screen. On start it works out which popups are due and registers them with the
 * shared PopupManager, and a routine shows that queue once the advert model is ready. Most
 * one-time popups save their seen marker when they are shown, not when they are queued, so one
 * whose turn never came can be offered again. From then on each managed update handles the back
 * key, hides registered sprites behind dialogs and keeps the button animations and the debug
 * console in step with their models.
 */
#include "screens/HomeController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/UIActions.h"
#include "framework/Anim.h"
#include "framework/Extensions.h"
#include "framework/OrientationController.h"
#include "framework/debug/DebugConsoleView.h"
#include "meta/AdventModel.h"
#include "meta/ChallengeModel.h"
#include "meta/PrizeWheelModel.h"
#include "obstacles/AnimAutoBase.h"
#include "play/GameControllerPrismhop.h"
#include "playerdata/AchieveStats.h"
#include "playerdata/AchievementsModel.h"
#include "playerdata/AppSession.h"
#include "playerdata/GameModeModel.h"
#include "playerdata/GameServicesModel.h"
#include "playerdata/Inventory.h"
#include "playerdata/ModeRewardsModel.h"
#include "playerdata/PreferenceReads.h"
#include "playerdata/ProgressModel.h"
#include "playerdata/SettingsModel.h"
#include "playerdata/SystemTimeModel.h"
#include "screens/PopupManager.h"
#include "services/AdModel.h"
#include "services/Analytics.h"
#include "stage/TransitionView.h"

ENGINE_REGISTER_COMPONENT(HomeController);

namespace {

void logEvent(const std::string& event) {
    engine::Log::info("Event: " + event);
}

void track(const std::string& event, Analytics::Level level = Analytics::Level::Minimal) {
    Analytics::track(event, level);
    logEvent(event);
}

void deactivate(AlertDialog* dialog) {
    if (dialog)
        dialog->gameObject()->setActive(false);
}

void activateAndShow(AlertDialog* dialog) {
    if (!dialog)
        return;
    // The object is switched on before show is called, because registerPopups leaves these dialogs
    // inactive.
    dialog->gameObject()->setActive(true);
    dialog->show(true);
}

void hideAnimated(AlertDialog* dialog) {
    if (dialog)
        dialog->hide(true);
}

// Names the object with at most two ancestors, as in "Panel/Row/Button", which is enough to find
// it from a log line; a root object gives just its own name.
std::string objectPath(engine::GameObject* go) {
    std::string path = go->name();
    engine::Transform* parent = go->transform()->parent();
    for (int i = 0; i < 2 && parent; ++i, parent = parent->parent())
        path = parent->gameObject()->name() + "/" + path;
    return path;
}

// Walks the whole subtree depth first, a parent's button before those of its children. The
// starting transform must not be null.
void collectButtons(engine::Transform* t, std::vector<engine::Button*>& out) {
    if (auto* b = t->gameObject()->getComponent<engine::Button>())
        out.push_back(b);
    for (engine::Transform* child : t->children())
        collectButtons(child, out);
}

} // namespace

// Makes the handlers below available as UI actions. Button calls in the scene carry their method
// as a string, so renaming a handler means changing the scene data that refers to it too.
ENGINE_REGISTER_UI_ACTION(HomeController, playGame);
ENGINE_REGISTER_UI_ACTION(HomeController, viewModes);
ENGINE_REGISTER_UI_ACTION(HomeController, viewNewMode);
ENGINE_REGISTER_UI_ACTION(HomeController, viewSpecifiedMode);
ENGINE_REGISTER_UI_ACTION(HomeController, viewEndlessModes);
ENGINE_REGISTER_UI_ACTION(HomeController, viewAchievements);
ENGINE_REGISTER_UI_ACTION(HomeController, viewStore);
ENGINE_REGISTER_UI_ACTION(HomeController, viewChallenge);
ENGINE_REGISTER_UI_ACTION(HomeController, viewPrizeWheel);
ENGINE_REGISTER_UI_ACTION(HomeController, playTestMode);
ENGINE_REGISTER_UI_ACTION(HomeController, viewSettings);
ENGINE_REGISTER_UI_ACTION(HomeController, viewDebug);
ENGINE_REGISTER_UI_ACTION(HomeController, showCredits);
ENGINE_REGISTER_UI_ACTION(HomeController, hideCredits);
ENGINE_REGISTER_UI_ACTION(HomeController, hideAchievements);
ENGINE_REGISTER_UI_ACTION(HomeController, showReviewDialogClick);
ENGINE_REGISTER_UI_ACTION(HomeController, ShowFeedbackDialog);
ENGINE_REGISTER_UI_ACTION(HomeController, sendFeedback);
ENGINE_REGISTER_UI_ACTION(HomeController, sendDebug);
ENGINE_REGISTER_UI_ACTION(HomeController, rateApp);
ENGINE_REGISTER_UI_ACTION(HomeController, ShowSocialPopup);
ENGINE_REGISTER_UI_ACTION(HomeController, viewSocial);
ENGINE_REGISTER_UI_ACTION(HomeController, viewMerch);
ENGINE_REGISTER_UI_ACTION(HomeController, OpenFacebookURL);
ENGINE_REGISTER_UI_ACTION(HomeController, OpenInstagramURL);
ENGINE_REGISTER_UI_ACTION(HomeController, OpenTwitterURL);
ENGINE_REGISTER_UI_ACTION(HomeController, OpenYoutubeURL);
ENGINE_REGISTER_UI_ACTION(HomeController, OpenUrl);
ENGINE_REGISTER_UI_ACTION(HomeController, quit);
ENGINE_REGISTER_UI_ACTION(HomeController, noQuit);
ENGINE_REGISTER_UI_ACTION(HomeController, closeEndlessHighlightStage1);
ENGINE_REGISTER_UI_ACTION(HomeController, closeEndlessHighlightStage2);
ENGINE_REGISTER_UI_ACTION(HomeController, OnPrivacyConfirm);
ENGINE_REGISTER_UI_ACTION(HomeController, OnPrivacyReject);

// ---- life cycle ----

void HomeController::awake() {
    instance = this;
    registeredSprites.clear();
    // The queue is shared and its entries capture a controller's pointer, so it is reset here,
    // before start registers this controller's own.
    PopupManager::Instance().reset();
}

void HomeController::onEnable() {
    ManagedUpdateController::RegisterUpdate(this);
}

void HomeController::onDisable() {
    ManagedUpdateController::UnregisterUpdate(this);
}

void HomeController::onDestroy() {
    // Clears the pointer only if it still means this object; a newer home controller may already
    // have put itself there.
    if (instance.get() == this)
        instance = nullptr;
}

void HomeController::onApplicationPause(bool) {
    // The flag is set whichever way the pause state changes, on leaving and on coming back.
    didLeaveApp = true;
}

void HomeController::start() {
    AchievementsModel::Instance().touch();
    ModeRewardsModel::Instance().touch();
    OrientationController::ForcePortrait(false);
    disableDebugFeatures();
    if (AppModel::isProduction()) {
        DebugConsoleView::kill();
        if (debugConsole)
            debugConsole->setActive(false);
        // With the reference gone, updateConsole finds nothing to switch back on.
        debugConsole = nullptr;
    }
    // Must come before displayPopup is started below, as that routine shows whatever the queue
    // holds by then.
    registerPopups();
    TransitionView::HideBlocker();
    startRoutine(Anim::delay(0.1f, [this] { repositionHighlights(); }));
    track("HomeLogin", Analytics::Level::Normal);
    startRoutine(delayedAdModelStart());
    // In advert test mode the popups are still registered, but this screen does not start showing
    // them.
    if (!SettingsModel::Instance().adTestMode)
        startRoutine(displayPopup());
    AchieveStats::Instance().doSpecialAccounting();
    updateChallengeButton();
    updatePrizeButton();
    updateAchievementButton();
    CheckUpdatePopupOnClick();
}

void HomeController::disableDebugFeatures() {
    SettingsModel::Instance().enableDebugFeatures(debugFeatureParents, productionFeatureParents);
    if (AppModel::isSandbox() && showVersionText && versionText)
        versionText->text = AppModel::BuildVersion().ToString() + " " + AppModel::Branch();
}

void HomeController::registerPopups() {
    const RemoteConfigData& config = RemoteConfigData::Instance();
    PopupManager& queue = PopupManager::Instance();
    const GameModeSettings& modes = GameModeModel::Settings();

    if (config.usePushData && config.pushLevelData.pushView == RemoteConfigData::PushView::Credits)
        queue.registerEntry(
            "Credits-popup", PopupManager::PriorityPromotion, [this] { showCredits(); },
            [this] { hideCredits(); });

    // Dialogs registered in the loop count down from here, 610, 609, 608, so each has its own
    // place in list order. A sixth would share 605 with the review dialog.
    int updatePriority = 610;
    // Everything is new to a new player, and a mode that does not open yet is no news.
    const bool firstSession = SettingsModel::Instance().firstSession;
    const bool newModeOpens = GameControllerPrismhop::playsMode(modes.newestMode);
    for (auto& ref : newFeatureDialogs) {
        AlertDialog* dialog = ref.get();
        if (!dialog)
            continue;
        // Done before any check, so that a dialog left active in the scene is hidden even when it
        // is not due. An active one would also count as up in anyDialogUp.
        deactivate(dialog);
        // The object's name is part of the saved key, so renaming the dialog in the scene loses
        // its seen marker.
        const std::string key = dialog->gameObject()->name() + "-seen";
        if (!forceNewFeature && SettingsModel::checkCheckpointVersion(key, modes.newestBuildNumber, false))
            continue;
        if (!forceNewFeature && (firstSession || !newModeOpens)) {
            // A new player's dialogs are marked as seen without being shown. When the mode is
            // merely not open yet nothing is marked, so the dialog can still come once it opens.
            if (firstSession)
                SettingsModel::markCheckpointVersion(key, modes.newestBuildNumber);
            continue;
        }
        engine::Ref<AlertDialog> d(dialog);
        queue.registerEntry(
            "update-popup-" + dialog->gameObject()->name(), updatePriority--,
            [this, d, key] {
                delayedShow([this, d, key] {
                    SettingsModel::markCheckpointVersion(key, GameModeModel::Settings().newestBuildNumber);
                    activateAndShow(d.get());
                    if (newModeHighlight)
                        newModeHighlight->setActive(true);
                });
            },
            [d] { deactivate(d.get()); });
    }

    deactivate(endlessHighlightDialog.get());
    // Ask just once here: needEndlessPopup can itself write the seen marker.
    if (needEndlessPopup())
        queue.registerEntry(
            "endless-highlight", PopupManager::PriorityPromotion,
            [this] {
                delayedShow([this] {
                    SettingsModel::markCheckpoint(endlessSeenKey);
                    activateAndShow(endlessHighlightDialog.get());
                });
            },
            [this] {
                // The highlight has two stages, the dialog and then the button overlay, and the
                // queue may close it during either one, so both are put away.
                if (endlessHighlightDialog)
                    endlessHighlightDialog->hide(false);
                if (endlessHighlightButtonDialog)
                    endlessHighlightButtonDialog->setActive(false);
            });

    // The rows hold references to the config and to this object's members, and live only as long
    // as the loop. The callbacks therefore copy the view and the key instead of capturing a row.
    struct Remote {
        const char* id;
        const char* key;
        bool showPopup;
        const std::string& text;
        int version;
        engine::Ref<AlertDialog>& view;
        engine::Ref<engine::Text>& label;
    };
    const Remote remotes[] = {
        {"remote-popupDialog", "RemotePopup", config.showPopup, config.popupText, config.popupVersion,
         _remotePopupView, _remoteDialogText},
        {"second-remote-popupDialog", "SecondRemotePopup", config.showPopup2, config.popupText2,
         config.popupVersion2, _remotePopupView2, _remoteDialogText2},
    };
    for (const Remote& r : remotes) {
        deactivate(r.view.get());
        // Version 3 of the first popup is remembered as "RemotePopup3", so a raised version in the
        // config is shown even to players who saw the one before.
        const std::string key = std::string(r.key) + std::to_string(r.version);
        if (PreferenceReads::getInt(key, 0) != 0 || !r.showPopup)
            continue;
        if (r.label)
            r.label->text = r.text;
        engine::Ref<AlertDialog> view = r.view;
        queue.registerEntry(
            r.id, PopupManager::PriorityPromotion,
            [view, key] {
                engine::Preferences::setInt(key, 1);
                activateAndShow(view.get());
            },
            [view] {
                if (view) {
                    view->hide(false);
                    view->gameObject()->setActive(false);
                }
            });
    }

    deactivate(reviewDialogAndroid.get());
    // The conditions must all hold: not yet answered with OK, no longer a newbie by the settings'
    // measure, and a best win streak of at least reviewWinsNeeded.
    if (reviewDialogAndroid && !SettingsModel::checkCheckpoint("review-dialog-shown", false) &&
        !SettingsModel::Instance().newbie(180.0f) && AppSession::Instance().bestWinStreak >= reviewWinsNeeded)
        queue.registerEntry(
            "review-dialog", 605, [this] { showReviewDelayed(); },
            [this] { deactivate(reviewDialogAndroid.get()); });

    deactivate(datedFeatureDialog.get());
    if (datedFeatureDialog) {
        const AdventModel& advent = AdventModel::Instance();
        if (!advent.currentAdvent) {
            engine::Log::info("no dated feature");
        } else {
            // The event's id is in the key, so each event gets a showing of its own.
            const std::string key = advent.currentAdvent->adventId + "-popup-shown";
            if (!SettingsModel::checkCheckpoint(key, false) && advent.getAdventDay() != -1)
                queue.registerEntry(
                    "dated-feature-dialog", 595,
                    [this, key] {
                        delayedShow([this, key] {
                            // The event may have ended while the home screen waited.
                            if (!AdventModel::Instance().currentAdvent)
                                return;
                            SettingsModel::markCheckpoint(key);
                            activateAndShow(datedFeatureDialog.get());
                        });
                    },
                    [this] { deactivate(datedFeatureDialog.get()); });
        }
    }

    // This entry uses the queue to run work in its turn, not to open a dialog, which is why its
    // closing callback is empty.
    if (GameServicesModel::Instance().isSignedIn())
        queue.registerEntry(
            "achievement-eval", PopupManager::PriorityLowest,
            [] { AchievementsModel::Instance().evalAchievements(); }, [] {});
    else
        engine::Log::info("Not signed in; not registering achievement evaluation");

    deactivate(hatchDialog.get());
    if (hatchDialog && !SettingsModel::checkCheckpoint("hatch-dialog-shown", false) &&
        Inventory::Instance().checkItemOwned("ball161"))
        queue.registerEntry(
            "hatch-dialog", 650,
            [this] {
                delayedShow([this] {
                    SettingsModel::markCheckpoint("hatch-dialog-shown");
                    activateAndShow(hatchDialog.get());
                });
            },
            [this] { deactivate(hatchDialog.get()); });
}

// Queues the consent dialog while the stored state is 0, which is also what a missing preference
// reads as. Any other value counts as answered and leaves the dialog hidden.
void HomeController::RegisterPrivacyPopup() {
    deactivate(_privacyDialog.get());
    if (PreferenceReads::getInt(consentStateKey, 0) != 0)
        return;
    PopupManager::Instance().registerEntry(
        "privacy-popupDialog", PopupManager::PriorityPolicy,
        [this] { activateAndShow(_privacyDialog.get()); }, [] {});
}

void HomeController::OnPrivacyConfirm() {
    // The answer is saved as well as passed to AppModel, since the saved value is what keeps the
    // dialog from being queued again.
    engine::Preferences::setInt(consentStateKey, 1);
    AppModel::consentState(AppModel::ConsentState::Granted);
    if (_privacyDialog) {
        _privacyDialog->hide(false);
        _privacyDialog->gameObject()->setActive(false);
    }
}

// Nothing is saved on refusal, so the question is still open at the next launch.
void HomeController::OnPrivacyReject() {
    engine::Application::quit();
}

// Holds input for the same time as the wait, so that a tap cannot start something else just before
// the popup opens. Steps run later and must check again whatever may have changed meanwhile.
void HomeController::delayedShow(std::function<void()> steps) {
    blockInput(promotionalPopupDelay);
    startRoutine(Anim::delay(promotionalPopupDelay, std::move(steps)));
}

void HomeController::showReviewDelayed() {
    delayedShow([this] {
        AlertDialog* dialog = reviewDialogAndroid.get();
        if (!dialog)
            return;
        dialog->gameObject()->setActive(true);
        engine::Ref<AlertDialog> d(dialog);
        // Unlike the other one-time dialogs, this one is marked when it closes, and only on OK.
        // Dismissed in another way, it stays due for a later visit.
        dialog->show(true, [d] {
            if (d && d->exitResult == AlertDialog::AlertDialogResult::OK)
                SettingsModel::markCheckpoint("review-dialog-shown");
        });
    });
}

// Lays the highlight's button over the real one by copying its size and position. Start calls this
// after a tenth of a second, and it does nothing if either button is unset.
void HomeController::repositionHighlights() {
    if (!endlessActualButton || !endlessHighlightButton)
        return;
    endlessHighlightButton->setSizeDelta(endlessActualButton->sizeDelta());
    endlessHighlightButton->setPosition(endlessActualButton->position());
}

engine::Routine HomeController::delayedAdModelStart() {
    co_await engine::wait(0.5);
    updateDaysPlayed();
    // This build's advert service is the local stand-in: it is ready once the model exists.
    AdModel::Instance();
    co_await engine::wait(2.0);
    co_await engine::until([] { return AdModel::Ready(); });
}

engine::Routine HomeController::displayPopup() {
    // Yields once per frame while polling; without the wait inside, the loop would never give
    // control back.
    while (!AdModel::Ready())
        co_await engine::endOfFrame();
    co_await engine::endOfFrame();
    co_await engine::endOfFrame();
    PopupManager::Instance().show();
}

// Tells whether to point the player to the endless modes. The best classic endless score, rounded,
// and the number of finished levels are added up: 12 points and 8 levels meet a minimum of 20. The
// force flag overrides the rest, seen marker included.
bool HomeController::needEndlessPopup() const {
    if (forceEndlessHighlight)
        return true;
    if (SettingsModel::checkCheckpoint(endlessSeenKey, false))
        return false;
    const ProgressModel& progress = ProgressModel::Instance();
    // A player with more than minEndlessScoreToPrompt such scores already knows these modes, so
    // the prompt is marked as seen for good. The comparison is strict: a limit of 3 takes a fourth
    // score.
    if (progress.countScoresNotClassic() > minEndlessScoreToPrompt) {
        SettingsModel::markCheckpoint(endlessSeenKey);
        return false;
    }
    const int classicBest =
        static_cast<int>(std::nearbyint(progress.getTopScore(AppModel::Mode::ClassicEndless)));
    return classicBest + progress.countDoneAll(false) >= minLevelsToPromptEndless;
}

// Keeps the count of days played in a row. If the last day was 100, day 100 changes nothing, day
// 101 adds one and day 103 starts again at 1. A clock set back gives an earlier day and is ignored
// too.
void HomeController::updateDaysPlayed() {
    AchieveStats& stats = AchieveStats::Instance();
    const int today = Extensions::LocalScalarDay(0.0f);
    const int last = stats.getInt(AchieveStatsKey::LastGameDay, 0);
    if (today <= last)
        return;
    stats.setValue(AchieveStatsKey::LastGameDay, today);
    if (today == last + 1)
        stats.increment(AchieveStatsKey::ConsecGameDays, 1);
    else
        stats.setValue(AchieveStatsKey::ConsecGameDays, 1);
}

// Hides the explaining dialog and brings up the second stage, the button overlay, which
// closeEndlessHighlightStage2 later fades out.
void HomeController::closeEndlessHighlightStage1() {
    hideAnimated(endlessHighlightDialog.get());
    if (endlessHighlightButtonDialog)
        endlessHighlightButtonDialog->setActive(true);
}

void HomeController::closeEndlessHighlightStage2() {
    if (!endlessHighlightButtonDialog)
        return;
    engine::Ref<engine::GameObject> button = endlessHighlightButtonDialog;
    engine::Routine fade = Anim::fadeOut(button.get(), 0.4f, 0.0f, Anim::Modes::EaseInOut, [button] {
        if (button)
            button->setActive(false);
    });
    // The fade can come back without a routine to run, and then its final callback cannot be
    // counted on, so the overlay is switched off directly.
    if (fade.valid())
        startRoutine(std::move(fade));
    else
        button->setActive(false);
}

// ---- each frame ----

bool HomeController::DialogUp(const AlertDialog* dialog) {
    // Looks at the object's own active flag, not at its parents', so a dialog under a hidden
    // parent still counts as up.
    return dialog && dialog->gameObject()->activeSelf();
}

bool HomeController::AudioPanelUp() const {
    return audioPanel && audioPanel->gameObject()->activeSelf();
}

// The dialogs named here hold back the quit dialog and hide the registered sprites. A new dialog
// that should do the same has to be added to this list.
bool HomeController::anyDialogUp() const {
    if (settingsView && settingsView->activeSelf())
        return true;
    for (const AlertDialog* d :
         {creditsDialog.get(), achieveDialog.get(), leaderDialog.get(), datedFeatureDialog.get(),
          quitDialog.get(), socialDialog.get(), sendFeedbackDialog.get()})
        if (DialogUp(d))
            return true;
    for (const auto& d : newFeatureDialogs)
        if (DialogUp(d.get()))
            return true;
    return AudioPanelUp();
}

void HomeController::setRegisteredAlpha(float alpha) {
    for (auto& sprite : registeredSprites) {
        // The list keeps its entry when a sprite is gone, so empty references are passed over.
        if (!sprite)
            continue;
        engine::Color c = sprite->color;
        c.a = alpha;
        sprite->color = c;
    }
}

void HomeController::ManagedUpdate() {
    if (anyDialogUp()) {
        inhibitQuit = true;
        // The flag remembers what was applied last, so the alphas are written only when a first
        // dialog opens or the last one closes.
        if (registeredThingsShown) {
            setRegisteredAlpha(0.0f);
            registeredThingsShown = false;
        }
    } else {
        // A back key still held from closing a dialog must not open the quit dialog.
        if (!engine::Input::getKey(engine::KeyCode::Escape))
            inhibitQuit = false;
        if (!registeredThingsShown) {
            setRegisteredAlpha(1.0f);
            registeredThingsShown = true;
        }
    }
    // Read after inhibitQuit is settled above: if back has just closed a dialog and is still held,
    // the flag stays set from the previous update and this press is not used twice.
    if (!inhibitQuit && engine::Input::backPressed() && !DialogUp(quitDialog.get()) && quitDialog) {
        quitDialog->gameObject()->setActive(true);
        quitDialog->show(true);
    }
    // Polled, since a challenge can start or run out, or a spin become available, while the screen
    // stays open.
    updateChallengeButton();
    updatePrizeButton();
    updateConsole();
}

void HomeController::registerSprite(engine::SpriteRenderer* sprite) {
    if (!sprite)
        return;
    // A sprite is kept once however often it is registered.
    for (auto& s : registeredSprites)
        if (s.get() == sprite)
            return;
    registeredSprites.emplace_back(sprite);
}

void HomeController::blockInput(float time) {
    // The latest call wins, even if it ends sooner: a block of 2 seconds at time 10 lasts until
    // 12, but one of 0.5 at time 11 moves the end to 11.5. Nothing is stopped by this alone;
    // callers have to ask IsInputBlocked or isInputActive.
    inputBlockedUntil = engine::Time::timeSinceLevelLoad() + time;
}

bool HomeController::IsInputBlocked() const {
    const float now = engine::Time::timeSinceLevelLoad();
    if (now >= inputBlockedUntil)
        return false;
    engine::Log::info("Input Blocked for next: " + std::to_string(inputBlockedUntil - now));
    return true;
}

// The same test as IsInputBlocked turned round, without the log line, so it suits frequent calls.
bool HomeController::isInputActive() const {
    return engine::Time::timeSinceLevelLoad() >= inputBlockedUntil;
}

void HomeController::updateChallengeButton() {
    if (!challengeButton)
        return;
    auto* anim = challengeButton->getComponent<AnimAutoBase>();
    if (!anim)
        return;
    // The clock is checked first, so challenges are not consulted while the time is not valid.
    const bool want = SystemTimeModel::ValidTime() && ChallengeModel::Instance().isAnyChallengeActive();
    if (anim->enabled() != want)
        anim->setEnabled(want);
}

void HomeController::updatePrizeButton() {
    if (!prizeButton)
        return;
    auto* anim = prizeButton->getComponent<AnimAutoBase>();
    if (!anim)
        return;
    const bool want = PrizeWheelModel::Instance().canSpinWheel();
    // Switched only on a change, as this runs on each update and the animation should not be
    // enabled afresh each time.
    if (anim->enabled() != want)
        anim->setEnabled(want);
}

void HomeController::updateAchievementButton() {
    if (saveIcon)
        GameServicesModel::Instance().setSaveIcon(saveIcon->texture().encodePng());
    if (achievementsButton)
        achievementsButton->setActive(true);
}

void HomeController::updateConsole() {
    if (debugConsole && debugConsole->activeSelf() != SettingsModel::Instance().debugConsoleEnabled)
        debugConsole->setActive(SettingsModel::Instance().debugConsoleEnabled);
}

// A wiring check for the new-feature dialogs that writes to the log and changes nothing. It
// reports dialogs without buttons and buttons that would do nothing when tapped.
void HomeController::CheckUpdatePopupOnClick() {
    for (auto& ref : newFeatureDialogs) {
        AlertDialog* dialog = ref.get();
        if (!dialog || !dialog->dialogTransform)
            continue;
        std::vector<engine::Button*> buttons;
        collectButtons(dialog->dialogTransform.get(), buttons);
        if (buttons.empty()) {
            engine::Log::error("Update popup doesn't have any Button components under " +
                               objectPath(dialog->dialogTransform->gameObject()));
            continue;
        }
        for (engine::Button* b : buttons) {
            const std::string name = objectPath(b->gameObject());
            // A button can be wired by calls stored in the scene or by listeners added in code, so
            // it is empty only when both are missing.
            if (b->onClick.persistentCalls.empty() && b->onClick.listenerCount() == 0) {
                engine::Log::error("Button " + name + " has an empty onClick()");
                continue;
            }
            for (const engine::PersistentCall& call : b->onClick.persistentCalls) {
                if (call.method.empty()) {
                    engine::Log::error("Button " + name + " has no method in one of its onClick() events");
                    // One report per button is enough, however many of its calls lack a method.
                    break;
                }
            }
        }
    }
}
