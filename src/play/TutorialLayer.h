#pragma once
#include "engine/core/GameObject.h"

// Where a mode's tutorial is made: the scene's layer tagged "Tutorial Layer", which lies under the
// run's dialogs and menus (docs/architecture.md lists the game screen's layers in drawing order);
// `fallback` in a scene without one.
engine::GameObject* tutorialLayer(engine::GameObject* fallback);
