#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "framework/AppModel.h"
#include "framework/LevelDifficulty.h"
#include "playerdata/RewardDef.h"

// One reward ball of a level mode: the tier it is won in and the level of that tier that carries it
// on this device.
class ModeRewardEntry {
public:
    using Tier = GameModeModelTypes::LevelDifficulty;

    ModeRewardEntry(AppModel::Mode mode, Tier tier, int32_t min, int32_t max, RewardDef reward);

    std::string trackingKey;
    std::string lookupKey;
    AppModel::Mode gameMode;
    Tier levelTier;
    int32_t minLevelInTier;
    int32_t maxLevelInTier;
    RewardDef reward;
    int32_t actualLevel = 0;

    // Clamps the range to the tier's levels and picks one by the hash of the mode's name and the
    // device's identifier, so the level is the same at every start on one device; -1 for a tier
    // without levels.
    void selectActualLevel();
    std::string ToString() const;
};

// Where every level mode's two reward balls lie (one in Easy, one in Medium), built once per run.
class ModeRewardsModel {
public:
    using Mode = AppModel::Mode;
    using Tier = GameModeModelTypes::LevelDifficulty;

    static ModeRewardsModel& Instance();
    void touch() {}
    void init();

    static ModeRewardEntry createEntry(Mode mode, Tier tier, int32_t min, int32_t max,
                                       const std::string& itemId);
    static ModeRewardEntry createEntry(Mode mode, Tier tier, int32_t min, int32_t max, int32_t amount);
    // Drops an entry whose ball the catalogue does not know, or that found no level.
    void placeEntry(const ModeRewardEntry& entry);
    static std::string getLookupKey(Mode mode, Tier tier, int levelInTier);
    const ModeRewardEntry* getRewardFor(Mode mode, Tier tier, int levelInTier) const;
    std::vector<ModeRewardEntry> getAllEntries() const;
    const ModeRewardEntry* findEntryByItemId(const std::string& itemId) const;

    // Keyed by lookup key; the order is the table's (the order of placing).
    std::map<std::string, ModeRewardEntry> entryTable;

    ModeRewardsModel() { init(); }

private:
    std::vector<std::string> mOrder;
};
