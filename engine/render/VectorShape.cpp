/*
 * Reads a shape from JSON and turns it into polygon outlines or an antialiased image. parse checks
 * each value, then the rules between values, and returns a shape or an error. outline gives the
 * geometry as counter-clockwise paths with the rotation applied; bounds runs it with many segments
 * to find the extent, and rasterise sizes its image from bounds before drawing the shape with
 * cairo. outline and rasterise each trace the kinds themselves, so a change to one kind's geometry
 * belongs in both.
 */
#include "engine/render/VectorShape.h"

#include <cairo/cairo.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/math/Mathf.h"

namespace engine {
namespace {

using Json = nlohmann::json;

// Ties a kind to its spelling in documents; parse searches the table by name and kindName by kind.
struct KindName {
    VectorShape::Kind kind;
    const char* name;
};
constexpr KindName kKinds[] = {
    {VectorShape::Kind::Circle, "circle"},
    {VectorShape::Kind::Ring, "ring"},
    {VectorShape::Kind::Arc, "arc"},
    {VectorShape::Kind::Rectangle, "rectangle"},
    {VectorShape::Kind::RoundedRectangle, "rounded-rectangle"},
    {VectorShape::Kind::Polygon, "polygon"},
    {VectorShape::Kind::Star, "star"},
    {VectorShape::Kind::Triangle, "triangle"},
};

// Reads an optional number in [lo, hi]; false (with the reason) when present but unusable.
bool number(const Json& doc, const char* key, float& out, float lo, float hi, std::string& error) {
    // An absent key leaves out untouched, so the field keeps its default.
    if (!doc.contains(key))
        return true;
    const Json& v = doc[key];
    if (!v.is_number()) {
        error = std::string("\"") + key + "\" must be a number";
        return false;
    }
    double d = v.get<double>();
    // NaN slips through both range comparisons, so it needs the isfinite test.
    if (!std::isfinite(d) || d < lo || d > hi) {
        error = std::string("\"") + key + "\" is out of range";
        return false;
    }
    out = static_cast<float>(d);
    return true;
}

// The whole-number counterpart of number. A value written 8.0 is a JSON float and is refused. The
// range is checked as int64_t before narrowing, so a huge value cannot wrap into range.
bool integer(const Json& doc, const char* key, int& out, int lo, int hi, std::string& error) {
    if (!doc.contains(key))
        return true;
    const Json& v = doc[key];
    if (!v.is_number_integer() || v.get<int64_t>() < lo || v.get<int64_t>() > hi) {
        error = std::string("\"") + key + "\" must be a whole number from " + std::to_string(lo) + " to " +
                std::to_string(hi);
        return false;
    }
    out = static_cast<int>(v.get<int64_t>());
    return true;
}

// Appends n + 1 points, both ends included: n = 4 from 0 to 90 degrees gives 0, 22.5, 45, 67.5 and
// 90. An a1 below a0 runs clockwise. n divides, so it must be at least 1.
void arcPoints(std::vector<Vec2>& out, float r, float a0, float a1, int n) {
    for (int i = 0; i <= n; ++i) {
        float a = (a0 + (a1 - a0) * static_cast<float>(i) / static_cast<float>(n)) * Mathf::Deg2Rad;
        out.push_back({r * std::cos(a), r * std::sin(a)});
    }
}

// Gives a sweep its share of a full circle's segments, rounded up: 90 degrees at 64 per circle
// gets 16, and a tiny sweep still gets 1.
int segmentsFor(float sweepDeg, int perCircle) {
    return std::max(
        1, static_cast<int>(std::ceil(std::fabs(sweepDeg) / 360.0f * static_cast<float>(perCircle))));
}

// Shoelace sum: positive when the points run counter-clockwise, negative when clockwise, and near
// zero when they lie on one line.
float signedArea(const std::vector<Vec2>& p) {
    float a = 0.0f;
    for (size_t i = 0; i < p.size(); ++i)
        a += Vec2::cross(p[i], p[(i + 1) % p.size()]);
    return a * 0.5f;
}

// Sweep of an arc from start to end, counter-clockwise, in (0, 360].
float arcSweep(float start, float end) {
    // From 350 to 10 the difference is -340, which becomes 20. Equal angles give 0, which becomes
    // a full turn.
    float sweep = end - start;
    if (std::fabs(sweep) >= 360.0f)
        return 360.0f;
    if (sweep <= 0.0f)
        sweep += 360.0f;
    return sweep;
}

// Spaces n points evenly counter-clockwise from firstDeg: n = 4 from 90 gives 90, 180, 270 and 360
// degrees, a square standing on its corner.
std::vector<Vec2> regularPoints(int n, float r, float firstDeg) {
    std::vector<Vec2> out;
    for (int i = 0; i < n; ++i) {
        float a = (firstDeg + 360.0f * static_cast<float>(i) / static_cast<float>(n)) * Mathf::Deg2Rad;
        out.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return out;
}

// Outer and inner points alternate every 180 / tips degrees, starting with a tip straight up. Five
// tips step by 36 degrees: 90 is outer, 126 inner, 162 outer.
std::vector<Vec2> starPoints(int tips, float r, float inner) {
    std::vector<Vec2> out;
    for (int i = 0; i < tips * 2; ++i) {
        float a = (90.0f + 180.0f * static_cast<float>(i) / static_cast<float>(tips)) * Mathf::Deg2Rad;
        float rr = i % 2 == 0 ? r : inner;
        out.push_back({rr * std::cos(a), rr * std::sin(a)});
    }
    return out;
}

// Three given vertices win; otherwise width and height make an upright triangle whose box is
// centred on the origin.
std::vector<Vec2> trianglePoints(const VectorShape& s) {
    if (s.vertices.size() == 3)
        return s.vertices;
    return {{-s.width * 0.5f, -s.height * 0.5f}, {s.width * 0.5f, -s.height * 0.5f}, {0.0f, s.height * 0.5f}};
}

// Points pass through cr's current matrix as they are added, so the transform must be set first.
void tracePolygon(cairo_t* cr, const std::vector<Vec2>& p) {
    for (size_t i = 0; i < p.size(); ++i) {
        if (i == 0)
            cairo_move_to(cr, p[i].x, p[i].y);
        else
            cairo_line_to(cr, p[i].x, p[i].y);
    }
    cairo_close_path(cr);
}

} // namespace

const char* VectorShape::kindName(Kind kind) {
    for (const auto& k : kKinds)
        if (k.kind == kind)
            return k.name;
    return "?";
}

// Stops at the first problem and leaves its reason in error. Keys the chosen kind has no use for
// are still checked. warnings may be null, and is filled only once the document has passed.
std::optional<VectorShape> VectorShape::parse(const Json& doc, std::string& error,
                                              std::vector<std::string>* warnings) {
    if (!doc.is_object()) {
        error = "a shape document must be a JSON object";
        return std::nullopt;
    }
    VectorShape s;
    if (!doc.contains("kind") || !doc["kind"].is_string()) {
        error =
            "\"kind\" must name the shape (circle, ring, arc, rectangle, rounded-rectangle, polygon, star, "
            "triangle)";
        return std::nullopt;
    }
    std::string kind = doc["kind"].get<std::string>();
    // A second spelling for the arc. It is not in the table, so kindName does not return it.
    if (kind == "arc-segment")
        kind = "arc";
    bool known = false;
    for (const auto& k : kKinds)
        if (kind == k.name) {
            s.kind = k.kind;
            known = true;
        }
    if (!known) {
        error = "unknown shape kind \"" + kind + "\"";
        return std::nullopt;
    }
    constexpr float big = 10000.0f;
    // The chain stops at the first bad value, so error keeps that value's reason. The lower bounds
    // also keep radius, width and height above zero.
    if (!number(doc, "radius", s.radius, 1e-4f, big, error) ||
        !number(doc, "innerRadius", s.innerRadius, 0.0f, big, error) ||
        !number(doc, "startAngle", s.startAngle, -big, big, error) ||
        !number(doc, "endAngle", s.endAngle, -big, big, error) ||
        !number(doc, "width", s.width, 1e-4f, big, error) ||
        !number(doc, "height", s.height, 1e-4f, big, error) ||
        !number(doc, "cornerRadius", s.cornerRadius, 0.0f, big, error) ||
        !number(doc, "rotation", s.rotation, -big, big, error) ||
        !number(doc, "pixelsPerUnit", s.pixelsPerUnit, 1.0f, 1024.0f, error) ||
        !integer(doc, "sides", s.sides, 3, 256, error) || !integer(doc, "tips", s.tips, 2, 256, error) ||
        !integer(doc, "segments", s.segments, 8, 1024, error))
        return std::nullopt;
    if (doc.contains("color")) {
        const Json& c = doc["color"];
        bool ok = false;
        if (c.is_string())
            ok = Color::parseHex(c.get<std::string>(), s.color);
        else if (c.is_array() && (c.size() == 3 || c.size() == 4)) {
            // Alpha stays 1 when only three numbers are given.
            float v[4] = {1, 1, 1, 1};
            ok = true;
            for (size_t i = 0; i < c.size(); ++i) {
                // Once an entry is not a number, ok stays false and no later entry is read,
                // because get throws on the wrong type.
                ok = ok && c[i].is_number();
                if (ok)
                    v[i] = Mathf::clamp01(c[i].get<float>());
            }
            s.color = {v[0], v[1], v[2], v[3]};
        }
        if (!ok) {
            error = "\"color\" must be \"#RRGGBB(AA)\" or [r, g, b(, a)]";
            return std::nullopt;
        }
    }
    if (doc.contains("vertices")) {
        const Json& vs = doc["vertices"];
        if (!vs.is_array()) {
            error = "\"vertices\" must be a list of [x, y]";
            return std::nullopt;
        }
        for (const Json& p : vs) {
            if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number() ||
                !std::isfinite(p[0].get<double>()) || !std::isfinite(p[1].get<double>())) {
                error = "\"vertices\" must be a list of [x, y]";
                return std::nullopt;
            }
            // Beyond the bound of every other size the bounds overflow and the raster size is NaN.
            if (std::fabs(p[0].get<double>()) > big || std::fabs(p[1].get<double>()) > big) {
                error = "\"vertices\" are out of range";
                return std::nullopt;
            }
            s.vertices.push_back({p[0].get<float>(), p[1].get<float>()});
        }
    }
    // This waits until both radii are read, so a radius given alone is compared with the default
    // innerRadius. A star's inner radius is that of the points between its tips.
    bool ringLike = s.kind == Kind::Ring || s.kind == Kind::Arc || s.kind == Kind::Star;
    if (ringLike && s.innerRadius >= s.radius) {
        error = "\"innerRadius\" must be smaller than \"radius\"";
        return std::nullopt;
    }
    // Asking for the key as well as the count refuses an empty list, which would otherwise fall
    // back to width and height.
    if (s.kind == Kind::Triangle && doc.contains("vertices") && s.vertices.size() != 3) {
        error = "a triangle takes exactly three vertices";
        return std::nullopt;
    }
    if (s.kind == Kind::Polygon && doc.contains("vertices")) {
        if (s.vertices.size() < 3) {
            error = "a polygon takes at least three vertices";
            return std::nullopt;
        }
        // Points on one line, such as (0, 0), (1, 1) and (2, 2), sum to zero and would leave
        // nothing to fill.
        if (std::fabs(signedArea(s.vertices)) < 1e-8f) {
            error = "the polygon's vertices enclose no area";
            return std::nullopt;
        }
    }
    // Two corners share the shorter side: 4 by 1 with radius 2 is cut to 0.5, or the corner arcs
    // would overlap.
    if (s.kind == Kind::RoundedRectangle)
        s.cornerRadius = std::min(s.cornerRadius, std::min(s.width, s.height) * 0.5f);
    if (warnings) {
        static const std::set<std::string> keys = {"kind",     "radius",        "innerRadius", "startAngle",
                                                   "endAngle", "width",         "height",      "cornerRadius",
                                                   "sides",    "tips",          "vertices",    "rotation",
                                                   "color",    "pixelsPerUnit", "segments"};
        // An unknown key is reported but does not fail the document.
        for (auto it = doc.begin(); it != doc.end(); ++it)
            if (!keys.count(it.key()))
                warnings->push_back("unknown key \"" + it.key() + "\"");
    }
    return s;
}

// The last point of a path joins back to its first without being repeated for it.
std::vector<std::vector<Vec2>> VectorShape::outline() const {
    std::vector<std::vector<Vec2>> paths;
    switch (kind) {
    case Kind::Circle: {
        std::vector<Vec2> p;
        arcPoints(p, radius, 0.0f, 360.0f, segments);
        // 360 degrees lands on the starting point again, so the repeat is removed.
        p.pop_back();
        paths.push_back(std::move(p));
        break;
    }
    case Kind::Ring:
    case Kind::Arc: {
        float start = kind == Kind::Ring ? 0.0f : startAngle;
        float sweep = kind == Kind::Ring ? 360.0f : arcSweep(startAngle, endAngle);
        // Pieces of at most half a turn stay simple polygons.
        int pieces = sweep > 180.0f ? 2 : 1;
        // A ring becomes 0 to 180 and 180 to 360 degrees; an arc of 270 becomes two of 135 that
        // meet along a shared edge.
        for (int i = 0; i < pieces; ++i) {
            float a0 = start + sweep * static_cast<float>(i) / static_cast<float>(pieces);
            float a1 = start + sweep * static_cast<float>(i + 1) / static_cast<float>(pieces);
            int n = segmentsFor(a1 - a0, segments);
            std::vector<Vec2> p;
            // The path goes out along the outer arc and back along the inner one. With no inner
            // radius, the centre point closes the wedge instead.
            arcPoints(p, radius, a0, a1, n);
            if (innerRadius > 0.0f)
                arcPoints(p, innerRadius, a1, a0, n);
            else
                p.push_back({0.0f, 0.0f});
            paths.push_back(std::move(p));
        }
        break;
    }
    case Kind::Rectangle: {
        float w = width * 0.5f, h = height * 0.5f;
        paths.push_back({{-w, -h}, {w, -h}, {w, h}, {-w, h}});
        break;
    }
    case Kind::RoundedRectangle: {
        float w = width * 0.5f, h = height * 0.5f, r = cornerRadius;
        std::vector<Vec2> p;
        if (r <= 0.0f) {
            p = {{-w, -h}, {w, -h}, {w, h}, {-w, h}};
        } else {
            int n = segmentsFor(90.0f, segments);
            const Vec2 centres[4] = {{w - r, -h + r}, {w - r, h - r}, {-w + r, h - r}, {-w + r, -h + r}};
            const float starts[4] = {-90.0f, 0.0f, 90.0f, 180.0f};
            // Each quarter arc is made around the origin and moved to its corner. The straight
            // sides are the joins between one arc's end and the next one's start.
            for (int c = 0; c < 4; ++c) {
                std::vector<Vec2> q;
                arcPoints(q, r, starts[c], starts[c] + 90.0f, n);
                for (Vec2 v : q)
                    p.push_back(v + centres[c]);
            }
        }
        paths.push_back(std::move(p));
        break;
    }
    case Kind::Polygon: {
        std::vector<Vec2> p = vertices.size() >= 3 ? vertices : regularPoints(sides, radius, 90.0f);
        // Given vertices may run either way; reversing a negative area keeps the path
        // counter-clockwise.
        if (signedArea(p) < 0.0f)
            std::reverse(p.begin(), p.end());
        paths.push_back(std::move(p));
        break;
    }
    case Kind::Star:
        paths.push_back(starPoints(tips, radius, innerRadius));
        break;
    case Kind::Triangle: {
        std::vector<Vec2> p = trianglePoints(*this);
        if (signedArea(p) < 0.0f)
            std::reverse(p.begin(), p.end());
        paths.push_back(std::move(p));
        break;
    }
    }
    // Rotation keeps the direction of a path, so turning the points last does not undo the
    // ordering above.
    if (rotation != 0.0f) {
        float c = std::cos(rotation * Mathf::Deg2Rad), s = std::sin(rotation * Mathf::Deg2Rad);
        for (auto& path : paths)
            for (Vec2& v : path)
                v = {v.x * c - v.y * s, v.x * s + v.y * c};
    }
    return paths;
}

Rect VectorShape::bounds() const {
    // A fine outline lies within a hair of the true curve.
    VectorShape fine = *this;
    // Points half a degree apart miss a circle's extreme by about 0.00001 of its radius at most.
    // Straight-edged kinds take no notice of segments.
    fine.segments = 720;
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    for (const auto& path : fine.outline())
        for (Vec2 v : path) {
            minX = std::min(minX, v.x);
            minY = std::min(minY, v.y);
            maxX = std::max(maxX, v.x);
            maxY = std::max(maxY, v.y);
        }
    // The limits stay crossed only when the outline gave no point.
    if (minX > maxX)
        return {};
    return Rect::minMax(minX, minY, maxX, maxY);
}

// Draws the shape into an image with a margin of pad pixels. A 2 by 2 square around the origin at
// 100 pixels per unit gives 204 by 204, with originPixels (102, 102) counted from the bottom left.
VectorShape::Raster VectorShape::rasterise(float ppu) const {
    constexpr int pad = 2;
    constexpr int maxSide = 4096;
    Raster out;
    Rect b = bounds();
    ppu = std::clamp(ppu, 1.0f, 1024.0f);
    // Huge shapes are drawn at a lower resolution rather than refused.
    float longest = std::max(b.width, b.height) * ppu;
    // 100 units at 100 pixels each would be 10000, so ppu drops to 40.92 and the side to 4092 plus
    // the margins. out.pixelsPerUnit reports this lower value, not the one asked for.
    if (longest > maxSide - 2 * pad)
        ppu *= (maxSide - 2 * pad) / longest;
    out.width = static_cast<int>(std::ceil(b.width * ppu)) + 2 * pad;
    out.height = static_cast<int>(std::ceil(b.height * ppu)) + 2 * pad;
    out.originPixels = {pad - b.x * ppu, pad - b.y * ppu};
    out.pixelsPerUnit = ppu;

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, out.width, out.height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_GOOD);
    // Shape units with y up, origin at the pivot.
    cairo_translate(cr, out.originPixels.x, out.height - out.originPixels.y);
    // cairo applies the latest transform to points first: rotate, then scale and flip, then move.
    // Because the matrix rotates, the paths below use unturned geometry; points from outline()
    // would be turned twice.
    cairo_scale(cr, ppu, -ppu);
    cairo_rotate(cr, rotation * Mathf::Deg2Rad);
    // Opaque white will do, as only the alpha is read back.
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    const double d2r = Mathf::Deg2Rad;
    switch (kind) {
    case Kind::Circle:
        cairo_arc(cr, 0, 0, radius, 0, 2 * Mathf::PI);
        break;
    case Kind::Ring:
        // Both circles run the same way, so cairo's default winding rule would fill the hole;
        // even-odd leaves it empty.
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_arc(cr, 0, 0, radius, 0, 2 * Mathf::PI);
        cairo_close_path(cr);
        if (innerRadius > 0.0f) {
            // Without a new sub-path, cairo_arc would first draw a line from the outer circle to
            // the inner one.
            cairo_new_sub_path(cr);
            cairo_arc(cr, 0, 0, innerRadius, 0, 2 * Mathf::PI);
            cairo_close_path(cr);
        }
        break;
    case Kind::Arc: {
        float sweep = arcSweep(startAngle, endAngle);
        cairo_arc(cr, 0, 0, radius, startAngle * d2r, (startAngle + sweep) * d2r);
        // The inner arc runs backwards, and cairo joins it to the end of the outer one with a
        // straight line.
        if (innerRadius > 0.0f)
            cairo_arc_negative(cr, 0, 0, innerRadius, (startAngle + sweep) * d2r, startAngle * d2r);
        else
            cairo_line_to(cr, 0, 0);
        cairo_close_path(cr);
        break;
    }
    case Kind::Rectangle:
        cairo_rectangle(cr, -width * 0.5, -height * 0.5, width, height);
        break;
    case Kind::RoundedRectangle: {
        double w = width * 0.5, h = height * 0.5, r = cornerRadius;
        // Each later cairo_arc first draws a line from the current point to its own start, which
        // makes the straight sides.
        cairo_new_sub_path(cr);
        cairo_arc(cr, w - r, -h + r, r, -Mathf::PI / 2, 0);
        cairo_arc(cr, w - r, h - r, r, 0, Mathf::PI / 2);
        cairo_arc(cr, -w + r, h - r, r, Mathf::PI / 2, Mathf::PI);
        cairo_arc(cr, -w + r, -h + r, r, Mathf::PI, 3 * Mathf::PI / 2);
        cairo_close_path(cr);
        break;
    }
    case Kind::Polygon:
        // A plain polygon fills the same in either direction, so its points need no reversing as
        // they do in outline.
        tracePolygon(cr, vertices.size() >= 3 ? vertices : regularPoints(sides, radius, 90.0f));
        break;
    case Kind::Star:
        tracePolygon(cr, starPoints(tips, radius, innerRadius));
        break;
    case Kind::Triangle:
        tracePolygon(cr, trianglePoints(*this));
        break;
    }
    cairo_fill(cr);
    // Pending drawing must reach memory before the pixels are read directly.
    cairo_surface_flush(surface);

    // Coverage becomes the alpha of one straight colour, so edges never darken when filtered.
    const unsigned char* data = cairo_image_surface_get_data(surface);
    // cairo may pad its rows, so they are stepped by stride and not by width * 4.
    int stride = cairo_image_surface_get_stride(surface);
    out.rgba.resize(static_cast<size_t>(out.width) * out.height * 4);
    uint8_t r8 = color.r8(), g8 = color.g8(), b8 = color.b8();
    float a = Mathf::clamp01(color.a);
    // Coverage has 256 values: scaling each once keeps rounding a few calls rather than one a pixel.
    uint8_t alpha[256];
    // At a = 0.5, coverage 255 gives 127.5, stored as 128.
    for (int c = 0; c < 256; ++c)
        alpha[c] = static_cast<uint8_t>(std::lround(static_cast<float>(c) * a));
    uint8_t* p = out.rgba.data();
    for (int y = 0; y < out.height; ++y) {
        // ARGB32 pixels are 32-bit words in native byte order with alpha in the top byte, so
        // reading whole words and shifting works on either byte order.
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < out.width; ++x, p += 4) {
            p[0] = r8;
            p[1] = g8;
            p[2] = b8;
            p[3] = alpha[row[x] >> 24];
        }
    }
    // data points into the surface, so the surface is released only after the copy.
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return out;
}

} // namespace engine
