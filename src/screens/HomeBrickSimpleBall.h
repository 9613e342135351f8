#pragma once
#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody2D.h"

// The ball of the home screen's brick toy; physics does the rest.
class HomeBrickSimpleBall : public engine::Behaviour {
public:
    engine::Ref<engine::Rigidbody2D> mRB;

    void start() override { mRB = getComponent<engine::Rigidbody2D>(); }
};
