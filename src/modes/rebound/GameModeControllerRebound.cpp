/*
 * Runs one level of the paddle duel, from the colours to be scored through serves, paddle hits and
 * goals to a win or a loss. The level's start item supplies the win colours, and two counter lists
 * of the same length record which slots each side has filled. A ball entering a goal is matched to
 * a slot, removed from play and then either ends the level or starts a timed reset that brings the
 * paddles home and puts a ball back. Who serves is held in one flag, which decides the ball's
 * start position, the respawn effect's direction and whether a touch or the computer launches.
 * Touch input is locked by another flag while the reset glides the paddles.
 */
#include "modes/rebound/GameModeControllerRebound.h"

#include <algorithm>
#include <string>

#include "audio/AudioModel.h"
#include "audio/ModeAudioModel.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "framework/AlertDialog.h"
#include "framework/PrefabPool.h"
#include "framework/RandomModel.h"
#include "framework/TimeModel.h"
#include "items/TriggerScoreGoal.h"
#include "items/TriggerSpeedBoost.h"
#include "items/TriggerTeleport.h"
#include "levels/LevelItemBrick.h"
#include "levels/LevelItemStartModes.h"
#include "modes/rebound/ColorPaddleAI.h"
#include "modes/rebound/GameTimerViewRebound.h"
#include "modes/rebound/LevelItemEndRebound.h"
#include "obstacles/IGameControllerDelegate.h"
#include "obstacles/IGameEffects.h"
#include "play/ColorBall.h"
#include "play/ColorPaddle.h"
#include "play/ModeTitleView.h"
#include "play/TutorialLayer.h"
#include "playerdata/SettingsModel.h"

ENGINE_REGISTER_COMPONENT(GameModeControllerRebound);

using engine::Vec2;
using engine::Vec3;
using P = ColorModel::Preset;
using Type = Collectible::Type;

// Three slots that each take a ball of any colour, so a level without its own list can still be
// won.
const std::vector<P> GameModeControllerRebound::kDefaultWinColors = {P::Random, P::Random, P::Random};
const std::vector<Type> GameModeControllerRebound::kDefaultRandomPowerups = {
    Type::BrickPowerupGrow, Type::BrickPowerupFast, Type::BrickPowerupSlow, Type::BrickPowerupMultiball,
    Type::BrickPowerupSpike};

namespace {

// True for a slot that accepts every ball. Random3 and the numeric range in isRandomPreset are not
// included, so in scoringSlot such a preset matches only a ball of exactly that preset.
bool anyColour(P c) {
    return c == P::None || c == P::Random;
}

// True for presets that give no fixed colour to serve with; used only when choosing a start
// colour.
bool isRandomPreset(P c) {
    const int v = static_cast<int>(c);
    // The range is tested on the raw enum value with 9 and 14 both included, so reordering
    // ColorModel::Preset changes the result.
    return c == P::None || c == P::Random || c == P::Random3 || (v >= 9 && v <= 14);
}

} // namespace

// ---- set-up ----

void GameModeControllerRebound::init() {
    reboundInstance = this;
    GameModeControllerBrick::init();
    // The brick rules play their sounds through the brick sound set: give it the duel's clips.
    if (reboundAudio && !audioModel) {
        auto* bridge = reboundAudio->gameObject()->addComponent<ModeAudioModelBrick>();
        bridge->ballBouncePaddle = reboundAudio->ballBouncePaddle;
        bridge->ballBounceBrick = reboundAudio->ballBounceBrick;
        bridge->ballBounceBoundary = reboundAudio->ballBounceBoundary;
        bridge->brickHitByDamageable = reboundAudio->brickHitByDamageable;
        bridge->brickCrack = reboundAudio->brickCrack;
        bridge->brickBreak = reboundAudio->brickBreak;
        bridge->powerupSpawn = reboundAudio->powerupSpawn;
        bridge->powerupCollect = reboundAudio->powerupCollect;
        bridge->powerupRocketStart = reboundAudio->powerupRocketStart;
        bridge->powerupRocketExplode = reboundAudio->powerupRocketExplode;
        audioModel = bridge;
    }
    // Done after the base init, so the list is checked as that leaves it.
    checkRandomPowerups();
}

// Puts the default list in place when the configured one is empty. The flag keeps the warning to
// one per controller, however often this runs.
void GameModeControllerRebound::checkRandomPowerups() {
    if (!randomPowerups.empty())
        return;
    if (!mReportedPowerups)
        engine::Log::warning("Rebound mode template lists no random power-ups; dropping the default set");
    mReportedPowerups = true;
    randomPowerups = kDefaultRandomPowerups;
    // Weights go together with the list they were set for, so none are kept beside the default
    // list.
    randomWeights.clear();
}

void GameModeControllerRebound::activate(IGameControllerDelegate* delegate, PrismhopCamera* camera) {
    GameModeControllerBrickGrid::activate(delegate, camera);
    setupUI();
}

void GameModeControllerRebound::warmupPrefabs() {
    GameModeControllerBrick::warmupPrefabs();
    // The effect is created once, kept inactive and reused for each respawn. Its material updaters
    // are cached here so that customizeBallRespawn need not search the hierarchy each time.
    if (ballRespawnPrefab && !ballRespawnEffect) {
        ballRespawnEffect = engine::instantiate(ballRespawnPrefab.get(), transform());
        ballRespawnEffect->setActive(false);
        for (auto* matUp : ballRespawnEffect->getComponentsInChildren<ParticleSystemMaterialUpdate>(true))
            ballRespawnMatUps.emplace_back(matUp);
    }
}

void GameModeControllerRebound::viewTutorial() {
    // Each shows once per installation (the checkpoint is marked as it is read) unless forced, which
    // leaves the checkpoints alone.
    const int shown = AppModel::ActiveDisplayLevel + 1;
    // The checkpoint test stands last because reading it also marks it: a missing prefab or a
    // level outside the range must not use up the tutorial. With minLevelForScoringTutorial at 4,
    // displayed levels 1 to 3 come here and level 4 onwards goes to the scoring tutorial.
    if (modeTutorialPrefab && shown < minLevelForScoringTutorial &&
        (forceTutorial || !SettingsModel::checkCheckpoint(tutorialMode(), true)))
        openTutorial(modeTutorialPrefab.get(), tutorialParent, modeTutorial);
    // An existing modeTutorial holds this one back, so the two are not opened over each other.
    if (!modeTutorial && scoringTutorialPrefab && shown >= minLevelForScoringTutorial &&
        (forceTutorial || !SettingsModel::checkCheckpoint(tutorialMode(), "ScoringTutorial", true)))
        openTutorial(scoringTutorialPrefab.get(), scoringTutorialParent, scoringTutorial);
}

void GameModeControllerRebound::setupUI() {
    // The interface is built once; later activations find customUIParent set and leave it as it
    // is.
    if (customUIParent || !customUIPrefab)
        return;
    engine::GameObject* parent = getUIParent(true);
    if (!parent)
        parent = getUIParent(false);
    customUIParent = engine::instantiate(customUIPrefab.get(), parent ? parent->transform() : nullptr);
    // Behind the rest of the interface.
    customUIParent->transform()->setAsFirstSibling();
    modeScoreView = customUIParent->getComponentInChildren<GameTimerViewRebound>(true);
    // The anchors are updated one frame after the view is created rather than in the frame that
    // instantiates it.
    if (modeScoreView)
        startRoutine(setupUIDelayed(modeScoreView.get()));
}

engine::Routine GameModeControllerRebound::setupUIDelayed(GameTimerViewRebound* view) {
    co_await engine::nextFrame();
    if (view)
        view->updateAnchors();
}

void GameModeControllerRebound::setupStartItem(engine::GameObject* obstacleParent) {
    TriggerScoreGoal::setAllDelegates(this);
    TriggerSpeedBoost::setAllDelegates(this);
    TriggerTeleport::setAllDelegates(this);
    GameModeControllerBrick::setupStartItem(obstacleParent);
    // The cast must follow the base call so that it sees the start item of the level being set up.
    // It gives null for another kind of start item, and the code then uses its fallbacks.
    startItemRebound = dynamic_cast<LevelItemStartRebound*>(startItem.get());
    // This reaches an opponent left from an earlier level; one that is not spawned yet gets its
    // range in spawnPaddle.
    if (startItemRebound && paddleAI)
        paddleAI->difficultyRange = startItemRebound->paddleDifficultyRange;
    setupWinConditions();
}

// Settles the list of win colours and sizes both counter lists to match. A rebound start item
// replaces the configured colours even when its own list is empty, and the default then steps in.
void GameModeControllerRebound::setupWinConditions() {
    if (startItemRebound)
        winColors = startItemRebound->colorTypesToWin;
    const std::string level = startItem ? startItem->gameObject()->name() : std::string("the mode template");
    if (winColors.empty()) {
        engine::Log::warning("Rebound level (" + level + ") has no win colours; playing " +
                             std::to_string(kDefaultWinColors.size()) + " slots of any colour");
        winColors = kDefaultWinColors;
    }
    if (modeScoreView) {
        const size_t most = modeScoreView->targetCount();
        // A count of 0 means the view sets no limit. With 3 targets, a level listing 5 colours
        // keeps the first 3; the extra slots could not be shown, yet would still have to be filled
        // to win.
        if (most > 0 && winColors.size() > most) {
            engine::Log::warning("Rebound level (" + level + ") asks for " +
                                 std::to_string(winColors.size()) + " win colours; the goal rows hold " +
                                 std::to_string(most) + ", so the first " + std::to_string(most) + " count");
            winColors.resize(most);
        }
    }
    // From here on slot i of winColors belongs to entry i of both counters, 0 for free and 1 for
    // filled. This has to come after the trimming, or the counters would hold slots that have no
    // colour.
    scoreCountPlayer.assign(winColors.size(), 0);
    scoreCountAI.assign(winColors.size(), 0);
    if (modeScoreView)
        modeScoreView->show(winColors);
}

// Empties the slots for a new run but keeps their number and colours, which stay as
// setupWinConditions left them.
void GameModeControllerRebound::resetWinConditions() {
    std::fill(scoreCountPlayer.begin(), scoreCountPlayer.end(), 0);
    std::fill(scoreCountAI.begin(), scoreCountAI.end(), 0);
    if (modeScoreView)
        modeScoreView->reset(winColors);
}

// ---- runs ----

void GameModeControllerRebound::reset() {
    // A reset still in progress would go on across frames into the new run, moving the paddles and
    // possibly serving the ball.
    if (mResetRoutine)
        stopRoutine(mResetRoutine);
    if (mServeRoutine)
        stopRoutine(mServeRoutine);
    // The reset routine takes this lock at its start and frees it only near its end. Stopping it
    // midway would leave touches blocked if the flag were not cleared here.
    stopAllDrags = false;
    serveOnActiveDrag = false;
    // Bricks, glows, pooled power-ups, the level titles and the drop clock.
    GameModeControllerBrick::reset();
    TriggerScoreGoal::setAllDelegates(this);
    resetWinConditions();
    playerStarter = true;
    if (paddleAI)
        paddleAI->reset();
}

void GameModeControllerRebound::beginGame() {
    // The order matters: the paddles are placed first, the colour is chosen before trackBall
    // applies it, and gameActive is set before the ball starts moving because goals are ignored
    // while it is false.
    spawnPaddle();
    startColor = getStartColorWithLookAhead();
    trackBall(true);
    gameActive = true;
    gameStarted = true;
    if (activeBall)
        activeBall->startSimulation();
}

// Creates each paddle on the first call and reuses it afterwards, so later runs only reactivate,
// reposition and recolour them.
void GameModeControllerRebound::spawnPaddle() {
    if (!activePaddle && paddlePrefab)
        activePaddle = engine::instantiate(paddlePrefab.get());
    if (activePaddle)
        activePaddle->setActive(true);
    if (ColorPaddle* pad = paddle()) {
        pad->setDelegate(this);
        pad->teleport(getPaddleStartPosition());
    }
    if (!aiPaddleObject && paddleAIPrefab) {
        aiPaddleObject = engine::instantiate(paddleAIPrefab.get());
        aiPaddle = aiPaddleObject->getComponentInChildren<ColorPaddle>(true);
        paddleAI = aiPaddleObject->getComponentInChildren<ColorPaddleAI>(true);
        // These links are made only when the opponent is created, so the player's paddle must
        // already exist when its pointer is handed over.
        if (paddleAI) {
            paddleAI->setup(this);
            paddleAI->playerPaddle = paddle();
            if (startItemRebound)
                paddleAI->difficultyRange = startItemRebound->paddleDifficultyRange;
        }
    }
    if (aiPaddleObject)
        aiPaddleObject->setActive(true);
    if (aiPaddle) {
        aiPaddle->setDelegate(this);
        aiPaddle->teleport(getPaddleOpponentPosition());
    }
    setPaddleColors();
}

// By default the player gets Blue and Gold and the opponent Purple and Pink. With colorAIOpposite
// off the opponent uses the player's pair, and singleColorPaddles repeats the left colour on the
// right half. It runs at spawn and after each ball reset, so both paddles re-enter play in these
// colours.
void GameModeControllerRebound::setPaddleColors() {
    if (ColorPaddle* pad = paddle()) {
        pad->setColors(P::Blue, singleColorPaddles ? P::Blue : P::Gold, true);
        pad->swapAnyBallColor = true;
    }
    if (aiPaddle) {
        const P l = colorAIOpposite ? P::Purple : P::Blue;
        const P r = colorAIOpposite ? P::Pink : P::Gold;
        aiPaddle->setColors(l, singleColorPaddles ? l : r, true);
        aiPaddle->swapAnyBallColor = true;
    }
}

// The offsets are local to the item and are turned into world positions through its transform.
// Without any start item the result is the origin.
Vec3 GameModeControllerRebound::getPaddleStartPosition() {
    if (startItemRebound)
        return startItemRebound->transform()->transformPoint(startItemRebound->paddleOffset);
    if (startItem)
        return startItem->transform()->transformPoint(startItem->ballOffset);
    return {};
}

Vec3 GameModeControllerRebound::getPaddleOpponentPosition() {
    if (!endItem)
        return {};
    if (auto* end = dynamic_cast<LevelItemEndRebound*>(endItem.get()))
        return end->transform()->transformPoint(end->paddleOffset);
    return startItem ? startItem->transform()->transformPoint(startItem->ballOffset) : Vec3{};
}

// Depends on playerStarter, so that flag must be settled before the ball or the respawn effect is
// placed. If the opponent serves but the end item is not a rebound one, the base position is used.
Vec3 GameModeControllerRebound::getBallStartPosition() {
    if (!playerStarter)
        if (auto* end = dynamic_cast<LevelItemEndRebound*>(endItem.get()))
            return end->transform()->transformPoint(end->ballOffset);
    return GameModeController::getBallStartPosition();
}

void GameModeControllerRebound::trackBall(bool firstBall) {
    if (!readyBall())
        return;
    activeBall->ballSpeedDelegate = this;
    // Only a fresh ball takes the start colour, the start position and base speed; otherwise the
    // active ball keeps its own.
    if (firstBall) {
        activeBall->setColor(startColor);
        activeBall->teleport(getBallStartPosition());
        activeBall->setSlideSpeedStep(0, 0.0f, false);
    }
    customizeBallRespawn();
}

void GameModeControllerRebound::customizeBallRespawn() {
    if (!ballRespawnEffect)
        return;
    engine::Transform* t = ballRespawnEffect->transform();
    t->setPosition(getBallStartPosition());
    // The effect is turned half round when the opponent serves, since that ball leaves in the
    // opposite direction.
    t->setRotation(engine::Quat::euler({0.0f, 0.0f, playerStarter ? 0.0f : 180.0f}));
    const engine::Color c = ColorModel::getColor(startColor);
    tintEffect(ballRespawnEffect.get(), c);
    for (const auto& matUp : ballRespawnMatUps)
        if (matUp && activeBall)
            matUp->updateWithSprite(activeBall->sprite.get());
}

// Chooses the colour of the next served ball and stores it in startColor as well as returning it.
// An explicit list of start colours comes first, then the win colours, then the plain start item's
// own setting, with Blue if there is no start item.
ColorModel::Preset GameModeControllerRebound::getStartColorWithLookAhead() {
    P pick = P::Blue;
    if (startItemRebound && !startItemRebound->colorTypesToStart.empty()) {
        const auto& from = startItemRebound->colorTypesToStart;
        pick = from[static_cast<size_t>(RandomModel::Range(static_cast<int>(from.size())))];
    } else if (startItemRebound) {
        const auto& win = winColors.empty() ? startItemRebound->colorTypesToWin : winColors;
        // One random preset is enough to give up picking from the list: {Blue, Pink} serves Blue
        // or Pink, while {Blue, Random} tosses between Blue and Gold. An empty list also takes the
        // toss, which keeps the indexing below off an empty vector.
        const bool random = win.empty() || std::any_of(win.begin(), win.end(), isRandomPreset);
        if (random)
            pick = RandomModel::Bool() ? P::Blue : P::Gold;
        else
            pick = win[static_cast<size_t>(RandomModel::Range(static_cast<int>(win.size())))];
    } else if (startItem) {
        pick = startItem->endlessForceSwitch;
    }
    // The pick is stored before the next call because getStartColorNoLookAhead takes no argument;
    // its result then replaces the pick.
    startColor = pick;
    startColor = getStartColorNoLookAhead();
    return startColor;
}

ColorBall* GameModeControllerRebound::spawnNewBall(P colour, Vec3 position) {
    ColorBall* ball = GameModeController::spawnNewBall();
    // No ball may be available, so callers must be ready for null.
    if (!ball)
        return nullptr;
    ball->teleport(position);
    ball->startSimulation();
    ball->ballSpeedDelegate = this;
    ball->setSlideSpeedStep(0, 0.0f, false);
    ball->setColor(colour);
    return ball;
}

// ---- serving and input ----

void GameModeControllerRebound::startBalls(bool shootUp, bool startR) {
    bool second = false;
    bool launched = false;
    // The loop walks a copy, so a change to activeBalls during a launch cannot invalidate the
    // iteration.
    const std::vector<engine::Ref<ColorBall>> balls = activeBalls;
    for (const auto& ball : balls) {
        if (!ball || ball->getState() != ColorBall::BallState::Resting)
            continue;
        if (modeTitleStart && showTitleStart)
            modeTitleStart->hide(true);
        // Balls alternate sides. With ballStartDir at (0.5, 1) and startR false, the first goes to
        // x 0.5, the second to -0.5 and the third to 0.5; startR swaps the sides, and shooting
        // down makes y -1.
        float x = startR ? -ballStartDir.x : ballStartDir.x;
        if (second)
            x = -x;
        second = !second;
        const float y = shootUp ? ballStartDir.y : -ballStartDir.y;
        ball->slideTo(Vec2{x, y});
        launched = true;
    }
    // One sound covers the whole serve, however many balls left.
    if (launched && reboundAudio)
        reboundAudio->Play(reboundAudio->ballBouncePaddle.get());
}

bool GameModeControllerRebound::dragStart(engine::GameObject*, Vec3, Vec2 screenPos) {
    // The scoring tutorial takes the first touch itself.
    if (scoringTutorial && scoringTutorial->isShown()) {
        scoringTutorial->hide(true);
        return false;
    }
    // The touch is still reported as handled during a reset; it just moves nothing and serves
    // nothing.
    if (stopAllDrags)
        return true;
    // An empty result means the touch did not take hold of a paddle, so nothing is served.
    // Otherwise the value is passed on as the side to launch toward.
    const std::optional<bool> left = dragPaddle(screenPos, true);
    if (!left)
        return true;
    // Further touches in mid-rally do no harm here, because startBalls launches only resting
    // balls.
    if (playerStarter)
        startBalls(true, *left);
    if (modeTutorial && modeTutorial->isShown())
        modeTutorial->hide(true);
    return true;
}

bool GameModeControllerRebound::dragUpdate(engine::GameObject*, Vec3, Vec2 screenPos) {
    if (stopAllDrags)
        return true;
    const std::optional<bool> left = dragPaddle(screenPos, false);
    // A finger held down through the reset produces no new dragStart, so the first move after the
    // reset serves instead. The flag is cleared even when the opponent is to serve, so this
    // happens at most once per reset.
    if (left && serveOnActiveDrag) {
        serveOnActiveDrag = false;
        if (playerStarter)
            startBalls(true, *left);
    }
    return true;
}

bool GameModeControllerRebound::dragEnd(engine::GameObject*, Vec3, Vec2 screenPos) {
    if (!stopAllDrags)
        if (ColorPaddle* pad = paddle())
            pad->dragEnd(screenPos);
    return true;
}

// ---- paddles and speed ----

float GameModeControllerRebound::getPaddleWidth(int step) {
    // Steps count from 1 and stop at the last entry: with two grow widths, step 1 gives the first
    // and steps 2 and 3 both give the second. Step -1 reads the first shrink width. Step 0, or an
    // empty list for that direction, gives the normal width.
    if (step > 0 && !paddleWidthGrow.empty())
        return paddleWidthGrow[static_cast<size_t>(
            std::min<int>(step - 1, static_cast<int>(paddleWidthGrow.size()) - 1))];
    if (step < 0 && !paddleWidthShrink.empty())
        return paddleWidthShrink[static_cast<size_t>(
            std::min<int>(-step - 1, static_cast<int>(paddleWidthShrink.size()) - 1))];
    return paddleWidth;
}

// There is only one faster speed, so step 1 and anything above it give the same result, in line
// with the 0 to 1 limit of limitSpeedSteps.
float GameModeControllerRebound::getSpeedForStep(int step) {
    return step <= 0 ? ballSpeedBase : ballSpeedBase + ballSpeedupSpeed;
}

// Both speeds are worked out from ballSpeedBase and not from the ball's present speed, so repeated
// boosts do not add up.
void GameModeControllerRebound::speedUp(ColorBall* ball, float extra) {
    ball->setSlideSpeedUp(ballSpeedBase, ballSpeedBase + extra, ballSpeedupTime, Anim::Modes::EaseOut, true);
}

void GameModeControllerRebound::ballHitPaddle(IColorBall* hit, ColorPaddle* pad, bool hitSideR, P hitColor,
                                              P ballColor, float passVel) {
    ColorBall* ball = ColorBall::of(hit);
    const bool players = pad && pad == paddle();
    // With both options off the hit leaves the ball's speed alone and only the feedback below
    // remains.
    if (ball && (speedupOnSameColor || speedupOnPaddleRight)) {
        // The colour rule wins when both options are on. Under the side rule the opponent's test
        // is mirrored: the player's right half is fast, and so is the opponent's left.
        const bool fast = speedupOnSameColor ? hitColor == ballColor : (players ? hitSideR : !hitSideR);
        if (fast) {
            if (reboundAudio)
                reboundAudio->Play(reboundAudio->ballBouncePaddleFast.get());
            // With ballSpeedupSpeed at 6 and passVel at 2, a fast hit aims for base + 8. A hit
            // that is not fast aims for base + 2, and one with no passVel drops the ball to base
            // speed and switches its trail off.
            speedUp(ball, ballSpeedupSpeed + passVel);
        } else if (passVel > 0.0f) {
            speedUp(ball, passVel);
        } else {
            ball->setSlideSpeedStep(0, 0.0f, false);
            ball->disableTrail(true);
        }
    }
    // Only the player's own hits trigger the impact feedback; the opponent's are heard but not
    // felt.
    if (players)
        AudioModel::TriggerImpact(AudioModel::Impact::Light);
    if (reboundAudio)
        reboundAudio->Play(reboundAudio->ballBouncePaddle.get());
}

void GameModeControllerRebound::ballEnteredBoost(IColorBall* hit, engine::GameObject*) {
    if (reboundAudio)
        reboundAudio->Play(reboundAudio->ballHitSpeedupTrigger.get());
    // The same boost as a fast paddle hit without any passVel.
    if (ColorBall* ball = ColorBall::of(hit))
        speedUp(ball, ballSpeedupSpeed);
}

void GameModeControllerRebound::ballEnteredTeleport(IColorBall*, engine::GameObject*) {
    if (reboundAudio)
        reboundAudio->Play(reboundAudio->ballTeleported.get());
}

// ---- goals ----

int GameModeControllerRebound::scoringSlot(const std::vector<P>& colors, const std::vector<int>& filled,
                                           P ball, int& missSlot) {
    // Returns the first free slot that takes the ball. With slots {Blue, Random, Gold} filled {1,
    // 0, 0}, a Blue ball passes the full slot 0 and gets 1. With {1, 1, 0} it gets -1 and missSlot
    // becomes 1, the last full slot that matched. missSlot stays 0 if no slot takes the colour,
    // and matters only when the result is -1.
    missSlot = 0;
    // The shorter length bounds the loop, so lists of different sizes are never read past their
    // end.
    const size_t n = std::min(colors.size(), filled.size());
    for (size_t i = 0; i < n; ++i) {
        if (!anyColour(colors[i]) && colors[i] != ball)
            continue;
        if (filled[i] == 0)
            return static_cast<int>(i);
        missSlot = static_cast<int>(i);
    }
    return -1;
}

void GameModeControllerRebound::ballEnteredGoal(IColorBall* hit, engine::GameObject*, bool goalPlayer, bool) {
    ColorBall* ball = ColorBall::of(hit);
    if (!ball || !gameActive || gameDone)
        return;
    // A ball that has already been taken out of play is ignored, so one ball cannot score twice if
    // the trigger reports it again.
    if (std::find(activeBalls.begin(), activeBalls.end(), engine::Ref<ColorBall>(ball)) == activeBalls.end())
        return;
    auto& filled = goalPlayer ? scoreCountPlayer : scoreCountAI;
    const P colour = ball->getColorType();
    int miss = 0;
    const int slot = scoringSlot(winColors, filled, colour, miss);
    const bool scored = slot >= 0;
    if (scored) {
        filled[static_cast<size_t>(slot)] = 1;
        if (reboundAudio)
            reboundAudio->Play(goalPlayer ? reboundAudio->scorePlayerNeeded.get()
                                          : reboundAudio->scoreAINeeded.get());
        if (modeScoreView)
            modeScoreView->setHit(slot, goalPlayer, true, colour);
    } else {
        if (reboundAudio)
            reboundAudio->Play(goalPlayer ? reboundAudio->scorePlayerNotNeeded.get()
                                          : reboundAudio->scoreAINotNeeded.get());
        if (modeScoreView)
            modeScoreView->showNonScoringHit(miss, goalPlayer, colour);
    }
    if (IGameEffects::active)
        IGameEffects::active->spawnBallExplosion(ball->transform(), false);
    // Untracking comes before the win check because winDuel empties activeBalls. The result tells
    // whether this was the last ball; while others are in play the rally goes on without a reset.
    const bool last = unTrackBall(ball);
    // A miss fills no slot, so the win check is skipped for it.
    const bool ended = scored && checkWinCondition();
    if (!ended && last) {
        // The server is decided before the routine starts, since its positions depend on it. When
        // the player scores, the opponent serves; with loserStarts off the same side keeps
        // serving.
        if (loserStarts)
            playerStarter = !goalPlayer;
        mResetRoutine = startRoutine(resetBallAfterScore(paddle(), aiPaddle.get(), paddleAI.get()));
    }
    // The star falls for any ball in the player's goal, including one that filled no slot.
    if (goalPlayer && dropStarOnScore)
        if (ColorPaddle* pad = paddle())
            dropScheduleStar(pad->transform()->position() + Vec3{0.0f, starDropHeight, 0.0f});
}

bool GameModeControllerRebound::checkWinCondition() {
    const auto full = [](const std::vector<int>& v) {
        // The empty test is needed because all_of is true for an empty list, which would end a
        // level without slots at once.
        return !v.empty() && std::all_of(v.begin(), v.end(), [](int x) { return x != 0; });
    };
    // The player's row is tested first, so it would take precedence if both were full.
    if (full(scoreCountPlayer)) {
        winDuel();
        return true;
    }
    if (full(scoreCountAI)) {
        gameActive = false;
        if (gameDelegate)
            gameDelegate->levelFailed();
        return true;
    }
    AudioModel::TriggerImpact(AudioModel::Impact::Medium);
    return false;
}

// Also reached through the end collectible, so the player's slots need not be full here.
void GameModeControllerRebound::winDuel() {
    if (ColorPaddle* pad = paddle(); pad && IGameEffects::active)
        IGameEffects::active->spawnLevelDone(pad->transform());
    endAllSpikes();
    for (const auto& ball : activeBalls)
        if (ball)
            ball->Deactivate();
    activeBalls.clear();
    if (gameDelegate)
        gameDelegate->levelComplete(nullptr, 1.3f, nullptr);
}

engine::Routine GameModeControllerRebound::resetBallAfterScore(ColorPaddle* player, ColorPaddle* opponent,
                                                               ColorPaddleAI* ai) {
    stopAllDrags = true;
    // The colour is drawn before the respawn effect is prepared, because the effect is tinted with
    // it; trackBall later gives the ball the same colour.
    startColor = getStartColorWithLookAhead();
    if (activeBall)
        activeBall->stopSpin();
    if (useCustomBallRespawn && ballRespawnEffect) {
        customizeBallRespawn();
        // Switching the object off and on again restarts an effect that is still active from the
        // last goal.
        ballRespawnEffect->setActive(false);
        ballRespawnEffect->setActive(true);
    } else if (IGameEffects::active) {
        startRoutine(IGameEffects::active->spawnImplosion(getBallStartPosition(), false, false));
    }
    // Both paddles glide home over the reset time.
    const Vec3 fromP = player ? player->transform()->position() : Vec3{};
    const Vec3 fromO = opponent ? opponent->transform()->position() : Vec3{};
    const Vec3 toP = getPaddleStartPosition();
    const Vec3 toO = getPaddleOpponentPosition();
    TimeModel& time = TimeModel::Instance();
    // The glide is linear from where each paddle stood: with a delay of 1 second, 0.25 seconds in
    // puts it a quarter of the way home. A delay of 0 skips the loop, and the teleports below do
    // the whole move.
    for (float t = 0.0f; t < ballResetDelay;) {
        co_await engine::nextFrame();
        t += time.deltaTime(TimeModel::Channel::Level);
        const float k = ballResetDelay > 0.0f ? std::clamp(t / ballResetDelay, 0.0f, 1.0f) : 1.0f;
        if (player)
            player->moveTo(fromP + (toP - fromP) * k);
        if (opponent)
            opponent->moveTo(fromO + (toO - fromO) * k);
    }
    trackBall(true);
    if (player)
        player->teleport(toP);
    if (opponent)
        opponent->teleport(toO);
    setPaddleColors();
    if (ai)
        ai->reset();
    // Set before the lock is released, so a finger already on the screen can serve with its next
    // move.
    serveOnActiveDrag = true;
    stopAllDrags = false;
    if (activeBall)
        activeBall->resumeSpin();
    // When the player serves, the ball rests until a touch launches it. What follows is the
    // opponent's serve.
    if (playerStarter)
        co_return;
    for (float t = 0.0f; t < startDelayAI;) {
        co_await engine::nextFrame();
        t += time.deltaTime(TimeModel::Channel::Level);
    }
    // The computer does not serve while the player's time channel is paused, even if its delay has
    // run out.
    while (time.isPaused(TimeModel::Channel::Player))
        co_await engine::nextFrame();
    startBalls(false, RandomModel::Bool());
}

// ---- power-ups and the end collectible ----

bool GameModeControllerRebound::canCollectItem(GameSessionPrismhop* game, Collectible* item, ColorBall* ball,
                                               engine::GameObject* pad) {
    if (item) {
        const int v = static_cast<int>(item->type);
        // Both range checks in this part compare raw enum values, ends included, so the order of
        // Collectible::Type must keep these kinds together. Items in the range can be taken only
        // while the game is active; others, and a null item, follow the base rules.
        if (v >= static_cast<int>(Type::BrickPowerupGrow) && v <= static_cast<int>(Type::ReboundTriggerEnd))
            return gameActive;
    }
    return GameModeController::canCollectItem(game, item, ball, pad);
}

void GameModeControllerRebound::itemCollected(Collectible* item, ColorBall* ball, engine::GameObject* pad) {
    if (!item) {
        return;
    }
    if (item->type == Type::ReboundTriggerEnd) {
        ColorPaddle* mine = paddle();
        // The end collectible wins the duel only for a ball in one of the two colours the player's
        // paddle has at that moment. With any other colour nothing happens.
        if (ball && mine && aiPaddle &&
            (ball->getColorType() == mine->colorL || ball->getColorType() == mine->colorR))
            winDuel();
        return;
    }
    const int v = static_cast<int>(item->type);
    // The upper end is BrickPowerupReset here, not ReboundTriggerEnd as in canCollectItem. Kinds
    // outside this range go to the base controller.
    if (v >= static_cast<int>(Type::BrickPowerupGrow) && v <= static_cast<int>(Type::BrickPowerupReset)) {
        collectPowerup(item);
        // One step faster for a while, trail on: the one step this mode has.
        if (item->type == Type::BrickPowerupFast)
            for (const auto& b : activeBalls)
                if (b)
                    b->setSlideSpeedStep(limitSpeedSteps(b->slideSpeedStep), powerupFastTime, true);
        return;
    }
    GameModeController::itemCollected(item, ball, pad);
}

int GameModeControllerRebound::getCollectibleCount(Collectible* item) {
    return item ? item->collectCount : 0;
}
