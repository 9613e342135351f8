#pragma once
#include <memory>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "framework/AppModel.h"

// The level files of a mode, per tier, on the mode controller's template; a mode and its endless
// twin may share one.
class ModeLevelCatalog : public engine::Behaviour {
public:
    using LevelDifficulty = GameModeModelTypes::LevelDifficulty;
    using Level = std::shared_ptr<engine::TextAsset>;

    std::vector<AppModel::Mode> supportedModes;
    // Each tier's level files in level order.
    std::vector<Level> easyLevels;
    std::vector<Level> medLevels;
    std::vector<Level> hardLevels;
    std::vector<Level> secretLevels;
    std::vector<Level> bonusLevels;

    template <class F> static void fields(F& f) {
        f("supportedModes", &ModeLevelCatalog::supportedModes);
        f("easyLevels", &ModeLevelCatalog::easyLevels);
        f("medLevels", &ModeLevelCatalog::medLevels);
        f("hardLevels", &ModeLevelCatalog::hardLevels);
        f("secretLevels", &ModeLevelCatalog::secretLevels);
        f("bonusLevels", &ModeLevelCatalog::bonusLevels);
    }

    bool supportsMode(AppModel::Mode mode) const;
    // The level file of the tier's level; the first easy level for an index outside the tier and for
    // the tiers that hold no files (None, Endless, BeyondLast). None, logged, for a mode this
    // catalogue does not hold or when it has no file to give.
    engine::TextAsset* getLayout(AppModel::Mode mode, LevelDifficulty tier, int level) const;
    // The same, telling which tier and level the answered file is: the asked ones, or Easy 0 when the
    // catalogue fell back (logged with the missing tier and level).
    engine::TextAsset* getLayout(AppModel::Mode mode, LevelDifficulty tier, int level,
                                 LevelDifficulty& playedTier, int& playedLevel) const;
    // Level counted through easy, medium, hard, secret and bonus; none outside them.
    engine::TextAsset* getLayoutOrNull(int level) const;
    // Easy, medium, hard and secret levels; the bonus levels are not part of the series.
    std::vector<Level> getAllLevels() const;

private:
    const std::vector<Level>* levelsOf(LevelDifficulty tier) const;
};
