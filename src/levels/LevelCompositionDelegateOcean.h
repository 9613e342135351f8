#pragma once
#include "engine/core/GameObject.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "levels/LevelCompositionDelegate.h"

// The underwater composer: a tunnel each time the layout has climbed a drawn distance since the last
// one, and a filter on the random picks by how far past the last tunnel the layout stands, so that
// stretches that lean on cave walls come right after a tunnel and those that need open water only
// well beyond it.
class LevelCompositionDelegateOcean : public LevelCompositionDelegate {
public:
    LevelLayoutDelegate* layout = nullptr;
    // Layout height at the last tunnel or reset.
    float lastPos = 0.0f;
    engine::Ref<engine::GameObject> tunnelPrefab;
    // Range of the climb between two tunnels.
    engine::Vec2 distanceToTunnel{40.0f, 60.0f};
    // Band limits past the last tunnel: walls in (x, y], open water beyond z.
    engine::Vec3 tunnelSafeRange{4.0f, 31.0f, 35.0f};
    // The same limits from a reset on, before any tunnel.
    engine::Vec3 tunnelStartRange{0.0f, 25.0f, 30.0f};
    float nextTunnel = 0.0f;
    engine::Vec3 safeRanges{0.0f, 0.0f, 0.0f};

    void setEndlessTunnelPrefab(engine::GameObject* prefab, engine::Vec2 spawnDist, engine::Vec3 safeDist,
                                engine::Vec3 startDist);

    void init(LevelLayoutDelegate* newLayout, bool isEditMode) override;
    void resetToStart() override;
    engine::GameObject* getEndlessCompositionItem(int spawnedStars, int spawnedItems, int highScore) override;
    bool checkEndlessItemFilter(LevelItem* item) override;

private:
    float layoutHeight() const;
};
