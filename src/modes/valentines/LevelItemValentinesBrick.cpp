/*
 * Turns a ball's contact with the brick's trigger into a hit and keeps the colour obstacle's
 * colour equal to the brick's own. Spawn points read the obstacle's copy when they choose a ball
 * colour, so a change of colorType has to be carried over to it.
 */
#include "modes/valentines/LevelItemValentinesBrick.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/physics/Collider2D.h"
#include "obstacles/ColorObstacle.h"
#include "obstacles/IColorBall.h"

ENGINE_REGISTER_COMPONENT(LevelItemValentinesBrick);

void LevelItemValentinesBrick::triggerEnter(engine::Collider2D* coll, engine::Collider2D*) {
    // A brick already destroyed ignores further contact, so it cannot be hit twice.
    if (!coll || hasBeenDestroyed())
        return;
    if (auto* ball = coll->getComponent<IColorBall>())
        ballHitTrigger(ball);
}

void LevelItemValentinesBrick::reset() {
    LevelItemBrick::reset();
    setColliderOn(true);
}

void LevelItemValentinesBrick::setColliderOn(bool on) {
    if (mCol)
        mCol->setEnabled(on);
}

void LevelItemValentinesBrick::updateColors() {
    LevelItemBrick::updateColors();
    if (colorObstacle) {
        colorObstacle->colorType = colorType;
        colorObstacle->updateColor();
    }
}

void LevelItemValentinesBrick::updateFromEntry(const LevelLayoutLoader::ObstacleEntry* entry) {
    LevelItemBrick::updateFromEntry(entry);
    if (colorObstacle)
        colorObstacle->colorType = colorType;
    // An entry without a group leaves targetGroup as it was.
    if (entry && entry->customParams)
        if (auto it = entry->customParams->find("group"); it != entry->customParams->end())
            targetGroup = it->second;
}

ColorModel::Preset LevelItemValentinesBrick::targetColor() const {
    return colorObstacle ? colorObstacle->colorType : ColorModel::Preset::Grey;
}
