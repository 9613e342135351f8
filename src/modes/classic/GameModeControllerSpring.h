#pragma once
#include "audio/ModeAudioModel.h"
#include "modes/classic/GameModeControllerTapSound.h"

// The spring mode: the classic climb with its own tap sound.
class GameModeControllerSpring : public GameModeControllerTapSound<ModeAudioModelSpring> {};
