#include "engine/ui/UISystem.h"

#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

namespace engine::detail {
namespace {

class UISystem : public PlayerLoopSystem {
public:
    // After the input module (which feeds the event system its pointers).
    int order() const override { return 100; }

    void beginFrame() override {
        std::vector<Canvas*> canvases = Canvas::liveCanvases();
        for (Canvas* c : canvases)
            if (c->isRootCanvas())
                c->updateLayout();
        EventSystem::current().update();
    }

    void animate() override {
        Selectable::refreshAll();
        Graphic::stepFades(Time::deltaTime(), Time::unscaledDeltaTime());
    }

    void shutdown() override {
        EventSystem::current().reset();
        Graphic::dropFades();
        Canvas::clearScreenSize();
    }
};

} // namespace

void ensureUISystem() {
    static UISystem system;
    static bool added = false;
    if (added)
        return;
    added = true;
    Application::addSystem(&system);
}

} // namespace engine::detail
