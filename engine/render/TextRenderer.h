#pragma once
#include <memory>
#include <string>

#include "engine/anim/ColorTarget.h"
#include "engine/render/Font.h"
#include "engine/render/Renderer.h"

namespace engine {

// Text placed in the world (labels over play, the viewer's captions): lines `characterSize` world
// units tall, centred vertically on the object and aligned left, centre or right on it. Drawn with
// SDL_ttf at the size it covers on screen, so it stays sharp.
class TextRenderer : public Renderer, public IColorTarget {
public:
    std::string text;
    std::shared_ptr<Font> font; // DejaVu Sans Bold when none
    float characterSize = 0.5f;
    Color color = Color::white();
    TextAlign alignment = TextAlign::Center;

    template <class F> static void fields(F& f) {
        Renderer::fields(f);
        f("text", &TextRenderer::text);
        f("font", &TextRenderer::font);
        f("characterSize", &TextRenderer::characterSize);
        f("color", &TextRenderer::color);
        f("alignment", &TextRenderer::alignment);
    }

    // Size of the text in the object's own units.
    Vec2 localSize() const;
    Color getColor() const override { return color; }
    void setColor(Color c) override { color = c; }

    Bounds bounds() const override;
    bool hasContent() const override { return !text.empty() && characterSize > 0.0f; }
    void draw(const RenderView& view) override;

private:
    const Font& usedFont() const;
    Rect localRect(Vec2 size) const;
};

} // namespace engine
