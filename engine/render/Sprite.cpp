/*
 * Builds sprites from images, sprite documents, vector shapes and a few pictures made in code, and
 * answers for their size, borders and outline. A loader registered at start-up chooses by file
 * name, and a failed load ends in a placeholder instead of null. Shapes pass through a raster
 * cache shared between sprites under a mutex, and each shape sprite also keeps copies of itself at
 * other resolutions. Sizes, bounds and image outlines all follow from the texture's size, the
 * pixels per unit and the pivot. The caches inside a sprite change in const methods and take no
 * lock.
 */
#include "engine/render/Sprite.h"

#include <cairo/cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "engine/core/Document.h"
#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "engine/render/Graphics.h"
#include "engine/render/ImageFile.h"

namespace engine {
namespace {

// Straight RGBA8 pixels of an image file, or nothing (with the reason).
std::shared_ptr<Texture> loadImage(const std::string& assetPath, std::string& error) {
    std::string full = Assets::fullPath(assetPath);
    if (full.empty()) {
        error = "the path leaves the asset folder";
        return nullptr;
    }
    if (!Assets::exists(assetPath)) {
        error = "no such file";
        return nullptr;
    }
    return loadImageFile(full, error);
}

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// A document's nine-slice edges, [left, bottom, right, top]; a bad entry is reported and left out.
std::optional<SpriteBorder> readBorder(const Json& doc, const std::string& path) {
    if (!doc.contains("border"))
        return std::nullopt;
    const Json& b = doc["border"];
    bool ok = b.is_array() && b.size() == 4;
    // Testing ok first keeps a value that is not a four-entry array from being indexed, and stops
    // at the first bad entry.
    for (size_t i = 0; ok && i < 4; ++i)
        ok = b[i].is_number() && std::isfinite(b[i].get<float>()) && b[i].get<float>() >= 0.0f;
    if (!ok) {
        Log::warning("sprite " + path +
                     ": \"border\" must be [left, bottom, right, top], none negative; "
                     "drawing it without borders");
        return std::nullopt;
    }
    return SpriteBorder{b[0].get<float>(), b[1].get<float>(), b[2].get<float>(), b[3].get<float>()};
}

std::shared_ptr<Sprite> loadSpriteDocument(const std::string& path, std::string& error) {
    auto text = Assets::readText(path);
    if (!text) {
        error = "no such file";
        return nullptr;
    }
    Json doc = parseDocument(*text, path);
    if (doc.is_discarded()) {
        error = "not valid JSON";
        return nullptr;
    }
    // An "image" key marks an image sprite; any other document goes on to the shape parser below.
    if (doc.is_object() && doc.contains("image")) {
        if (!doc["image"].is_string()) {
            error = "\"image\" must be an asset path";
            return nullptr;
        }
        float ppu = 100.0f;
        Vec2 pivot{0.5f, 0.5f};
        if (doc.contains("pixelsPerUnit")) {
            if (!doc["pixelsPerUnit"].is_number() || doc["pixelsPerUnit"].get<float>() <= 0.0f) {
                error = "\"pixelsPerUnit\" must be a positive number";
                return nullptr;
            }
            ppu = doc["pixelsPerUnit"].get<float>();
        }
        if (doc.contains("pivot")) {
            const Json& p = doc["pivot"];
            if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number()) {
                error = "\"pivot\" must be [x, y] fractions of the image";
                return nullptr;
            }
            pivot = {p[0].get<float>(), p[1].get<float>()};
        }
        std::string imageError;
        auto tex = loadImage(doc["image"].get<std::string>(), imageError);
        if (!tex) {
            error = "image " + doc["image"].get<std::string>() + ": " + imageError;
            return nullptr;
        }
        auto sprite = Sprite::create(tex, ppu, pivot);
        // An image's border is given in pixels and kept in units: 8 pixels at 256 per unit become
        // 0.03125.
        if (auto b = readBorder(doc, path))
            sprite->setBorder(b->scaled(1.0f / ppu));
        return sprite;
    }
    // The border is read and then erased before parsing, so the shape parser does not meet a key
    // that is not part of the shape. Its values are already in units and need no scaling.
    std::optional<SpriteBorder> border = doc.is_object() ? readBorder(doc, path) : std::nullopt;
    if (doc.is_object())
        doc.erase("border");
    std::vector<std::string> warnings;
    auto shape = VectorShape::parse(doc, error, &warnings);
    // Warnings are logged even when the shape itself then fails to parse.
    for (const auto& w : warnings)
        Log::warning("sprite " + path + ": " + w);
    if (!shape)
        return nullptr;
    auto sprite = Sprite::fromShape(*shape);
    if (border)
        sprite->setBorder(*border);
    return sprite;
}

// Whatever does not end in ".json" is read as an image with the default density and pivot.
std::shared_ptr<Asset> loadSprite(const std::string& path) {
    std::string error;
    std::shared_ptr<Sprite> sprite;
    if (endsWith(path, ".json")) {
        sprite = loadSpriteDocument(path, error);
    } else if (auto tex = loadImage(path, error)) {
        sprite = Sprite::create(tex);
    }
    if (sprite)
        return sprite;
    // Logged here rather than by the asset cache, which stays quiet once a placeholder comes back.
    Log::error("sprite " + path + ": " + error + "; drawing a placeholder");
    return Sprite::placeholder();
}

// The constant exists to run the registration during static initialisation, before any code can
// ask for a sprite from main.
const bool registered = [] {
    Assets::registerLoader(typeid(Sprite), loadSprite);
    return true;
}();

// Convex hull (counter-clockwise) of points, by the monotone chain.
std::vector<Vec2> convexHull(std::vector<Vec2> pts) {
    std::sort(pts.begin(), pts.end(), [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    pts.erase(std::unique(pts.begin(), pts.end()), pts.end());
    // Too few distinct points for a polygon are returned as they are; outline() turns that into no
    // path.
    if (pts.size() < 3)
        return pts;
    std::vector<Vec2> hull(pts.size() * 2);
    size_t k = 0;
    auto cross = [](Vec2 o, Vec2 a, Vec2 b) { return Vec2::cross(a - o, b - o); };
    for (size_t i = 0; i < pts.size(); ++i) {
        // Drops the last point while the turn to the new one is clockwise or straight, so points
        // along a straight side do not stay in the hull.
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0)
            --k;
        hull[k++] = pts[i];
    }
    // Walks back for the upper chain. The bound t keeps it from removing points of the finished
    // lower chain.
    for (size_t i = pts.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross(hull[k - 2], hull[k - 1], pts[i - 1]) <= 0)
            --k;
        hull[k++] = pts[i - 1];
    }
    // The walk ends on the point it began with, so the repeated last entry is cut off.
    hull.resize(k - 1);
    return hull;
}

} // namespace

std::shared_ptr<Sprite> Sprite::create(std::shared_ptr<Texture> texture, float pixelsPerUnit, Vec2 pivot) {
    auto s = std::make_shared<Sprite>();
    s->mTexture = std::move(texture);
    // Zero, negative and NaN densities fall back to 100, because size() and outline() divide by
    // this value.
    s->mPixelsPerUnit = pixelsPerUnit > 0.0f ? pixelsPerUnit : 100.0f;
    s->mPivot = pivot;
    return s;
}

namespace {
float& shapePpuSetting() {
    static float ppu = 0.0f;
    return ppu;
}
} // namespace

float Sprite::shapePixelsPerUnit() {
    // Zero means unset. A target 1080 pixels high then gives about 77.1, and below 224 pixels the
    // minimum of 16 takes over.
    if (shapePpuSetting() > 0.0f)
        return shapePpuSetting();
    return std::max(16.0f, static_cast<float>(Graphics::height()) / 14.0f);
}

void Sprite::setShapePixelsPerUnit(float ppu) {
    shapePpuSetting() = std::max(0.0f, ppu);
}

namespace {
// A shape's raster, shared by every sprite drawn from the same shape at the same resolution (many
// documents draw the same circle or bar; the same sprite is asked for at the same few sizes). Held
// weakly: the cache keeps no texture that no sprite uses.
struct SharedRaster {
    std::weak_ptr<Texture> texture;
    Vec2 pivot;
    float pixelsPerUnit = 0.0f;
    Rect uvRect{0.0f, 0.0f, 1.0f, 1.0f};
};

// Everything the raster depends on, bit for bit.
std::string rasterKey(const VectorShape& shape, float ppu) {
    std::string key;
    // Fields are added one at a time so that padding bytes cannot make equal shapes differ. A new
    // field that affects the raster must be added too, or different shapes would share one
    // texture.
    auto add = [&key](const auto& v) { key.append(reinterpret_cast<const char*>(&v), sizeof v); };
    add(shape.kind);
    add(shape.radius);
    add(shape.innerRadius);
    add(shape.startAngle);
    add(shape.endAngle);
    add(shape.width);
    add(shape.height);
    add(shape.cornerRadius);
    add(shape.sides);
    add(shape.tips);
    add(shape.rotation);
    add(shape.color.r);
    add(shape.color.g);
    add(shape.color.b);
    add(shape.color.a);
    add(shape.segments);
    // This is the resolved density, so a shape that sets it and one that gets the same value by
    // default share a raster.
    add(ppu);
    for (Vec2 v : shape.vertices) {
        add(v.x);
        add(v.y);
    }
    return key;
}

std::mutex& rasterMutex() {
    static std::mutex m;
    return m;
}
std::unordered_map<std::string, SharedRaster>& rasters() {
    static std::unordered_map<std::string, SharedRaster> cache;
    return cache;
}
} // namespace

std::shared_ptr<Sprite> Sprite::fromShape(const VectorShape& shape) {
    const float ppu = shape.pixelsPerUnit > 0.0f ? shape.pixelsPerUnit : shapePixelsPerUnit();
    const std::string key = rasterKey(shape, ppu);
    {
        std::lock_guard<std::mutex> lock(rasterMutex());
        // An entry whose texture has gone counts as a miss and is overwritten at the end.
        if (auto it = rasters().find(key); it != rasters().end())
            if (auto texture = it->second.texture.lock()) {
                auto s = create(std::move(texture), it->second.pixelsPerUnit, it->second.pivot);
                s->mShape = shape;
                s->mUvRect = it->second.uvRect;
                return s;
            }
    }
    // Rasterising happens outside the lock so that other threads can still look up shapes. Two
    // threads may draw the same shape at once; both results are usable and the later one stays in
    // the cache.
    VectorShape::Raster r = shape.rasterise(ppu);
    // The pivot is the shape's origin as a fraction of the raster: pixel 60 of 120 gives 0.5. The
    // shape's zero point thus stays the sprite's zero point, whatever the margin.
    auto s = create(
        std::make_shared<Texture>(r.width, r.height, std::move(r.rgba)), r.pixelsPerUnit,
        {r.originPixels.x / static_cast<float>(r.width), r.originPixels.y / static_cast<float>(r.height)});
    s->mShape = shape;
    // The shape's own extent inside the margin its raster keeps round it.
    Rect b = shape.bounds();
    float w = static_cast<float>(r.width), h = static_cast<float>(r.height);
    // A shape without extent keeps the full 0..1 region. Otherwise, with the origin at pixel 60 of
    // 120, 100 pixels per unit and a shape from -0.5 to 0.5, the region starts at 10/120 and spans
    // 100/120.
    if (w > 0.0f && h > 0.0f && b.width > 0.0f && b.height > 0.0f) {
        Vec2 lo = r.originPixels + Vec2{b.x, b.y} * r.pixelsPerUnit;
        s->mUvRect = {lo.x / w, lo.y / h, b.width * r.pixelsPerUnit / w, b.height * r.pixelsPerUnit / h};
    }
    std::lock_guard<std::mutex> lock(rasterMutex());
    rasters()[key] = {s->mTexture, s->mPivot, s->mPixelsPerUnit, s->mUvRect};
    return s;
}

void Sprite::setBorder(SpriteBorder border) {
    mBorder = border;
    // Copies made by atResolution hold their own border and would otherwise keep drawing with the
    // old one.
    for (auto& [ppu, sprite] : mResolutions)
        sprite->mBorder = border;
}

SpriteBorder Sprite::uvBorder() const {
    // The covered region's size in the sprite's units.
    Vec2 s = size();
    float w = s.x * mUvRect.width, h = s.y * mUvRect.height;
    // A sprite 2 units wide whose region spans 0.8 of the texture covers 1.6 units, so a border of
    // 0.4 becomes 0.4 / 1.6 * 0.8 = 0.2. A region without size gives 0 instead of dividing by it.
    auto share = [](float v, float of, float uv) { return of > 0.0f ? v / of * uv : 0.0f; };
    return {share(mBorder.left, w, mUvRect.width), share(mBorder.bottom, h, mUvRect.height),
            share(mBorder.right, w, mUvRect.width), share(mBorder.top, h, mUvRect.height)};
}

bool Sprite::isSolidWhite(const Rect& uv) const {
    // Just one region is remembered, so asking for two in turn scans the texels each time.
    if (uv == mSolidAsked)
        return mSolidAnswer;
    mSolidAsked = uv;
    const Texture& t = *mTexture;
    // Texels the region samples, with one more each side for filtering.
    int x0 = static_cast<int>(std::floor(uv.xMin() * static_cast<float>(t.width()))) - 1;
    int x1 = static_cast<int>(std::ceil(uv.xMax() * static_cast<float>(t.width()))) + 1;
    // Pixel rows run from the top but uv from the bottom, hence the flip. With height 64 and uv
    // from 0.25 to 0.5, the rows are 31 up to but not including 49.
    int y0 = static_cast<int>(std::floor((1.0f - uv.yMax()) * static_cast<float>(t.height()))) - 1;
    int y1 = static_cast<int>(std::ceil((1.0f - uv.yMin()) * static_cast<float>(t.height()))) + 1;
    x0 = std::max(0, x0), y0 = std::max(0, y0), x1 = std::min(t.width(), x1), y1 = std::min(t.height(), y1);
    // A region well outside the texture has no texels left after clamping and does not count as
    // solid.
    bool solid = x1 > x0 && y1 > y0;
    const auto& px = t.pixels();
    for (int y = y0; solid && y < y1; ++y)
        for (int x = x0; solid && x < x1; ++x) {
            const uint8_t* p = &px[(static_cast<size_t>(y) * t.width() + x) * 4];
            solid = p[0] == 255 && p[1] == 255 && p[2] == 255 && p[3] == 255;
        }
    mSolidAnswer = solid;
    return solid;
}

// The reference points into this sprite's own list of copies. It stays good until that entry is
// evicted: the oldest one goes when a ninth size is added, so callers should not hold on to it.
const Sprite& Sprite::atResolution(float pixelsPerUnit) const {
    if (!mShape || !std::isfinite(pixelsPerUnit))
        return *this;
    // Rounding lets 99.6 and 100.3 share the copy for 100, and the clamp limits how coarse or fine
    // a raster can get.
    int ppu = std::clamp(static_cast<int>(std::lround(pixelsPerUnit)), 4, 1024);
    if (std::lround(mPixelsPerUnit) == ppu)
        return *this;
    for (auto& [at, sprite] : mResolutions)
        if (at == ppu)
            return *sprite;
    // A handful of sizes at most (screen sizes, a button and its pressed scale).
    if (mResolutions.size() >= 8)
        mResolutions.erase(mResolutions.begin());
    // The density is written into a copy of the shape, so fromShape uses it in place of the
    // default.
    VectorShape shape = *mShape;
    shape.pixelsPerUnit = static_cast<float>(ppu);
    auto sprite = fromShape(shape);
    // fromShape sets no border. Borders are in units, which do not change with resolution, so the
    // value is copied unscaled.
    sprite->mBorder = mBorder;
    mResolutions.emplace_back(ppu, sprite);
    return *sprite;
}

std::shared_ptr<Sprite> Sprite::placeholder() {
    constexpr int side = 32;
    std::vector<uint8_t> px(side * side * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = 255;
        px[i + 1] = 0;
        px[i + 2] = 255;
        px[i + 3] = 255;
    }
    auto s = create(std::make_shared<Texture>(side, side, std::move(px), Texture::Filter::Point), side);
    // The flag tells this square from a real picture; sprite outlines for colliders, for one,
    // leave it out.
    s->mPlaceholder = true;
    return s;
}

std::shared_ptr<Sprite> Sprite::softDisc() {
    // Built on first use and then shared by all callers, so a change made to it through one shows
    // for the others.
    static std::shared_ptr<Sprite> disc = [] {
        constexpr int side = 64;
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, side, side);
        cairo_t* cr = cairo_create(surface);
        cairo_pattern_t* pat =
            cairo_pattern_create_radial(side / 2.0, side / 2.0, 0, side / 2.0, side / 2.0, side / 2.0);
        // Opacity falls from full at the centre to 0.85 at 60 percent of the radius, then fades to
        // nothing at the rim.
        cairo_pattern_add_color_stop_rgba(pat, 0.0, 1, 1, 1, 1);
        cairo_pattern_add_color_stop_rgba(pat, 0.6, 1, 1, 1, 0.85);
        cairo_pattern_add_color_stop_rgba(pat, 1.0, 1, 1, 1, 0);
        cairo_set_source(cr, pat);
        cairo_arc(cr, side / 2.0, side / 2.0, side / 2.0, 0, 2 * Mathf::PI);
        cairo_fill(cr);
        // Cairo must finish pending drawing before its pixel memory is read directly.
        cairo_surface_flush(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        int stride = cairo_image_surface_get_stride(surface);
        std::vector<uint8_t> px(side * side * 4);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                // Cairo's ARGB32 is one native-endian word per pixel with premultiplied colour and
                // alpha in the top byte. The disc is white throughout, so taking the alpha and
                // writing 255 for the colour gives straight RGBA. Rows are stepped by the stride
                // in bytes, which may be more than the pixels need.
                uint32_t v = reinterpret_cast<const uint32_t*>(data + y * stride)[x];
                uint8_t* p = &px[(y * side + x) * 4];
                p[0] = p[1] = p[2] = 255;
                p[3] = static_cast<uint8_t>(v >> 24);
            }
        cairo_pattern_destroy(pat);
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        auto s = create(std::make_shared<Texture>(side, side, std::move(px)), side);
        s->setPath("(soft disc)");
        return s;
    }();
    return disc;
}

Vec2 Sprite::size() const {
    return {static_cast<float>(mTexture->width()) / mPixelsPerUnit,
            static_cast<float>(mTexture->height()) / mPixelsPerUnit};
}

Rect Sprite::localRect() const {
    Vec2 s = size();
    // A sprite of 2 by 1 units with pivot (0.5, 0) gives a rectangle from (-1, 0) to (1, 1).
    return {-mPivot.x * s.x, -mPivot.y * s.y, s.x, s.y};
}

Bounds Sprite::bounds() const {
    Rect r = localRect();
    return Bounds::minMax({r.xMin(), r.yMin(), 0.0f}, {r.xMax(), r.yMax(), 0.0f});
}

std::vector<std::vector<Vec2>> Sprite::outline() const {
    if (mShape)
        return mShape->outline();
    // Corners of every texel that is at least half opaque.
    const Texture& t = *mTexture;
    const auto& px = t.pixels();
    std::vector<Vec2> corners;
    Rect r = localRect();
    float step = 1.0f / mPixelsPerUnit;
    for (int y = 0; y < t.height(); ++y) {
        // Only the outermost opaque texels of a row can touch a convex hull, so gaps between them
        // do not matter and each row adds at most four points.
        int first = -1, last = -1;
        for (int x = 0; x < t.width(); ++x)
            if (px[(static_cast<size_t>(y) * t.width() + x) * 4 + 3] >= 128) {
                if (first < 0)
                    first = x;
                last = x;
            }
        if (first < 0)
            continue;
        // Rows run from the top of the image.
        float top = r.yMax() - static_cast<float>(y) * step, bottom = top - step;
        // Adding 1 to last reaches the right side of that texel, so a row with a single opaque
        // texel still has width.
        float left = r.xMin() + static_cast<float>(first) * step,
              right = r.xMin() + static_cast<float>(last + 1) * step;
        corners.insert(corners.end(), {{left, bottom}, {left, top}, {right, bottom}, {right, top}});
    }
    std::vector<Vec2> hull = convexHull(std::move(corners));
    // An image without opaque texels leaves no corners, and callers get no path at all.
    if (hull.size() < 3)
        return {};
    return {hull};
}

} // namespace engine
