/*
 * Overwrites four shared loading settings once, in awake; nothing here restores the earlier
 * values, so they outlast this object until other code changes them.
 */
#include "tools/debug/OptimizationTesting.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/LoadingSettings.h"

ENGINE_REGISTER_COMPONENT(OptimizationTesting);

void OptimizationTesting::awake() {
    using engine::LoadingSettings;
    LoadingSettings::asyncUploadTimeSlice = 4;
    LoadingSettings::asyncUploadBufferSize = 16;
    LoadingSettings::asyncUploadPersistentBuffer = true;
    LoadingSettings::backgroundLoadingPriority = engine::ThreadPriority::Low;
}
