#pragma once
#include <vector>

#include "engine/core/LazyTemplate.h"
#include "framework/AppModel.h"

class GameModeController;

// The mode controller templates a scene lists, in priority order. Which one plays a mode is read
// from the templates' documents, so that starting a level builds only the template it plays.
namespace ModeTemplates {

// The modes the template's mode controller plays (its `supportedModes`); empty when it has none.
std::vector<AppModel::Mode> supportedModes(const engine::LazyTemplate& modeTemplate);
bool supportsMode(const engine::LazyTemplate& modeTemplate, AppModel::Mode mode);
// The first template of the list whose mode controller plays the mode; null when none does.
const engine::LazyTemplate* find(const std::vector<engine::LazyTemplate>& templates, AppModel::Mode mode);
// The mode controller of a built template: on its root or below it.
GameModeController* controllerOf(const engine::GameObject* builtTemplate);

} // namespace ModeTemplates
