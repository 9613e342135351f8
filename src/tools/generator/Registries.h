#pragma once
#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "tools/generator/GeneratorData.h"

// The generator's keyed stores: obstacles, levels, use counts, clusters, centroids and feature vectors,
// each enumerated in the order its entries were added.
namespace ProceduralGeneration::Registries {

template <class K, class V> class Registry {
public:
    // Inserts when the key is absent; an existing key keeps its stored value.
    void Add(const K& key, V value) {
        if (Contains(key))
            return;
        _Registry.emplace_back(key, std::move(value));
    }
    void Remove(const K& key) {
        auto it = find(key);
        if (it != _Registry.end())
            _Registry.erase(it);
    }
    bool Contains(const K& key) const { return find(key) != _Registry.end(); }
    int Count() const { return static_cast<int>(_Registry.size()); }
    // The stored value, or an empty one when the key is absent.
    V TryGetValue(const K& key) const {
        auto it = find(key);
        return it == _Registry.end() ? V{} : it->second;
    }
    // Replaces a stored value; an absent key is not added.
    void UpdateValue(const K& key, V value) {
        auto it = find(key);
        if (it != _Registry.end())
            it->second = std::move(value);
    }
    std::vector<V> getAllAsList() const {
        std::vector<V> out;
        out.reserve(_Registry.size());
        for (const auto& [key, value] : _Registry)
            out.push_back(value);
        return out;
    }

    // Entries in enumeration order.
    std::vector<std::pair<K, V>> _Registry;

protected:
    using Iterator = typename std::vector<std::pair<K, V>>::iterator;
    using ConstIterator = typename std::vector<std::pair<K, V>>::const_iterator;
    Iterator find(const K& key) {
        return std::find_if(_Registry.begin(), _Registry.end(),
                            [&](const auto& e) { return e.first == key; });
    }
    ConstIterator find(const K& key) const {
        return std::find_if(_Registry.begin(), _Registry.end(),
                            [&](const auto& e) { return e.first == key; });
    }
    // Ascending by the values' scores; equal scores keep their order.
    void sortByScore() {
        std::stable_sort(_Registry.begin(), _Registry.end(), [](const auto& a, const auto& b) {
            return a.second.difficultyScore < b.second.difficultyScore;
        });
    }
};

class GeneratorObstacleRegistry : public Registry<std::string, Data::GeneratorObstacle> {
public:
    bool bObstacleDifficultyFilteringSet = false;
    // Seeded, so that one generator run can be repeated.
    std::mt19937 rng{20240531u};
    float LowerDifficultyNerfing = 0.0f;
    float HigherDifficultyBuffing = 0.0f;

    void SetObstacleDifficultyFiltering(float lowerDifficultyNerfing, float higherDifficultyBuffing) {
        LowerDifficultyNerfing = lowerDifficultyNerfing;
        HigherDifficultyBuffing = higherDifficultyBuffing * 10.0f;
    }
    void sortByDifficultyScore() { sortByScore(); }

    // Obstacle choice for a generated level of the difficulty.
    // Obstacles of that difficulty or below, scoring at most the cap, in registry order.
    std::vector<Data::GeneratorObstacle> GetObstaclesByCriteria(Difficulty difficulty,
                                                                float maxDifficultyScore) const;
    std::vector<Data::GeneratorObstacle>& GetShuffledObstacles(std::vector<Data::GeneratorObstacle>& list);
    // Cuts each lower group to its first (1 - nerfing) share.
    std::vector<Data::GeneratorObstacle>
    MinimizeLowerDifficulty(const std::vector<Data::GeneratorObstacle>& list, Difficulty difficulty) const;
    // On a lucky draw (more likely with more buffing), drops easy valleys and doubles hard peaks.
    std::vector<Data::GeneratorObstacle>
    MaximizeHigherDifficulty(const std::vector<Data::GeneratorObstacle>& list, Difficulty difficulty);
    // Five of the difficulty, then one of each lower tier, and again, skipping tiers run dry.
    std::vector<Data::GeneratorObstacle>
    GetRepeatingDifficultyPattern(std::vector<Data::GeneratorObstacle> list, Difficulty difficulty) const;
};

class LevelRegistry : public Registry<std::string, Data::Level> {
public:
    // Levels read or generated for the difficulty.
    int GetSpecificDifficultyLevelCount(Difficulty difficulty) const;
    // Levels the scores put in the difficulty, in registry order.
    std::vector<Data::Level> getDifficultyAsList(Difficulty difficulty) const;
    void sortByDifficultyScore() { sortByScore(); }
};

class IntRegistry : public Registry<std::string, int> {};
class ClusterRegistry : public Registry<int, Data::Cluster> {};
class CentroidRegistry : public Registry<int, Data::Centroid> {};
class ObstacleFeatureRegistry : public Registry<std::string, Data::FeatureVector> {};

// How often each obstacle occurs in the shipped levels of each difficulty.
using LevelObstacleRegistries = std::map<Difficulty, IntRegistry>;
// One empty use-count registry per difficulty.
LevelObstacleRegistries makeLevelObstacleRegistries();

} // namespace ProceduralGeneration::Registries
