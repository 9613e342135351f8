#include "tools/debug/ObstacleGalleryController.h"

#include "engine/core/ComponentRegistry.h"
#include "items/ObstacleController.h"
#include "play/ColorBall.h"

ENGINE_REGISTER_COMPONENT(ObstacleGalleryController);

void ObstacleGalleryController::start() {
    // The gallery shows every obstacle at once: none is hidden for lying far from the ball.
    if (ObstacleController* c = ObstacleController::Singleton.get())
        c->Registry->disableDeactivateRoutineForAllModes(true);
    if (!ball)
        return;
    ball->startSimulation();
    drop();
}

void ObstacleGalleryController::onDestroy() {
    if (ObstacleController* c = ObstacleController::Singleton.get())
        c->Registry->disableDeactivateRoutineForAllModes(false);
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
