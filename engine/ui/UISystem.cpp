#include "engine/ui/UISystem.h"

#include <utility>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Draw.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasDrawing.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutPass.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UINodes.h"

namespace engine::detail {
namespace {

class UISystem : public PlayerLoopSystem {
public:
    // After the input module (which reads the platform first).
    int order() const override { return 100; }

    void beginFrame() override {
        // Root canvases follow the screen; beneath them only what changed is laid out again.
        std::vector<Canvas*> canvases = Canvas::liveCanvases();
        for (Canvas* c : canvases)
            if (c->isRootCanvas())
                c->fitScreen();
        LayoutPass::run();
        LayoutRebuilder::rebuildPending();
        EventSystem& es = EventSystem::current();
        es.update();
        feedInput(es);
    }

    void animate() override {
        Selectable::refreshAll();
        Graphic::stepFades(Time::deltaTime(), Time::unscaledDeltaTime());
    }

    void shutdown() override {
        EventSystem::current().reset();
        Graphic::dropFades();
        Canvas::clearScreenSize();
        LayoutRebuilder::reset();
        LayoutPass::reset();
        mHaveMouse = false;
    }

private:
    // This frame's touches, mouse, wheel, typed text and editing keys, as the input module read them.
    void feedInput(EventSystem& es) {
        // The mouse pointer moves with the input module's mouse position, which follows the first finger
        // while the real mouse is not held.

        Vec2 mouse = Input::mousePosition();
        if (mHaveMouse && mouse != mMouse)
            es.pointerMove(EventSystem::kMousePointer, mouse);

        mMouse = mouse;
        mHaveMouse = true;
        Vec2 wheel = Input::mouseScrollDelta();
        if (wheel != Vec2{})
            es.scroll(mouse, wheel);
        for (const Touch& t : std::vector<Touch>(Input::touches())) {
            switch (t.phase) {
            case TouchPhase::Began:
                es.pointerDown(t.fingerId, t.position);
                break;
            case TouchPhase::Moved:
                es.pointerMove(t.fingerId, t.position);
                break;
            case TouchPhase::Stationary:
                break;
            case TouchPhase::Ended:
                es.pointerUp(t.fingerId, t.position);
                break;
            case TouchPhase::Canceled:
                es.pointerCancel(t.fingerId);
                break;
            }
        }
        if (!Input::inputString().empty())
            es.textInput(Input::inputString());
        static const std::pair<KeyCode, UIKey> keys[] = {
            {KeyCode::Backspace, UIKey::Backspace}, {KeyCode::Delete, UIKey::Delete},
            {KeyCode::LeftArrow, UIKey::Left},      {KeyCode::RightArrow, UIKey::Right},
            {KeyCode::Home, UIKey::Home},           {KeyCode::End, UIKey::End},
            {KeyCode::Return, UIKey::Return},       {KeyCode::Escape, UIKey::Escape},
        };
        for (auto [code, key] : keys)
            if (Input::getKeyDown(code))
                es.key(key);
    }

    Vec2 mMouse;
    bool mHaveMouse = false;
};

} // namespace

void ensureUISystem() {
    static UISystem system;
    static bool added = false;
    if (added)
        return;
    added = true;
    Application::addSystem(&system);
    // The interface draws over what the cameras drew, whenever the renderer draws a frame.
    Application::addSystem(&RenderSystem::instance());
    Draw::addOverlay(0, drawCanvases);
    // Particles under a canvas draw with it, not through the cameras.
    RenderSystem::setCanvasQuery([](const GameObject* go) {
        for (const Transform* t = go->transform(); t; t = t->parent())
            if (const UINode* n = UINodes::find(t->gameObject()); n && !n->canvases.empty())
                return true;
        return false;
    });
    // Play asks whether a touch is meant for the interface.

    Input::setPointerOverUiQuery([](Vec2 p) { return !EventSystem::current().raycastAll(p).empty(); });
}

} // namespace engine::detail
