/*
 * Draws every canvas batch as an overlay, in the order CanvasBatch::collect leaves them. Clipping
 * is tracked across elements and batches, so Draw is told only when it changes. Each element is
 * either a renderer drawn in screen space, or a graphic with its outlines beneath it and, for the
 * field being edited, the caret on top.
 */
#include "engine/ui/CanvasDrawing.h"

#include <cmath>
#include <exception>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Draw.h"
#include "engine/render/Graphics.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasBatch.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Outline.h"
#include "engine/ui/UINodes.h"

namespace engine::detail {
namespace {

InputField* fieldBeingEdited() {
    GameObject* go = EventSystem::current().currentSelectedGameObject();
    InputField* f = go ? go->getComponent<InputField>() : nullptr;
    return f && f->isFocused() ? f : nullptr;
}

void drawElement(const CanvasElement& el, float ppu, InputField* editing) {
    if (el.renderer) {
        // Canvas space is target pixels, as the other graphics draw it.
        el.renderer->draw(RenderView::ofScreen(static_cast<float>(Graphics::width()),
                                               static_cast<float>(Graphics::height()), ppu));
        return;
    }
    Graphic* g = el.graphic;
    UIDrawContext ctx{el.groupAlpha, ppu};
    Color c = g->drawColor(el.groupAlpha);
    const UINode* node = UINodes::find(g->gameObject());
    // Outlines go first so that the graphic covers their middle.
    for (const Outline* o : node ? node->outlines : std::vector<Outline*>{}) {
        Color oc = o->effectColor;
        // With an effect alpha of 0.5 and a group alpha of 0.4, an outline that ignores its
        // graphic's alpha is drawn at 0.2.
        oc.a *= o->useGraphicAlpha ? c.a : el.groupAlpha;
        Vec2 d = o->effectDistance;
        for (Vec2 off : {Vec2{d.x, d.y}, Vec2{d.x, -d.y}, Vec2{-d.x, d.y}, Vec2{-d.x, -d.y}})
            g->draw(ctx, oc, off);
    }
    g->draw(ctx, c, {});
    // The cast to Text holds because g was just found to be the field's own textComponent.
    if (editing && editing->textComponent.get() == g && editing->caretVisible()) {
        auto* text = static_cast<Text*>(g);
        text->drawCaret(ctx, editing->caretByteOffset(), c);
    }
}

} // namespace

void drawCanvases() {
    static std::vector<CanvasBatch> batches;
    CanvasBatch::collect(batches);
    InputField* editing = fieldBeingEdited();
    bool clipOn = false;
    Rect clip;
    for (const CanvasBatch& b : batches) {
        float ppu = b.canvas->scaleFactor();
        for (const CanvasElement& el : b.elements) {
            // Rectangles are compared only while clipping is on, since an unclipped element's
            // rectangle means nothing.
            if (el.clipped != clipOn || (el.clipped && !(el.clip == clip))) {
                if (el.clipped)
                    Draw::setClip(el.clip);
                else
                    Draw::clearClip();
                clipOn = el.clipped;
                clip = el.clip;
            }
            // Masks that don't overlap leave an empty rectangle. The skip comes after the clip was
            // recorded, so clipOn and clip still match what Draw was told.
            if (el.clipped && (el.clip.width <= 0.0f || el.clip.height <= 0.0f))
                continue;
            // An element that throws is logged with its path and the remaining ones are still
            // drawn.
            try {
                drawElement(el, ppu, editing);
            } catch (const std::exception& e) {
                const Component* part = el.graphic ? static_cast<const Component*>(el.graphic) : el.renderer;
                Log::exception(part->gameObject()->path() + " (" + part->typeName() + ") draw: " + e.what());
            }
        }
    }
    // Otherwise the last element's clip would cut whatever is drawn next.
    if (clipOn)
        Draw::clearClip();
}

} // namespace engine::detail
