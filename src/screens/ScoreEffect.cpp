/*
 * Plays a score label's rise and fade as chained routines, where the end of one step starts the
 * next.
 */
#include "screens/ScoreEffect.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Text.h"

ENGINE_REGISTER_COMPONENT(ScoreEffect);

void ScoreEffect::play(engine::Vec3 start, const std::string& text) {
    // A replay cancels the earlier run, whose ending would otherwise deactivate the object midway.
    stopAllRoutines();
    if (label) {
        label->setText(text);
        // The previous fade may have left the label transparent.
        label->color.a = 1.0f;
    }
    startRoutine(Anim::move(transform(), start, start + moveDist, animSpeed, 0.0f, animMode, [this] {
        if (!label) {
            gameObject()->setActive(false);
            return;
        }
        startRoutine(Anim::fadeOut(label.get(), 0.2f, 0.0f, Anim::Modes::EaseOut,
                                   [this] { gameObject()->setActive(false); }));
    }));
}
