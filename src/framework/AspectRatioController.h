#pragma once
#include "engine/core/GameObject.h"
#include "engine/ui/AspectRatioFitter.h"

// Holds its object's rectangle to the playfield's aspect. In the paddle duel the fitter works only on
// screens at least _marginApplier wide for their height; narrower ones keep the rectangle as laid out.
class AspectRatioController : public engine::Behaviour {
public:
    float _desireAspect = 0.595f;
    float _marginApplier = 0.55f;
    engine::Ref<engine::AspectRatioFitter> _aspectFitter;

    template <class F> static void fields(F& f) {
        f("_desireAspect", &AspectRatioController::_desireAspect);
        f("_marginApplier", &AspectRatioController::_marginApplier);
        f("_aspectFitter", &AspectRatioController::_aspectFitter);
    }

    void awake() override;
    void start() override { UpdateAspect(); }
    void UpdateAspect();
    // The screen's width / height; 0 without a screen.
    static float Aspect();
};
