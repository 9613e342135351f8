#pragma once
#include "engine/core/GameObject.h"
#include "engine/math/Vec2.h"

// One tile of a stacked background or foreground chain.
struct BackgroundItem {
    engine::Ref<engine::GameObject> gameObject;
    // The tile's children stay near the sides of the view (foreground trees).
    bool manageXPos = false;
    // The tile's extent in world units; y is its height in the stack.
    engine::Vec2 size;

    template <class F> static void fields(F& f) {
        f("gameObject", &BackgroundItem::gameObject);
        f("manageXPos", &BackgroundItem::manageXPos);
        f("size", &BackgroundItem::size);
    }
};
