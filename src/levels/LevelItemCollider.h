#pragma once
#include "engine/core/GameObject.h"

class LevelItem;

// Marks a collider as part of a level item and names that item; its presence tells level-item
// colliders from every other collider.
class LevelItemCollider : public engine::Behaviour {
public:
    engine::Ref<LevelItem> parent;

    template <class F> static void fields(F& f) { f("parent", &LevelItemCollider::parent); }
};
