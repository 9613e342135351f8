#include "tools/generator/CompassMiddleware.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <sstream>

#include "engine/core/Log.h"
#include "levels/LevelItem.h"
#include "tools/generator/MathML.h"
#include "tools/generator/MathPCG.h"

namespace ProceduralGeneration::Middleware {

namespace {
std::string number(float value) {
    std::ostringstream out;
    out << value;
    return out.str();
}
} // namespace

void CompassMiddleware::UpdateObstaclesBeforeGeneration() {
    engine::Log::info("Compass UpdateObstaclesBeforeGeneration");
    dropUnusedObstacles(obstacleFeaturesThatCantBeZero);
    dropObstaclesNamed("-gap-");
    dropObstaclesNamed("grav-finalstars");
}

void CompassMiddleware::UpdateLevelsAfterGeneration() {
    engine::Log::info("Compass UpdateLevelsAfterGeneration");
    ObstacleHelper = std::make_unique<Obstacle::ObstacleHelper>();
    if (Mode.obstacleSpawnRotations.empty()) {
        engine::Log::warning("Compass: the mode lists no rotations; its levels keep theirs");
        return;
    }
    InitializeRotations();
    GenerateMockLevels();
    UpdateRotations();
}

int CompassMiddleware::clampedIndex(int index) const {
    const int last = static_cast<int>(Mode.obstacleSpawnRotations.size()) - 1;
    return index < 0 ? 0 : (index > last ? last : index);
}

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

void CompassMiddleware::turn(engine::GameObject* instance, float z) const {
    instance->transform()->setLocalEulerAngles({0.0f, 0.0f, z});
}

void CompassMiddleware::placeAfter(engine::GameObject* previous, engine::GameObject* next) const {
    const auto* item = previous->getComponent<LevelItem>();
    const float size = item ? item->size : 0.0f;
    next->transform()->setPosition(previous->transform()->position() + previous->transform()->up() * size);
}

void CompassMiddleware::GenerateMockLevels() {
    for (const auto& level : LevelRegistry->getAllAsList()) {
        if (level.isOriginalLevel)
            continue;
        engine::GameObject* root = engine::GameObject::create(level.key);
        std::vector<Level::CustomObstacleEntry> entries;
        std::vector<Data::GeneratorObstacle> records;
        std::vector<engine::GameObject*> instances;
        for (const auto& entry : *level.serializableLevelData.obstacles) {
            if (!entry.name || !ObstacleRegistry->Contains(*entry.name))
                continue;
            const Data::GeneratorObstacle record = ObstacleRegistry->TryGetValue(*entry.name);
            if (!record.prefab)
                continue;
            engine::GameObject* instance = engine::instantiate(record.prefab.get(), root->transform(), false);
            instance->transform()->setLocalPosition({});
            turn(instance, entry.rot ? entry.rot->z : 0.0f);
            if (!instances.empty())
                placeAfter(instances.back(), instance);
            entries.push_back(entry);
            records.push_back(record);
            instances.push_back(instance);
        }
        mockLevelKeys.push_back(level.key);
        CustomObstacleEntryObstacles.push_back(std::move(entries));
        DataObstacles.push_back(std::move(records));
        GameObjectObstacles.push_back(std::move(instances));
    }
}

int CompassMiddleware::overlap(engine::GameObject* j, engine::GameObject* e) const {
    auto box = ObstacleHelper->GetAxisAlignedBoundingBox(e);
    box.width *= 1.25f;
    box.height *= 1.25f;
    const auto points = ObstacleHelper->GetColliderPositions(ObstacleHelper->GetPolygon2DColliders(j));
    return Math::MathPCG::PointCountInsideAABB(box, points);
}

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

void CompassMiddleware::UpdateMockLevels(int level, int startingObstacle) {
    auto& entries = CustomObstacleEntryObstacles[static_cast<size_t>(level)];
    auto& instances = GameObjectObstacles[static_cast<size_t>(level)];
    for (size_t k = static_cast<size_t>(startingObstacle) + 1; k < instances.size(); ++k) {
        placeAfter(instances[k - 1], instances[k]);
        const float previous = entries[k - 1].rot ? entries[k - 1].rot->z : 0.0f;
        const int r = GetRandomRotationIndex(GetNearestRotationIndex(previous));
        const engine::Vec3 rot = Mode.obstacleSpawnRotations[static_cast<size_t>(r)];
        entries[k].rot = Level::CustomVector3{rot.x, rot.y, rot.z};
        turn(instances[k], rot.z);
    }
}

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
    for (size_t i = 0; i < GameObjectObstacles.size(); ++i) {
        auto& entries = CustomObstacleEntryObstacles[i];
        auto& instances = GameObjectObstacles[i];
        const std::string& key = mockLevelKeys[i];
        int attempt = 0;
        do {
            totalCollisionsForLevel = 0;
            currentLevelObstacleCollisionCounts.clear();
            ++attempt;
            for (size_t j = 1; j < instances.size(); ++j) {
                std::vector<std::vector<int>> countsPerTry;
                std::vector<float> rotationPerTry;
                for (size_t t = 0; t < rotations.size() + 1; ++t) {
                    const float z = rotations[static_cast<size_t>(Math::MathML::GetRandom(
                                                  0, static_cast<int>(rotations.size())))]
                                        .z;
                    turn(instances[j], z);
                    std::vector<int> counts;
                    int sum = 0;
                    for (size_t e = 0; e < j; ++e) {
                        counts.push_back(overlap(instances[j], instances[e]));
                        sum += counts.back();
                    }
                    countsPerTry.push_back(std::move(counts));
                    rotationPerTry.push_back(z);
                    if (sum == 0)
                        break;
                }
                const Level::CustomVector3 best =
                    GetBestRotation(countsPerTry, rotationPerTry, key, DataObstacles[i][j].key);
                int bestSum = 1000000;
                for (const auto& counts : countsPerTry)
                    bestSum = std::min(bestSum, std::accumulate(counts.begin(), counts.end(), 0));
                currentLevelObstacleCollisionCounts.push_back(bestSum);
                totalCollisionsForLevel += bestSum;
                turn(instances[j], best.z);
                entries[j].rot = best;
                UpdateMockLevels(static_cast<int>(i), static_cast<int>(j));
                if (DoesCurrentLevelHaveAnyObstaclesWithExceedingCollisions())
                    break;
            }
            logAttempt(attempt);
        } while (DoesCurrentLevelHaveAnyObstaclesWithExceedingCollisions() && attempt <= attemptThreshold);
        logAttempt(attempt);
        if (DoesCurrentLevelHaveAnyObstaclesWithExceedingCollisions())
            refusedLevels.emplace_back(key, "its obstacles still overlap after " + std::to_string(attempt) +
                                                " attempts at turning them");
        totalCollisionsForLevel = 0;
        currentLevelObstacleCollisionCounts.clear();
    }
    // The turned entries go back into their levels, in place of the ones they were copied from.
    for (size_t i = 0; i < mockLevelKeys.size(); ++i) {
        auto level = LevelRegistry->TryGetValue(mockLevelKeys[i]);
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
