#pragma once
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "framework/Event.h"

// Keeps a button clickable only while a rewarded video can be shown; checked when it becomes active
// and whenever a video has loaded.
class VideoAdButtonState : public engine::Behaviour {
public:
    engine::Ref<engine::Button> _button;

    template <class F> static void fields(F& f) { f("_button", &VideoAdButtonState::_button); }

    void onEnable() override;
    void onDisable() override;
    void CheckState();
};
