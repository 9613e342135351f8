#pragma once
#include "obstacles/LevelItemCollider.h"

// Marks a collider whose touch wakes a waiting revive ball.
class TavoraBallCollider : public LevelItemCollider {
public:
    bool triggerTavoraball = true;

    template <class F> static void fields(F& f) {
        LevelItemCollider::fields(f);
        f("triggerTavoraball", &TavoraBallCollider::triggerTavoraball);
    }
};
