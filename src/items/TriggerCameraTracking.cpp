/*
 * Reports the ball's entry and exit to the delegate, passing the zone along so that the receiver
 * can ask it for its direction.
 */
#include "items/TriggerCameraTracking.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Transform.h"
#include "items/ZoneContact.h"

ENGINE_REGISTER_COMPONENT(TriggerCameraTracking);

void TriggerCameraTracking::setAllDelegates(ICameraTrackingGameDelegate* handler) {
    ActiveTriggers::forEach([handler](TriggerCameraTracking* t) { t->gameDelegate = handler; });
}

// Goes through 3D with z = 0 to turn the vector with the zone: rotated 90 degrees
// counter-clockwise, (1, 0) becomes (0, 1).
engine::Vec2 TriggerCameraTracking::getDirection() const {
    const engine::Vec3 d = transform()->transformDirection({trackingDirection.x, trackingDirection.y, 0.0f});
    return {d.x, d.y};
}

void TriggerCameraTracking::onTriggerEnter2D(engine::Collider2D* other) {
    IColorBall* ball = ZoneContact::ballOf(other);
    if (enabled() && ball && gameDelegate)
        gameDelegate->ballEnteredCameraTracking(ball, this);
}

// A zone disabled while the ball is inside reports no exit, so entries and exits need not pair up.
void TriggerCameraTracking::onTriggerExit2D(engine::Collider2D* other) {
    IColorBall* ball = ZoneContact::ballOf(other);
    if (enabled() && ball && gameDelegate)
        gameDelegate->ballExitedCameraTracking(ball, this);
}
