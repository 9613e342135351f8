#pragma once
#include <cstdint>
#include <vector>

#include "engine/math/Vec3.h"
#include "levels/LevelItemStart.h"

// The level items that differ from the plain and pivot items only by a few fields their modes read,
// or by a small change to range handling and reset.

// A room of the tower and dungeon climbs, which move the ball into it.
class LevelItemTower : public LevelItemBottomPivot {
public:
    // In the item's own frame.
    engine::Vec3 ballStartPosition{-3.75f, 0.0f, 0.0f};
    float ballHeightTransferLimit = 2.4f;
    // In endless play, mirrors the items that follow.
    bool reverseBallDirection = false;
    std::vector<engine::Ref<engine::GameObject>> lights;
    bool lightsEnabled = true;

    template <class F> static void fields(F& f) {
        LevelItemBottomPivot::fields(f);
        f("ballStartPosition", &LevelItemTower::ballStartPosition);
        f("ballHeightTransferLimit", &LevelItemTower::ballHeightTransferLimit);
        f("reverseBallDirection", &LevelItemTower::reverseBallDirection);
        f("lights", &LevelItemTower::lights);
        f("lightsEnabled", &LevelItemTower::lightsEnabled);
    }

    void reset() override;
    void updateFromEntry(const LevelLayoutLoader::ObstacleEntry* entry) override;
    engine::Vec3 getBallStartPosition() const;
    void setLights();
};

// An item of the up-down walk, which may be mirrored vertically behind the previous one.
class LevelItemUpDown : public LevelItemLeftPivot {
public:
    float obstacleHeight = 0.0f;
    // Where a continue puts the ball back.
    engine::Ref<engine::GameObject> spawnPoint;
    bool canSpawnStandardGravity = true;
    bool canSpawnReverseGravity = false;
    bool bottomExit = false;

    template <class F> static void fields(F& f) {
        LevelItemLeftPivot::fields(f);
        f("obstacleHeight", &LevelItemUpDown::obstacleHeight);
        f("spawnPoint", &LevelItemUpDown::spawnPoint);
        f("canSpawnStandardGravity", &LevelItemUpDown::canSpawnStandardGravity);
        f("canSpawnReverseGravity", &LevelItemUpDown::canSpawnReverseGravity);
        f("bottomExit", &LevelItemUpDown::bottomExit);
    }

    void reset() override;
    void setInRange() override;
    // Collectibles of a mirrored item show upright again.
    void correctCollectibleScale();
};

// A stretch of the platformer run, mirrored vertically behind the previous one as the up-down item is.
class LevelItemEaster : public LevelItemLeftPivot {
public:
    // Where the item's path leaves it, compared between consecutive endless items.
    float exitHeight = 0.0f;
    // Where a continue puts the ball back.
    engine::Ref<engine::GameObject> spawnPoint;
    bool canSpawnStandardGravity = true;
    bool canSpawnReverseGravity = false;
    bool bottomExit = false;

    template <class F> static void fields(F& f) {
        LevelItemLeftPivot::fields(f);
        f("exitHeight", &LevelItemEaster::exitHeight);
        f("spawnPoint", &LevelItemEaster::spawnPoint);
        f("canSpawnStandardGravity", &LevelItemEaster::canSpawnStandardGravity);
        f("canSpawnReverseGravity", &LevelItemEaster::canSpawnReverseGravity);
        f("bottomExit", &LevelItemEaster::bottomExit);
    }

    void reset() override;
    void setInRange() override;
    // Collectibles of a mirrored item show upright again.
    void correctCollectibleScale();
};

class LevelItemIce : public LevelItemLeftPivot {
public:
    // A continue puts the ball this far (plus one) above the item.
    float platformHeight = 0.0f;

    template <class F> static void fields(F& f) {
        LevelItemLeftPivot::fields(f);
        f("platformHeight", &LevelItemIce::platformHeight);
    }
};

class LevelItemAutumn : public LevelItemLeftPivot {};

enum class EscapeModeObstacleKind : int32_t { Inside = 0, Outside = 1, NotRelevant = 2 };

// An item of the escape ring: the endless layout turns by its kind's step.
class LevelItemEscape : public LevelItem {
public:
    EscapeModeObstacleKind kind = EscapeModeObstacleKind::Outside;

    template <class F> static void fields(F& f) {
        LevelItem::fields(f);
        f("kind", &LevelItemEscape::kind);
    }

    // Animations start again from their beginning; whether they may run is left as it was.
    void reset() override;
};

class LevelItemGhost : public LevelItem {};

// An item of the constant-motion climbs: animates only while in view, from its start each time.
class LevelItemVerticalConstantMotion : public LevelItem {
public:
    void reset() override;
    void setInRange() override;
    void setOutOfRange() override;
    // The item is centred on its pivot; tested on every call, against the game camera's band.
    void checkVisibleBounds(engine::Camera* camera, engine::Vec2 camBounds, float tolerance) override;
    // The test itself, for a view band (lowest, highest y).
    static bool bandsTouch(engine::Vec2 view, float y, float size, float tolerance);
};

class LevelItemLucky : public LevelItemVerticalConstantMotion {};
