#include "tools/debug/ObstacleGalleryController.h"

#include "engine/core/ComponentRegistry.h"
#include "play/ColorBall.h"

ENGINE_REGISTER_COMPONENT(ObstacleGalleryController);

void ObstacleGalleryController::start() {
    if (!ball)
        return;
    ball->startSimulation();
    drop();
}

void ObstacleGalleryController::ManagedFixedUpdate() {
    if (ball && ball->transform()->position().y < floorY)
        drop();
}

void ObstacleGalleryController::drop() {
    static constexpr ColorModel::Preset kColors[] = {ColorModel::Preset::Blue, ColorModel::Preset::Gold,
                                                     ColorModel::Preset::Pink, ColorModel::Preset::Purple};
    ball->setColor(kColors[drops % 4]);
    ++drops;
    // A teleport leaves the ball resting; the drop is a free fall from there.
    ball->teleport(dropFrom);
    ball->mRB->setVelocity({});
    ball->setState(ColorBall::BallState::Ballistic, true);
}
