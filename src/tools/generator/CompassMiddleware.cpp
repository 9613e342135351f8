/*
 * Gives a mode's generated levels a walk of headings and turns their obstacles until they stop
 * overlapping. After generation, each obstacle first gets a heading one step along the mode's
 * rotation list from the one before. Each generated level is then built as a mock from the real
 * prefabs and placed with the mode's own layout strategy, so overlaps are measured where items
 * would stand in play. The search turns one obstacle at a time, lays the whole level out again and
 * keeps the heading with the fewest collisions. The mock vectors share one index per level, and
 * the final headings are copied back into the level registry by key. Levels that still overlap, or
 * cannot be laid out, are listed in refusedLevels.
 */
#include "tools/generator/CompassMiddleware.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <sstream>

#include "engine/core/Log.h"
#include "levels/Collectible.h"
#include "levels/LevelItem.h"
#include "levels/LevelLayoutDelegate.h"
#include "levels/LevelLayoutLoader.h"
#include "levels/ObstacleCatalog.h"
#include "play/GameModeController.h"
#include "tools/generator/LevelController.h"
#include "tools/generator/MathML.h"
#include "tools/generator/MathPCG.h"

namespace ProceduralGeneration::Middleware {

namespace {
// Stream formatting keeps the log short: 45.0f prints as "45", where std::to_string would print
// "45.000000".
std::string number(float value) {
    std::ostringstream out;
    out << value;
    return out.str();
}
} // namespace

// The base step runs first, so the two drops apply to whatever obstacles it leaves.
void CompassMiddleware::UpdateObstaclesBeforeGeneration() {
    engine::Log::info("Compass UpdateObstaclesBeforeGeneration");
    ShippedObstaclesMiddleware::UpdateObstaclesBeforeGeneration();
    dropObstaclesNamed("-gap-");
    dropObstaclesNamed("grav-finalstars");
}

void CompassMiddleware::UpdateLevelsAfterGeneration() {
    engine::Log::info("Compass UpdateLevelsAfterGeneration");
    ObstacleHelper = std::make_unique<Obstacle::ObstacleHelper>();
    // The index helpers below need at least one rotation: with an empty list clampedIndex(0) would
    // return -1, which would then index the list.
    if (Mode.obstacleSpawnRotations.empty()) {
        engine::Log::warning("Compass: the mode lists no rotations; its levels keep theirs");
        return;
    }
    // The mock is laid out as the game lays the mode out; without that layout nothing generated can
    // be known to play.
    auto* controller = ModeInstance ? ModeInstance->getComponent<GameModeController>() : nullptr;
    // Without a mode instance or its controller, Layout stays as it was and the check further down
    // decides whether the mock can be built.
    if (controller) {
        controller->setupLayoutDelegate();
        Layout = controller->layoutDelegate;
    }
    // This must precede the mock, which is built from the entries' headings. It also runs when
    // there is no layout, so levels refused below still carry a walk.
    InitializeRotations();
    if (!Layout) {
        for (const auto& level : LevelRegistry->getAllAsList())
            if (!level.isOriginalLevel)
                refusedLevels.emplace_back(level.key, "the mode has no layout to lay it out with");
        return;
    }
    GenerateMockLevels();
    UpdateRotations();
}

// Holds an index within the rotation list, which must not be empty. With three rotations a draw of
// 3 becomes 2, so the last heading is then drawn more often than the others.
int CompassMiddleware::clampedIndex(int index) const {
    const int last = static_cast<int>(Mode.obstacleSpawnRotations.size()) - 1;
    return index < 0 ? 0 : (index > last ? last : index);
}

// Steps to a neighbouring index, so consecutive obstacles differ by one place in the list and
// never repeat the same index while there are two or more rotations. With five rotations, 0 leads
// to 1, 4 leads to 3, and 2 leads to 1 or 3.
int CompassMiddleware::GetRandomRotationIndex(int startingIndex) const {
    const int last = static_cast<int>(Mode.obstacleSpawnRotations.size()) - 1;
    // A list of one rotation has nowhere to walk.
    if (last <= 0)
        return 0;
    if (startingIndex >= last)
        return last - 1;
    if (startingIndex <= 0)
        return 1;
    return Math::MathML::GetRandom(0, 11) % 2 == 1 ? startingIndex - 1 : startingIndex + 1;
}

// Maps a heading back to its list index by comparing z alone. The difference is a plain one that
// does not wrap at a full turn, so 350 and -10 count as 360 apart. On a tie the lower index wins,
// as only a strictly smaller difference replaces the best.
int CompassMiddleware::GetNearestRotationIndex(float rotation) const {
    int best = 0;
    float bestDifference = 1000.0f;
    for (size_t i = 0; i < Mode.obstacleSpawnRotations.size(); ++i) {
        const float d = std::abs(Mode.obstacleSpawnRotations[i].z - rotation);
        if (d < bestDifference) {
            bestDifference = d;
            best = static_cast<int>(i);
            if (d == 0.0f)
                break;
        }
    }
    return best;
}

// The walk starts afresh in each level and skips entries that are unnamed or not in the obstacle
// registry, so two obstacles with a star between them are still one step apart. The last index
// used is kept in Mode between entries.
void CompassMiddleware::InitializeRotations() {
    const auto& rotations = Mode.obstacleSpawnRotations;
    for (auto level : LevelRegistry->getAllAsList()) {
        bool first = true;
        for (auto& entry : *level.serializableLevelData.obstacles) {
            if (!entry.name || !ObstacleRegistry->Contains(*entry.name))
                continue;
            // The first draws among four, as the walk is laid out for a list of at least four.
            const int r = first ? clampedIndex(Math::MathML::GetRandom(0, 4))
                                : GetRandomRotationIndex(Mode.lastObstacleSpawnRotationIndexUsed);
            first = false;
            Mode.lastObstacleSpawnRotationIndexUsed = r;
            const engine::Vec3 rot = rotations[static_cast<size_t>(r)];
            entry.rot = Level::CustomVector3{rot.x, rot.y, rot.z};
        }
        LevelRegistry->UpdateValue(level.key, level);
    }
}

// The start angles make the heading survive the next layout pass, while the transform is turned
// directly as well. An instance without a LevelItem gets only the latter.
void CompassMiddleware::turn(engine::GameObject* instance, float z) const {
    // The layout turns an item to its start angles, as the level file's rotation sets them.
    if (auto* item = instance->getComponent<LevelItem>())
        item->startAngles = {0.0f, 0.0f, z};
    instance->transform()->setLocalEulerAngles({0.0f, 0.0f, z});
}

// Places the whole level again from the start, since turning one obstacle can move everything
// after it. Each item is placed with the list of those already placed before it, so the order of
// the items must be the level's order. Call it after every turn and before measuring anything.
void CompassMiddleware::layOut(size_t level) const {
    const auto& items = MockItems[level];
    // As the level editor lays a level file out: the headings the entries carry, never the random
    // turns of endless play (the tool scene's active mode may be an endless one).
    Layout->init(true);
    Layout->resetToStart();
    std::vector<LevelItem*> placed;
    placed.reserve(items.size());
    const int total = static_cast<int>(items.size());
    for (int k = 0; k < total; ++k) {
        Layout->placeNextItem(items[static_cast<size_t>(k)], placed, k, total);
        placed.push_back(items[static_cast<size_t>(k)]);
    }
}

// Builds one mock per generated level; original levels get none. MockItems holds every item that
// could be built, while the entry, record and instance vectors hold only the registered obstacles,
// and MockObstaclePlaces links the two. For start, A, star, B, end with A and B registered, the
// places are 1 and 3.
void CompassMiddleware::GenerateMockLevels() {
    const ObstacleCatalog* catalog =
        LevelController ? LevelController->LevelEntryHelper.ObstacleCatalog : nullptr;
    for (const auto& level : LevelRegistry->getAllAsList()) {
        if (level.isOriginalLevel)
            continue;
        engine::GameObject* root = engine::GameObject::create(level.key);
        // The entries as the game reads them from the written file.
        const std::string text = LevelLayoutLoader::writeObstacles(*level.serializableLevelData.obstacles);
        // Writing and reading the entries back pairs the two lists by index: the read entry sets
        // up the item, while the written one is what later returns to the registry.
        const auto read = LevelLayoutLoader::Instance().loadObstacles(&text, level.key);
        std::vector<Level::CustomObstacleEntry> entries;
        std::vector<Data::GeneratorObstacle> records;
        std::vector<engine::GameObject*> instances;
        std::vector<LevelItem*> items;
        std::vector<size_t> places;
        const auto& written = *level.serializableLevelData.obstacles;
        for (size_t k = 0; read && k < read->size() && k < written.size(); ++k) {
            const auto& entry = (*read)[k];
            engine::GameObject* prefab = catalog && entry.name ? catalog->findPrefab(*entry.name) : nullptr;
            if (!prefab)
                continue;
            engine::GameObject* instance = engine::instantiate(prefab, root->transform(), false);
            auto* item = instance->getComponent<LevelItem>();
            if (!item) {
                // Destroyed at once so that no stray object remains under the level's root; the
                // layout can only place LevelItems.
                engine::destroyImmediate(instance);
                continue;
            }
            item->updateFromEntry(&entry);
            if (ObstacleRegistry->Contains(*entry.name)) {
                // Taken before the item is appended, so the current size is exactly the index this
                // obstacle is about to get.
                places.push_back(items.size());
                entries.push_back(written[k]);
                records.push_back(ObstacleRegistry->TryGetValue(*entry.name));
                instances.push_back(instance);
            }
            items.push_back(item);
        }
        // All of these grow together, even for a level without obstacles, because the later passes
        // use one index for all of them.
        mockLevelKeys.push_back(level.key);
        CustomObstacleEntryObstacles.push_back(std::move(entries));
        DataObstacles.push_back(std::move(records));
        GameObjectObstacles.push_back(std::move(instances));
        MockItems.push_back(std::move(items));
        MockObstaclePlaces.push_back(std::move(places));
        layOut(MockItems.size() - 1);
    }
}

// The box is widened by a quarter in both directions to leave a margin: a 4 by 2 box is tested as
// 5 by 2.5. The overlap test uses the same factor.
bool CompassMiddleware::insideObstacle(engine::Vec2 point, engine::GameObject* instance) const {
    auto box = ObstacleHelper->GetAxisAlignedBoundingBox(instance);
    box.width *= 1.25f;
    box.height *= 1.25f;
    return Math::MathPCG::IsPointInsideAABB(box, point);
}

// Counts collectibles lying in the enlarged box of an obstacle up to the given one, each at most
// once. The obstacles directly before and after a collectible are left out, so with a single
// obstacle in range the result is 0.
int CompassMiddleware::CollectiblesInsideObstacles(int level, size_t throughObstacle) const {
    const auto& items = MockItems[static_cast<size_t>(level)];
    const auto& places = MockObstaclePlaces[static_cast<size_t>(level)];
    const auto& instances = GameObjectObstacles[static_cast<size_t>(level)];
    // Also keeps the unsigned size() - 1 below from wrapping round.
    if (instances.empty())
        return 0;
    const size_t last = std::min(throughObstacle, instances.size() - 1);
    // The items up to the next obstacle stand where the obstacles so far put them.
    const size_t end = last + 1 < places.size() ? places[last + 1] : items.size();
    int inside = 0;
    for (size_t k = 0; k < end; ++k) {
        if (!dynamic_cast<Collectible*>(items[k]))
            continue;
        // It stands where the obstacle before it ends and the one after it begins: on their edges.
        const size_t after =
            static_cast<size_t>(std::upper_bound(places.begin(), places.end(), k) - places.begin());
        // With places 1 and 3, the item at 2 has after = 1, so obstacles 0 and 1 are both skipped.
        // An item at 4 has after = 2, so only obstacle 1 is skipped and obstacle 0 is tested.
        const engine::Vec3 at = items[k]->transform()->position();
        for (size_t e = 0; e <= last; ++e)
            if (e != after && e + 1 != after && insideObstacle({at.x, at.y}, instances[e])) {
                ++inside;
                break;
            }
    }
    return inside;
}

// The measure is one-sided: it counts collider points of j inside the enlarged box of e, not the
// area shared, so swapping the arguments can change the result.
int CompassMiddleware::overlap(engine::GameObject* j, engine::GameObject* e) const {
    auto box = ObstacleHelper->GetAxisAlignedBoundingBox(e);
    box.width *= 1.25f;
    box.height *= 1.25f;
    const auto points = ObstacleHelper->GetColliderPositions(ObstacleHelper->GetPolygon2DColliders(j));
    return Math::MathPCG::PointCountInsideAABB(box, points);
}

// The two lists run in parallel, one element per try. The lowest sum wins and the earliest try
// wins a tie: sums 6, 2, 2 for headings 30, 0, 60 give 0. Without tries the heading is 0.
Level::CustomVector3 CompassMiddleware::GetBestRotation(const std::vector<std::vector<int>>& countsPerTry,
                                                        const std::vector<float>& rotationPerTry,
                                                        const std::string& levelName,
                                                        const std::string& obstacleName) const {
    int bestSum = 1000000;
    float best = rotationPerTry.empty() ? 0.0f : rotationPerTry.front();
    for (size_t t = 0; t < countsPerTry.size() && t < rotationPerTry.size(); ++t) {
        const int sum = std::accumulate(countsPerTry[t].begin(), countsPerTry[t].end(), 0);
        if (sum < bestSum) {
            bestSum = sum;
            best = rotationPerTry[t];
            if (sum == 0)
                break;
        }
    }
    engine::Log::warning("level: " + levelName + " Obstacle: " + obstacleName +
                         " best rotation: " + number(best) + " collider count: " + std::to_string(bestSum));
    return {0.0f, 0.0f, best};
}

// Once an obstacle has its heading, the ones after it are walked again from there, each one step
// from its predecessor, so the chain stays connected. An entry without a rotation counts as
// heading 0.
void CompassMiddleware::UpdateMockLevels(int level, int startingObstacle) {
    auto& entries = CustomObstacleEntryObstacles[static_cast<size_t>(level)];
    auto& instances = GameObjectObstacles[static_cast<size_t>(level)];
    for (size_t k = static_cast<size_t>(startingObstacle) + 1; k < instances.size(); ++k) {
        const float previous = entries[k - 1].rot ? entries[k - 1].rot->z : 0.0f;
        const int r = GetRandomRotationIndex(GetNearestRotationIndex(previous));
        const engine::Vec3 rot = Mode.obstacleSpawnRotations[static_cast<size_t>(r)];
        entries[k].rot = Level::CustomVector3{rot.x, rot.y, rot.z};
        turn(instances[k], rot.z);
    }
    // Needed even when no obstacle follows, because the chosen heading was set after the last
    // layout pass.
    layOut(static_cast<size_t>(level));
}

// Judges each obstacle on its own, not the total: with a threshold of 5, sums of 4 and 4 pass
// although they add up to 8.
bool CompassMiddleware::DoesCurrentLevelHaveAnyObstaclesWithExceedingCollisions() const {
    for (int sum : currentLevelObstacleCollisionCounts)
        if (sum >= collisionThreshold)
            return true;
    return false;
}

void CompassMiddleware::UpdateRotations() {
    const auto& rotations = Mode.obstacleSpawnRotations;
    auto logAttempt = [this](int attempt) {
        engine::Log::error("Attempt #" + std::to_string(attempt) + " got us total collisions of: " +
                           std::to_string(totalCollisionsForLevel) + "Success?: " +
                           (DoesCurrentLevelHaveAnyObstaclesWithExceedingCollisions() ? "False" : "True"));
    };
    // Each attempt settles the obstacles front to back, measuring each one only against those
    // already settled. A level without obstacles passes on its first attempt.
    for (size_t i = 0; i < GameObjectObstacles.size(); ++i) {
        auto& entries = CustomObstacleEntryObstacles[i];
        auto& instances = GameObjectObstacles[i];
        const std::string& key = mockLevelKeys[i];
        int attempt = 0;
        do {
            totalCollisionsForLevel = 0;
            currentLevelObstacleCollisionCounts.clear();
            ++attempt;
            // The first obstacle is turned too when a switcher or star lies inside it.
            for (size_t j = 0; j < instances.size(); ++j) {
                // The course's end stands upright after the last obstacle, as in every shipped
                // level: a last obstacle turned aside would run the ball on past the finish.
                const bool last = j + 1 == instances.size();
                std::vector<std::vector<int>> countsPerTry;
                std::vector<float> rotationPerTry;
                // Headings are drawn with replacement, so one may be tried twice and another not
                // at all. The tries end early at a sum of 0, and the last obstacle has just the
                // one upright try.
                for (size_t t = 0; t < rotations.size() + 1; ++t) {
                    const float z = last ? 0.0f
                                         : rotations[static_cast<size_t>(Math::MathML::GetRandom(
                                                         0, static_cast<int>(rotations.size())))]
                                               .z;
                    turn(instances[j], z);
                    // The counts below read world positions, so the layout must follow the turn
                    // before anything is measured.
                    layOut(i);
                    std::vector<int> counts;
                    int sum = 0;
                    for (size_t e = 0; e < j; ++e) {
                        counts.push_back(overlap(instances[j], instances[e]));
                        sum += counts.back();
                    }
                    // A switcher or star inside an obstacle is as bad as the worst overlap allowed.
                    counts.push_back(collisionThreshold *
                                     CollectiblesInsideObstacles(static_cast<int>(i), j));
                    sum += counts.back();
                    countsPerTry.push_back(std::move(counts));
                    rotationPerTry.push_back(z);
                    if (sum == 0 || last)
                        break;
                }
                const Level::CustomVector3 best =
                    GetBestRotation(countsPerTry, rotationPerTry, key, DataObstacles[i][j].key);
                // GetBestRotation returns only the heading, so the lowest sum is worked out again
                // for the threshold check.
                int bestSum = 1000000;
                for (const auto& counts : countsPerTry)
                    bestSum = std::min(bestSum, std::accumulate(counts.begin(), counts.end(), 0));
                currentLevelObstacleCollisionCounts.push_back(bestSum);
                totalCollisionsForLevel += bestSum;
                turn(instances[j], best.z);
                entries[j].rot = best;
                UpdateMockLevels(static_cast<int>(i), static_cast<int>(j));
                // One obstacle at or over the threshold already fails the attempt, so the rest are
                // not tried.
                if (DoesCurrentLevelHaveAnyObstaclesWithExceedingCollisions())
                    break;
            }
            logAttempt(attempt);
        } while (DoesCurrentLevelHaveAnyObstaclesWithExceedingCollisions() && attempt <= attemptThreshold);
        logAttempt(attempt);
        // This check reads the per-obstacle counts, so they may only be cleared after it. A
        // refused level keeps its mock and its headings are still written back below.
        if (DoesCurrentLevelHaveAnyObstaclesWithExceedingCollisions())
            refusedLevels.emplace_back(key, "its obstacles still overlap after " + std::to_string(attempt) +
                                                " attempts at turning them");
        totalCollisionsForLevel = 0;
        currentLevelObstacleCollisionCounts.clear();
    }
    // The turned entries go back into their levels, in place of the ones they were copied from.
    for (size_t i = 0; i < mockLevelKeys.size(); ++i) {
        auto level = LevelRegistry->TryGetValue(mockLevelKeys[i]);
        // The copies are matched in order and by name, because a registered entry whose prefab was
        // not found has no copy. With entries A, B, C and no mock for B, the copies are A and C: B
        // does not match C and stays as it is, then C takes the second copy.
        size_t next = 0;
        for (auto& entry : *level.serializableLevelData.obstacles)
            if (entry.name && ObstacleRegistry->Contains(*entry.name) &&
                next < CustomObstacleEntryObstacles[i].size() &&
                *CustomObstacleEntryObstacles[i][next].name == *entry.name)
                entry = CustomObstacleEntryObstacles[i][next++];
        LevelRegistry->UpdateValue(level.key, level);
    }
}

} // namespace ProceduralGeneration::Middleware
