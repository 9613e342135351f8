#pragma once
#include "engine/physics/BoxCollider2D.h"
#include "obstacles/IRangeControl.h"
#include "obstacles/ObstacleGrid.h"

class IGameControllerDelegate;
class ILevelItem;

// One trigger box over a pixel grid: every physics step while the ball overlaps it, four points on
// the ball's rim are tested against the cells' collision colours, and each cell of another colour is
// reported to the game controller as an obstacle hit.
class ObstacleGridCollider : public engine::Behaviour, public IRangeControl {
public:
    engine::Ref<ObstacleGrid> grid;
    engine::Ref<engine::BoxCollider2D> boxCollider;
    engine::Ref<IGameControllerDelegate> gameDelegate;
    bool inRange = true;
    engine::Ref<ILevelItem> itemParent;

    template <class F> static void fields(F& f) {
        f("grid", &ObstacleGridCollider::grid);
        f("boxCollider", &ObstacleGridCollider::boxCollider);
    }

    void awake() override;
    void start() override;
    void onTriggerStay2D(engine::Collider2D* other) override;
    void setInRange() override;
    void setOutOfRange() override;
};
