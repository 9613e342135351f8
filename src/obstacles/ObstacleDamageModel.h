#pragma once
#include "engine/core/GameObject.h"

// How much damage the object carrying it deals to a brick or an enemy it hits.
class ObstacleDamageModel : public engine::Behaviour {
public:
    // The hit destroys outright.
    bool forceKill = false;
    int damage = 1;

    template <class F> static void fields(F& f) {
        f("forceKill", &ObstacleDamageModel::forceKill);
        f("damage", &ObstacleDamageModel::damage);
    }
};
