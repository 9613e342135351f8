/*
 * Finds the k records closest to an object by scoring each one, sorting by distance and copying
 * out the front of the list. Without an object, distances are measured from the origin and no
 * record is left out.
 */
#include "items/KNN.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace Kestrune::ML::Clustering {

std::vector<Kestrune::Data::DTO> KNN::GetKNearestNeighbors(const engine::GameObject* searchAgainstObject,
                                                           const std::vector<Kestrune::Data::DTO>& neighbors,
                                                           int k) {
    struct Scored {
        float distance;
        // Points into neighbors, so only the chosen records are copied.
        const Kestrune::Data::DTO* dto;
    };
    std::vector<Scored> scored;
    scored.reserve(neighbors.size());
    engine::Vec2 from{0.0f, 0.0f};
    if (searchAgainstObject) {
        const engine::Vec3 p = searchAgainstObject->transform()->position();
        from = {p.x, p.y};
    }
    for (const auto& dto : neighbors) {
        if (searchAgainstObject && dto.gameObject.get() == searchAgainstObject)
            continue;
        const engine::Vec2 to = dto.GetPosition();
        scored.push_back({std::hypot(to.x - from.x, to.y - from.y), &dto});
    }
    std::stable_sort(scored.begin(), scored.end(),
                     [](const Scored& a, const Scored& b) { return a.distance < b.distance; });
    // A negative k counts as 0, clamped before the cast because -1 as size_t would be huge. With 3
    // records scored, k = 5 returns 3.
    const size_t n = std::min(scored.size(), static_cast<size_t>(std::max(0, k)));
    std::vector<Kestrune::Data::DTO> out;
    out.reserve(n);
    for (size_t i = 0; i < n; ++i)
        out.push_back(*scored[i].dto);
    return out;
}

} // namespace Kestrune::ML::Clustering
