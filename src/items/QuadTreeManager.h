#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Rect.h"
#include "engine/math/Vec3.h"
#include "framework/AppModel.h"
#include "items/QuadTree.h"
#include "obstacles/DTO.h"

// Which tree of the spatial partition a record belongs to.
enum class QuadTreeType : int32_t { LevelItem = 0, ColorObstacle = 1 };

// Owner of one tree of the spatial partition: records are filed once per object, and every physics
// step the subclass picks the records nearest the ball. One live manager per tree type; the manager
// survives scene loads.
class QuadTreeManager : public engine::Behaviour {
public:
    using DTO = Kestrune::Data::DTO;

    int32_t maximumNumberOfDTOsToEnable = 10;
    QuadTreeType quadTreeType = QuadTreeType::LevelItem;
    bool isDebugEnabled = false;
    std::unique_ptr<Kestrune::Optimizations::QuadTree> QuadTree;
    std::vector<DTO> nearbyDTOs;
    std::vector<DTO> currenttEnabledDTOs;
    AppModel::Mode CurrentMode = AppModel::Mode::ClassicEndless;
    int32_t maxNumberOfDTOsPerQuadrantUntilSplit = 100;
    // Instance ids of the objects filed, and their records in the same order.
    std::vector<int32_t> DTOIDS;
    std::vector<DTO> storedDTOs;
    engine::Vec3 startPosition{0.0f, 0.0f, 0.0f};
    engine::Vec3 offset{0.0f, 0.0f, 0.0f};
    engine::Rect quadTreeRect{-75.0f, -75.0f, 150.0f, 150.0f};
    bool onGameStartSwitch = false;

    template <class F> static void fields(F& f) {
        f("maximumNumberOfDTOsToEnable", &QuadTreeManager::maximumNumberOfDTOsToEnable);
        f("QuadTreeType", &QuadTreeManager::quadTreeType);
        f("isDebugEnabled", &QuadTreeManager::isDebugEnabled);
        f("maxNumberOfDTOsPerQuadrantUntilSplit", &QuadTreeManager::maxNumberOfDTOsPerQuadrantUntilSplit);
        f("quadTreeRect", &QuadTreeManager::quadTreeRect);
    }

    // Which tree types have a live manager.
    static std::map<QuadTreeType, bool>& isSingleInstance();
    // The live manager of the type, the one that kept its tree across scene loads; none before one
    // woke.
    static QuadTreeManager* liveOf(QuadTreeType type);

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    // Nothing without a tree or when the record's object is filed already.
    void Insert(const DTO& dto);
    void Remove(const DTO& dto);
    void ResetQuadTreeData();

    void OnGameStart();
    void OnGameEnd() { ResetQuadTreeData(); }
    void OnLevelComplete() { ResetQuadTreeData(); }
    void OnGameLevelExit() { ResetQuadTreeData(); }
    void OnModeChange(AppModel::Mode mode) { CurrentMode = mode; }

protected:
    // The tree runs for the current mode and a ball is known: the ball's object, else null.
    engine::GameObject* stepBall() const;
    // The records of the area around the start position (in key space), or the last ones when the
    // area misses the tree; then the k nearest the ball.
    std::vector<DTO> nearestInArea(engine::GameObject* ball, float halfSide);

private:
    // The root grows to hold a record filed outside it: the course leaves any fixed square behind.
    void growToHold(engine::Vec2 p);
    static engine::Rect grown(engine::Rect r, engine::Vec2 p);
    // A new root over r (grown to hold every filed record), and every record filed in it again.
    void refile(engine::Rect r);
    bool mOwnsType = false;
};

// Tells the level items nearest the ball that they are visible, and the ones that drop out that
// they are not.
class LevelItemQuadTreeManager : public QuadTreeManager {
public:
    void fixedUpdate() override;
};

// Switches on the colliders, effects and sprites of the coloured parts nearest the ball, and off those
// of the parts picked in the step before.
class ColorObstacleQuadTreeManager : public QuadTreeManager {
public:
    ColorObstacleQuadTreeManager() { quadTreeType = QuadTreeType::ColorObstacle; }
    void fixedUpdate() override;
};
