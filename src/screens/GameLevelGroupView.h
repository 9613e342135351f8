#pragma once
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Color.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

// A tier header of the level grid: the tier's name on the tier's colour.
class GameLevelGroupView : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::Image>> backgroundImages;
    engine::Ref<engine::Text> titleLabel;

    template <class F> static void fields(F& f) {
        f("backgroundImages", &GameLevelGroupView::backgroundImages);
        f("titleLabel", &GameLevelGroupView::titleLabel);
    }

    void show(const std::string& title, engine::Color color);
};

// Marks the root of the tier header template.
class LevelSelectGroupHeader : public engine::Behaviour {
public:
    template <class F> static void fields(F&) {}
};
