#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Color.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "framework/AppModel.h"
#include "framework/ColorModel.h"
#include "framework/Colors.h"
#include "framework/PrefabPool.h"
#include "items/IModeEventGameDelegate.h"
#include "levels/ILevelLayoutModeDelegate.h"
#include "levels/LevelLayoutStyle.h"

namespace engine {
class AudioSource;
class Collider2D;
} // namespace engine
class AlertDialog;
class AudioModel;
class Collectible;
class ColorBall;
class GameSessionPrismhop;
class GameTimerView;
class IGameControllerDelegate;
class LevelCompositionDelegate;
class LevelItem;
class LevelItemEnd;
class LevelItemStart;
class LevelLayoutDelegate;
class ModeTitleView;
class PrismhopCamera;

// One row of a mode's star schedule: from a level on, a chance per plain star of showing another
// object in its place.
struct StarScheduleEntry {
    int levelThreshold = 0;
    float dropChancePct = 0.0f;
    engine::Ref<engine::GameObject> prefab;

    template <class F> static void fields(F& f) {
        f("levelThreshold", &StarScheduleEntry::levelThreshold);
        f("dropChancePct", &StarScheduleEntry::dropChancePct);
        f("prefab", &StarScheduleEntry::prefab);
    }
};

// One custom finish explosion, read by the effects.
struct CustomEffectParameters {
    engine::Vec2 centerOffset;
    float delay = 0.0f;
    int number = 32;
    float force = 1.0f;
    float scale = 1.0f;
    float spin = 0.5f;
    float spread = 0.2f;

    template <class F> static void fields(F& f) {
        f("centerOffset", &CustomEffectParameters::centerOffset);
        f("delay", &CustomEffectParameters::delay);
        f("number", &CustomEffectParameters::number);
        f("force", &CustomEffectParameters::force);
        f("scale", &CustomEffectParameters::scale);
        f("spin", &CustomEffectParameters::spin);
        f("spread", &CustomEffectParameters::spread);
    }
};

// The base of every mode controller, sitting on the mode's template object. The game controller
// drives a run only through these virtual operations; the base carries the classic rule: taps lift
// the ball, every hit kills, switchers and stars are the collectibles, a continue resumes at the last
// switcher taken, once per endless run and up to five times per level.
//
// Spread over files by concern: GameModeController.cpp (set-up, balls, input, continues, pausing),
// GameModeControllerStars.cpp (star schedule and seasonal drops).
class GameModeController : public engine::Behaviour,
                           public IModeEventGameDelegate,
                           public ILevelLayoutModeDelegate {
public:
    enum class InputControlStyle : int32_t { Tap = 0, Drag = 1 };
    enum class FinishEffectType : int32_t { BallExplosion = 0, CustomExplosion = 1, CustomFx = 2 };

    // The mode controller set up most recently.
    static inline engine::Ref<GameModeController> activeGameMode;

    std::vector<AppModel::Mode> supportedModes;
    InputControlStyle inputStyle = InputControlStyle::Tap;
    LevelLayoutStyle layoutStyle = LevelLayoutStyle::StackVertical;
    bool useCullingGroupRangeChecks = true;
    bool enableReplacement = false;
    float endlessContinueMinScore = 5.0f;
    float endlessContinueScoreTarget = 50.0f;
    float levelContinueMinScore = 3.0f;
    float levelContinueScoreTarget = 0.0f;
    int continueTriesEndless = 1;
    int continueTriesChallenge = 5;
    // 0 or more replaces the value above at set-up; -1 keeps it.
    float endlessContinueMinScoreOverride = -1.0f;
    float endlessContinueScoreTargetOverride = -1.0f;
    float levelContinueMinScoreOverride = -1.0f;
    float levelContinueScoreTargetOverride = -1.0f;
    int continueTriesEndlessOverride = -1;
    int continueTriesChallengeOverride = -1;
    std::vector<engine::Color> modeColors;
    bool colorSchemeExempt = false;
    bool setBackgroundColor = false;
    engine::Color backgroundColor = Colors::hopGray(1.0f);
    engine::Ref<engine::GameObject> ballPrefab;
    engine::Ref<engine::GameObject> paddlePrefab;
    std::vector<engine::Ref<engine::GameObject>> obstacleCatalogPrefabs;
    engine::Ref<engine::GameObject> levelTitlePrefab;
    engine::Ref<engine::GameObject> endlessTitlePrefab;
    engine::Ref<ModeTitleView> modeTitleStart;
    engine::Ref<ModeTitleView> modeTitleEnd;
    bool showTitleStart = true;
    bool showTitleEnd = true;
    std::vector<engine::Ref<engine::GameObject>> fxPrefabs;
    std::vector<StarScheduleEntry> starSchedule;
    FinishEffectType finishEffect = FinishEffectType::BallExplosion;
    float finishEffectDuration = 1.0f;
    engine::Ref<engine::GameObject> finishEffectPrefab;
    bool deathEffectAlso = false;
    std::vector<CustomEffectParameters> finishEffectParams;

    // The paddle of paddle modes, made from paddlePrefab.
    engine::Ref<engine::GameObject> activePaddle;
    engine::Ref<ColorBall> activeBall;
    std::vector<engine::Ref<ColorBall>> activeBalls;
    std::unique_ptr<PrefabPool> prefabPool;
    std::unique_ptr<PrefabPool> tapFxPool;
    int numActiveChannels = 2;
    int activeChannel = 0;
    engine::Ref<LevelItemStart> startItem;
    engine::Ref<LevelItemEnd> endItem;
    ColorModel::Preset startColor = ColorModel::Preset::Random;
    ColorModel::Preset lastSafeColor = ColorModel::Preset::None;
    engine::Vec3 lastSafePos;
    engine::Ref<LevelItem> lastCollectedItem;
    bool autoTapActive = false;
    bool gameActive = false;
    bool gameStarted = false;
    bool gameDone = false;
    engine::Ref<PrismhopCamera> gameCamera;
    engine::Ref<IGameControllerDelegate> gameDelegate;
    // A short hint naming the mode's control, over the play field at the mode's first run; the
    // player's first tap or drag takes it away. None where the mode shows a tutorial of its own.
    engine::Ref<engine::GameObject> startHintPrefab;
    std::shared_ptr<LevelLayoutDelegate> layoutDelegate;
    std::shared_ptr<LevelCompositionDelegate> compositionDelegate;

    template <class F> static void fields(F& f) {
        f("supportedModes", &GameModeController::supportedModes);
        f("inputStyle", &GameModeController::inputStyle);
        f("layoutStyle", &GameModeController::layoutStyle);
        f("useCullingGroupRangeChecks", &GameModeController::useCullingGroupRangeChecks);
        f("enableReplacement", &GameModeController::enableReplacement);
        f("endlessContinueMinScore", &GameModeController::endlessContinueMinScore);
        f("endlessContinueScoreTarget", &GameModeController::endlessContinueScoreTarget);
        f("levelContinueMinScore", &GameModeController::levelContinueMinScore);
        f("levelContinueScoreTarget", &GameModeController::levelContinueScoreTarget);
        f("continueTriesEndless", &GameModeController::continueTriesEndless);
        f("continueTriesChallenge", &GameModeController::continueTriesChallenge);
        f("endlessContinueMinScoreOverride", &GameModeController::endlessContinueMinScoreOverride);
        f("endlessContinueScoreTargetOverride", &GameModeController::endlessContinueScoreTargetOverride);
        f("levelContinueMinScoreOverride", &GameModeController::levelContinueMinScoreOverride);
        f("levelContinueScoreTargetOverride", &GameModeController::levelContinueScoreTargetOverride);
        f("continueTriesEndlessOverride", &GameModeController::continueTriesEndlessOverride);
        f("continueTriesChallengeOverride", &GameModeController::continueTriesChallengeOverride);
        f("modeColors", &GameModeController::modeColors);
        f("colorSchemeExempt", &GameModeController::colorSchemeExempt);
        f("setBackgroundColor", &GameModeController::setBackgroundColor);
        f("backgroundColor", &GameModeController::backgroundColor);
        f("ballPrefab", &GameModeController::ballPrefab);
        f("paddlePrefab", &GameModeController::paddlePrefab);
        f("obstacleCatalogPrefabs", &GameModeController::obstacleCatalogPrefabs);
        f("levelTitlePrefab", &GameModeController::levelTitlePrefab);
        f("endlessTitlePrefab", &GameModeController::endlessTitlePrefab);
        f("modeTitleStart", &GameModeController::modeTitleStart);
        f("modeTitleEnd", &GameModeController::modeTitleEnd);
        f("showTitleStart", &GameModeController::showTitleStart);
        f("showTitleEnd", &GameModeController::showTitleEnd);
        f("fxPrefabs", &GameModeController::fxPrefabs);
        f("starSchedule", &GameModeController::starSchedule);
        f("finishEffect", &GameModeController::finishEffect);
        f("finishEffectDuration", &GameModeController::finishEffectDuration);
        f("finishEffectPrefab", &GameModeController::finishEffectPrefab);
        f("deathEffectAlso", &GameModeController::deathEffectAlso);
        f("finishEffectParams", &GameModeController::finishEffectParams);
        f("startColor", &GameModeController::startColor);
        f("numActiveChannels", &GameModeController::numActiveChannels);
        f("startHintPrefab", &GameModeController::startHintPrefab);
    }

    void awake() override;

    // ---- virtual interface, in slot order ----
    void ballEnteredModeTrigger(IColorBall* ball, TriggerModeEvent* trigger) override;
    void ballExitedModeTrigger(IColorBall* ball, TriggerModeEvent* trigger) override {}
    bool rangeByVisibilityGroups() const override { return useCullingGroupRangeChecks; }
    bool levelsEndAtAnEndItem() const override { return true; }
    virtual void init();
    virtual void spawnPaddle();
    virtual ColorBall* spawnNewBall();
    virtual ColorBall* getActiveBall() { return activeBall.get(); }
    virtual void trackBall(bool firstBall);
    // True when the run has lost its last ball.
    virtual bool unTrackBall(ColorBall* ball);
    virtual void resetBalls();
    virtual void stopAutoTap() { autoTapActive = false; }
    virtual void autoTapBall();
    virtual engine::Routine autoTapRepeat(engine::Ref<ColorBall> ball);
    virtual void levelComplete() {}
    virtual ColorModel::Preset getStartColorNoLookAhead();
    virtual ColorModel::Preset getStartColorWithLookAhead();
    virtual void reset();
    virtual void activate(IGameControllerDelegate* delegate, PrismhopCamera* camera);
    virtual void assignCamera(PrismhopCamera* camera);
    virtual PrismhopCamera* getCamera() { return gameCamera.get(); }
    virtual void spawnFXPrefabs();
    virtual void beginGame();
    virtual void endGame();
    virtual void setupCatalogs();
    virtual LevelLayoutStyle getLayoutStyle() { return layoutStyle; }
    virtual void setupLayoutDelegate();
    virtual void setupCompositionDelegate() { compositionDelegate.reset(); }
    virtual void updateModeTitles();
    virtual void setupStartItem(engine::GameObject* obstacleParent);
    virtual engine::Vec3 getBallStartPosition();
    virtual engine::Vec3 getPaddleStartPosition() { return getBallStartPosition(); }
    // Gives the score and the pause button the ink of the mode's background.
    virtual void prepareTimer(GameTimerView* timer);
    // White, or a dark ink where white would not read on the background (a light mode, or a light
    // colour scheme): the score, the pause button and the level titles take it.
    engine::Color hudInk() const { return Colors::readableOn(backgroundColor); }
    virtual void warmupPrefabs();
    // Warms `count` instances of each set template of the list (the looks a mode swaps in), in the pool
    // warmupPrefabs made.
    void warmupEach(const std::vector<engine::Ref<engine::GameObject>>& prefabs, int count);
    virtual void itemSpawning(GameSessionPrismhop* game, Collectible* item) {}
    virtual bool canCollectItem(GameSessionPrismhop* game, Collectible* item, ColorBall* ball,
                                engine::GameObject* paddle);
    // True: collect with effects.
    virtual bool collectItem(GameSessionPrismhop* game, Collectible* item, ColorBall* ball,
                             engine::GameObject* paddle) {
        return true;
    }
    virtual bool backgroundInverted() { return false; }
    virtual void itemCollected(Collectible* item, ColorBall* ball, engine::GameObject* paddle);
    virtual engine::GameObject* applyEasterEggs();
    virtual engine::GameObject* applyBonusStars();
    virtual engine::GameObject* applyAlienHunt();
    virtual engine::GameObject*
    applyBonusSchedule(const std::function<bool()>& predicate, float rate,
                       const std::vector<float>& distribution,
                       const std::vector<engine::Ref<engine::GameObject>>& prefabs);
    virtual engine::GameObject* applyStarSchedule(bool bonusTypesAllowed);
    virtual int getCollectibleCount(Collectible* item);
    virtual bool isNewPositionFurther(engine::Vec3 oldPos, engine::Vec3 newPos) {
        return newPos.y > oldPos.y;
    }
    virtual bool tapStart(engine::GameObject* object, engine::Vec3 dragPos, engine::Vec2 screenPos) {
        return tapStart(screenPos);
    }
    virtual bool tapStart(engine::Vec2 screenPos);
    virtual void spawnTapFX(ColorBall* ball);
    virtual bool dragStart(engine::GameObject* object, engine::Vec3 dragPos, engine::Vec2 screenPos) {
        return true;
    }
    virtual bool dragUpdate(engine::GameObject* object, engine::Vec3 dragPos, engine::Vec2 screenPos) {
        return true;
    }
    virtual bool dragEnd(engine::GameObject* object, engine::Vec3 dragPos, engine::Vec2 screenPos) {
        return true;
    }
    virtual engine::Vec3 getSafeLocation(LevelItem* hitObstacle);
    virtual void endlessItemSpawned(LevelItem* item) {}
    virtual void endlessItemDespawned(LevelItem* item) {}
    virtual void levelItemSpawned(LevelItem* item) {}
    virtual void endlessLevelReset() {}
    virtual int getContinueLimit();
    virtual bool shouldContinue(GameSessionPrismhop* game, LevelItem* fromObstacle);
    virtual void continueGame(LevelItem* hitObstacle);
    // The continue effect on the ball, or none.
    virtual engine::GameObject* gameContinued(bool backgroundContinue);
    virtual bool ballActiveFromContinue() { return false; }
    virtual bool shouldObstacleKill(ColorBall* ball, LevelItem* obstacle) { return true; }
    virtual bool shouldKillTriggerDeath(ColorBall* ball, engine::GameObject* killObject) { return true; }
    virtual void levelFailed() {}
    virtual void pause();
    virtual void unpause();
    virtual engine::AudioSource* getModeMusic() { return nullptr; }
    virtual engine::AudioSource* getModeFinishSound(engine::AudioSource* defaultSound) {
        return defaultSound;
    }
    virtual engine::AudioSource* getModeHitObstacleSound(engine::AudioSource* defaultSound) {
        return defaultSound;
    }
    virtual void channelSet(int channel);
    virtual void channelNext();
    virtual void channelPrev();

    // ---- non-virtual ----
    bool supportsMode(AppModel::Mode mode) const;
    // The screens' safe-area canvas when asked for and present, else the object tagged "UI Parent"
    // (looked up once).
    engine::GameObject* getUIParent(bool smartCanvas);
    engine::Ref<engine::GameObject> UIParent;
    // The mode's tutorial, once per mode (every run when forced): the instance, made under the UI
    // parent the first time, is kept and shown again; it counts as seen only once it is on screen.
    // A checkpoint suffix keeps the seen mark apart from the mode's own first-play mark.
    // onClose runs whenever the shown tutorial goes away.
    void showModeTutorial(engine::GameObject* prefab, bool force, engine::Ref<engine::GameObject>& parent,
                          engine::Ref<AlertDialog>& dialog, const std::string& checkpointSuffix = "",
                          std::function<void()> onClose = nullptr);
    // Shows a tutorial whatever was seen before: made under the tutorial layer the first time, its
    // dialog kept with it.
    void openTutorial(engine::GameObject* prefab, engine::Ref<engine::GameObject>& parent,
                      engine::Ref<AlertDialog>& dialog, std::function<void()> onClose = nullptr);
    // The start hint, from the game controller as a run begins and at the player's first input.
    void showStartHint();
    void hideStartHint();
    // The hint while it is up; none once it went or when the mode has none.
    engine::GameObject* startHint() const;
    void changeInputStyle(InputControlStyle style);
    // Replaces a plain star by a scheduled or seasonal object; modes call it from itemSpawning.
    void itemSpawningStandard(GameSessionPrismhop* game, Collectible* item);
    static bool isEasterEggTime();
    static bool isAlienHuntTime();
    static bool areBonusStarsActive();
    // A day of the device's local calendar (the engine clock's), which the seasonal windows are judged by.
    struct LocalDate {
        int year, month, day;
    };

protected:
    // A level title made from the template, in the mode's ink.
    ModeTitleView* makeTitle(engine::GameObject* prefab) const;

    // ---- switcher rules shared by the modes that bring switchers back ----
    // How the switcher under the ball is cleared after a continue.
    enum class SwitcherClearing { Overlap, HideLastCollected };

    // Switchers already taken above the ball are available again; those at or below it stay taken.
    void enableItemSwitchers();
    // The item after the start item loses its switcher, so the ball starts with its start colour.
    void hideFirstSwitcher();
    // After a continue, so the ball does not reappear inside a switcher and change colour at once. The
    // overlap form looks within `radius` of the ball (its own size for 0 or less).
    void clearNearestSwitcher(SwitcherClearing form, float radius = 0.0f);
    // A star plays starSound through sounds and is no continue point; a switcher is the continue point
    // only when its item is safe, and the ball's colour after the switch is the one a continue gives.
    void itemCollectedSafeSwitchers(Collectible* item, AudioModel* sounds, engine::AudioSource* starSound);
    // A pick-up replaced in place: it stays but counts nothing (a goal still ends the level), and the
    // replacement, as safe as the pick-up, shows where it stood.
    void showReplacement(Collectible* item, engine::GameObject* replacement);
    // The base continue, placed from the last safe switcher instead of the obstacle that was hit.
    void continueFromLastSafeSwitcher();
    // The base continue at a given point: the ball back in play with its safe colour, the camera on it.
    void continueAt(engine::Vec3 point);
    // The walking modes' ball: placed with its start colour (no look-ahead, the ball waits on the floor),
    // resting until the first tap, its mode trail on (as particles where the ball has them and asks).
    void trackRestingBall(bool firstBall, bool preferParticles = false);
    // The continue rule of the modes whose course is the measure: as the base rule, but a level run
    // needs nothing collected, its progress taken at the last collected item or else at fromObstacle.
    bool shouldContinueByProgress(GameSessionPrismhop* game, LevelItem* fromObstacle);

    // The switcher overlap query writes here; at most this many hits are seen.
    std::array<engine::Ref<engine::Collider2D>, 8> hitCastResults;

private:
    engine::Ref<engine::GameObject> mStartHintParent;
    engine::Ref<AlertDialog> mStartHint;

    void ensureInputComponent();
    // The player's bought colour scheme replaces the palette and the background, unless the mode is exempt.
    void applyColorScheme(PrismhopCamera* camera);
};
