/*
 * Picks the next special item of an endless run by keeping one countdown per kind. A request first
 * counts the kinds down by the items spawned since the last one and gathers the rows that may
 * spawn, then tries the kinds in turn until one yields a prefab. Only that kind draws a new
 * countdown. Run resetToStart first, as it draws the opening countdowns, and set the rows of all
 * three kinds, or requests return null.
 */
#include "modes/defender/LevelCompositionDelegateDefender.h"

#include <algorithm>
#include <cmath>

#include "framework/Extensions.h"
#include "framework/RandomModel.h"
#include "levels/Collectible.h"
#include "levels/LevelItem.h"

namespace {
constexpr LevelCompositionDelegateDefender::Kind kOrder[] = {
    LevelCompositionDelegateDefender::Kind::Powerup,
    LevelCompositionDelegateDefender::Kind::Switcher,
    LevelCompositionDelegateDefender::Kind::Boss,
};

// The ends are floats but count whole items, so they are rounded to the nearest: 2.6 becomes 3.
int lowEnd(engine::Vec2 range) {
    return static_cast<int>(std::lround(range.x));
}
int highEnd(engine::Vec2 range) {
    return static_cast<int>(std::lround(range.y));
}
} // namespace

LevelCompositionDelegateDefender::Schedule& LevelCompositionDelegateDefender::schedule(Kind kind) {
    switch (kind) {
    case Kind::Powerup:
        return powerups;
    case Kind::Switcher:
        return switchers;
    case Kind::Boss:
        break;
    }
    return bosses;
}

void LevelCompositionDelegateDefender::resetToStart() {
    for (Kind kind : kOrder) {
        Schedule& s = schedule(kind);
        if (s.rows)
            for (auto& row : *s.rows)
                row.refresh();
        s.viable.clear();
    }
    starProgress = 0;
    itemProgress = 0;
    // A switcher every item at the least.
    engine::Vec2& range = switchers.itemModulusRange;
    // Each end is tested after rounding, so 0.4 counts as 0 and becomes 1. The corrected range is
    // stored and governs later draws too.
    range = {lowEnd(range) <= 0 ? 1.0f : range.x, highEnd(range) <= 0 ? 1.0f : range.y};
    // The first draw leaves the upper end out; a countdown already drawn carries over.
    for (Kind kind : kOrder) {
        Schedule& s = schedule(kind);
        // A countdown that fell below zero while its kind waited also counts as undrawn here.
        if (s.obstaclesUntil < 0)
            s.obstaclesUntil = RandomModel::Range(lowEnd(s.itemModulusRange), highEnd(s.itemModulusRange));
    }
}

void LevelCompositionDelegateDefender::approve(Kind kind, int itemNumber) {
    Schedule& s = schedule(kind);
    // Only items drive the timing; the star flag simply gets the same answer.
    const bool due = itemNumber == 0 || s.obstaclesUntil <= 0;
    for (auto& row : *s.rows) {
        row.starModMetOrExceeded = due;
        row.itemModMetOrExceeded = due;
        if (row.canSpawn()) {
            s.viable.push_back(&row);
            row.starModMetOrExceeded = false;
            row.itemModMetOrExceeded = false;
        }
    }
}

void LevelCompositionDelegateDefender::checkItemMod(Kind kind, int from, int to) {
    // Going from 7 to 9 takes 2 off the countdown and checks the rows for items 8 and 9, so a row
    // can be listed twice. With no new items nothing becomes viable.
    for (int n = from + 1; n <= to; ++n) {
        --schedule(kind).obstaclesUntil;
        approve(kind, n);
    }
}

engine::GameObject* LevelCompositionDelegateDefender::candidate(Kind kind) {
    Schedule& s = schedule(kind);
    const float p = static_cast<float>(itemProgress);
    const auto outsideWindow = [p](const LevelItem* item) {
        // A window of {10, 30} admits progress 10 to 30 inclusive; {10, 0} opens at 10 and never
        // closes.
        return item->endlessStartEnd.x > p || (item->endlessStartEnd.y > 0.0f && item->endlessStartEnd.y < p);
    };
    bool found = false;
    for (EndlessObstacleScheduleEntry* row : s.viable) {
        for (const auto& prefab : row->prefabs) {
            if (!prefab)
                continue;
            if (kind == Kind::Switcher &&
                !Extensions::GetComponentInSelfChildrenOrParent<Collectible>(prefab.get()))
                continue;
            auto* item = prefab->getComponent<LevelItem>();
            // Items gathered on earlier calls are still in the pool, so without this check repeats
            // would weight the choice.
            if (item && std::find(s.sorted.begin(), s.sorted.end(), item) == s.sorted.end())
                s.sorted.push_back(item);
        }
        if (s.sorted.empty())
            continue;
        // Dropping an item is not final: its prefab is added again when its row is next scanned.
        std::erase_if(s.sorted, outsideWindow);
        if (!s.sorted.empty()) {
            found = true;
            break;
        }
    }
    s.viable.clear();
    if (!found)
        return nullptr;
    LevelItem* chosen = Extensions::Choice(s.sorted);
    return chosen ? chosen->gameObject() : nullptr;
}

engine::GameObject* LevelCompositionDelegateDefender::getEndlessCompositionItem(int spawnedStars,
                                                                                int spawnedItems, int) {
    if (!switchers.rows || !bosses.rows || !powerups.rows)
        return nullptr;
    for (Kind kind : kOrder)
        schedule(kind).viable.clear();
    // All kinds count down before one is chosen; otherwise the kinds behind the winner would miss
    // these items.
    for (Kind kind : kOrder)
        checkItemMod(kind, itemProgress, spawnedItems);
    starProgress = spawnedStars;
    // Must precede the search, which tests the windows against this value.
    itemProgress = spawnedItems;
    for (Kind kind : kOrder) {
        if (engine::GameObject* item = candidate(kind)) {
            // Later draws include the upper end.
            Schedule& s = schedule(kind);
            // A range of {3, 5} draws 3, 4 or 5; a 3 drawn at item 7 comes due at item 10.
            s.obstaclesUntil =
                RandomModel::Range(lowEnd(s.itemModulusRange), highEnd(s.itemModulusRange) + 1);
            return item;
        }
    }
    return nullptr;
}
