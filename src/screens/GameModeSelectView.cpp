/*
 * Fills one tile of the mode list from saved progress and the mode table, and hands a tap on to
 * the list's controller. show does the filling: it settles the colour and title, counts the
 * levels, picks the locked or the normal look, and adds the challenge badge. isOpenable decides
 * both the locked look and whether openMode lets a tap through, so the two agree. The badge and
 * the opening both go through GameModeSelectController::instance and do nothing while it is unset.
 */
#include "screens/GameModeSelectView.h"

#include <set>

#include "audio/MasterAudioModel.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/RunScoped.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIActions.h"
#include "framework/Colors.h"
#include "framework/Formatter.h"
#include "meta/ChallengeModel.h"
#include "playerdata/GameModeModel.h"
#include "playerdata/ProgressModel.h"
#include "screens/GameModeSelectController.h"

ENGINE_REGISTER_COMPONENT(GameModeSelectView);
ENGINE_REGISTER_UI_ACTION(GameModeSelectView, playMode);
ENGINE_REGISTER_UI_ACTION(GameModeSelectView, playModeNoSound);

using Mode = AppModel::Mode;
using Tier = GameModeModelTypes::LevelDifficulty;

namespace {

// The modes whose stray progress has been reported in this run.
std::set<Mode>& reportedModes() {
    static engine::RunScoped<std::set<Mode>> reported;
    return reported.get();
}

} // namespace

int GameModeSelectView::countDoneInTable(Mode mode) {
    const auto* record = ProgressModel::Instance().findMode(mode);
    const auto* rules = GameModeModel::Settings().getRules(mode);
    if (!record)
        return 0;
    int done = 0;
    int stray = 0;
    for (Tier tier : GameModeModel::ChallengeDifficulties) {
        const auto* list = record->list(tier);
        if (!list)
            continue;
        // A locked secret tier is in the table but not shown.
        const int shown = GameModeModel::getLevelsForGroup(mode, tier);
        // shown bounds what the tile counts, held what the table contains. With a secret tier
        // where shown is 0 and held is 10, done level 3 adds to neither count, while done level 12
        // is stray.
        const int held = tier == Tier::Secret ? (rules ? rules->secretLevels : 0) : shown;
        for (size_t i = 0; i < list->size(); ++i) {
            // An entry is a set of flags; only the Done bit matters here.
            if (((*list)[i] & ProgressModel::Done) == 0)
                continue;
            const int level = static_cast<int>(i);
            done += level < shown;
            stray += level >= held;
        }
    }
    // insert gives true only the first time a mode enters the set, so later refreshes of the tile
    // log nothing. Testing stray first keeps modes without strays out of the set.
    if (stray > 0 && reportedModes().insert(mode).second)
        engine::Log::warning("Progress of mode " + AppModel::ModeEnumName(mode) + " holds " +
                             std::to_string(stray) +
                             " done levels the mode table does not; they are ignored");
    return done;
}

void GameModeSelectView::awake() {
    if (!readyForProduction && AppModel::isProduction())
        gameObject()->setActive(false);
}

bool GameModeSelectView::isOpenable() const {
    // The false stands where loadProgress passes whether secrets are unlocked, so secret levels
    // alone do not open a mode.
    return playable && GameModeModel::countLevels(modeID, false, true) > 0;
}

void GameModeSelectView::show(bool, float) {
    if (!readyForProduction && AppModel::isProduction()) {
        gameObject()->setActive(false);
        return;
    }
    // The table colour is stored in titleColor, because the badge and openMode read it later. A
    // later setMode therefore keeps the old colour, and the title too once it has text.
    if (titleColor.a <= 0.0f)
        titleColor = GameModeModel::Instance().getBgColor(modeID);
    if (titleBG)
        titleBG->color = titleColor;
    if (title)
        title->color = Colors::readableText(title->color, titleColor);
    if (title && title->getText().empty())
        title->setText(AppModel::ModeName(modeID));
    loadProgress();
    showLocked(!isOpenable());
    // show can run again on the same tile; the flag prevents a second badge. ShowDCBadge sets it
    // only after making one, so a failed try is repeated at the next show.
    if (!mBadgeShown && (forceBadge || ChallengeModel::Instance().isChallengeMode(modeID)))
        ShowDCBadge();
    if (endlessRow)
        endlessRow->setActive(false);
}

void GameModeSelectView::showLocked(bool locked) {
    if (lockedParent)
        lockedParent->setActive(locked);
    if (statsParent)
        statsParent->setActive(!locked);
}

void GameModeSelectView::loadProgress() {
    numTotal =
        std::max(0, GameModeModel::countLevels(modeID, GameModeModel::AreSecretsUnlocked(modeID), true));
    numDone = std::min(countDoneInTable(modeID), numTotal);
    // Integer division rounds down: 199 of 200 gives 99, so 100 appears only when all are done. An
    // empty mode gives 0 and avoids dividing by zero.
    const int pct = numTotal > 0 ? (numDone >= numTotal ? 100 : numDone * 100 / numTotal) : 0;
    if (levelDone)
        levelDone->setText(Formatter::commaSep(numDone));
    if (levelMax)
        levelMax->setText(Formatter::commaSep(numTotal));
    if (levelPct)
        levelPct->setText(Formatter::commaSep(pct) + "%");
}

void GameModeSelectView::ShowDCBadge() {
    GameModeSelectController* controller = GameModeSelectController::instance;
    if (!controller || !controller->challengeBadge)
        return;
    engine::Transform* parent = badgeAnchor   ? badgeAnchor.get()
                                : titleParent ? titleParent->transform()
                                              : nullptr;
    if (!parent)
        return;
    engine::GameObject* badge = engine::instantiate(controller->challengeBadge.get(), parent);
    if (auto* graphic = badge->getComponentInChildren<engine::Graphic>())
        graphic->color = ChallengeModel::badgeColor(titleColor);
    mBadgeShown = true;
}

void GameModeSelectView::playMode() {
    openMode(true);
}

void GameModeSelectView::playModeNoSound() {
    openMode(false);
}

void GameModeSelectView::openMode(bool tap) {
    if (!isOpenable()) {
        // A locked tile answers the tap and stays on the list.
        if (tap)
            MasterAudioModel::playButtonTap();
        return;
    }
    // No sound is played here for an open mode; tap goes along and leaves that to the controller.
    if (GameModeSelectController* controller = GameModeSelectController::instance)
        controller->playMode(modeID, AppModel::ModeName(modeID), titleColor, endlessRow.get(), tap);
}
