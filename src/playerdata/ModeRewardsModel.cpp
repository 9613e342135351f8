/*
 * Hides two reward balls in the levels of each challenge mode and answers which level carries
 * which ball. An entry picks its level while it is constructed; placeEntry then files it under a
 * key made of mode, tier and that level, and getRewardFor builds the same key to find it.
 * CustomBallModel must exist before init runs, because without the catalogue every entry is
 * dropped.
 */
#include "playerdata/ModeRewardsModel.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Log.h"
#include "engine/core/RunScoped.h"
#include "framework/DeviceInfo.h"
#include "framework/StableStringHash.h"
#include "playerdata/CustomBallModel.h"
#include "playerdata/GameModeModel.h"

namespace {

// The character goes through unsigned char because std::tolower is undefined for negative values
// other than EOF.
std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace

// The tracking key leaves out the level, so it is the same on devices that put the ball in
// different levels. The level is picked in the body because that step reads the mode, tier and
// range set by the initialisers.
ModeRewardEntry::ModeRewardEntry(AppModel::Mode mode, Tier tier, int32_t min, int32_t max, RewardDef reward)
    : trackingKey("modereward." + lower(AppModel::ModeEnumName(mode)) + "." +
                  GameModeModelTypes::difficultyName(tier)),
      gameMode(mode), levelTier(tier), minLevelInTier(min), maxLevelInTier(max), reward(std::move(reward)) {
    selectActualLevel();
}

// Levels count from 0, so the last one is count - 1. With 20 levels the range 10 to 99 becomes 10
// to 19, a span of 10, and a hash of 47 gives level 10 + 7 = 17. With 6 levels both ends become 5
// and the hash is not needed. With none, both ends become -1, which placeEntry rejects.
void ModeRewardEntry::selectActualLevel() {
    const int32_t count = GameModeModel::getLevelsForGroup(gameMode, levelTier);
    if (minLevelInTier >= count)
        minLevelInTier = count - 1;
    if (maxLevelInTier >= count)
        maxLevelInTier = count - 1;
    // Clamping both ends to the same limit keeps their order, so this acts only on a range passed
    // in reversed.
    if (maxLevelInTier < minLevelInTier)
        std::swap(minLevelInTier, maxLevelInTier);
    const auto span = static_cast<uint32_t>(maxLevelInTier - minLevelInTier + 1);
    if (span > 1) {
        // Unsigned, so that the remainder cannot be negative and push the level below the minimum.
        const auto h = static_cast<uint32_t>(
            StableStringHash(AppModel::ModeEnumName(gameMode) + DeviceInfo::uniqueIdentifier()));
        actualLevel = minLevelInTier + static_cast<int32_t>(h % span);
    } else {
        actualLevel = minLevelInTier;
    }
}

std::string ModeRewardEntry::ToString() const {
    return "ModeRewardEntry track " + trackingKey + " lookup " + lookupKey + " mode " +
           AppModel::ModeEnumName(gameMode) + " reward " + reward.ToString();
}

ModeRewardsModel& ModeRewardsModel::Instance() {
    static engine::RunScoped<ModeRewardsModel> instance;
    return instance.get();
}

// The table and the order list must be emptied together, since the order list is used to look up
// the table.
void ModeRewardsModel::init() {
    entryTable.clear();
    mOrder.clear();
    for (Mode mode : AppModel::allChallengeModes()) {
        const std::string name = lower(AppModel::ModeEnumName(mode));
        placeEntry(createEntry(mode, Tier::Easy, 1, 9, "modeball." + name + ".1"));
        placeEntry(createEntry(mode, Tier::Medium, 10, 99, "modeball." + name + ".2"));
    }
}

ModeRewardEntry ModeRewardsModel::createEntry(Mode mode, Tier tier, int32_t min, int32_t max,
                                              const std::string& itemId) {
    return ModeRewardEntry(mode, tier, min, max, RewardDef(itemId));
}

ModeRewardEntry ModeRewardsModel::createEntry(Mode mode, Tier tier, int32_t min, int32_t max,
                                              int32_t amount) {
    return ModeRewardEntry(mode, tier, min, max, RewardDef(Inventory::Currency::Stars, amount));
}

void ModeRewardsModel::placeEntry(const ModeRewardEntry& entry) {
    const CustomBallModel* catalogue = CustomBallModel::Instance.get();
    if (!catalogue || !catalogue->getItem(entry.reward.rewardId))
        return;
    if (entry.actualLevel < 0) {
        // Only a mode players meet is missing something; the debug modes have no levels to reward.
        if (GameModeModel::isProduction(entry.gameMode))
            engine::Log::warning("No level found for mode progress ball " + entry.ToString());
        return;
    }
    const std::string key = getLookupKey(entry.gameMode, entry.levelTier, entry.actualLevel);
    // True only for a new key. An entry that replaces another keeps the old place in mOrder, so no
    // key is listed twice and each listed key has its entry in the table.
    if (entryTable.insert_or_assign(key, entry).second)
        mOrder.push_back(key);
}

std::string ModeRewardsModel::getLookupKey(Mode mode, Tier tier, int levelInTier) {
    return lower(AppModel::ModeEnumName(mode)) + "." + GameModeModelTypes::difficultyName(tier) + "." +
           std::to_string(levelInTier);
}

// The pointer stays valid while other entries are placed, until init clears the table.
const ModeRewardEntry* ModeRewardsModel::getRewardFor(Mode mode, Tier tier, int levelInTier) const {
    auto it = entryTable.find(getLookupKey(mode, tier, levelInTier));
    return it == entryTable.end() ? nullptr : &it->second;
}

std::vector<ModeRewardEntry> ModeRewardsModel::getAllEntries() const {
    std::vector<ModeRewardEntry> out;
    for (const std::string& key : mOrder)
        out.push_back(entryTable.at(key));
    return out;
}

// A linear search in placing order; if several entries carried the same item, the first one placed
// would be returned.
const ModeRewardEntry* ModeRewardsModel::findEntryByItemId(const std::string& itemId) const {
    for (const std::string& key : mOrder) {
        const ModeRewardEntry& e = entryTable.at(key);
        if (e.reward.rewardId == itemId)
            return &e;
    }
    return nullptr;
}
