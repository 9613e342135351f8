#pragma once
#include "modes/litebrite/GameModeControllerLiteBrite.h"

// The lights climb in its holiday look, which comes entirely from its template and levels.
class GameModeControllerHoliday : public GameModeControllerLiteBrite {};
