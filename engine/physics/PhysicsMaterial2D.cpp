/*
 * Converts surface materials between JSON and memory. A loader registered during static
 * initialization serves the asset system: it reads the text, parses it and hands the result to
 * readMaterial. The field trait accepts null, a path, an object naming an asset, or inline values;
 * paths go back through the asset system, while inline values go straight to readMaterial.
 */
#include "engine/physics/PhysicsMaterial2D.h"

#include "engine/core/Document.h"
#include "engine/core/FieldTraits.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// Reads friction and bounciness; a negative value is reported and the default kept.
bool readMaterial(const Json& j, PhysicsMaterial2D& m, ReadContext& ctx) {
    if (!j.is_object()) {
        ctx.error("expects {\"friction\": f, \"bounciness\": b}");
        return false;
    }
    // The values land in a fresh material first, so one rejected below falls back to its default,
    // not to what m held. The read still succeeds: friction -1 with bounciness 0.5 gives 0.4 and
    // 0.5 plus a logged error.
    PhysicsMaterial2D read;
    readFieldsObject(j, &read, FieldTraits<PhysicsMaterial2D>::list(), ctx);
    if (read.friction < 0.0f) {
        ctx.error("friction must not be negative");
        read.friction = PhysicsMaterial2D::DefaultFriction;
    }
    if (read.bounciness < 0.0f) {
        ctx.error("bounciness must not be negative");
        read.bounciness = PhysicsMaterial2D::DefaultBounciness;
    }
    m.friction = read.friction;
    m.bounciness = read.bounciness;
    return true;
}

// This constant exists only so that its initializer runs and registers the loader.
[[maybe_unused]] const bool registered = [] {
    Assets::registerLoader(typeid(PhysicsMaterial2D), [](const std::string& path) -> std::shared_ptr<Asset> {
        auto text = Assets::readText(path);
        if (!text)
            return nullptr;
        Json j = parseDocument(*text, path);
        ReadContext ctx;
        ctx.document = path;
        if (j.is_discarded()) {
            ctx.error("not valid JSON");
            return nullptr;
        }
        auto m = std::make_shared<PhysicsMaterial2D>();
        if (!readMaterial(j, *m, ctx))
            return nullptr;
        return m;
    });
    return true;
}();

} // namespace

bool FieldTraits<std::shared_ptr<PhysicsMaterial2D>>::read(const Json& j,
                                                           std::shared_ptr<PhysicsMaterial2D>& v,
                                                           ReadContext& ctx) {
    if (j.is_null()) {
        v.reset();
        return true;
    }
    // An object with an "asset" key counts as a reference, and values written beside that key are
    // ignored.
    if (j.is_string() || (j.is_object() && j.contains("asset"))) {
        const Json& p = j.is_string() ? j : j["asset"];
        if (!p.is_string()) {
            ctx.error("expects {\"asset\": \"path\"}");
            return false;
        }
        auto m = Assets::load<PhysicsMaterial2D>(p.get<std::string>());
        if (!m) {
            ctx.error("material \"" + p.get<std::string>() + "\" could not be loaded");
            return false;
        }
        // v changes only on success; the failing branches leave the previous material in place.
        v = std::move(m);
        return true;
    }
    auto m = std::make_shared<PhysicsMaterial2D>();
    if (!readMaterial(j, *m, ctx))
        return false;
    v = std::move(m);
    return true;
}

Json FieldTraits<std::shared_ptr<PhysicsMaterial2D>>::write(const std::shared_ptr<PhysicsMaterial2D>& v) {
    if (!v)
        return nullptr;
    // A material with a path is written as the reference alone, so values changed in memory are
    // not saved here.
    if (!v->path().empty())
        return Json{{"asset", v->path()}};
    return Json{{"friction", v->friction}, {"bounciness", v->bounciness}};
}

} // namespace engine
