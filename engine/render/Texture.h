#pragma once
#include <cstdint>
#include <vector>

#include "engine/math/Color.h"

namespace engine {

// An RGBA image kept in memory and uploaded to the renderer on first use (and again after a change or a
// new renderer), so sprites can be loaded before a window exists and their texels stay readable.
// Pixels are straight (not premultiplied) RGBA8, rows from the top.
class Texture {
public:
    enum class Filter { Point, Linear };

    Texture(int width, int height, std::vector<uint8_t> rgba, Filter filter = Filter::Linear);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int width() const { return mWidth; }
    int height() const { return mHeight; }
    Filter filter() const { return mFilter; }
    const std::vector<uint8_t>& pixels() const { return mPixels; }
    // Texel at column x and row y counted from the bottom, as texture coordinates run.
    Color getPixel(int x, int y) const;
    // Every texel, bottom row first.
    std::vector<Color> getPixels() const;
    // The texels as a PNG file's bytes; empty when encoding fails.
    std::vector<uint8_t> encodePng() const;
    // Replaces the texels (same size); the renderer gets them before the next draw.
    void setPixels(std::vector<uint8_t> rgba);

    // The renderer's texture (an SDL_Texture), uploaded when missing or stale; null without a renderer.
    void* backendHandle() const;

private:
    int mWidth;
    int mHeight;
    std::vector<uint8_t> mPixels;
    Filter mFilter;
    mutable void* mHandle = nullptr;
    mutable uint32_t mGeneration = 0;
    mutable bool mDirty = true;
};

} // namespace engine
