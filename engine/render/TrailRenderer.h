#pragma once
#include <memory>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace engine {

// A ribbon left behind by its moving object: points are recorded every frame the object has moved at
// least minVertexDistance and fade out after `time` seconds (scaled time). Width and colour run from the
// head (start) to the oldest point (end) by age. clear() drops every point, so a jump draws no streak.
class TrailRenderer : public Renderer {
public:
    float time = 0.5f;
    float minVertexDistance = 0.1f;
    float startWidth = 0.2f;
    float endWidth = 0.0f;
    float widthMultiplier = 1.0f;
    Color startColor = Color::white();
    Color endColor = Color::white();
    bool emitting = true;
    std::shared_ptr<Sprite> sprite;

    TrailRenderer() { mPreparesFrames = true; }

    template <class F> static void fields(F& f) {
        Renderer::fields(f);
        f("time", &TrailRenderer::time);
        f("minVertexDistance", &TrailRenderer::minVertexDistance);
        f("startWidth", &TrailRenderer::startWidth);
        f("endWidth", &TrailRenderer::endWidth);
        f("widthMultiplier", &TrailRenderer::widthMultiplier);
        f("startColor", &TrailRenderer::startColor);
        f("endColor", &TrailRenderer::endColor);
        f("emitting", &TrailRenderer::emitting);
        f("sprite", &TrailRenderer::sprite);
    }

    void clear();
    // Recorded points, oldest first (the moving head is not among them).
    int positionCount() const { return static_cast<int>(mPoints.size()); }
    Vec3 getPosition(int index) const;
    void addPosition(Vec3 position);

    Bounds bounds() const override;
    bool hasContent() const override;
    void prepareFrame() override;
    void draw(const RenderView& view) override;

private:
    struct Point {
        Vec3 position;
        double time;
    };
    std::vector<Point> mPoints;
};

} // namespace engine
