/*
 * Finds the current trail by id; the first match wins, and the result points into allTrails.
 */
#include "meta/TrailModel.h"

#include "engine/core/ComponentRegistry.h"

ENGINE_REGISTER_COMPONENT(TrailModel);

const TrailModel::TrailItem* TrailModel::getCustomTrail() const {
    for (const auto& item : allTrails)
        if (item.itemID == currentItemID)
            return &item;
    return nullptr;
}
