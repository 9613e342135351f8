/*
 * Steers a downward walk through a level in which a dark overlay with a hole follows the ball.
 * Every managed update centres the overlay on the active ball, changes its scale by one step, then
 * sets its alpha from the ball's depth; the overlay's own scale is the only store of the light's
 * size. Collecting a star just raises a flag, which the next update turns into growth instead of
 * shrinkage. Keys and chests are tied together by level markers in normal play and by the
 * composition delegate's key state in endless play, and both are copied into the chests before
 * these are activated. A chest reports its opening back here, and a coroutine pays the prize
 * later.
 */
#include "modes/dungeon/GameModeControllerDungeon.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "audio/ModeAudioModel.h"
#include "engine/anim/Animator.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "framework/AppModel.h"
#include "framework/PrefabPool.h"
#include "framework/RandomModel.h"
#include "framework/TimeModel.h"
#include "items/TriggerModeEvent.h"
#include "levels/Collectible.h"
#include "levels/LevelCompositionDelegate.h"
#include "levels/LevelItemModes.h"
#include "levels/LevelLayoutDelegateStackVertMultipath.h"
#include "levels/LevelLayoutModel.h"
#include "play/ColorBall.h"
#include "play/GameControllerPrismhop.h"
#include "play/LevelPieceMarker.h"
#include "play/ModeTitleView.h"
#include "playerdata/GameModeModel.h"
#include "stage/PrismhopCamera.h"

ENGINE_REGISTER_COMPONENT(GameModeControllerDungeon);

using engine::Vec3;
using Type = Collectible::Type;

namespace {

bool isKeyOrChest(const Collectible* item) {
    return item && (item->type == Type::KeyPiece || item->type == Type::Unlockable);
}

// Returns the first TreasureChest among the item's unlockable children, or null when the item is
// null or has none, so callers test the result before touching the chest.
TreasureChest* chestOf(Collectible* collectible) {
    if (!collectible)
        return nullptr;
    for (UnlockableCollectible* u :
         collectible->gameObject()->getComponentsInChildren<UnlockableCollectible>(true))
        if (auto* chest = dynamic_cast<TreasureChest*>(u))
            return chest;
    return nullptr;
}

// Both timers in delayCollect() count in this channel's time, so they follow the level's clock and
// not the raw frame time.
float levelFrameTime() {
    return TimeModel::Instance().deltaTime(TimeModel::Channel::Level);
}

} // namespace

void GameModeControllerDungeon::onEnable() {
    ManagedUpdateController::RegisterUpdate(this);
}

void GameModeControllerDungeon::onDisable() {
    ManagedUpdateController::UnregisterUpdate(this);
}

// ---- set-up ----

void GameModeControllerDungeon::setupLayoutDelegate() {
    layoutDelegate = std::make_shared<LevelLayoutDelegateStackVertMultipathInverted>();
    // The delegate must exist by now, since setupCameraBuffer() writes the buffer into it.
    setupCameraBuffer();
}

void GameModeControllerDungeon::setupCameraBuffer() {
    if (auto* downward = dynamic_cast<LevelLayoutDelegateStackVertMultipathInverted*>(layoutDelegate.get()))
        downward->endlessObstacleBuffer = endlessObstacleBuffer;
    // The layout model gets the same distance as the delegate, so a change to
    // endlessObstacleBuffer has to reach both through this method.
    if (LevelLayoutModel::Instance)
        LevelLayoutModel::Instance->inRangeBuffer = endlessObstacleBuffer;
}

void GameModeControllerDungeon::setupCompositionDelegate() {
    auto dungeon = std::make_shared<LevelCompositionDelegateDungeon>();
    // The delegate receives the addresses of the controller's own schedule vectors, not copies, so
    // those vectors must live as long as the delegate reads them.
    dungeon->setKeyObstacles(&endlessKeySchedule);
    dungeon->setUnlockableObstacles(&endlessChestSchedule);
    compositionDelegate = dungeon;
}

void GameModeControllerDungeon::assignCamera(PrismhopCamera* camera) {
    GameModeControllerTower::assignCamera(camera);
    if (!camera)
        return;
    // These settings follow the base call so that the downward direction and the open boundary
    // have the last word over whatever the tower set.
    camera->moveDir = {0.0f, -1.0f, 0.0f};
    camera->enableSpriteLighting(true);
    camera->disableBoundary();
}

void GameModeControllerDungeon::beginGame() {
    GameModeControllerTower::beginGame();
    starPickedUpThisFrame = false;
    if (backgroundOverlay) {
        // A run starts with the widest light. With the defaults, 30 shrinking by 0.1 per update
        // reaches the minimum of 5 after about 250 updates without a star.
        const float r = minMaxSightRadius.y;
        backgroundOverlay->transform()->setLocalScale({r, r, r});
    }
    updateChests();
}

// ---- light and darkness ----

bool GameModeControllerDungeon::checkOverlay() {
    if (backgroundOverlay)
        return true;
    if (!overlayMissingReported) {
        overlayMissingReported = true;
        engine::Log::error("Dungeon mode: the template has no darkness overlay; playing without the light");
    }
    return false;
}

engine::SpriteRenderer* GameModeControllerDungeon::overlaySprite() const {
    return backgroundOverlay ? backgroundOverlay->getComponent<engine::SpriteRenderer>() : nullptr;
}

void GameModeControllerDungeon::ManagedUpdate() {
    // Without an overlay there is nothing to move, scale or tint, so the whole update is skipped
    // and caveDarknessPercentage keeps its last value.
    if (!checkOverlay())
        return;
    positionOverlay(activeBall.get());
    adjustSightRadius();
    updateCavePercentage();
}

void GameModeControllerDungeon::positionOverlay(ColorBall* ball) {
    if (!ball || !backgroundOverlay)
        return;
    const Vec3 p = ball->getPosition();
    const Vec3 at = backgroundOverlay->transform()->position();
    // Only x and y follow the ball; the overlay keeps its own z, so its depth relative to the
    // scene does not change.
    backgroundOverlay->transform()->setPosition({p.x, p.y, at.z});
}

float GameModeControllerDungeon::sightRadius() const {
    // The scale is written with three equal components, so x alone stands for the radius. Without
    // an overlay the radius reads as 0.
    return backgroundOverlay ? backgroundOverlay->transform()->localScale().x : 0.0f;
}

void GameModeControllerDungeon::adjustSightRadius() {
    // The flag is a bool, not a count: two stars taken between updates give one increase. From a
    // radius of 10 the light goes to 15, not 20, and that update does not shrink it.
    if (starPickedUpThisFrame) {
        increaseSightRadius();
        starPickedUpThisFrame = false;
    } else {
        reduceSightRadius();
    }
}

void GameModeControllerDungeon::increaseSightRadius() {
    if (!backgroundOverlay)
        return;
    // Growth stops at the upper limit: with the defaults, 27 + 5 gives 32, which is cut to 30.
    const float r = std::min(minMaxSightRadius.y, sightRadius() + starScaleIncrease);
    backgroundOverlay->transform()->setLocalScale({r, r, r});
}

void GameModeControllerDungeon::reduceSightRadius() {
    if (!backgroundOverlay)
        return;
    // Shrinking stops at the lower limit: 5.05 - 0.1 would be 4.95 and is held at 5, so the light
    // never closes completely with the default range.
    const float r = std::max(minMaxSightRadius.x, sightRadius() - scaleFadeSpeed);
    backgroundOverlay->transform()->setLocalScale({r, r, r});
}

float GameModeControllerDungeon::darknessAt(float y) const {
    // Heights at or above zero count as depth 0 and get the full starting darkness. With the
    // defaults, y = -15 gives 0.6 - 0.15 = 0.45, and y = -50 would give 0.1 but is held at 0.2.
    const float depth = y < 0.0f ? std::fabs(y) : 0.0f;
    const float hi = darknessPercentageStartEnd.x;
    // std::clamp requires its lower bound not to exceed the upper one. If the end value is
    // configured above the start value, both bounds become the start value and the darkness stays
    // constant.
    const float lo = std::min(hi, darknessPercentageStartEnd.y);
    return std::clamp(hi - depth * darknessAlphaScaleRate, lo, hi);
}

void GameModeControllerDungeon::updateCavePercentage() {
    engine::SpriteRenderer* sprite = overlaySprite();
    if (!activeBall || !sprite)
        return;
    caveDarknessPercentage = darknessAt(activeBall->getPosition().y);
    // The colour is read back and only its alpha replaced, so the overlay keeps its tint.
    engine::Color c = sprite->getColor();
    c.a = caveDarknessPercentage;
    sprite->setColor(c);
}

// ---- keys and chests ----

bool GameModeControllerDungeon::isChestLevel() const {
    const int n = levelsChestShouldCheckForKey;
    // The last level of each group of n holds the chest: with n = 4 that is ActiveLevel 3, 7, 11
    // and so on. The n > 0 test also keeps the modulo from dividing by zero. This uses
    // ActiveLevel, while the markers are looked up by ActiveDisplayLevel.
    return n > 0 && AppModel::ActiveLevel % n == n - 1;
}

bool GameModeControllerDungeon::keyCollected(int level) const {
    const int n = levelsChestShouldCheckForKey;
    // The window is the n levels ending at this one, and it must not start below 0. With n = 4,
    // level 7 looks at levels 4 to 7, level 3 at 0 to 3, and level 2 gives false without looking.
    if (n < 1 || level - n + 1 < 0)
        return false;
    for (int k = level - n + 1; k <= level; ++k)
        if (isLevelKeyCollected(k))
            return true;
    return false;
}

bool GameModeControllerDungeon::isLevelKeyCollected(int level) const {
    // The names "key" and "chest" must match those collectItem() passes to
    // LevelPieceMarker::name(), or a collected piece would not be found again.
    return LevelPieceMarker::isCollected("key", level);
}

bool GameModeControllerDungeon::isLevelTreasureChestCollected(int level) const {
    return LevelPieceMarker::isCollected("chest", level);
}

// Brings every registered chest in line with the current key state. It runs at the start of a game
// and again whenever a key is recorded, so it must tolerate repeated calls on the same chests.
void GameModeControllerDungeon::updateChests() {
    // Without the game controller (a physics test scene) chests are open and nothing is remembered.
    const bool testScene = !GameControllerPrismhop::instance;
    const int level = AppModel::ActiveDisplayLevel;
    const bool open =
        testScene || GameModeModel::isPlayingEndless() || (isChestLevel() && keyCollected(level));
    const bool opened =
        !testScene && !GameModeModel::isPlayingEndless() && isLevelTreasureChestCollected(level);
    auto* dungeon = dynamic_cast<LevelCompositionDelegateDungeon*>(compositionDelegate.get());
    // The loop walks a copy of the static list, so chests may join or leave that list during
    // activation without invalidating the iteration.
    for (UnlockableCollectible* u : std::vector<UnlockableCollectible*>(UnlockableCollectible::unlockables)) {
        auto* chest = dynamic_cast<TreasureChest*>(u);
        if (!chest)
            continue;
        if (opened) {
            // The way is free; the prize shows as found.
            if (chest->blockingCol)
                chest->blockingCol->setEnabled(false);
            continue;
        }
        // The delegate and the key flag are both set before activation, so a chest that reacts
        // straight away already knows whether it may open and whom to tell.
        chest->setCollectionDelegate(this);
        // Endless play ignores the level markers and asks the composition delegate whether a key
        // is held; with no such delegate the chest counts as having its key.
        chest->keyCollected =
            GameModeModel::isPlayingEndless() ? (!dungeon || dungeon->getKeyCollected()) : open;
        chest->collectibleActivation();
    }
}

void GameModeControllerDungeon::itemSpawning(GameSessionPrismhop* game, Collectible* item) {
    if (!item)
        return;
    if (GameModeModel::isPlayingEndless()) {
        itemSpawningStandard(game, item);
        return;
    }
    // A replacement is chosen only when the piece is already marked as collected for this display
    // level. If the prefab or the pool is absent, the item falls through and spawns in its
    // ordinary form.
    engine::GameObject* replacement = nullptr;
    if (enableReplacement) {
        const int level = AppModel::ActiveDisplayLevel;
        if (item->type == Type::Unlockable && isLevelTreasureChestCollected(level))
            replacement = replaceChest.get();
        else if (item->type == Type::KeyPiece && isLevelKeyCollected(level))
            replacement = replaceKey.get();
    }
    if (replacement && prefabPool) {
        replaceCollectible(item, replacement);
        return;
    }
    if (isKeyOrChest(item)) {
        // A pooled pick-up replaced on an earlier level is whole again.
        item->enableRenderers(true, item->item.get());
        // Only keys get their colliders back here; a chest's colliders are left as they are.
        if (item->type == Type::KeyPiece)
            item->enableColliders(true);
        return;
    }
    // Of the remaining types, only stars worth a single count go through the standard handling;
    // other items are left untouched.
    if (item->type == Type::Star && item->collectCount == 1)
        itemSpawningStandard(game, item);
}

void GameModeControllerDungeon::replaceCollectible(Collectible* item, engine::GameObject* replacement) {
    showReplacement(item, replacement);
    // An opened chest stands aside so the walk goes on past it.
    if (item->type == Type::Unlockable)
        if (TreasureChest* chest = chestOf(item); chest && chest->blockingCol)
            chest->blockingCol->setEnabled(false);
}

bool GameModeControllerDungeon::canCollectItem(GameSessionPrismhop*, Collectible* item, ColorBall*,
                                               engine::GameObject*) {
    return item && (item->type == Type::Prismhop || item->type == Type::Star || isKeyOrChest(item));
}

bool GameModeControllerDungeon::collectItem(GameSessionPrismhop* session, Collectible* item, ColorBall* ball,
                                            engine::GameObject* paddle) {
    // The base handling runs first and its result is not used: this method returns true on every
    // path. What follows only adds the record for keys and chests, and needs a game controller to
    // do so.
    GameModeControllerTower::collectItem(session, item, ball, paddle);
    GameControllerPrismhop* game = GameControllerPrismhop::instance.get();
    if (!game || !isKeyOrChest(item))
        return true;
    const int level = AppModel::ActiveDisplayLevel;
    if (item->type != Type::KeyPiece) {
        game->collectMarkedPiece(item, LevelPieceMarker::name("chest", level));
        return true;
    }
    game->collectMarkedPiece(item, LevelPieceMarker::name("key", level));
    // The delegate learns of the key before updateChests() runs, because in endless play that call
    // copies getKeyCollected() into the chests.
    if (auto* dungeon = dynamic_cast<LevelCompositionDelegateDungeon*>(compositionDelegate.get()))
        dungeon->collectedKey(true);
    // A key taken on a chest level opens its chest at once.
    updateChests();
    return true;
}

void GameModeControllerDungeon::itemCollected(Collectible* item, ColorBall*, engine::GameObject*) {
    if (item && item->type == Type::Star)
        starPickedUpThisFrame = true;
}

void GameModeControllerDungeon::collectOnDelay(Collectible* collectible, float delay, engine::Animator* anim,
                                               const std::string& animName) {
    if (audioModel && audioModel->chestOpened)
        playSound(audioModel->chestOpened.get());
    // The prize is paid by the routine, but the key is handed back to the delegate right after the
    // routine is started, so in endless play it is spent when the opening begins.
    startRoutine(delayCollect(collectible, delay, anim, animName));
    if (auto* dungeon = dynamic_cast<LevelCompositionDelegateDungeon*>(compositionDelegate.get()))
        dungeon->collectedKey(false);
}

// Waits either for a plain delay or for the named animation, then collects the item. The arguments
// are held by value because the coroutine outlives the call, and the references are tested again
// after each wait since their objects may be gone by then.
engine::Routine GameModeControllerDungeon::delayCollect(engine::Ref<Collectible> collectible, float delay,
                                                        engine::Ref<engine::Animator> anim,
                                                        std::string animName) {
    // With neither an animator nor a positive delay the routine ends at once and collects nothing.
    if (!collectible || (delay <= 0.0f && !anim))
        co_return;
    if (!anim) {
        // The delay is used only without an animator. A delay of 0.05 with frames of 0.02 runs
        // 0.03, 0.01, -0.01 and so ends after three frames.
        while (delay > 0.0f) {
            co_await engine::nextFrame();
            delay -= levelFrameTime();
        }
        if (collectible)
            collectible->autoCollect();
        co_return;
    }
    // An opening that never starts would keep the chest shut for good: after a second it opens anyway.
    float waited = 0.0f;
    while (anim && anim->currentStateName() != animName && waited < ChestOpenWait) {
        co_await engine::nextFrame();
        waited += levelFrameTime();
    }
    // Leaving the state also ends the wait, so an animator that moves on before 0.99 cannot stall
    // it. If the state never began, the names differ and this loop is passed over.
    while (anim && anim->currentStateName() == animName && anim->normalizedTime() < 0.99f)
        co_await engine::nextFrame();
    if (!collectible)
        co_return;
    // The barrier is lifted before the item is collected, while the chest can still be reached
    // through it.
    if (TreasureChest* chest = chestOf(collectible.get()); chest && chest->blockingCol)
        chest->blockingCol->setEnabled(false);
    collectible->autoCollect();
}

// ---- endless storeys ----

void GameModeControllerDungeon::endlessItemSpawned(LevelItem* newItem) {
    GameModeControllerTower::endlessItemSpawned(newItem);
    if (!newItem)
        return;
    if (auto* storey = dynamic_cast<LevelItemTower*>(newItem)) {
        if (LevelLayoutModel* model = LevelLayoutModel::Instance.get()) {
            // The larger of the two counters measures progress, and lights are put at risk only
            // once it strictly exceeds the storey's threshold. With a chance of 0.5, a roll of 0.7
            // leaves them on and 0.3 puts them out.
            const float reached =
                static_cast<float>(std::max(model->getSpawnedItems(), model->getSpawnedStars()));
            if (storey->endlessMediumHard.x < reached)
                storey->lightsEnabled = RandomModel::Value() >= percentageChanceToDisableLights;
        }
        storey->setLights();
    }
    auto* dungeon = dynamic_cast<LevelCompositionDelegateDungeon*>(compositionDelegate.get());
    // Chests arriving with a new endless storey are prepared here, since updateChests() does not
    // run on a spawn. The key flag is written after reset() so that it holds when the chest is
    // activated.
    for (TreasureChest* chest : newItem->gameObject()->getComponentsInChildren<TreasureChest>(true)) {
        chest->setCollectionDelegate(this);
        chest->reset();
        chest->keyCollected = !dungeon || dungeon->getKeyCollected();
        chest->collectibleActivation();
    }
}

// ---- storeys, zones and the finish ----

Vec3 GameModeControllerDungeon::landingIn(const LevelItem* next, TriggerModeEvent* trigger, Vec3 localStart) {
    // The carried height is measured from the zone's own foot, not the storey's.
    float half = 0.0f;
    // Half the collider's height moves the origin from the zone's centre to its foot; without a
    // collider the height is measured from the trigger's position. A ball 1 above the centre of a
    // zone 4 high, with a localStart.y of 0.5, gives 1 + 2 + 0.5 = 3.5.
    if (auto* col = trigger->getComponent<engine::Collider2D>())
        half = col->bounds().size().y * 0.5f;
    const float rel =
        (activeBall->getPosition().y - trigger->transform()->position().y) + half + localStart.y;
    const auto* storey = dynamic_cast<const LevelItemTower*>(next);
    // The limit caps the height from above only: 3.5 with a limit of 3 lands at 3, while a low
    // entry is passed on unchanged. Items that are not tower storeys use the default teleport
    // height as their cap.
    const float limit = storey ? storey->ballHeightTransferLimit : teleportPositionDefault.y;
    return {localStart.x, std::min(limit, rel), localStart.z};
}

void GameModeControllerDungeon::ballEnteredModeTrigger(IColorBall* ball, TriggerModeEvent* trigger) {
    // Once the game is done, triggers are ignored entirely, including the base class's handling.
    if (gameDone || !trigger)
        return;
    GameModeControllerTower::ballEnteredModeTrigger(ball, trigger);
    std::string name = trigger->eventName;
    // Event names are compared without regard to case. The unsigned char parameter matters,
    // because std::tolower is undefined for negative values other than EOF.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    if (name == "dungeon-camera-adjust" && gameCamera)
        gameCamera->downwardTrackingManualOverride(true, true);
}

void GameModeControllerDungeon::levelComplete() {
    ColorBall* ball = activeBall.get();
    if (!ball)
        return;
    // The ball's picture goes first, the ball itself a moment later.
    if (ball->transform()->childCount() > 0) {
        // Only the first child is considered, and it is hidden only if it carries a sprite, so
        // other kinds of children stay visible until the ball itself is disabled.
        engine::GameObject* picture = ball->transform()->children().front()->gameObject();
        if (picture->getComponent<engine::SpriteRenderer>())
            picture->setActive(false);
    }
    startRoutine(disableBallOnDelay(delayTime, ball));
}

engine::Routine GameModeControllerDungeon::disableBallOnDelay(float delay, engine::Ref<ColorBall> ball) {
    co_await engine::wait(delay);
    // A run started again in the meantime keeps its ball.
    if (ball && gameDone)
        ball->gameObject()->setActive(false);
}
