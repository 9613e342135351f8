#pragma once
#include "engine/core/GameObject.h"

namespace engine {
class Text;
}

// The player's star balance on a screen, kept up to date while the screen is up.
class StarBalanceView : public engine::Behaviour {
public:
    engine::Ref<engine::Text> label;

    template <class F> static void fields(F& f) { f("label", &StarBalanceView::label); }

    void onEnable() override { refresh(); }
    void update() override { refresh(); }

private:
    void refresh();

    int mShown = -1;
};
