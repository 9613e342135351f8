#include "items/QuadTreeManager.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"

ENGINE_REGISTER_COMPONENT(QuadTreeManager);

namespace {
int32_t identity(const Kestrune::Data::DTO& dto) {
    return dto.gameObject ? dto.gameObject->instanceId() : 0;
}
} // namespace

void QuadTreeManager::Insert(const Kestrune::Data::DTO& dto) {
    const int32_t id = identity(dto);
    if (std::find(DTOIDS.begin(), DTOIDS.end(), id) != DTOIDS.end())
        return;
    DTOIDS.push_back(id);
    storedDTOs.push_back(dto);
}

void QuadTreeManager::Remove(const Kestrune::Data::DTO& dto) {
    const int32_t id = identity(dto);
    if (auto it = std::find(DTOIDS.begin(), DTOIDS.end(), id); it != DTOIDS.end())
        DTOIDS.erase(it);
    auto it = std::find_if(storedDTOs.begin(), storedDTOs.end(),
                           [id](const Kestrune::Data::DTO& d) { return identity(d) == id; });
    if (it != storedDTOs.end())
        storedDTOs.erase(it);
}
