/*
 * Hands the sound set classes to the engine's component registry, one macro line per class. There
 * is no function here to call; the registrations are made by what the macros expand to at file
 * scope.
 */
#include "audio/HomeAudioModel.h"
#include "audio/ModeAudioModel.h"
#include "audio/PrismhopAudioModel.h"
#include "audio/SummaryAudioModel.h"
#include "audio/TimerAudioModel.h"
#include "engine/core/ComponentRegistry.h"

// Every sound set, so scenes and templates can name them.
ENGINE_REGISTER_COMPONENT(PrismhopAudioModel);
// The macro takes a single class, so a new sound set needs its own line here and a header above
// that declares it.
ENGINE_REGISTER_COMPONENT(HomeAudioModel);
ENGINE_REGISTER_COMPONENT(SummaryAudioModel);
ENGINE_REGISTER_COMPONENT(TimerAudioModel);
ENGINE_REGISTER_COMPONENT(ModeAudioModel);
// From here on no class has an include named after it; the headers above must bring in these
// declarations.
ENGINE_REGISTER_COMPONENT(ModeAudioModelClassic);
ENGINE_REGISTER_COMPONENT(ModeAudioModelBlackWhite);
ENGINE_REGISTER_COMPONENT(ModeAudioModelLine);
ENGINE_REGISTER_COMPONENT(ModeAudioModelSpring);
ENGINE_REGISTER_COMPONENT(ModeAudioModelRetro);
ENGINE_REGISTER_COMPONENT(ModeAudioModelStar);
ENGINE_REGISTER_COMPONENT(ModeAudioModelGravity);
ENGINE_REGISTER_COMPONENT(ModeAudioModelFireworks);
ENGINE_REGISTER_COMPONENT(ModeAudioModelLiteBrite);
ENGINE_REGISTER_COMPONENT(ModeAudioModelSummer);
ENGINE_REGISTER_COMPONENT(ModeAudioModelLava);
ENGINE_REGISTER_COMPONENT(ModeAudioModelLaunch);
ENGINE_REGISTER_COMPONENT(ModeAudioModelMiniGolf);
ENGINE_REGISTER_COMPONENT(ModeAudioModelPaper);
ENGINE_REGISTER_COMPONENT(ModeAudioModelTavora);
ENGINE_REGISTER_COMPONENT(ModeAudioModelTower);
ENGINE_REGISTER_COMPONENT(ModeAudioModelPlatformer);
ENGINE_REGISTER_COMPONENT(ModeAudioModelBrick);
ENGINE_REGISTER_COMPONENT(ModeAudioModelRebound);
ENGINE_REGISTER_COMPONENT(ModeAudioModelDefender);
ENGINE_REGISTER_COMPONENT(ModeAudioModelValentines);
ENGINE_REGISTER_COMPONENT(ModeAudioModelWorldCup);
