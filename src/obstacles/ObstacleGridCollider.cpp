/*
 * Turns one trigger box into colour lookups on a pixel grid. The box is found or created and
 * fitted to the grid on waking, and the game delegate is fetched later, in start. Hits are found
 * only while a collider overlaps the box, so the two range calls control the whole test by
 * switching the box.
 */
#include "obstacles/ObstacleGridCollider.h"

#include "engine/core/ComponentRegistry.h"
#include "obstacles/IColorBall.h"
#include "obstacles/IGameControllerDelegate.h"
#include "obstacles/ILevelItem.h"

ENGINE_REGISTER_COMPONENT(ObstacleGridCollider);

using engine::Vec3;

void ObstacleGridCollider::awake() {
    if (!grid)
        grid = getComponent<ObstacleGrid>();
    if (!boxCollider)
        boxCollider = getComponent<engine::BoxCollider2D>();
    if (!boxCollider)
        boxCollider = gameObject()->addComponent<engine::BoxCollider2D>();
    boxCollider->setIsTrigger(true);
    if (grid) {
        // Centred on the cells rather than on the object's origin, so that with an odd width or
        // height the box still covers every cell (the cells reach half a cell further right and up).
        const float s = grid->worldSize;
        // With width 5 and worldSize 0.5 the offset is 0.25 and the box spans -1.0 to 1.5; an even
        // width needs no offset.
        boxCollider->setOffset({static_cast<float>(grid->width % 2) * s * 0.5f,
                                static_cast<float>(grid->height % 2) * s * 0.5f});
        boxCollider->setSize({static_cast<float>(grid->width) * s, static_cast<float>(grid->height) * s});
    }
    itemParent = gameObject()->getComponentInParent<ILevelItem>(true);
}

void ObstacleGridCollider::start() {
    gameDelegate = IGameControllerDelegate::activeGameController.get();
}

void ObstacleGridCollider::onTriggerStay2D(engine::Collider2D* other) {
    if (!other || !grid)
        return;
    IColorBall* ball = other->getComponent<IColorBall>();
    if (!ball)
        return;
    const float r = ball->getSize();
    const Vec3 p = ball->getPosition();
    const Vec3 probes[4] = {
        {p.x - r, p.y, p.z}, {p.x + r, p.y, p.z}, {p.x, p.y - r, p.z}, {p.x, p.y + r, p.z}};
    // Each probe is judged alone, so one call can report the same ball up to four times. Empty
    // cells and cells of the ball's own colour pass.
    for (const Vec3& probe : probes) {
        const Vec3 local = grid->inverseTransformPoint(probe);
        const ColorModel::Preset c = grid->getCollisionColor(grid->getGridPos(local.x, local.y));
        if (c != ColorModel::Preset::None && c != ball->getColorType() && gameDelegate)
            gameDelegate->hitObstacle(ball, itemParent.get());
    }
}

void ObstacleGridCollider::setInRange() {
    inRange = true;
    if (boxCollider)
        boxCollider->setEnabled(true);
}

void ObstacleGridCollider::setOutOfRange() {
    inRange = false;
    if (boxCollider)
        boxCollider->setEnabled(false);
}
