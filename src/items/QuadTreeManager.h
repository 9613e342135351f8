#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/GameObject.h"
#include "items/DTO.h"

// Which tree of the spatial partition a record belongs to.
enum class QuadTreeType : int32_t { LevelItem = 0, ColorObstacle = 1 };

// Owner of one tree of the spatial partition. This holds the records it was given, each object
// once; choosing the records nearest the ball is the partition's own step.
class QuadTreeManager : public engine::Behaviour {
public:
    QuadTreeType quadTreeType = QuadTreeType::LevelItem;
    // Instance ids of the objects whose records are held.
    std::vector<int32_t> DTOIDS;
    std::vector<Kestrune::Data::DTO> storedDTOs;

    template <class F> static void fields(F& f) { f("QuadTreeType", &QuadTreeManager::quadTreeType); }

    // Nothing when the record's object is held already.
    void Insert(const Kestrune::Data::DTO& dto);
    void Remove(const Kestrune::Data::DTO& dto);
};
