/*
 * Selects and orders obstacles for a level, and counts or lists levels by difficulty. The obstacle
 * steps work on lists copied from the registry, so filtering, thinning, boosting and patterning
 * leave the stored entries alone. Shuffling and boosting draw from the registry's one seeded rng,
 * so the order of those calls helps decide what a run produces.
 */
#include "tools/generator/Registries.h"

namespace ProceduralGeneration::Registries {

// Counts by the level's own difficulty, whereas getDifficultyAsList selects by
// estimatedDifficulty, so the two can disagree for the same argument.
int LevelRegistry::GetSpecificDifficultyLevelCount(Difficulty difficulty) const {
    return static_cast<int>(std::count_if(_Registry.begin(), _Registry.end(),
                                          [&](const auto& e) { return e.second.difficulty == difficulty; }));
}

std::vector<Data::Level> LevelRegistry::getDifficultyAsList(Difficulty difficulty) const {
    std::vector<Data::Level> out;
    for (const auto& [key, level] : _Registry)
        if (level.estimatedDifficulty == difficulty)
            out.push_back(level);
    return out;
}

// Both limits are inclusive, and the tier test relies on Difficulty values ascending from easy to
// hard.
std::vector<Data::GeneratorObstacle>
GeneratorObstacleRegistry::GetObstaclesByCriteria(Difficulty difficulty, float maxDifficultyScore) const {
    std::vector<Data::GeneratorObstacle> out;
    for (const auto& [key, o] : _Registry)
        if (o.difficulty <= difficulty && o.difficultyScore <= maxDifficultyScore)
            out.push_back(o);
    return out;
}

std::vector<Data::GeneratorObstacle>&
GeneratorObstacleRegistry::GetShuffledObstacles(std::vector<Data::GeneratorObstacle>& list) {
    // Fisher-Yates: the last open slot n - 1 swaps with a random slot from 0 to n - 1, itself
    // included, then the range shrinks. Lists of zero or one item draw nothing from rng. The
    // caller's own list is changed and returned.
    for (size_t n = list.size(); n >= 2; --n) {
        const size_t k = std::uniform_int_distribution<size_t>(0, n - 1)(rng);
        std::swap(list[k], list[n - 1]);
    }
    return list;
}

namespace {
// The list's items of each difficulty, in list order.
std::vector<std::vector<Data::GeneratorObstacle>> groupsOf(const std::vector<Data::GeneratorObstacle>& list) {
    // The difficulty value is the group index, so it must lie between 0 and kDifficultyCount - 1.
    std::vector<std::vector<Data::GeneratorObstacle>> groups(kDifficultyCount);
    for (const auto& o : list)
        groups[static_cast<size_t>(o.difficulty)].push_back(o);
    return groups;
}
} // namespace

std::vector<Data::GeneratorObstacle>
GeneratorObstacleRegistry::MinimizeLowerDifficulty(const std::vector<Data::GeneratorObstacle>& list,
                                                   Difficulty difficulty) const {
    if (difficulty == Difficulty::Easy)
        return list;
    std::vector<Data::GeneratorObstacle> out;
    const auto groups = groupsOf(list);
    for (int d = 0; d < kDifficultyCount; ++d) {
        const auto& group = groups[d];
        size_t keep = group.size();
        if (d < static_cast<int>(difficulty)) {
            // The cast below rounds down: with a nerfing of 0.25 a lower group of 10 has a share
            // of 7.5 and keeps its first 7 items. A nerfing of 1 or more keeps none.
            const float share = (1.0f - LowerDifficultyNerfing) * static_cast<float>(group.size());
            keep = share <= 0.0f ? 0 : static_cast<size_t>(share);
        }
        out.insert(out.end(), group.begin(),
                   group.begin() + static_cast<std::ptrdiff_t>(std::min(keep, group.size())));
    }
    return out;
}

std::vector<Data::GeneratorObstacle>
GeneratorObstacleRegistry::MaximizeHigherDifficulty(const std::vector<Data::GeneratorObstacle>& list,
                                                    Difficulty difficulty) {
    if (difficulty == Difficulty::Easy)
        return list;
    const int r = std::uniform_int_distribution<int>(1, 10)(rng);
    // The setter stores the buffing times 10, so a setting of 0.5 arrives as 5 and the draw
    // succeeds for 6 to 10, half the time.
    const bool lucky = static_cast<float>(r) > 10.0f - HigherDifficultyBuffing;
    std::vector<Data::GeneratorObstacle> out;
    for (auto group : groupsOf(list)) {
        for (size_t j = 0; lucky && j < group.size(); ++j) {
            // The first and last items lack a neighbour on one side, so they count as neither
            // valley nor peak.
            if (j == 0 || j + 1 >= group.size())
                continue;
            const float here = group[j].difficultyScore;
            const float before = group[j - 1].difficultyScore, after = group[j + 1].difficultyScore;
            if (here < before && here < after && group[j].difficulty <= Difficulty::Medium) {
                group.erase(group.begin() + static_cast<std::ptrdiff_t>(j));
            } else if (here > before && here > after && group[j].difficulty >= Difficulty::Hard) {
                out.push_back(group[j]);
                out.push_back(group[j]);
            }
        }
        out.insert(out.end(), group.begin(), group.end());
    }
    return out;
}

std::vector<Data::GeneratorObstacle>
GeneratorObstacleRegistry::GetRepeatingDifficultyPattern(std::vector<Data::GeneratorObstacle> list,
                                                         Difficulty difficulty) const {
    std::vector<Data::GeneratorObstacle> out;
    const int top = static_cast<int>(difficulty);
    int cursor = top, c = 0;
    while (!list.empty()) {
        auto it = std::find_if(list.begin(), list.end(), [&](const Data::GeneratorObstacle& o) {
            return static_cast<int>(o.difficulty) == cursor;
        });
        if (it != list.end()) {
            out.push_back(*it);
            list.erase(it);
        }
        // A tier without a match still uses up its turn. With top 2 the cursor runs 2, 2, 2, 2, 2,
        // 0, 1 and starts over: c climbs to 4 in the first four turns, the fifth resets both, and
        // below top the cursor steps up.
        if (c > 3 || cursor < top) {
            if (c < 4) {
                ++cursor;
            } else {
                c = 0;
                cursor = 0;
            }
        } else {
            ++c;
        }
        // An item beyond the tiers could never be taken: the criteria keep them out, and this ends the
        // walk should one come in.
        if (std::none_of(list.begin(), list.end(), [&](const Data::GeneratorObstacle& o) {
                return static_cast<int>(o.difficulty) <= top;
            }))
            break;
    }
    return out;
}

LevelObstacleRegistries makeLevelObstacleRegistries() {
    LevelObstacleRegistries out;
    for (int d = 0; d < kDifficultyCount; ++d)
        out[static_cast<Difficulty>(d)] = IntRegistry{};
    return out;
}

} // namespace ProceduralGeneration::Registries
