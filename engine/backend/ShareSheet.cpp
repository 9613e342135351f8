/*
 * Records share requests in call order; the file is kept as a path, without being opened here.
 */
#include "engine/backend/ShareSheet.h"

#include "engine/core/Log.h"

namespace engine::backend {

void LocalShareSheet::share(const std::string& file, const std::string& subject, const std::string& text) {
    Log::info("LocalShareSheet: " + subject + ": " + text + " (" + file + ")");
    mShared.push_back({file, subject, text});
}

} // namespace engine::backend
