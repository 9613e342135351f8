/*
 * Recolours a ball on either kind of contact, then notifies the controller taken in start.
 */
#include "items/TriggerSwitchColor.h"

#include "engine/core/ComponentRegistry.h"
#include "items/ZoneContact.h"
#include "obstacles/IColorBall.h"
#include "obstacles/IGameControllerDelegate.h"

ENGINE_REGISTER_COMPONENT(TriggerSwitchColor);

void TriggerSwitchColor::start() {
    gameDelegate = IGameControllerDelegate::activeGameController.get();
}

void TriggerSwitchColor::onTriggerEnter2D(engine::Collider2D* other) {
    switchBall(ZoneContact::ballOf(other));
}

void TriggerSwitchColor::onCollisionEnter2D(const engine::Collision2D& collision) {
    switchBall(ZoneContact::ballOf(collision));
}

void TriggerSwitchColor::switchBall(IColorBall* ball) {
    if (!ball)
        return;
    // The ball's current colour is passed as the one to avoid. Without a palette the colour stays,
    // but the notice below still goes out.
    if (ColorModel* palette = ColorModel::instance.get())
        ball->setColor(palette->getRandomType(colorTypes, nullptr, ball->getColorType()));
    // The flag holds back the whole notice, not just a sound.
    if (playSound && gameDelegate)
        gameDelegate->ballSwitchedColor(ball);
}
