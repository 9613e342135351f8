// The star schedule of a mode and the seasonal and bonus drops that every mode shares.
#include <chrono>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "framework/AppModel.h"
#include "framework/RandomModel.h"
#include "items/TriggerEndGoal.h"
#include "levels/Collectible.h"
#include "play/GameControllerPrismhop.h"
#include "play/GameModeController.h"
#include "playerdata/SystemTimeModel.h"

namespace {

// Flooring to whole days drops the time of day, so the seasonal windows below open and close at
// midnight of the clock's local time.
GameModeController::LocalDate today() {
    const std::chrono::year_month_day date{std::chrono::floor<std::chrono::days>(engine::Clock::localNow())};
    return {static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
            static_cast<int>(static_cast<unsigned>(date.day()))};
}

// Days compared as one number, yyyymmdd.
int dayNumber(int year, int month, int day) {
    // 4 August 2019 becomes 20190804. Month and day each stay below 100, so comparing two results
    // gives calendar order, but subtracting them does not give a count of days.
    return year * 10000 + month * 100 + day;
}

} // namespace

void GameModeController::warmupPrefabs() {
    // The pool has to be made before warmupEach runs, which returns at once without one. Calling
    // this again replaces the earlier pool.
    prefabPool = std::make_unique<PrefabPool>(gameObject());
    for (const auto& row : starSchedule)
        if (row.prefab)
            prefabPool->warmup(row.prefab.get(), 4);
    if (auto* game = GameControllerPrismhop::instance.get())
        warmupEach(game->easterEggPrefabs, 4);
}

void GameModeController::warmupEach(const std::vector<engine::Ref<engine::GameObject>>& prefabs, int count) {
    if (!prefabPool)
        return;
    for (const auto& prefab : prefabs)
        if (prefab)
            prefabPool->warmup(prefab.get(), count);
}

void GameModeController::itemSpawningStandard(GameSessionPrismhop* game, Collectible* item) {
    if (!item || item->type != Collectible::Type::Star || item->collectCount != 1)
        return;
    // The schedule is rolled before the pool is checked, so random numbers are used up even when
    // there is no pool to serve the result.
    engine::GameObject* replacement = applyStarSchedule(true);
    if (!replacement || !prefabPool)
        return;
    // The flag is static, so it is shared by every Collectible. It covers the pool fetch as well
    // as the override, and a return added between the two writes would leave it raised.
    Collectible::isOverriding = true;
    item->gameObject()->setName("overridden");
    item->setOverrideItem(prefabPool->getInstance(replacement), false, 1.0f);
    Collectible::isOverriding = false;
}

// The item and prefabPool are used unchecked, so the caller needs a live item and a pool already
// made by warmupPrefabs.
void GameModeController::showReplacement(Collectible* item, engine::GameObject* replacement) {
    Collectible::isOverriding = true;
    // An item holding an end goal trigger keeps its colliders but counts for zero; other items
    // lose their colliders and keep their count.
    if (item->getComponentInChildren<TriggerEndGoal>(true)) {
        item->enableColliders(true);
        item->collectCount = 0;
    } else {
        item->enableColliders(false);
    }
    item->enableRenderers(false);
    engine::GameObject* shown = prefabPool->getInstance(replacement);
    item->setOverrideItem(shown, false, 1.0f);
    if (shown) {
        item->enableRenderers(true, shown);
        if (auto* look = shown->getComponent<Collectible>())
            look->isSafe = item->isSafe;
    }
    Collectible::isOverriding = false;
}

// Rows are rolled one by one and the first hit wins, so order matters: rows of 10 and 20 percent
// give 10 and 18 percent in effect, as the second is reached only 90 percent of the time.
engine::GameObject* GameModeController::applyStarSchedule(bool bonusTypesAllowed) {
    for (const auto& row : starSchedule) {
        if (row.levelThreshold > AppModel::ActiveLevel)
            continue;
        const float v = RandomModel::Value();
        // With a chance of 10, v = 0.07 hits because 7 is below 10. A hit on a row without a
        // prefab returns null and ends the search, so the bonus drops get no turn.
        if (v * 100.0f < row.dropChancePct)
            return row.prefab.get();
    }
    if (!bonusTypesAllowed)
        return nullptr;
    // Null here means no egg was drawn, for whatever reason, and passes the turn to the next kind
    // of drop.
    if (auto* egg = applyEasterEggs())
        return egg;
    if (auto* alien = applyAlienHunt())
        return alien;
    return applyBonusStars();
}

engine::GameObject* GameModeController::applyEasterEggs() {
    auto* game = GameControllerPrismhop::instance.get();
    if (!game)
        return nullptr;
    // The rate and tables are read from the instance to make this call, which is why it is checked
    // above as well as in applyBonusSchedule.
    return applyBonusSchedule(isEasterEggTime, game->easterEggRate, game->easterEggDistribution,
                              game->easterEggPrefabs);
}

engine::GameObject* GameModeController::applyAlienHunt() {
    auto* game = GameControllerPrismhop::instance.get();
    if (!game)
        return nullptr;
    return applyBonusSchedule(isAlienHuntTime, game->alienHuntRate, game->alienHuntDistribution,
                              game->alienHuntPrefabs);
}

engine::GameObject* GameModeController::applyBonusStars() {
    auto* game = GameControllerPrismhop::instance.get();
    if (!game)
        return nullptr;
    return applyBonusSchedule(areBonusStarsActive, game->bonusStarRate, game->bonusStarDistribution,
                              game->bonusStarPrefabs);
}

// Uses two draws: the first decides whether anything drops, the second which prefab. Outside the
// active period the predicate stops it before either draw.
engine::GameObject*
GameModeController::applyBonusSchedule(const std::function<bool()>& predicate, float rate,
                                       const std::vector<float>& distribution,
                                       const std::vector<engine::Ref<engine::GameObject>>& prefabs) {
    if (!GameControllerPrismhop::instance || !predicate || !predicate())
        return nullptr;
    // The rate is a fraction of 1, unlike the percentages of the star schedule; 0.25 passes about
    // a quarter of the draws.
    if (!(rate > RandomModel::Value()))
        return nullptr;
    if (distribution.size() != prefabs.size()) {
        engine::Log::error("Easter egg distribution and prefab tables must match in length!");
        return nullptr;
    }
    // Takes each weight off the draw until it falls below zero. With weights 0.5, 0.3 and 0.2, a
    // draw of 0.6 goes to 0.1 and then -0.2, so the second prefab is picked.
    float v = RandomModel::Value();
    for (size_t i = 0; i < distribution.size(); ++i) {
        v -= distribution[i];
        if (v < 0.0f)
            return prefabs[i].get();
    }
    // Reached when the tables are empty or the weights add up to less than the draw; the shortfall
    // from 1 acts as a chance of no drop.
    return nullptr;
}

bool GameModeController::isEasterEggTime() {
    const LocalDate d = today();
    const int startDay = AppModel::isSandbox() ? 7 : 15;
    const int now = dayNumber(d.year, d.month, d.day);
    // The year is today's, so the window returns every April. The end is exclusive: 29 April is
    // the last day.
    return now >= dayNumber(d.year, 4, startDay) && now < dayNumber(d.year, 4, 30);
}

bool GameModeController::isAlienHuntTime() {
    const LocalDate d = today();
    const int now = dayNumber(d.year, d.month, d.day);
    // The year is fixed, so this window does not recur. It runs from 4 August through 1 September
    // 2019.
    return now >= dayNumber(2019, 8, 4) && now < dayNumber(2019, 9, 2);
}

bool GameModeController::areBonusStarsActive() {
    return SystemTimeModel::ValidTime();
}
