#pragma once
#include "audio/ModeAudioModel.h"
#include "modes/classic/GameModeControllerTapSound.h"

// The retro mode: the classic climb with its own tap sound.
class GameModeControllerRetro : public GameModeControllerTapSound<ModeAudioModelRetro> {};
