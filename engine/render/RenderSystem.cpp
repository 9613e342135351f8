/*
 * Runs the render pass and keeps the lists it walks. Each frame, render() lets the preparers
 * advance, evaluates the visibility groups, draws the cameras, then sends visibility changes and
 * runs the overlays. A camera's pass stamps the renderers it finds in view with the frame number,
 * and comparing that stamp with the current number afterwards tells which ones changed.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "engine/render/Backend.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Registry.h"
#include "engine/render/Renderer.h"
#include "engine/render/VisibilityGroup.h"

namespace engine {

namespace registry {
std::vector<Camera*>& cameras() {
    static std::vector<Camera*> list;
    return list;
}
// Keeps the address of `slot` so that live() can renumber it, which means the int must stay in
// place until remove() is called. A slot of 0 or more is already listed, so a second add does
// nothing.
void RendererList::add(Renderer* renderer, int& slot) {
    if (slot >= 0)
        return;
    slot = static_cast<int>(mItems.size());
    mItems.push_back(renderer);
    mSlots.push_back(&slot);
}
// Only blanks the entry, so the other slots and a walk in progress keep their positions.
void RendererList::remove(int& slot) {
    if (slot < 0)
        return;
    mItems[static_cast<size_t>(slot)] = nullptr;
    mSlots[static_cast<size_t>(slot)] = nullptr;
    slot = -1;
    ++mHoles;
}
// Moves the kept entries down in order and writes each new index through its slot pointer: with
// [A, hole, C], C's slot goes from 2 to 1. Callers get the list itself, not a copy, so later
// changes show through.
const std::vector<Renderer*>& RendererList::live() {
    if (mHoles == 0)
        return mItems;
    size_t kept = 0;
    for (size_t i = 0; i < mItems.size(); ++i) {
        if (!mItems[i])
            continue;
        mItems[kept] = mItems[i];
        mSlots[kept] = mSlots[i];
        *mSlots[kept] = static_cast<int>(kept);
        ++kept;
    }
    mItems.resize(kept);
    mSlots.resize(kept);
    mHoles = 0;
    return mItems;
}
RendererList& renderers() {
    static RendererList list;
    return list;
}
RendererList& preparers() {
    static RendererList list;
    return list;
}
std::vector<VisibilityGroup*>& visibilityGroups() {
    static std::vector<VisibilityGroup*> list;
    return list;
}
void ensureRenderSystem() {
    Application::addSystem(&RenderSystem::instance());
}
} // namespace registry

RenderView RenderView::of(const Camera& camera) {
    RenderView v;
    v.camera = &camera;
    v.view = camera.worldToCameraMatrix();
    v.viewProjection = camera.projectionMatrix() * v.view;
    v.pixelRect = camera.pixelRect();
    v.targetHeight = static_cast<float>(Graphics::height());
    const Transform* t = camera.transform();
    v.position = t->position();
    v.right = t->right();
    v.up = t->up();
    v.forward = t->forward();
    v.orthographic = camera.orthographic;
    v.nearClip = camera.nearClipPlane;
    return v;
}

// Maps pixels 0..w and 0..h to -1..1: at width 800, x = 400 gives 400 * 2 / 800 - 1 = 0. Sizes
// below 1 count as 1 to avoid dividing by zero. `camera` stays null, and pixelsPerUnitAt needs
// one.
RenderView RenderView::ofScreen(float width, float height, float unitScale) {
    RenderView v;
    const float w = std::max(width, 1.0f), h = std::max(height, 1.0f);
    v.viewProjection = Mat4::trs({-1.0f, -1.0f, 0.0f}, Quat::identity(), {2.0f / w, 2.0f / h, 1.0f});
    v.pixelRect = Rect{0.0f, 0.0f, w, h};
    v.targetHeight = h;
    v.right = {1.0f, 0.0f, 0.0f};
    v.up = {0.0f, 1.0f, 0.0f};
    v.forward = {0.0f, 0.0f, 1.0f};
    v.orthographic = true;
    v.billboardScale = unitScale;
    return v;
}

// In perspective, points with w under half the near distance are refused before the divide, which
// would mirror points behind the camera. With an 800 x 600 view filling the target, nx = 0 and ny
// = 0.5 give x = 400 and y = 600 - 450 = 150.
bool RenderView::project(Vec3 world, float& x, float& y) const {
    Vec4 clip = viewProjection * Vec4(world, 1.0f);
    if (!orthographic && clip.w < nearClip * 0.5f)
        return false;
    float nx = clip.x / clip.w, ny = clip.y / clip.w;
    x = pixelRect.x + (nx + 1.0f) * 0.5f * pixelRect.width;
    y = targetHeight - (pixelRect.y + (ny + 1.0f) * 0.5f * pixelRect.height);
    return true;
}

// With orthographicSize 5 the view is 10 units high, so 600 pixels give 60 per unit. Depth counts
// only in perspective, where the 1e-4 floor keeps the height from reaching zero at the camera.
float RenderView::pixelsPerUnitAt(float depth) const {
    const Camera& c = *camera;
    float viewHeight = orthographic
                           ? c.orthographicSize * 2.0f
                           : 2.0f * std::max(depth, 1e-4f) * std::tan(c.fieldOfView * Mathf::Deg2Rad * 0.5f);
    return viewHeight > 0.0f ? pixelRect.height / viewHeight : 0.0f;
}

namespace {

bool (*gUnderCanvas)(const GameObject*) = nullptr;

struct DrawItem {
    Renderer* renderer;
    int layer;
    int order;
    float depth;
};

void drawCamera(Camera& cam, std::vector<DrawItem>& items, uint64_t frame) {
    RenderView view = RenderView::of(cam);
    Rect pr = view.pixelRect;
    if (pr.width <= 0.0f || pr.height <= 0.0f)
        return;
    // The rect counts y from the bottom, the clip from the top: y 0 and height 150 on a target 600
    // high start at row 450.
    SDL_Rect clip{static_cast<int>(std::lround(pr.x)),
                  static_cast<int>(std::lround(view.targetHeight - pr.yMax())),
                  static_cast<int>(std::lround(pr.width)), static_cast<int>(std::lround(pr.height))};
    backend::setClip(&clip);
    if (cam.clearFlags == CameraClearFlags::SolidColor)
        backend::clearRect(clip, cam.backgroundColor.withAlpha(1.0f));

    auto planes = cam.frustumPlanes();
    items.clear();
    for (Renderer* r : registry::renderers().live()) {
        // A renderer switched off while another draws leaves a hole until the next walk.
        if (!r || !r->hasContent() || !cam.drawsLayer(r->gameObject()->layer()))
            continue;
        if (RenderSystem::drawnByCanvas(*r))
            continue;
        Bounds b = r->bounds();
        if (!planesIntersect(planes, b))
            continue;
        // Stamped on passing the cull, before drawing, so a renderer whose draw throws still
        // counts as seen.
        r->seenFrame = frame;
        items.push_back({r, r->sortingLayerValue(), r->sortingOrder, view.depthOf(b.center)});
    }
    // Within a layer and order the far ones come first, so nearer ones blend over them. The stable
    // sort keeps ties in switch-on order.
    std::stable_sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.layer != b.layer)
            return a.layer < b.layer;
        if (a.order != b.order)
            return a.order < b.order;
        return a.depth > b.depth;
    });
    for (const DrawItem& item : items) {
        try {
            item.renderer->draw(view);
        } catch (const std::exception& e) {
            Log::exception(item.renderer->gameObject()->path() + ": " + e.what());
        }
    }
    backend::flush();
    backend::setClip(nullptr);
}

void drawCameras(uint64_t frame) {
    static std::vector<DrawItem> items;
    std::vector<Camera*> cams = Camera::allCameras();
    if (cams.empty()) {
        SDL_Rect all{0, 0, Graphics::width(), Graphics::height()};
        backend::clearRect(all, Color::black());
    }
    for (Camera* c : cams)
        drawCamera(*c, items, frame);
}

} // namespace

RenderSystem& RenderSystem::instance() {
    static RenderSystem s;
    return s;
}

void RenderSystem::setCanvasQuery(bool (*underCanvas)(const GameObject*)) {
    gUnderCanvas = underCanvas;
}

bool RenderSystem::drawnByCanvas(const Renderer& renderer) {
    return gUnderCanvas && renderer.drawsOnCanvas() && gUnderCanvas(renderer.gameObject());
}

void RenderSystem::drawFrame() {
    if (!Graphics::ensureOpen())
        return;
    // Frame 0 never matches a number from render(), which counts from 1. No visibility changes are
    // sent from here.
    drawCameras(0);
    backend::drawOverlays();
    backend::flush();
}

void RenderSystem::shutdown() {
    // Frame counts and particle seeds start again with the next run.
    backend::trimTextCache(true);
    ParticleSystem::resetAutoSeeds();
}

void RenderSystem::render() {
    // Trails and particles move on whether or not anything is drawn.
    const std::vector<Renderer*>& preparing = registry::preparers().live();
    // Copied as references that turn null, because prepareFrame may destroy or switch off
    // renderers still to come, or change the list itself.
    std::vector<Ref<Renderer>> live(preparing.begin(), preparing.end());
    for (auto& ref : live) {
        Renderer* r = ref.get();
        if (!r || !r->isActiveAndEnabled())
            continue;
        try {
            r->prepareFrame();
        } catch (const std::exception& e) {
            Log::exception(r->gameObject()->path() + ": " + e.what());
        }
    }
    VisibilityGroup::evaluateAll();

    if (!drawingEnabled)
        return;
    bool wantsDrawing = Graphics::isOpen() || !registry::cameras().empty();
    if (!wantsDrawing)
        return;
    if (!Graphics::ensureOpen()) {
        static bool reported = false;
        if (!reported)
            Log::error("render: no drawing target; frames are not drawn");
        reported = true;
        return;
    }
    // Frame counts restart with the engine; this one only has to differ from the last frame's.
    static uint64_t drawn = 0;
    uint64_t frame = ++drawn;
    drawCameras(frame);

    // Visibility messages once every camera has drawn; callbacks may switch renderers on or off.
    std::vector<Ref<Renderer>> changed;
    for (Renderer* r : registry::renderers().live())
        if (r && r->isVisible() != (r->seenFrame == frame))
            changed.emplace_back(r);
    // Checked again, since an earlier callback may have destroyed or disabled this one.
    for (auto& ref : changed)
        if (Renderer* r = ref.get())
            r->setVisible(r->seenFrame == frame && r->isActiveAndEnabled());

    backend::drawOverlays();
    Graphics::finishFrame();
    backend::trimTextCache();
}

} // namespace engine
