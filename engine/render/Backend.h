#pragma once
// The SDL side of the renderer. Engine sources only: game code draws through Graphics, Draw and the
// renderer components, never through SDL.
#include <SDL2/SDL.h>

#include <cstdint>
#include <string>

#include "engine/render/Draw.h"

namespace engine {
class Texture;
class Font;

namespace backend {

SDL_Window* window();
SDL_Renderer* renderer();
// Changes whenever the renderer is replaced, so textures know to upload again.
uint32_t generation();
// Pixel size of the drawing target.
int targetWidth();
int targetHeight();
// Window events read by the input pump.
void handleWindowEvent(const SDL_WindowEvent& e);

// Triangles in target pixels (y down), batched while texture and blend mode stay the same.
void submit(const Texture* texture, BlendMode blend, const SDL_Vertex* vertices, int count);
void flush();
// Clip in target pixels (y down); null clears it.
void setClip(const SDL_Rect* rect);
// Fills a target rectangle (y down) with a colour, replacing what is there.
void clearRect(const SDL_Rect& rect, Color color);
// Fills a target rectangle (y down) with a colour in a blend mode, after what is batched.
void fillRect(const SDL_FRect& rect, Color color, BlendMode blend);

// White text drawn by SDL_ttf, cached while it keeps being drawn; null for a placeholder font or empty
// text.
const Texture* textTexture(const Font& font, const std::string& text, const TextStyle& style);
// Drops text textures not drawn for a while (all of them when `all`).
void trimTextCache(bool all = false);
// Runs the overlays (the interface) in order.
void drawOverlays();

static_assert(sizeof(DrawVertex) == sizeof(SDL_Vertex), "DrawVertex mirrors SDL_Vertex");

} // namespace backend
} // namespace engine
