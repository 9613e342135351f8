#include "framework/LayerModel.h"

#include "engine/core/RunScoped.h"
#include "engine/physics/Physics2D.h"

void LayerModel::applyCollisionMatrix() {
    for (int layer = 0; layer < 32; ++layer)
        engine::Physics2D::setLayerCollisionMask(layer, collisionMask(layer));
}

// The physics world of every run starts from the game's matrix, before any collider exists.
ENGINE_RESET_EACH_RUN(LayerModel) {
    LayerModel::applyCollisionMatrix();
}
