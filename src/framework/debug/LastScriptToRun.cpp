/*
 * Adds the time up to each frame's end to one profiler label; while the label is empty the loop
 * runs on without snapping.
 */
#include "framework/debug/LastScriptToRun.h"

#include "engine/core/ComponentRegistry.h"
#include "framework/debug/ProfileModel.h"

ENGINE_REGISTER_COMPONENT(LastScriptToRun);

void LastScriptToRun::start() {
    startRoutine(snapAtFrameEnd());
}

engine::Routine LastScriptToRun::snapAtFrameEnd() {
    for (;;) {
        co_await engine::endOfFrame();
        if (!profileEndFrame.empty())
            ProfileModel::Snap(profileEndFrame);
    }
}
