#pragma once
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "support/EngineTest.h"

namespace uitest {

// A headless engine with a phone-sized screen at the reference resolution, and helpers to build
// interface trees by hand.
class UITest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Canvas::setScreenSize({1080.0f, 1920.0f});
    }

    engine::Canvas* makeCanvas(const std::string& name = "Canvas", int sortingOrder = 0) {
        auto* go = engine::GameObject::create(name);
        auto* c = go->addComponent<engine::Canvas>();
        c->sortingOrder = sortingOrder;
        return c;
    }

    // An element with its anchors at its parent's centre, `size` across, its centre at `pos` from it.
    engine::RectTransform* makeRect(const std::string& name, engine::Transform* parent, engine::Vec2 pos,
                                    engine::Vec2 size) {
        auto* go = engine::GameObject::create(name, parent);
        auto* rt = engine::RectTransform::require(go->transform());
        rt->setSizeDelta(size);
        rt->setAnchoredPosition(pos);
        return rt;
    }

    engine::Image* makeImage(const std::string& name, engine::Transform* parent, engine::Vec2 pos,
                             engine::Vec2 size) {
        return makeRect(name, parent, pos, size)->gameObject()->addComponent<engine::Image>();
    }

    engine::EventSystem& events() { return engine::EventSystem::current(); }

    // A tap of one finger: down and up at the same point.
    void tap(engine::Vec2 p, int finger = 0) {
        events().pointerDown(finger, p);
        events().pointerUp(finger, p);
    }
};

} // namespace uitest
