#pragma once
#include <vector>

#include "engine/core/GameObject.h"

class LevelSelectLevelView;

// A row of the level grid: its level buttons in slot order.
class LevelSelectLevelRow : public engine::Behaviour {
public:
    std::vector<engine::Ref<LevelSelectLevelView>> levelViews;

    template <class F> static void fields(F& f) { f("levelViews", &LevelSelectLevelRow::levelViews); }

    void clear();
    // The slot's button, activated; none for a slot the row does not have.
    LevelSelectLevelView* activateSlot(int slot);
};
