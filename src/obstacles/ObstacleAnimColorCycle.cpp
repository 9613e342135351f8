/*
 * Turns the eased cycle position into an index in the colour list and repaints its targets when
 * that index changes. init() can add the direct children to the targets. Each target adds its own
 * offset to the shared index, so parts can show different entries of one list at the same time.
 */
#include "obstacles/ObstacleAnimColorCycle.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "framework/Extensions.h"

ENGINE_REGISTER_COMPONENT(ObstacleAnimColorCycle);

namespace {

// Index of the list entry for an eased cycle value; -1 for an empty list.
int entryIndex(float v, size_t count) {
    if (count == 0)
        return -1;
    // The clamp keeps the index inside the list: with 4 entries, 0.5 gives 2, and 1.0 gives
    // 3.9996, cut to 3.
    return static_cast<int>(std::clamp(v, 0.0f, 0.9999f) * static_cast<float>(count));
}

size_t wrapIndex(int i, size_t count) {
    const int n = static_cast<int>(count);
    // C++ remainders keep the sign, so n is added before the second one: -1 with 4 entries gives
    // 3. The count must not be 0.
    return static_cast<size_t>(((i % n) + n) % n);
}

} // namespace

void ObstacleAnimColorCycle::init() {
    ObstacleAnimBase::init();
    if (targetChildren) {
        extendObstacleTargetList();
        extendStarburstTargetList();
    }
}

int ObstacleAnimColorCycle::getCurrentIndex() const {
    return entryIndex(easedValue(curLocalTime + cycleTimeOffset, animMode, curveOrNone(animationCurve)),
                      colors.size());
}

void ObstacleAnimColorCycle::extendObstacleTargetList() {
    for (engine::Transform* child : transform()->children()) {
        ColorObstacle* obstacle = child->getComponent<ColorObstacle>();
        if (!obstacle)
            continue;
        // A child already listed keeps its own offset; only new ones join with offset 0.
        auto listed = [obstacle](const ColorCycleTarget& t) { return t.obstacle.get() == obstacle; };
        if (std::none_of(targets.begin(), targets.end(), listed))
            targets.push_back({obstacle, 0});
    }
}

void ObstacleAnimColorCycle::extendStarburstTargetList() {
    for (engine::Transform* child : transform()->children()) {
        auto* starburst = child->getComponent<ObstacleAnimStarburst>();
        if (!starburst)
            continue;
        auto listed = [starburst](const StarburstFxTarget& t) { return t.starburst.get() == starburst; };
        if (std::none_of(starburstTargets.begin(), starburstTargets.end(), listed))
            starburstTargets.push_back({starburst, 0});
    }
}

void ObstacleAnimColorCycle::applyUpdate() {
    const int i = getCurrentIndex();
    // No colours, nothing to show.
    if (i < 0 || i == activeColor)
        return;
    activeColor = i;
    for (auto& target : targets) {
        ColorObstacle* obstacle = target.obstacle;
        if (!obstacle)
            continue;
        const ColorModel::Preset preset = colors[wrapIndex(i + target.offset, colors.size())];
        if (preset == ColorModel::Preset::Kill) {
            // Hides the whole object, so any later entry that is not Kill has to activate it again
            // before painting.
            Extensions::Deactivate(obstacle->gameObject());
            continue;
        }
        Extensions::Activate(obstacle->gameObject());
        obstacle->colorType = preset;
        obstacle->updateColor();
    }
    for (auto& target : starburstTargets)
        if (ObstacleAnimStarburst* starburst = target.starburst)
            starburst->setBurstFxColor(colors[wrapIndex(i + target.offset, colors.size())]);
}
