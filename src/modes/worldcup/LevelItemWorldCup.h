#pragma once
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "levels/LevelItem.h"

namespace engine {
class Collider2D;
}
class ColorObstacle;

// One stretch of the kicking course: the node the ball is kicked to (with its marker), the groups of
// obstacles guarding the way and an optional switcher. Reaching the node consumes the item: its
// obstacles stop hurting and fade away. Items may hold further items; the outer one hands them its
// difficulty and resets them with itself.
class LevelItemWorldCup : public LevelItem {
public:
    std::vector<engine::Ref<engine::GameObject>> obstacleParents;
    engine::Ref<engine::Transform> targetNode;
    std::vector<engine::Ref<engine::Transform>> targetNodes;
    engine::Ref<engine::GameObject> targetNodePrefab;
    engine::Ref<engine::GameObject> targetVisibleNode;
    std::vector<engine::Ref<engine::GameObject>> targetVisibleNodes;
    bool useEndlessSwitchColor = false;
    std::vector<engine::Ref<LevelItemWorldCup>> childItems;
    std::vector<engine::Ref<ColorObstacle>> obstacles;
    std::vector<engine::Ref<engine::Collider2D>> obstacleColliders;
    bool fadeOnCollect = true;

    static constexpr float consumeTime = 0.333f;

    template <class F> static void fields(F& f) {
        LevelItem::fields(f);
        f("obstacleParents", &LevelItemWorldCup::obstacleParents);
        f("targetNode", &LevelItemWorldCup::targetNode);
        f("targetNodes", &LevelItemWorldCup::targetNodes);
        f("targetNodePrefab", &LevelItemWorldCup::targetNodePrefab);
        f("useEndlessSwitchColor", &LevelItemWorldCup::useEndlessSwitchColor);
        f("fadeOnCollect", &LevelItemWorldCup::fadeOnCollect);
    }

    void startInstance() override;
    void applyDifficulty(ObstacleAnimBase::Difficulty diff, float randomVal) override;
    engine::Vec3 getPositionStart(engine::Vec3 layoutDir) const override { return getPosition(); }
    // The item reaches |size| along its own up direction, whatever the sign of its size.
    engine::Vec3 getPositionEnd(engine::Vec3 layoutDir) const override;
    engine::Vec3 setPosition(engine::Vec3 startPos, engine::Vec3 layoutDir) override;
    void getEndlessBounds(engine::Vec2& boundMin, engine::Vec2& boundMax) const override;
    void reset() override;

    // Where the ball is kicked to: the node, else the item's far end along world up.
    engine::Vec3 getTargetPosition() const;
    // The ball reached the node: the obstacles no longer hurt and, with fadeOnCollect, fade away.
    void consumeObstacle();

private:
    engine::Routine consumeRoutine();
    void setObstaclesDangerous(bool dangerous);
    bool mGathered = false;
};
