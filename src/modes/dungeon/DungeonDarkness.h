#pragma once
#include "engine/render/SpriteRenderer.h"

// The dungeon's darkness over the play: everything dark in its colour but a circle of light round its
// centre, with a soft edge. Its uniform scale is the light's size and its colour's alpha the darkness,
// as the mode sets them. It is drawn as plain geometry, not a picture: a texture as large as the view
// costs the software renderer a frame's worth of time, while the plain dark outside the light is
// filled a row at a time.
class DungeonDarkness : public engine::SpriteRenderer {
public:
    // The light's radius at scale 1, and the share of it over which the edge goes dark.
    float lightRadius = 0.35f;
    float softness = 0.2f;

    template <class F> static void fields(F& f) {
        engine::SpriteRenderer::fields(f);
        f("lightRadius", &DungeonDarkness::lightRadius);
        f("softness", &DungeonDarkness::softness);
    }

    // The light's radius in world units.
    float worldLightRadius() const;
    engine::Bounds bounds() const override;
    bool hasContent() const override { return true; }
    void draw(const engine::RenderView& view) override;
};
