#pragma once
#include <memory>
#include <string>

#include "engine/render/Texture.h"

namespace engine {

// Reads a PNG (or any image SDL_image reads) from a file outside the asset folder, such as a kept
// screenshot; nothing, with the reason in `error`, when it is missing or unreadable.
std::shared_ptr<Texture> loadImageFile(const std::string& path, std::string& error);

} // namespace engine
