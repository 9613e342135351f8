#pragma once
// Live cameras, renderers and visibility groups, kept by the render module for its frame. Engine only.
#include <vector>

namespace engine {
class Camera;
class Renderer;
class VisibilityGroup;

namespace registry {

// Renderers in the order they were switched on. A renderer keeps its slot, so switching it on or off
// costs constant time however many there are; switching off leaves a hole that the next walk closes.
class RendererList {
public:
    void add(Renderer* renderer, int& slot);
    void remove(int& slot);
    // The renderers on, in order; the holes are closed first and the kept slots renumbered.
    const std::vector<Renderer*>& live();

private:
    std::vector<Renderer*> mItems;
    // Each entry's slot field in its renderer, so a closed hole can renumber the ones after it.
    std::vector<int*> mSlots;
    size_t mHoles = 0;
};

std::vector<Camera*>& cameras();
RendererList& renderers();
// The live renderers that prepare each frame.
RendererList& preparers();
std::vector<VisibilityGroup*>& visibilityGroups();
// Makes sure the render system is part of the player loop.
void ensureRenderSystem();
} // namespace registry
} // namespace engine
