/*
 * Keeps the sorted list of live spawn points and picks ball colours from the targets each still
 * has. Enabling a point adds it to the list, linkTargets then fills its targets by group, and
 * removeFromActiveTargets thins them out as play goes on. affiliatedTargets is the full set and
 * activeTargets the working copy, so a reset only has to copy one over the other.
 */
#include "modes/valentines/ValentinesSpawnPoint.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/RunScoped.h"
#include "framework/RandomModel.h"
#include "modes/valentines/LevelItemValentinesBrick.h"
#include "obstacles/ColorObstacle.h"

ENGINE_REGISTER_COMPONENT(ValentinesSpawnPoint);

ENGINE_RESET_EACH_RUN(ValentinesSpawnPoint) {
    ValentinesSpawnPoint::colorPointer = -1;
}

std::vector<ValentinesSpawnPoint*>& ValentinesSpawnPoint::spawnPoints() {
    static engine::RunScoped<std::vector<ValentinesSpawnPoint*>> points;
    return points.get();
}

void ValentinesSpawnPoint::enableInstance() {
    auto& points = spawnPoints();
    if (std::find(points.begin(), points.end(), this) == points.end()) {
        points.push_back(this);
        std::stable_sort(points.begin(), points.end(),
                         [](const ValentinesSpawnPoint* a, const ValentinesSpawnPoint* b) {
                             // Names compare as text, so "Spawn10" sorts before "Spawn2"; numbered
                             // points need leading zeros to keep numeric order.
                             return a->gameObject()->name() < b->gameObject()->name();
                         });
    }
    activeTargets = affiliatedTargets;
}

void ValentinesSpawnPoint::disableInstance() {
    activeTargets.clear();
    std::erase(spawnPoints(), this);
}

void ValentinesSpawnPoint::updateFromEntry(const LevelLayoutLoader::ObstacleEntry* entry) {
    LevelItem::updateFromEntry(entry);
    if (entry && entry->customParams)
        if (auto it = entry->customParams->find("group"); it != entry->customParams->end())
            targetGroup = it->second;
}

void ValentinesSpawnPoint::reset() {
    LevelItem::reset();
    activeTargets = affiliatedTargets;
    // The cycle is shared, so resetting one point restarts it for all of them, and Blue is the
    // first colour tried again.
    colorPointer = -1;
}

ColorModel::Preset ValentinesSpawnPoint::getNextBallColor() {
    if (affiliatedTargets.empty() || activeTargets.empty())
        return ColorModel::Preset::None;
    return getNextColor();
}

ColorModel::Preset ValentinesSpawnPoint::getNextColor() {
    // Tries each colour at most once, starting after the last one handed out. With colorPointer at
    // 1 (Gold) and only Blue standing, it steps to 2, 3, then wraps to 0 and returns Blue. The
    // pointer keeps its place, so the next call from any point goes on from there.
    for (size_t tries = 0; tries < colors.size(); ++tries) {
        colorPointer = (colorPointer + 1) % static_cast<int32_t>(colors.size());
        if (activeTargetsContainsColor(colors[static_cast<size_t>(colorPointer)]))
            return colors[static_cast<size_t>(colorPointer)];
    }
    return ColorModel::Preset::None;
}

bool ValentinesSpawnPoint::activeTargetsContainsColor(ColorModel::Preset color) const {
    return std::any_of(activeTargets.begin(), activeTargets.end(), [color](const auto& brick) {
        return brick && brick->colorObstacle && brick->colorObstacle->colorType == color;
    });
}

ColorObstacle* ValentinesSpawnPoint::getRandomColorObstacle() const {
    std::vector<ColorObstacle*> found;
    // Bricks without a colour obstacle stay out of the draw; if none has one, the result is null.
    for (const auto& brick : activeTargets)
        if (brick && brick->colorObstacle)
            found.push_back(brick->colorObstacle.get());
    if (found.empty())
        return nullptr;
    return found[static_cast<size_t>(RandomModel::Range(0, static_cast<int>(found.size())))];
}

void ValentinesSpawnPoint::removeFromActiveTargets(LevelItemValentinesBrick* target) {
    // Several points can share a group and so a brick, which is why it is taken from every live
    // point.
    for (ValentinesSpawnPoint* point : spawnPoints())
        std::erase_if(point->activeTargets, [target](const auto& b) { return b.get() == target; });
}

void ValentinesSpawnPoint::ResetSpawnPoints() {
    // Walks a copy, so the loop stays valid even if a reset changes the live list.
    for (ValentinesSpawnPoint* point : std::vector<ValentinesSpawnPoint*>(spawnPoints()))
        point->reset();
}

void ValentinesSpawnPoint::linkTargets(const std::vector<LevelItemValentinesBrick*>& bricks) {
    for (ValentinesSpawnPoint* point : spawnPoints()) {
        // Targets already present are kept, so a second call adds no duplicates. The empty group
        // is skipped because it would otherwise match every brick that names no group.
        if (!point->affiliatedTargets.empty() || point->targetGroup.empty())
            continue;
        for (LevelItemValentinesBrick* brick : bricks)
            if (brick->targetGroup == point->targetGroup)
                point->affiliatedTargets.emplace_back(brick);
        point->activeTargets = point->affiliatedTargets;
    }
}
