/*
 * Adds the game scene's audio source references to the common audio model and describes them to a
 * visitor by name. Nothing here plays a sound.
 */
#pragma once
#include "audio/AudioModel.h"
#include "engine/audio/AudioSource.h"

// The game scene's sound set, held by the game controller: death, stars, switches, the continue effect, the
// level's end and the game scene's buttons.
class PrismhopAudioModel : public AudioModel {
public:
    engine::Ref<engine::AudioSource> tapBall;
    engine::Ref<engine::AudioSource> hitObstacle;
    engine::Ref<engine::AudioSource> collectStar;
    engine::Ref<engine::AudioSource> collectSwitch;
    engine::Ref<engine::AudioSource> continueEffectStart;
    engine::Ref<engine::AudioSource> continueReady;
    engine::Ref<engine::AudioSource> gameDoneComplete;
    engine::Ref<engine::AudioSource> gameDoneFailed;
    engine::Ref<engine::AudioSource> buttonTap;

    // The visitor receives pointers to members, not values, so the layout can be listed without an
    // object. A source added above must be listed here too, or the visitor will not learn of it.
    template <class F> static void fields(F& f) {
        // The base's fields go to the same visitor, ahead of this class's own.
        AudioModel::fields(f);
        f("tapBall", &PrismhopAudioModel::tapBall);
        f("hitObstacle", &PrismhopAudioModel::hitObstacle);
        f("collectStar", &PrismhopAudioModel::collectStar);
        f("collectSwitch", &PrismhopAudioModel::collectSwitch);
        f("continueEffectStart", &PrismhopAudioModel::continueEffectStart);
        f("continueReady", &PrismhopAudioModel::continueReady);
        f("gameDoneComplete", &PrismhopAudioModel::gameDoneComplete);
        f("gameDoneFailed", &PrismhopAudioModel::gameDoneFailed);
        f("buttonTap", &PrismhopAudioModel::buttonTap);
    }
};
