#pragma once
#include <vector>

#include "levels/LevelItemLaunch.h"

namespace engine {
class Collider2D;
}

// The last stretch of a mini-golf course: the hole the last shot is aimed at, and the end line behind
// it that a ball which missed the hole rolls over. Both complete the level through their mode-event
// zones; the mode switches one of them off so that a ball cannot count twice.
class LevelItemEndMiniGolf : public LevelItemLaunch {
public:
    engine::Vec3 titleOffset;
    engine::Ref<engine::Transform> finishLine;
    engine::Ref<engine::Collider2D> holeCol;
    std::vector<engine::Ref<engine::Collider2D>> endlineCols;

    template <class F> static void fields(F& f) {
        LevelItemLaunch::fields(f);
        f("titleOffset", &LevelItemEndMiniGolf::titleOffset);
        f("finishLine", &LevelItemEndMiniGolf::finishLine);
        f("holeCol", &LevelItemEndMiniGolf::holeCol);
        f("endlineCols", &LevelItemEndMiniGolf::endlineCols);
    }

    bool isEnd() const override { return true; }
    void setAlpha(float newAlpha) override {}
    void startInstance() override;
    void updateFromEntry(const LevelLayoutLoader::ObstacleEntry* entry) override;
    void reset() override;
    virtual engine::Vec3 getTitlePosition() const;

    void disableHoleCollider();
    void disableEndlineColliders();
};
