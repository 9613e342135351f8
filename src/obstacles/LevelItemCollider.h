#pragma once
#include "engine/core/GameObject.h"

namespace engine {
class Collider2D;
}
class ILevelItem;

// Marks a collider as part of a level item and names that item; its presence tells level-item
// colliders from every other collider. With overrideBallTriggers it forwards the contacts of its
// collider to the item.
class LevelItemCollider : public engine::Behaviour {
public:
    bool overrideBallTriggers = false;
    engine::Ref<ILevelItem> parent;
    // The collider on this object, taken at the first frame.
    engine::Ref<engine::Collider2D> mCol;

    template <class F> static void fields(F& f) {
        f("overrideBallTriggers", &LevelItemCollider::overrideBallTriggers);
        f("parent", &LevelItemCollider::parent);
    }

    void start() override;
    void onCollisionEnter2D(const engine::Collision2D& collision) override;
    void onTriggerEnter2D(engine::Collider2D* other) override;
};
