#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Text;
}

// Gives the home screen's game-modes button the label the remote configuration chose.
class RemoteConfigUIController : public engine::Behaviour {
public:
    bool _homeGameModesBtn = false;
    engine::Ref<engine::Text> _gameModesBtnTxt;

    template <class F> static void fields(F& f) {
        f("_homeGameModesBtn", &RemoteConfigUIController::_homeGameModesBtn);
        f("_gameModesBtnTxt", &RemoteConfigUIController::_gameModesBtnTxt);
    }

    void start() override { ApplyChanges(); }
    void ApplyChanges();
};
