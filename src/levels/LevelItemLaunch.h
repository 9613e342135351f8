#pragma once
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "levels/LevelItem.h"

namespace engine {
class Collider2D;
}
class Collectible;
class ColorObstacle;
class LevelItemLaunch;

// Told when a target's star blinked out before the ball set off toward it.
class ILaunchStarDelegate {
public:
    virtual ~ILaunchStarDelegate() = default;
    virtual void starMissed(LevelItemLaunch* item, Collectible* star) = 0;
};

// One stretch of an aimed course: the node the ball is sent to (with its marker), the obstacles
// guarding the way, and the stretch's stars and switcher. The ball's arrival consumes the item: its
// obstacles stop hurting and fade or shrink away. While the ball waits to be sent toward it, its
// stars blink ever faster and are taken away when the player waits too long.
class LevelItemLaunch : public LevelItem {
public:
    // The receiver of missed stars: the running launch mode, when there is one.
    static inline engine::Ref<ILaunchStarDelegate> starDelegate;

    engine::Ref<engine::GameObject> obstacleParent;
    engine::Ref<engine::GameObject> targetNodeParent;
    engine::Ref<engine::Transform> targetNode;
    engine::Ref<engine::GameObject> targetNodePrefab;
    engine::Ref<engine::GameObject> targetVisibleNode;
    bool useEndlessSwitchColor = false;
    engine::Ref<Collectible> collectStar;
    std::vector<engine::Ref<ColorObstacle>> obstacles;
    std::vector<engine::Ref<engine::Collider2D>> obstacleColliders;
    bool fadeOnCollect = true;
    int nodesToCollectBeforeFade = 1;
    int _nodesCollected = 0;
    bool scaleOnCollect = false;
    // The nodes a mini-golf shot bounces over on its way to the target, in order.
    std::vector<engine::Ref<engine::Transform>> reflectorNodes;

    static constexpr float consumeTime = 0.333f;
    static constexpr float starWaitTime = 0.666f;
    static constexpr float starMissDelay = 0.2f;
    static constexpr int lastBlinkStep = 8;

    template <class F> static void fields(F& f) {
        LevelItem::fields(f);
        f("obstacleParent", &LevelItemLaunch::obstacleParent);
        f("targetNodeParent", &LevelItemLaunch::targetNodeParent);
        f("targetNode", &LevelItemLaunch::targetNode);
        f("targetNodePrefab", &LevelItemLaunch::targetNodePrefab);
        f("useEndlessSwitchColor", &LevelItemLaunch::useEndlessSwitchColor);
        f("collectStar", &LevelItemLaunch::collectStar);
        f("fadeOnCollect", &LevelItemLaunch::fadeOnCollect);
        f("nodesToCollectBeforeFade", &LevelItemLaunch::nodesToCollectBeforeFade);
        f("scaleOnCollect", &LevelItemLaunch::scaleOnCollect);
        f("reflectorNodes", &LevelItemLaunch::reflectorNodes);
    }

    void startInstance() override;
    // The pivot is the start; the item reaches `size` along its own up direction.
    engine::Vec3 getPositionStart(engine::Vec3 layoutDir) const override { return getPosition(); }
    engine::Vec3 getPositionEnd(engine::Vec3 layoutDir) const override;
    engine::Vec3 setPosition(engine::Vec3 startPos, engine::Vec3 layoutDir) override;
    void getEndlessBounds(engine::Vec2& boundMin, engine::Vec2& boundMax) const override;
    void reset() override;

    // The ball arrived at the node: after enough arrivals the obstacles become harmless and go.
    void consumeObstacle();
    // The ball waits for the shot toward this item: its stars start blinking out.
    void beginStarTimer();
    // None or the single star stops every running routine of the item; another star changes nothing.
    void stopStarFade(Collectible* star);
    bool consumed() const { return _nodesCollected >= nodesToCollectBeforeFade; }

    // The blink steps of the star with sequence number s run from this one to lastBlinkStep.
    static int firstBlinkStep(int sequence);
    // How long blink step i lasts: from 0.3 s toward 0.1 s, eased in and out.
    static float blinkTime(int step);
    // The star's alpha at linear progress p through one blink: 1, down to 0, back to 1.
    static float blinkAlpha(float p);

private:
    engine::Routine starListRoutine();
    engine::Routine starRoutine(Collectible* starToBlink, int sequence);
    engine::Routine consumeRoutine();
    void setObstaclesDangerous(bool dangerous);
};
