#pragma once
#include "engine/core/GameObject.h"
#include "engine/render/Mesh.h"

namespace engine {

// Holds its object's own mesh, which a MeshRenderer on the same object draws.
class MeshFilter : public Component {
public:
    Mesh mesh;

    template <class F> static void fields(F& f) { f("mesh", &MeshFilter::mesh); }
};

} // namespace engine
