#pragma once
#include <cstdint>

namespace engine {

enum class ThreadPriority : int32_t { Low = 0, BelowNormal = 1, Normal = 2, High = 4 };

// How background loading shares the frames with play. Textures and meshes are uploaded as they are
// built today, so these are held for a loader that streams; scenes set them at creation.
struct LoadingSettings {
    static inline int asyncUploadTimeSlice = 2;  // milliseconds of upload per frame
    static inline int asyncUploadBufferSize = 4; // megabytes
    static inline bool asyncUploadPersistentBuffer = true;
    static inline ThreadPriority backgroundLoadingPriority = ThreadPriority::BelowNormal;
};

} // namespace engine
