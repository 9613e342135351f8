#pragma once
// Live cameras, renderers and visibility groups, kept by the render module for its frame. Engine only.
#include <vector>

namespace engine {
class Camera;
class Renderer;
class VisibilityGroup;

namespace registry {
std::vector<Camera*>& cameras();
std::vector<Renderer*>& renderers();
// The live renderers that prepare each frame.
std::vector<Renderer*>& preparers();
std::vector<VisibilityGroup*>& visibilityGroups();
// Makes sure the render system is part of the player loop.
void ensureRenderSystem();
} // namespace registry
} // namespace engine
