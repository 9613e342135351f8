/*
 * Keeps an image's texels in memory and copies them to an SDL texture on demand. Changing the
 * texels only marks them dirty; backendHandle creates the SDL texture if there is none, uploads
 * when dirty and returns it. mGeneration records which renderer the handle was made for, so a
 * handle from an earlier one is neither used nor destroyed.
 */
#include "engine/render/Texture.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>

#include "engine/render/Backend.h"

namespace engine {

std::vector<uint8_t> Texture::encodePng() const {
    // Room for the image stored without compression: a filter byte a row, the deflate blocks'
    // headers and the chunks around them.
    std::vector<uint8_t> out(mPixels.size() + static_cast<size_t>(mHeight) + mPixels.size() / 16000 * 5 +
                             4096);
    // The surface borrows mPixels without copying, and saving only reads them, so casting the
    // const away changes nothing.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(mPixels.data()), mWidth, mHeight, 32, mWidth * 4, SDL_PIXELFORMAT_RGBA32);
    SDL_RWops* rw = SDL_RWFromMem(out.data(), static_cast<int>(out.size()));
    const bool ok = surface && rw && IMG_SavePNG_RW(surface, rw, 0) == 0;
    // The write position is the PNG's length and must be read before the close; the 0 passed above
    // keeps the stream open for it.
    const Sint64 size = rw ? SDL_RWtell(rw) : -1;
    if (rw)
        SDL_RWclose(rw);
    if (surface)
        SDL_FreeSurface(surface);
    if (!ok || size <= 0)
        return {};
    out.resize(static_cast<size_t>(size));
    return out;
}

Texture::Texture(int width, int height, std::vector<uint8_t> rgba, Filter filter)
    : mWidth(std::max(1, width)), mHeight(std::max(1, height)), mPixels(std::move(rgba)), mFilter(filter) {
    // Short data is padded with zeros and long data cut, because getPixel indexes by size alone: 2
    // by 2 needs 16 bytes.
    mPixels.resize(static_cast<size_t>(mWidth) * mHeight * 4, 0);
}

Texture::~Texture() {
    // A texture of an earlier renderer went with that renderer.
    if (mHandle && mGeneration == backend::generation())
        SDL_DestroyTexture(static_cast<SDL_Texture*>(mHandle));
}

Color Texture::getPixel(int x, int y) const {
    x = std::clamp(x, 0, mWidth - 1);
    y = std::clamp(y, 0, mHeight - 1);
    // Rows are stored from the top, so y = 0 in an image 4 high reads row 3.
    const uint8_t* p = &mPixels[(static_cast<size_t>(mHeight - 1 - y) * mWidth + x) * 4];
    return Color::from32(p[0], p[1], p[2], p[3]);
}

std::vector<Color> Texture::getPixels() const {
    std::vector<Color> out;
    out.reserve(static_cast<size_t>(mWidth) * mHeight);
    for (int y = 0; y < mHeight; ++y)
        for (int x = 0; x < mWidth; ++x)
            out.push_back(getPixel(x, y));
    return out;
}

void Texture::setPixels(std::vector<uint8_t> rgba) {
    rgba.resize(static_cast<size_t>(mWidth) * mHeight * 4, 0);
    mPixels = std::move(rgba);
    mDirty = true;
}

void* Texture::backendHandle() const {
    SDL_Renderer* r = backend::renderer();
    if (!r)
        return nullptr;
    // SDL frees a renderer's textures with it, so the old pointer is dropped, not destroyed.
    if (mHandle && mGeneration != backend::generation())
        mHandle = nullptr;
    if (!mHandle) {
        SDL_Texture* t =
            SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, mWidth, mHeight);
        if (!t)
            return nullptr;
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, mFilter == Filter::Linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        mHandle = t;
        mGeneration = backend::generation();
        // A new SDL texture holds no texels yet, so it needs an upload even when mPixels has not
        // changed.
        mDirty = true;
    }
    if (mDirty) {
        SDL_UpdateTexture(static_cast<SDL_Texture*>(mHandle), nullptr, mPixels.data(), mWidth * 4);
        mDirty = false;
    }
    return mHandle;
}

} // namespace engine
