// Tells the rockets' homing flight which level items are enemies; the rocket sits on a lower floor.
#include "levels/ColorRocket.h"
#include "modes/defender/LevelItemEnemy.h"

namespace {
const LevelItemEnemy* asEnemy(const LevelItem* item) {
    return dynamic_cast<const LevelItemEnemy*>(item);
}
[[maybe_unused]] const bool hooked = (
    ColorRocket::isEnemy = [](const LevelItem* item) { return asEnemy(item) != nullptr; },
    ColorRocket::enemyDestroyed =
        [](const LevelItem* item) {
            const LevelItemEnemy* enemy = asEnemy(item);
            return enemy && enemy->hasBeenDestroyed();
        },
    true);
} // namespace
