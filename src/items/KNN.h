#pragma once
#include <vector>

#include "obstacles/DTO.h"

namespace engine {
class GameObject;
}

namespace Kestrune::ML::Clustering {

// Nearest records by Euclidean distance in the play plane.
class KNN {
public:
    // The k records nearest the object (itself left out), nearest first; ties keep list order.
    static std::vector<Kestrune::Data::DTO>
    GetKNearestNeighbors(const engine::GameObject* searchAgainstObject,
                         const std::vector<Kestrune::Data::DTO>& neighbors, int k);
};

} // namespace Kestrune::ML::Clustering
