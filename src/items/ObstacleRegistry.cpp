/*
 * Keeps obstacles and groups in lists whose indices serve as their handles, and shows only the
 * groups around the nearest one. Each list has a parallel list of transforms and a count, and
 * adding or removing changes all three together. A removal shifts the later entries, so it is
 * announced for every holder of an index to correct its own.
 */
#include "items/ObstacleRegistry.h"

#include "engine/core/Transform.h"
#include "items/Obstacle.h"
#include "items/ObstacleEventPublisher.h"
#include "items/ObstacleParent.h"
#include "obstacles/ObstacleAnimBase.h"

namespace {
// Gives null for an index outside the list, which lets the controller ask for neighbours beyond
// either end before it checks the bounds.
template <class T> T* at(const std::vector<engine::Ref<T>>& v, int32_t i) {
    return i >= 0 && static_cast<size_t>(i) < v.size() ? v[static_cast<size_t>(i)].get() : nullptr;
}
} // namespace

// The count before the addition is the new entry's index: the first obstacle gets 0.
int32_t ObstacleRegistry::AddObstacle(Obstacle* obstacle) {
    obstacleRegistry.emplace_back(obstacle);
    obstacleTransforms.emplace_back(obstacle->transform());
    const int32_t index = ObstacleCount;
    IncrementObstacleCount();
    return index;
}

void ObstacleRegistry::RemoveObstacle(int32_t index) {
    if (ObstacleCount == 0 || index < 0 || static_cast<size_t>(index) >= obstacleRegistry.size())
        return;
    obstacleRegistry.erase(obstacleRegistry.begin() + index);
    obstacleTransforms.erase(obstacleTransforms.begin() + index);
    const bool last = ObstacleCount == 1;
    DecrementObstacleCount();
    // Announced after the erase, so handlers find the shortened list. Removing index 1 of four
    // moves the entries at 2 and 3 to 1 and 2. When the last entry goes, no index is left to
    // correct.
    if (!last)
        ObstacleEventPublisher::PublishIndexChange(index);
}

int32_t ObstacleRegistry::AddObstacleParent(ObstacleParent* group) {
    ParentRegistry.emplace_back(group);
    parentTransforms.emplace_back(group->transform());
    const int32_t index = ParentCount;
    IncrementParentCount();
    return index;
}

void ObstacleRegistry::RemoveObstacleParent(int32_t index) {
    if (ParentCount == 0 || index < 0 || static_cast<size_t>(index) >= ParentRegistry.size())
        return;
    ParentRegistry.erase(ParentRegistry.begin() + index);
    parentTransforms.erase(parentTransforms.begin() + index);
    const bool last = ParentCount == 1;
    DecrementParentCount();
    if (!last)
        ObstacleEventPublisher::PublishParentIndexChange(index);
}

Obstacle* ObstacleRegistry::GetObstacle(int32_t i) const {
    return at(obstacleRegistry, i);
}
engine::Transform* ObstacleRegistry::GetObstacleTransform(int32_t i) const {
    return at(obstacleTransforms, i);
}
ObstacleParent* ObstacleRegistry::GetParent(int32_t i) const {
    return at(ParentRegistry, i);
}
engine::Transform* ObstacleRegistry::GetParentTransform(int32_t i) const {
    return at(parentTransforms, i);
}

// With fewer than five groups nothing is switched.
void ObstacleRegistry::OnClosestParentChange(int32_t p) {
    if (!deactivateRoutine || deactivateRoutineOverride || ParentCount < 5)
        return;
    // The walk reads the list as it stood at the start, so that whatever showing or hiding a group
    // wakes or stops cannot move a group the walk has yet to judge.
    const auto groups = parentTransforms;
    const auto parents = ParentRegistry;
    for (size_t i = 0; i < groups.size(); ++i) {
        engine::Transform* t = groups[i].get();
        if (!t)
            continue;
        const auto index = static_cast<int32_t>(i);
        // With p = 4 and an offset of 2, groups 2 to 6 are shown. Near the start the lower bound
        // turns negative and simply excludes nothing.
        const bool shown = p - obstacleOffset <= index && index <= p + obstacleOffset;
        if (shown == t->gameObject()->activeSelf())
            continue;
        // The item's clock ran on while its group was hidden; showing it must not restart it.
        ObstacleAnimBase::ResumeScope resume;
        // Has to be set before setActive, because the group's onDisable reads it to tell culling
        // from a real disable and would otherwise leave the list.
        if (i < parents.size() && parents[i])
            parents[i]->hiddenByCulling = !shown;
        t->gameObject()->setActive(shown);
    }
}
