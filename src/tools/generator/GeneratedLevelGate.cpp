/*
 * Measures the shipped levels and judges generated ones against them. learn must run first: it
 * finds the framing entries, then records for each tier the obstacle counts, the variety and the
 * entry grades that obstacleRefusal and grade read later. A refusal is returned as text that reads
 * on after the level's name, and an empty string means acceptance. A tier that was not learned
 * stays unknown: obstacleRefusal then turns down nothing but an empty level, and grade has no
 * effect.
 */
#include "tools/generator/GeneratedLevelGate.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "levels/LevelLayoutLoader.h"
#include "tools/validation/LevelValidationModel.h"

namespace ProceduralGeneration {

void GeneratedLevelGate::learn(const std::vector<Data::Level>& shipped) {
    mTiers = {};
    std::vector<const Data::Level*> ordered;
    for (const auto& level : shipped)
        if (level.isOriginalLevel)
            ordered.push_back(&level);
    // File order within a tier: the levels were numbered as they were read.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const Data::Level* a, const Data::Level* b) { return a->ID < b->ID; });
    // The frame must be known before the loop, since isFrameEntry decides below which obstacles
    // count as filling.
    learnFrame(ordered);
    for (const Data::Level* level : ordered) {
        auto& tier = mTiers[static_cast<size_t>(level->difficulty)];
        // The framing entries are not obstacles a level is made of.
        std::u16string filling;
        // Encoding character i belongs to registry key i. Characters past the last key have no key
        // to test and count as filling.
        for (size_t i = 0; i < level->stringEncoding.size(); ++i)
            if (i >= level->obstacleRegistryKeys->size() || !isFrameEntry((*level->obstacleRegistryKeys)[i]))
                filling += level->stringEncoding[i];
        const int count = static_cast<int>(filling.size());
        const int distinct = static_cast<int>(std::set<char16_t>(filling.begin(), filling.end()).size());
        if (count == 0)
            continue;
        // Read before maxObstacles is raised, because known() is true from then on. Without it the
        // zero defaults would win the minimums.
        const bool first = !tier.known();
        tier.minObstacles = first ? count : std::min(tier.minObstacles, count);
        tier.maxObstacles = std::max(tier.maxObstacles, count);
        tier.minDistinct = first ? distinct : std::min(tier.minDistinct, distinct);
        const std::set<std::string> keys(level->obstacleRegistryKeys->begin(),
                                         level->obstacleRegistryKeys->end());
        std::optional<int32_t> difficulty;
        std::optional<float> speed;
        for (const auto& entry : *level->serializableLevelData.obstacles)
            if (entry.name && keys.count(*entry.name)) {
                difficulty = entry.difficulty;
                speed = entry.speed;
                break;
            }
        // Pushed even when no entry matched, as an empty optional, so both lists keep one item per
        // counted level and grade can use one index for both.
        tier.difficulties.push_back(difficulty);
        tier.speeds.push_back(speed);
    }
    // The tiers past the hardest shipped one: their scores reach twice the hardest level's, so twice
    // its obstacles, graded as its last level.
    size_t hardest = mTiers.size();
    for (size_t t = 0; t < mTiers.size(); ++t)
        if (mTiers[t].known())
            hardest = t;
    if (hardest == mTiers.size())
        return;
    // The minimum and the variety carry over and the maximum doubles: 4 to 9 obstacles become 4 to
    // 18. Easier tiers without shipped levels stay unknown.
    TierShape beyond = mTiers[hardest];
    beyond.maxObstacles *= 2;
    beyond.difficulties = {beyond.difficulties.back()};
    beyond.speeds = {beyond.speeds.back()};
    for (size_t t = hardest + 1; t < mTiers.size(); ++t)
        mTiers[t] = beyond;
}

// Collects obstacle names seen in last place and names seen earlier, then takes the second set out
// of the first, so a name used both ways is not an ending. Entries whose name is not among the
// level's registry keys are passed over.
void GeneratedLevelGate::learnFrame(const std::vector<const Data::Level*>& shipped) {
    mEndings.clear();
    mOpener.reset();
    std::set<std::string> elsewhere;
    std::optional<std::string> opener;
    bool sameOpener = !shipped.empty();
    for (const Data::Level* level : shipped) {
        const auto& entries = *level->serializableLevelData.obstacles;
        const std::set<std::string> obstacles(level->obstacleRegistryKeys->begin(),
                                              level->obstacleRegistryKeys->end());
        for (size_t i = 0; i < entries.size(); ++i) {
            const std::string name = entries[i].name.value_or("");
            if (!obstacles.count(name))
                continue;
            if (i + 1 == entries.size())
                mEndings.insert(name);
            else
                elsewhere.insert(name);
        }
        const std::string second = entries.size() > 1 ? entries[1].name.value_or("") : "";
        // One level whose second entry differs, or is not an obstacle, rules the opener out for
        // good, as sameOpener is not set back to true.
        if (!obstacles.count(second) || (opener && *opener != second))
            sameOpener = false;
        opener = second;
    }
    for (const auto& name : elsewhere)
        mEndings.erase(name);
    // With a single level its second entry would match trivially, so it takes two to call it an
    // opener.
    if (sameOpener && shipped.size() > 1)
        mOpener = opener;
}

bool GeneratedLevelGate::isFrameEntry(const std::string& key) const {
    return mEndings.count(key) > 0 || (mOpener && *mOpener == key);
}

const GeneratedLevelGate::TierShape& GeneratedLevelGate::shape(Difficulty tier) const {
    return mTiers[static_cast<size_t>(tier)];
}

std::string GeneratedLevelGate::obstacleRefusal(const Data::Level& level) const {
    const int count = level.obstacles ? static_cast<int>(level.obstacles->size()) : 0;
    if (count == 0)
        return "it holds no obstacle";
    const TierShape& tier = shape(level.difficulty);
    if (!tier.known())
        return "";
    if (count < tier.minObstacles || count > tier.maxObstacles)
        return "it holds " + std::to_string(count) + " obstacles, outside the " +
               std::to_string(tier.minObstacles) + " to " + std::to_string(tier.maxObstacles) +
               " of the shipped " + difficultyText(level.difficulty) + " levels";
    std::set<std::string> distinct;
    for (const auto& o : *level.obstacles)
        distinct.insert(o.key);
    // One obstacle over and over is no level, whatever its score: at least two different ones, and
    // no fewer than every shipped level of the tier has.
    const int wanted = std::min(count, std::max(tier.minDistinct, 2));
    if (static_cast<int>(distinct.size()) < wanted)
        return "it holds " + std::to_string(distinct.size()) + " different obstacles, fewer than " +
               std::to_string(wanted) + " (the shipped " + difficultyText(level.difficulty) +
               " levels hold at least " + std::to_string(tier.minDistinct) + ")";
    return "";
}

// Checks by round trip: the entries are written as level text, read back with the game's loader,
// then validated against the mode template. A failed read, a partial read and a validator error
// give separate reasons, and the first error found is quoted.
std::string GeneratedLevelGate::entryRefusal(const std::vector<Level::CustomObstacleEntry>& entries,
                                             const std::string& file,
                                             const engine::GameObject* modeTemplate) const {
    const std::string text = LevelLayoutLoader::writeObstacles(entries);
    LevelLayoutLoader::LoadFaults faults;
    const auto read = LevelLayoutLoader::Instance().loadObstacles(&text, file, &faults);
    if (!read)
        return "the game does not load it (" + std::to_string(entries.size()) + " entries, at most " +
               std::to_string(LevelLayoutLoader::kMaxEntries) + ")";
    if (faults.any())
        return "the game would skip or change some of its entries";
    LevelValidationModel validator;
    if (!validator.validateLevelText(modeTemplate, text, file)) {
        for (const auto& item : validator.validationReportItems)
            if (item.props.count("severity") && item.props.at("severity") == "error")
                return "the level validator refuses it: " + item.text;
        return "the level validator refuses it";
    }
    return "";
}

void GeneratedLevelGate::grade(Data::Level& level, float percent) const {
    const TierShape& tier = shape(level.difficulty);
    if (tier.difficulties.empty())
        return;
    // Level i of n takes shipped level i of n: the same place in the tier.
    const size_t count = tier.difficulties.size();
    // Five shipped levels at percent 0.5 give index 2. At percent 1 the product is 5, one past the
    // end, so it is held at 4.
    const auto at =
        std::min(count - 1, static_cast<size_t>(std::clamp(percent, 0.0f, 1.0f) * static_cast<float>(count)));
    level.obstacleEntryDifficulty = tier.difficulties[at];
    level.obstacleEntrySpeed = tier.speeds[at];
}

} // namespace ProceduralGeneration
