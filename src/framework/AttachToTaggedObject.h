#pragma once
#include <string>

#include "engine/core/GameObject.h"

// Moves its object under the scene object carrying a tag, at its first frame.
class AttachToTaggedObject : public engine::Behaviour {
public:
    std::string targetTag;
    bool keepStartPosition = false;

    template <class F> static void fields(F& f) {
        f("targetTag", &AttachToTaggedObject::targetTag);
        f("keepStartPosition", &AttachToTaggedObject::keepStartPosition);
    }

    void start() override;
};
