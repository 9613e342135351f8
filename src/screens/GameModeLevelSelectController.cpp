/*
 * Builds and scrolls the level grid of one mode and starts the level the player picks. The mode
 * list calls show, which stores the mode and ends in refreshDisplay; that clears the old grid and
 * lets showWithGroups lay out headers, rows and spacers from the pool. Placed objects are kept in
 * activeLevelRows, activeHeaders and levelRowMap, which the scroll methods read for positions, so
 * a scroll to a header or level needs a built and laid out grid. hide fades out, wakes the mode
 * list and switches this object off, and onDisable then clears the grid.
 */
#include "screens/GameModeLevelSelectController.h"

#include <algorithm>

#include "audio/AudioModel.h"
#include "audio/MasterAudioModel.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/RunScoped.h"
#include "engine/input/Input.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UIActions.h"
#include "framework/Formatter.h"
#include "framework/Tools.h"
#include "meta/ChallengeModel.h"
#include "playerdata/GameModeModel.h"
#include "playerdata/ProgressModel.h"
#include "screens/GameLevelGroupView.h"
#include "screens/GameModeSelectController.h"
#include "screens/LevelSelectLevelRow.h"
#include "screens/LevelSelectLevelView.h"
#include "services/AdModel.h"
#include "services/Analytics.h"
#include "stage/TransitionView.h"

ENGINE_REGISTER_COMPONENT(GameModeLevelSelectController);
ENGINE_REGISTER_UI_ACTION(GameModeLevelSelectController, hide);
ENGINE_REGISTER_UI_ACTION(GameModeLevelSelectController, scrollToHeaderIndex);
ENGINE_REGISTER_UI_ACTION(GameModeLevelSelectController, scrollToStart);

using Mode = AppModel::Mode;
using Tier = GameModeModelTypes::LevelDifficulty;

namespace {

// One slot per tier value up to Bonus, whatever the scene gives.
constexpr size_t kTierSlots = static_cast<size_t>(Tier::Bonus) + 1;

// A value outside the six named tiers gives an empty header text rather than an error.
std::string tierName(Tier tier) {
    switch (tier) {
    case Tier::Easy:
        return "EASY";
    case Tier::Medium:
        return "MEDIUM";
    case Tier::Hard:
        return "HARD";
    case Tier::Secret:
        return "SECRET";
    case Tier::Endless:
        return "ENDLESS";
    case Tier::Bonus:
        return "BONUS";
    default:
        return "";
    }
}

// show uses this to leave the scroll alone when scrollToChallenge is about to move the content to
// the daily level.
bool dailyChallengeIn(Mode mode) {
    auto& challenges = ChallengeModel::Instance();
    return challenges.isDailyChallengeActive() && challenges.currentDailyChallenge.challengeMode == mode;
}

// Null is accepted, since the lists passed in by disableActiveLevels can hold empty slots. Without
// a pool parent the object is only switched off where it stands.
void toPool(engine::GameObject* object, engine::Transform* poolParent) {
    if (!object)
        return;
    if (poolParent)
        object->transform()->setParent(poolParent, false);
    object->setActive(false);
}

} // namespace

void GameModeLevelSelectController::awake() {
    instance = this;
    // Without a prefabParent the pool lives under this object. disableActiveLevels makes the same
    // choice for the parent it returns objects to, so the two must change together.
    prefabPool = std::make_unique<PrefabPool>(prefabParent ? prefabParent->gameObject() : gameObject());
    prefabPool->warmup(levelRowPrefab.get(), 15);
    prefabPool->warmup(levelSpacerPrefab.get(), 10);
    prefabPool->warmup(groupHeaderPrefab.get(), 1);
    activeLevelRows.clear();
    levelRowMap.clear();
    secretLevels.clear();
    // Tier values index this list directly, so it needs a slot for each header button and for each
    // tier up to Bonus, whichever is more. With 5 buttons and 7 tier slots it gets 7.
    activeHeaders.assign(std::max(headerBtns.size(), kTierSlots), {});
    ChallengeModel::Instance().markSlotsActive();
}

void GameModeLevelSelectController::onEnable() {
    ManagedUpdateController::RegisterUpdate(this);
}

// Reached at the end of hide's fade as well as by any other switch-off. Clearing hiding here lets
// the next showing be closed again.
void GameModeLevelSelectController::onDisable() {
    ManagedUpdateController::UnregisterUpdate(this);
    disableActiveLevels();
    hiding = false;
}

void GameModeLevelSelectController::onDestroy() {
    // Another controller may have taken over instance in its awake, and then it must stay.
    if (instance.get() == this)
        instance = nullptr;
}

void GameModeLevelSelectController::ManagedUpdate() {
    if (engine::Input::getKeyDown(engine::KeyCode::Escape))
        hide();
}

// ---- opening and closing ----

void GameModeLevelSelectController::show(Mode modeID, const std::string& titleText, engine::Color colorBG,
                                         engine::GameObject* newEndlessRow, bool playButtonTap) {
    startRoutine(Anim::fadeIn(gameObject(), 0.3f, 0.0f, Anim::Modes::EaseInOut));
    // The start position is set without animation. When the daily challenge is in this mode the
    // jump is left out, and the refresh below scrolls to that level instead.
    if (!dailyChallengeIn(modeID))
        scrollToStart(playButtonTap);
    // The row belongs to the caller. The grid borrows it, shows it as the endless group and later
    // only switches it off, so it never goes to the pool.
    endlessRow = newEndlessRow;
    if (titleBG)
        titleBG->color = colorBG;
    if (title)
        title->setText(titleText);
    // An unknown mode stops here with the old currentMode kept, so no later refresh builds a grid
    // for a mode without progress data.
    if (!ProgressModel::Instance().findMode(modeID)) {
        engine::Log::error("ERROR: Unable to find mode " + AppModel::ModeEnumName(modeID));
        return;
    }
    // The old mode's rows go back before currentMode changes.
    if (modeID != currentMode)
        disableActiveLevels();
    currentMode = modeID;
    // The reveal is started before the grid exists. It waits for two frame ends, and the refresh
    // at the end of this method fills secretLevels in the meantime.
    if (GameModeModel::ShouldRevealSecret(currentMode))
        startRoutine(revealSecrets());
    const auto* record = ProgressModel::Instance().findMode(modeID);
    Analytics::track("ModeSelect", "Mode", AppModel::ModeEnumName(modeID), "Completed", record->countDone(),
                     "Position", record->countOpen(), Analytics::Level::Normal);
    refresh(0.0f);
}

// Runs from the back key and from a UI action. The flag stays set until onDisable, so a second
// press during the 0.3 second fade neither repeats the sound nor starts another fade.
void GameModeLevelSelectController::hide() {
    if (hiding)
        return;
    MasterAudioModel::playButtonTap();
    // Particles are stopped and emptied at once, so none stay on screen through the fade.
    for (auto* particles : gameObject()->getComponentsInChildren<engine::ParticleSystem>()) {
        particles->stop(true, engine::ParticleStopBehavior::StopEmitting);
        particles->clear(true);
    }
    hiding = true;
    // The list is switched on before this object goes off, and both wait for the fade to end.
    startRoutine(Anim::fadeOut(gameObject(), 0.3f, 0.0f, Anim::Modes::EaseInOut, [this] {
        if (GameModeSelectController* list = GameModeSelectController::instance)
            list->gameObject()->setActive(true);
        gameObject()->setActive(false);
    }));
}

// A delay of zero or less rebuilds within the call, which show relies on. A positive delay
// rebuilds later, for whatever currentMode is by then.
void GameModeLevelSelectController::refresh(float delayTime) {
    AdModel::Instance().loadRewardVideo();
    if (delayTime > 0.0f)
        startRoutine(refreshLater(delayTime));
    else
        refreshDisplay();
}

engine::Routine GameModeLevelSelectController::refreshLater(float delayTime) {
    co_await engine::wait(delayTime);
    refreshDisplay();
}

void GameModeLevelSelectController::playLevel(LevelDifficulty diff, int level) {
    startLevel(currentMode, diff, level);
}

// The choice travels to the game scene through AppModel's static values, so all four are set
// before the load is asked for. It is static and can start a level without a grid.
void GameModeLevelSelectController::startLevel(AppModel::Mode mode, LevelDifficulty diff, int level) {
    MasterAudioModel::playButtonTap();
    AppModel::ActiveMode(mode);
    AppModel::ActiveDifficulty = diff;
    AppModel::ActiveLevel = level;
    AppModel::ActiveDisplayLevel = GameModeModel::getDisplayLevel(mode, diff, level);
    TransitionView::LoadScene(AppModel::GameSceneForMode(mode), true);
}

// ---- building ----

void GameModeLevelSelectController::refreshDisplay() {
    // Clearing first returns the old rows, so a repeated refresh doesn't stack a second grid under
    // the first.
    disableActiveLevels();
    showWithGroups(GameModeModel::countGroups(currentMode));
}

// Shows a tier's button only if the current mode has levels in it. A tier whose value lies past
// headerBtns, or whose slot is empty, is skipped. disableActiveLevels has switched the buttons off
// before.
void GameModeLevelSelectController::showHeaderButtons() {
    for (Tier tier : GameModeModel::ChallengeDifficulties) {
        const auto slot = static_cast<size_t>(tier);
        if (slot < headerBtns.size() && headerBtns[slot])
            headerBtns[slot]->setActive(GameModeModel::getLevelsForGroup(currentMode, tier) > 0);
    }
}

// Walks the mode's levels by overall index and starts a new row at each tier change or after four
// tiles. Each place call appends its object as the last sibling, so the order of calls is the
// order on screen. Ten levels of one tier give a header, a row of 4, a spacer, a row of 4, a
// spacer and a row of 2.
void GameModeLevelSelectController::showWithGroups(int groups) {
    const auto* record = ProgressModel::Instance().findMode(currentMode);
    if (!record || !levelParent)
        return;
    showHeaderButtons();
    // Secret levels are counted only once they are unlocked for this mode. The same count ends the
    // loop and is shown as the maximum.
    const int count =
        GameModeModel::countLevels(currentMode, GameModeModel::AreSecretsUnlocked(currentMode), true);
    if (showEndlessFirst && endlessRow) {
        placeHeader(Tier::Endless);
        placeEndlessRow();
    }
    secretLevels.clear();
    mShownLevels = 0;
    mDoneLevels = 0;
    // Starting from None makes the first level count as a tier change, so it gets its header and a
    // first row.
    Tier previous = Tier::None;
    LevelSelectLevelRow* row = nullptr;
    int slot = 0;
    int levelInTier = 0;
    for (int i = 0; i < count; ++i) {
        const Tier tier = GameModeModel::getDifficultyForLevel(currentMode, i);
        // levelInTier restarts here, so the levels of a tier must follow each other in the overall
        // order. If 10 Easy levels come first, overall index 12 is level 2 of the next tier.
        if (tier != previous) {
            if (groups > 0)
                placeHeader(tier);
            // A new tier opens a fresh row even if the last one has free slots, and needs no
            // spacer before it.
            row = placeRow();
            slot = 0;
            levelInTier = 0;
            previous = tier;
        } else if (slot >= 4) {
            placeSpacer();
            row = placeRow();
            slot = 0;
        }
        // Either the row or the slot can be missing. The level then has no tile, but slot and
        // levelInTier still advance so that later levels keep their place and number.
        LevelSelectLevelView* button = row ? row->activateSlot(slot) : nullptr;
        ++slot;
        // Progress is stored by tier and index within the tier, unlike levelRowMap, which uses the
        // overall index.
        const bool done = record->getDone(tier, levelInTier);
        if (button) {
            if (tier == Tier::Secret)
                secretLevels.push_back(button);
            // revealSecrets turns tiles fully transparent and rows are reused, so the alpha is set
            // back before a tile is shown.
            Tools::setAlpha(button->gameObject(), 1.0f);
            button->setLevel(tier, levelInTier, i, done);
            // The row's transform is stored, not the tile's, so the four levels of a row share one
            // scroll position.
            levelRowMap[i] = row->transform();
            ++mShownLevels;
        }
        // Counted outside the check for a tile, so the completed total stays right even where a
        // tile could not be placed.
        mDoneLevels += done;
        ++levelInTier;
    }
    if (!showEndlessFirst && endlessRow) {
        placeHeader(Tier::Endless);
        placeEndlessRow();
    }
    if (levelDone)
        levelDone->setText(Formatter::commaSep(mDoneLevels));
    if (levelMax)
        levelMax->setText(Formatter::commaSep(count));
    // Moved to the end after everything else is placed, or the new rows would land below them.
    for (auto& spacer : bottomSpacers)
        if (spacer) {
            spacer->setParent(levelParent.get(), false);
            spacer->setAsLastSibling();
        }
    // The scroll positions read the rows' places, so the content is laid out now.
    if (auto* rect = engine::RectTransform::cast(levelParent.get()))
        engine::LayoutRebuilder::forceRebuildLayoutImmediate(rect);
    scrollToChallenge(currentMode);
}

// The pool may give nothing, and the tier then goes without a header while its rows are still
// placed.
void GameModeLevelSelectController::placeHeader(Tier tier) {
    engine::GameObject* header = prefabPool->getInstance(groupHeaderPrefab.get());
    if (!header)
        return;
    header->transform()->setParent(levelParent.get(), false);
    header->transform()->setAsLastSibling();
    // Wraps around when there are fewer colours than tiers: with 3 colours, tier value 4 takes
    // colour 1. The empty check also keeps the modulo from dividing by zero.
    const engine::Color color = bannerColors.empty()
                                    ? engine::Color::white()
                                    : bannerColors[static_cast<size_t>(tier) % bannerColors.size()];
    if (const auto slot = static_cast<size_t>(tier); slot < activeHeaders.size())
        activeHeaders[slot] = header;
    if (auto* group = header->getComponent<GameLevelGroupView>())
        group->show(tierName(tier), color);
}

// The object is listed as active before its component is looked up, so it returns to the pool even
// when it has no row component and null is returned.
LevelSelectLevelRow* GameModeLevelSelectController::placeRow() {
    engine::GameObject* object = prefabPool->getInstance(levelRowPrefab.get());
    if (!object)
        return nullptr;
    activeLevelRows.push_back(object);
    object->transform()->setParent(levelParent.get(), false);
    object->transform()->setAsLastSibling();
    auto* row = object->getComponent<LevelSelectLevelRow>();
    // A reused row may still carry tiles from its last use, so it is emptied before slots are
    // activated.
    if (row)
        row->clear();
    return row;
}

void GameModeLevelSelectController::placeSpacer() {
    if (!levelSpacerPrefab)
        return;
    engine::GameObject* spacer = prefabPool->getInstance(levelSpacerPrefab.get());
    if (!spacer)
        return;
    // Spacers share the list with the rows, so one loop returns both.
    activeLevelRows.push_back(spacer);
    spacer->transform()->setParent(levelParent.get(), false);
    spacer->transform()->setAsLastSibling();
}

// Callers check endlessRow first, as it is used here without a test.
void GameModeLevelSelectController::placeEndlessRow() {
    endlessRow->setActive(true);
    endlessRow->transform()->setParent(levelParent.get(), false);
    endlessRow->transform()->setAsLastSibling();
}

// Returns rows, spacers and headers to the pool parent, hides the buttons and the borrowed endless
// row, and zeroes the counters. The row map is dropped with the rows, since its transforms would
// otherwise point at pooled objects.
void GameModeLevelSelectController::disableActiveLevels() {
    engine::Transform* poolParent = prefabParent ? prefabParent.get() : transform();
    for (auto& object : activeLevelRows)
        toPool(object.get(), poolParent);
    activeLevelRows.clear();
    levelRowMap.clear();
    for (auto& header : activeHeaders)
        toPool(header.get(), poolParent);
    for (auto& button : headerBtns)
        if (button)
            button->setActive(false);
    if (endlessRow)
        endlessRow->setActive(false);
    mShownLevels = 0;
    mDoneLevels = 0;
}

// ---- scrolling ----

float GameModeLevelSelectController::viewportHeight() const {
    // The parent of levelParent serves as the viewport. Without it the height is 0, and positions
    // are worked out from that.
    if (!levelParent || !levelParent->parent())
        return 0.0f;
    const auto* rect = engine::RectTransform::cast(levelParent->parent());
    return rect ? rect->rect().height : 0.0f;
}

float GameModeLevelSelectController::contentHeight() const {
    const auto* rect = levelParent ? engine::RectTransform::cast(levelParent.get()) : nullptr;
    return rect ? rect->rect().height : 0.0f;
}

float GameModeLevelSelectController::getStartPosition() const {
    return viewportHeight() / 2.0f;
}

// Turns a tier into a content position. The value is clamped to the slots, and an empty slot steps
// down to the next lower filled one. With a viewport of 1000, content of 3000, a header at y -600
// and a buffer of -50, the first term is 500 + 600 - 16 = 1084 and the limit is 3000 - 500 - 50 =
// 2450, so the result is 1084.
float GameModeLevelSelectController::getHeaderPosition(LevelDifficulty diff) const {
    if (activeHeaders.empty())
        return getStartPosition();
    const int last = static_cast<int>(activeHeaders.size()) - 1;
    int index = std::clamp(static_cast<int>(diff), 0, last);
    while (!activeHeaders[static_cast<size_t>(index)] && index > 0)
        --index;
    const auto& header = activeHeaders[static_cast<size_t>(index)];
    const float y = header ? header->transform()->localPosition().y : 0.0f;
    const float v = viewportHeight();
    return std::min(v / 2.0f - y + 0.32f * scrollToBuffer, contentHeight() - v / 2.0f + scrollToBuffer);
}

// Takes the overall level index, the key of levelRowMap; a level without a row counts as y 0. With
// the viewport of 1000, content of 3000, buffer of -50 and a row at y -600, the smaller term is
// -50 + 500 + 600 = 1050, and taking off 64 gives 986.
float GameModeLevelSelectController::getLevelPosition(int level) const {
    auto it = levelRowMap.find(level);
    const float y = it != levelRowMap.end() && it->second ? it->second->localPosition().y : 0.0f;
    const float v = viewportHeight();
    return std::min(scrollToBuffer + v / 2.0f - y, contentHeight() - v / 2.0f + scrollToBuffer) - 64.0f;
}

// Moves the content at once. A running scroll animation is stopped first, or it would overwrite
// the position on its next step, and the scroll view's own movement is halted for the same reason.
void GameModeLevelSelectController::placeContent(float position) {
    if (!levelParent)
        return;
    if (mScrollRoutine)
        stopRoutine(mScrollRoutine);
    if (auto* scroll = levelParent->parent()
                           ? levelParent->parent()->gameObject()->getComponentInParent<engine::ScrollRect>()
                           : nullptr)
        scroll->stopMovement();
    const engine::Vec3 p = levelParent->localPosition();
    levelParent->setLocalPosition({p.x, position, p.z});
}

// The animated counterpart of placeContent. Keeping the handle lets the next scroll of either kind
// cancel this one, so two animations never pull at the content together.
void GameModeLevelSelectController::animateContentTo(float position) {
    if (!levelParent)
        return;
    if (mScrollRoutine)
        stopRoutine(mScrollRoutine);
    if (auto* scroll = levelParent->parent()
                           ? levelParent->parent()->gameObject()->getComponentInParent<engine::ScrollRect>()
                           : nullptr)
        scroll->stopMovement();
    const engine::Vec3 from = levelParent->localPosition();
    mScrollRoutine = startRoutine(Anim::localMove(levelParent.get(), from, {from.x, position, from.z},
                                                  scrollAnimTime, 0.0f, scrollAnimMode));
}

void GameModeLevelSelectController::scrollToStart(bool tap) {
    if (tap)
        MasterAudioModel::playButtonTap();
    placeContent(getStartPosition());
}

void GameModeLevelSelectController::scrollToHeader(LevelDifficulty diff) {
    MasterAudioModel::playButtonTap();
    animateContentTo(getHeaderPosition(diff));
}

void GameModeLevelSelectController::scrollToHeaderIndex(int diff) {
    scrollToHeader(static_cast<LevelDifficulty>(diff));
}

void GameModeLevelSelectController::scrollToLevel(int level) {
    startRoutine(scrollToLevelLater(level));
}

// The position is read after the wait, not when the scroll was asked for, so it reflects the rows
// as they stand at the end of the frame.
engine::Routine GameModeLevelSelectController::scrollToLevelLater(int level) {
    co_await engine::endOfFrame();
    animateContentTo(getLevelPosition(level));
}

void GameModeLevelSelectController::scrollToEnd() {
    placeContent(getStartPosition());
}

void GameModeLevelSelectController::scrollToEndNextFrame(int) {
    startRoutine(endNextFrame());
}

// BeyondLast goes through the clamping in getHeaderPosition and so lands on the highest filled
// header slot.
engine::Routine GameModeLevelSelectController::endNextFrame() {
    co_await engine::nextFrame();
    placeContent(getHeaderPosition(LevelDifficulty::BeyondLast));
}

// The daily challenge wins when both kinds are in this mode. With neither, the content stays where
// it is.
void GameModeLevelSelectController::scrollToChallenge(Mode mode) {
    auto& challenges = ChallengeModel::Instance();
    if (challenges.isDailyChallengeActive() && challenges.currentDailyChallenge.challengeMode == mode)
        scrollToLevel(challenges.currentDailyChallenge.challengeDisplayLevel);
    else if (challenges.isDoubleChallengeActive() && challenges.isDoubleChallengeUnlocked() &&
             challenges.currentDoubleChallenge.challengeMode == mode)
        scrollToLevel(challenges.currentDoubleChallenge.challengeDisplayLevel);
}

// ---- the secret tier's first showing ----

engine::Routine GameModeLevelSelectController::revealSecrets() {
    // One wait is enough for show to finish building. scrollToLevelLater also waits for one frame
    // end, so with two waits the scroll to the secret header comes after a challenge scroll and
    // replaces it.
    co_await engine::endOfFrame();
    co_await engine::endOfFrame();
    for (auto& button : secretLevels)
        if (button)
            Tools::setAlpha(button->gameObject(), 0.0f);
    // The tiles appear one after another: the first three start after 0.5, 0.7 and 0.9 seconds.
    for (size_t i = 0; i < secretLevels.size(); ++i)
        startRoutine(revealOne(secretLevels[i], 0.5f + 0.2f * static_cast<float>(i)));
    scrollToHeader(Tier::Secret);
    GameModeModel::MarkRevealedSecret(currentMode);
}

// The fade has its own delay of 0.3 seconds after the effect and the impact. For the third tile
// the effect comes at 0.9 seconds and the fade runs from 1.2 to 1.8.
engine::Routine GameModeLevelSelectController::revealOne(engine::Ref<LevelSelectLevelView> button,
                                                         float delay) {
    co_await engine::wait(delay);
    // The tile can go away during the wait, so it is tested again before use.
    if (!button)
        co_return;
    if (secretRevealFxPrefab) {
        if (engine::GameObject* fx = prefabPool->getInstance(secretRevealFxPrefab.get())) {
            // Position and scale are set before parenting, and the parenting keeps the world
            // placement, so the effect sits on the tile at half size whatever the tile's own
            // scale.
            fx->transform()->setPosition(button->transform()->position());
            fx->transform()->setLocalScale({0.5f, 0.5f, 0.5f});
            fx->transform()->setParent(button->transform(), true);
        }
    }
    AudioModel::TriggerImpact(AudioModel::Impact::Medium);
    co_await Anim::fadeIn(button->gameObject(), 0.6f, 0.3f, Anim::Modes::EaseInOut);
}

ENGINE_RESET_EACH_RUN(GameModeLevelSelectController) {
    GameModeLevelSelectController::jumpToLevel = 0;
}
