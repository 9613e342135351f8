#pragma once
#include <memory>
#include <vector>

#include "engine/anim/Gradient.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace engine {

// A camera-facing line through a list of points (aim lines, paths), its width and colour blended from
// the first point to the last. An optional sprite is stretched along it.
class LineRenderer : public Renderer {
public:
    std::vector<Vec3> positions;
    bool useWorldSpace = true; // false: positions are in the object's own space
    bool loop = false;
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    float widthMultiplier = 1.0f;
    Color startColor = Color::white();
    Color endColor = Color::white();
    // When set, the colour along the line comes from the gradient instead of start and end colour.
    bool useColorGradient = false;
    Gradient colorGradient;
    std::shared_ptr<Sprite> sprite;

    template <class F> static void fields(F& f) {
        Renderer::fields(f);
        f("positions", &LineRenderer::positions);
        f("useWorldSpace", &LineRenderer::useWorldSpace);
        f("loop", &LineRenderer::loop);
        f("startWidth", &LineRenderer::startWidth);
        f("endWidth", &LineRenderer::endWidth);
        f("widthMultiplier", &LineRenderer::widthMultiplier);
        f("startColor", &LineRenderer::startColor);
        f("endColor", &LineRenderer::endColor);
        f("useColorGradient", &LineRenderer::useColorGradient);
        f("colorGradient", &LineRenderer::colorGradient);
        f("sprite", &LineRenderer::sprite);
    }

    int positionCount() const { return static_cast<int>(positions.size()); }
    void setPositionCount(int count) { positions.resize(static_cast<size_t>(count < 0 ? 0 : count)); }
    Vec3 getPosition(int index) const;
    void setPosition(int index, Vec3 position);
    void setPositions(std::vector<Vec3> points) { positions = std::move(points); }

    Bounds bounds() const override;
    bool hasContent() const override { return positions.size() >= 2; }
    void draw(const RenderView& view) override;

private:
    Vec3 worldPoint(size_t i) const;
};

} // namespace engine
