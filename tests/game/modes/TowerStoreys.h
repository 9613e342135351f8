#pragma once
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "items/TriggerModeEvent.h"
#include "levels/LevelItemModes.h"

namespace towerstoreys {

// A shipped storey of the climbing modes (Tower, Dungeon): a tower item whose exit leads to the next.
inline void expectStoreyWithExit(engine::GameObject* prefab) {
    ASSERT_NE(prefab->getComponent<LevelItemTower>(), nullptr);
    bool exit = false;
    for (auto* z : prefab->getComponentsInChildren<TriggerModeEvent>(true))
        exit = exit || z->eventName == "tower-teleport-next";
    EXPECT_TRUE(exit);
}

} // namespace towerstoreys
