/*
 * Runs a course item through its life: starting gathers its obstacles and places the node markers,
 * consuming switches the obstacles off and can fade them, and reset brings them back for another
 * use. The lists filled by startInstance are what the later switching works through, so it has to
 * run first. Difficulty and resets pass on to the nested items, while consuming works on this
 * item's own lists.
 */
#include "modes/worldcup/LevelItemWorldCup.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/math/Quat.h"
#include "engine/physics/Collider2D.h"
#include "framework/Anim.h"
#include "levels/Collectible.h"
#include "levels/LevelItemStart.h"
#include "obstacles/ColorObstacle.h"

ENGINE_REGISTER_COMPONENT(LevelItemWorldCup);

using engine::Vec3;

namespace {

// The marker becomes a child of the node with a zeroed local pose, so it sits on the node and
// moves with it.
engine::GameObject* placeMarker(engine::GameObject* prefab, engine::Transform* node) {
    engine::GameObject* marker = engine::instantiate(prefab, node);
    marker->transform()->setLocalPosition({});
    marker->transform()->setLocalRotation(engine::Quat::identity());
    return marker;
}

} // namespace

void LevelItemWorldCup::startInstance() {
    // A pooled item started again keeps what it gathered and the markers it made.
    if (!mGathered) {
        mGathered = true;
        obstacles.clear();
        obstacleColliders.clear();
        for (auto& parent : obstacleParents) {
            if (!parent)
                continue;
            for (ColorObstacle* o : parent->getComponentsInChildren<ColorObstacle>(false))
                obstacles.emplace_back(o);
            for (engine::Collider2D* c : parent->getComponentsInChildren<engine::Collider2D>(false))
                obstacleColliders.emplace_back(c);
        }
    }
    if (targetNodePrefab) {
        if (!targetVisibleNode && targetNode)
            targetVisibleNode = placeMarker(targetNodePrefab.get(), targetNode.get());
        // Null nodes get no marker, so targetVisibleNodes can be shorter than targetNodes and
        // their indexes need not match.
        if (!targetNodes.empty() && targetVisibleNodes.empty())
            for (auto& node : targetNodes)
                if (node)
                    targetVisibleNodes.emplace_back(placeMarker(targetNodePrefab.get(), node.get()));
    }
    // Unlike the obstacles, nested items are gathered anew on each start; clearing first keeps a
    // restart from adding duplicates.
    childItems.clear();
    for (LevelItemWorldCup* child : gameObject()->getComponentsInChildren<LevelItemWorldCup>(false)) {
        childItems.emplace_back(child);
        child->difficulty = difficulty;
        child->customDifficulty = customDifficulty;
    }
    if (engine::Transform* up = transform()->parent())
        if (auto* enclosing = up->gameObject()->getComponentInParent<LevelItem>(false))
            itemParent = enclosing;
    if (!collectSwitch) {
        for (Collectible* c : gameObject()->getComponentsInChildren<Collectible>(false))
            if (c->type == Collectible::Type::Prismhop) {
                collectSwitch = c;
                break;
            }
    }
    if (useEndlessSwitchColor && collectSwitch)
        collectSwitch->colorTypes = PivotGeometry::switcherColors(endlessForceSwitch);
}

void LevelItemWorldCup::applyDifficulty(ObstacleAnimBase::Difficulty diff, float randomVal) {
    LevelItem::applyDifficulty(diff, randomVal);
    // Without the identity test, an item found in its own list would call itself without end.
    for (auto& child : childItems)
        if (child && child.get() != this)
            child->applyDifficulty(diff, randomVal);
}

Vec3 LevelItemWorldCup::getPositionEnd(Vec3) const {
    return getPosition() + transform()->up() * std::fabs(size);
}

Vec3 LevelItemWorldCup::setPosition(Vec3 start, Vec3) {
    transform()->setPosition(start);
    return start;
}

void LevelItemWorldCup::getEndlessBounds(engine::Vec2& boundMin, engine::Vec2& boundMax) const {
    const Vec3 s = getPosition(), e = getPositionEnd({0.0f, 1.0f, 0.0f});
    const Vec3 c = (s + e) * 0.5f;
    // The full span, not half of it, is added on both sides of the middle. An upright item from y
    // 0 to 4 with a buffer of 1 has its middle at 2 and hy = 5, so it covers -3 to 7.
    const float hx = cullingBuffer + std::fabs(e.x - s.x);
    const float hy = cullingBuffer + std::fabs(e.y - s.y);
    boundMin = {c.x - hx, c.y - hy};
    boundMax = {c.x + hx, c.y + hy};
}

Vec3 LevelItemWorldCup::getTargetPosition() const {
    if (targetNode)
        return targetNode->position();
    return getPosition() + Vec3{0.0f, 1.0f, 0.0f} * std::fabs(size);
}

void LevelItemWorldCup::setObstaclesDangerous(bool dangerous) {
    for (auto& o : obstacles)
        if (o)
            o->setEnabled(dangerous);
    for (auto& c : obstacleColliders)
        if (c)
            c->setEnabled(dangerous);
}

void LevelItemWorldCup::reset() {
    LevelItem::reset();
    // A fade still running has to stop before the alpha is restored, or it would go on lowering it
    // and then deactivate the parents.
    stopAllRoutines();
    setObstaclesDangerous(true);
    if (!obstacleParents.empty()) {
        for (auto& parent : obstacleParents)
            if (parent) {
                parent->setActive(true);
                parent->transform()->setLocalScale({1.0f, 1.0f, 1.0f});
            }
        setAlpha(1.0f);
    }
    for (auto& child : childItems)
        if (child && child.get() != this)
            child->reset();
}

void LevelItemWorldCup::consumeObstacle() {
    // The obstacles are disabled at once rather than at the end of the fade, so they are already
    // harmless while still visible.
    setObstaclesDangerous(false);
    if (fadeOnCollect && gameObject()->activeInHierarchy())
        startRoutine(consumeRoutine());
}

engine::Routine LevelItemWorldCup::consumeRoutine() {
    // Plain pointers in the awaited step: this compiler releases what an awaited temporary captures
    // twice. The routine is the item's own, stopped before the item goes.
    LevelItemWorldCup* item = this;
    co_await Anim::interp([item](float e) { item->setAlpha(1.0f - e); }, nullptr, consumeTime, 0.0f,
                          Anim::Modes::EaseIn);
    // Deactivating waits for the fade to finish, since an inactive parent would not be drawn;
    // reset activates the parents again.
    for (auto& parent : obstacleParents)
        if (parent)
            parent->setActive(false);
}
