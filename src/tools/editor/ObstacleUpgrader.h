#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "tools/editor/ObstacleEntryRegistry.h"

namespace engine {
class Sprite;
}
class ObstacleTestingManager;

enum class GroupingType : int32_t {
    AllGrouping = 0,
    EuclideanGrouping = 1,
    XGrouping = 2,
    YGrouping = 3,
    XNYGrouping = 4,
    NoGrouping = 5,
};

enum class SearchType : int32_t { Default = 0, Intensive = 1 };

// How one obstacle is converted.
struct ObstacleConfig {
    GroupingType groupingType = GroupingType::EuclideanGrouping;
    SearchType searchType = SearchType::Default;
    float EuclideanThreshold = 1.0f;
    float XThreshold = 1.0f;
    float YThreshold = 1.0f;
    int32_t MaxColliders = 3;

    bool operator==(const ObstacleConfig&) const = default;
};

// Converts obstacle templates to the layout the proximity culling works with: the animated parts
// are grouped by position, each group gets an "ObstacleAnchor" whose KClosestObstacle lists the
// group's coloured colliders (switched off: at run time only the nearest few are on), and the
// anchors are listed on the obstacle's ObstacleParent. It works on copies made under the spawn
// parent; Save writes the kept copies as template documents.
class ObstacleUpgrader : public engine::Behaviour {
public:
    // A group key: a member's world x and y, each truncated toward zero.
    struct Key {
        int x = 0, y = 0;
        auto operator<=>(const Key&) const = default;
    };
    struct Group {
        Key key;
        std::vector<engine::GameObject*> members;
        std::vector<engine::Ref<engine::Transform>> colliders;
        bool usesColliderChildren = false;
    };

    engine::Ref<ObstacleTestingManager> obstacleTestingManager;
    engine::Ref<engine::Transform> spawnParent;
    std::string RegistryName = "CatalogNameHere";
    bool bRevertingToOringalSettings = false;
    bool isSavingUpgrades = false;
    bool rewritingPrefabFromOriginal = false;
    engine::Ref<engine::GameObject> colliderChildGO;
    std::shared_ptr<engine::Sprite> obstacleImage;
    GroupingType groupingType = GroupingType::EuclideanGrouping;
    SearchType searchType = SearchType::Default;
    float xDistanceThreshold = 1.0f;
    float yDistanceThreshold = 1.0f;
    float euclideanDistanceThreshold = 1.0f;
    int32_t maxCollidersEnabled = 3;
    bool subtractColliderWhenLessThanMax = true;
    // Where Save writes the converted templates, relative to the working folder.
    std::string saveFolder = "optimized-obstacles/";

    template <class F> static void fields(F& f) {
        f("obstacleTestingManager", &ObstacleUpgrader::obstacleTestingManager);
        f("spawnParent", &ObstacleUpgrader::spawnParent);
        f("RegistryName", &ObstacleUpgrader::RegistryName);
        f("bRevertingToOringalSettings", &ObstacleUpgrader::bRevertingToOringalSettings);
        f("isSavingUpgrades", &ObstacleUpgrader::isSavingUpgrades);
        f("rewritingPrefabFromOriginal", &ObstacleUpgrader::rewritingPrefabFromOriginal);
        f("colliderChildGO", &ObstacleUpgrader::colliderChildGO);
        f("obstacleImage", &ObstacleUpgrader::obstacleImage);
        f("groupingType", &ObstacleUpgrader::groupingType);
        f("searchType", &ObstacleUpgrader::searchType);
        f("xDistanceThreshold", &ObstacleUpgrader::xDistanceThreshold);
        f("yDistanceThreshold", &ObstacleUpgrader::yDistanceThreshold);
        f("euclideanDistanceThreshold", &ObstacleUpgrader::euclideanDistanceThreshold);
        f("maxCollidersEnabled", &ObstacleUpgrader::maxCollidersEnabled);
        f("subtractColliderWhenLessThanMax", &ObstacleUpgrader::subtractColliderWhenLessThanMax);
        f("saveFolder", &ObstacleUpgrader::saveFolder);
    }

    // The registry worked on; a copy, put back into the testing manager's catalogue by Save.
    ObstacleEntryRegistry currentRegistry;
    int indexToTest = -1;
    std::vector<engine::Ref<engine::GameObject>> instantiatedGO;
    // Where each copy was last written; empty until saved.
    std::vector<std::string> instantiatedGOFileLocations;
    std::map<int, ObstacleConfig> obstacleConfigs;
    ObstacleConfig defaultConfig;
    std::set<int> removedFromSavingIndexs;
    // The groups of the copy converted last, in key order of creation.
    std::vector<Group> groups;

    void start() override { UpdateDefaultConfig(); }

    void UpdateDefaultConfig();
    // Converts every entry of the registry named RegistryName (index -1) or only the one at index.
    void Upgrade(int index);
    void TestConfigForObstacle(int obstacleIndex) { Upgrade(obstacleIndex); }
    void SaveConfigForObstacle(int obstacleIndex, ObstacleConfig config) {
        obstacleConfigs[obstacleIndex] = config;
    }
    bool IsThereAConfigForObstacle(int obstacleIndex) const {
        return obstacleConfigs.count(obstacleIndex) > 0;
    }
    ObstacleConfig GetConfigForObstacle(int obstacleIndex) const;
    void ResetConfigForObstacle(int obstacleIndex);
    void Remove(int index) { removedFromSavingIndexs.insert(index); }
    void WriteUpgradesToDisk() { Save(); }
    // Writes every kept copy as a template document under saveFolder and takes the marked entries
    // out of the registry; answers how many were written. Nothing is written (and the error says
    // so) while isSavingUpgrades is off.
    int Save();

    // Converts one copy with a config: the groups, their anchors and the obstacle's list.
    void convert(engine::GameObject* copy, const ObstacleConfig& config);

    // How many colliders an anchor with n colliders switches on; 0 removes the anchor.
    static int collidersToEnable(int n, int maxColliders, bool subtractWhenLessThanMax);
    static Key keyOf(engine::Vec3 worldPosition);
    static float getDistance(engine::Vec3 p1, engine::Vec3 p2);
    static float getFloatDistance(float a, float b);
    static engine::Vec2 Compute2DPolygonCentroid(const std::vector<engine::Vec2>& points);

private:
    ObstacleEntryRegistry* findRegistry();
    // The neighbour key of P by the config's rule, or none.
    const Key* findNeighbour(const std::vector<Key>& keys, Key p, const ObstacleConfig& config) const;
    void ReplaceRegistries();
};
