/*
 * Decodes an image file through SDL_image and repacks its pixels into a new Texture, freeing each
 * SDL surface as soon as it is no longer needed.
 */
#include "engine/render/ImageFile.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstring>
#include <filesystem>
#include <vector>

namespace engine {

std::shared_ptr<Texture> loadImageFile(const std::string& path, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = "no such file";
        return nullptr;
    }
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        error = std::string("not a readable image (") + IMG_GetError() + ")";
        return nullptr;
    }
    // RGBA32 means the bytes R, G, B, A in memory order on either endianness, so rows can be
    // copied without swapping channels.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        error = std::string("cannot convert the image (") + SDL_GetError() + ")";
        return nullptr;
    }
    std::vector<uint8_t> px(static_cast<size_t>(rgba->w) * rgba->h * 4);
    // SDL may pad its rows, making pitch larger than w * 4; copying row by row leaves the padding
    // out.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(&px[static_cast<size_t>(y) * rgba->w * 4],
                    static_cast<uint8_t*>(rgba->pixels) + y * rgba->pitch, static_cast<size_t>(rgba->w) * 4);
    auto texture = std::make_shared<Texture>(rgba->w, rgba->h, std::move(px));
    SDL_FreeSurface(rgba);
    return texture;
}

} // namespace engine
