#pragma once
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"

// Hides the children of an interface element (an advert banner's stand-in) while the element is off
// the screen, as seen by the interface camera, and shows them again when it comes back.
class BannerViewDisabler : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::GameObject>> children;
    engine::Ref<engine::Camera> cameraUI;
    bool isVisible = false;

    template <class F> static void fields(F& f) { f("children", &BannerViewDisabler::children); }

    void awake() override;
    void update() override;

private:
    bool onScreen() const;
    void show(bool visible);

    engine::Ref<engine::RectTransform> mRect;
};
