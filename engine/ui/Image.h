#pragma once
#include "engine/ui/Graphic.h"

namespace engine {

// A coloured rectangle of the interface (a backdrop, a button's face, a full-screen blocker).
class Image : public Graphic {
public:
    template <class F> static void fields(F& f) { Graphic::fields(f); }
};

} // namespace engine
