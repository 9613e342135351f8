// The designer's documents: the first byte picks what the rest is read as (a template, a scene, a vector
// shape or an animation clip). Any text is read with its errors logged, never a crash; a template or
// scene that reads also runs a few frames.
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Application.h"
#include "engine/core/Document.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "engine/render/VectorShape.h"
#include "fuzz/FuzzTarget.h"

namespace {

void readShape(const engine::Json& doc) {
    std::string error;
    std::vector<std::string> warnings;
    auto shape = engine::VectorShape::parse(doc, error, &warnings);
    FUZZ_CHECK(shape.has_value() || !error.empty());
    if (!shape)
        return;
    shape->outline();
    const engine::Rect b = shape->bounds();
    // Large shapes only take longer to draw, not another path.
    if (b.width <= 64.0f && b.height <= 64.0f)
        shape->rasterise(4.0f);
}

void readClip(const engine::Json& doc) {
    engine::AnimationClip clip;
    engine::ReadContext ctx;
    ctx.document = "fuzz-clip.json";
    engine::AnimationClip::read(doc, clip, ctx);
}

void buildScene(const engine::Json& doc) {
    engine::SceneManager::registerBuilder("fuzz", [&doc](engine::Scene& scene) {
        engine::Templates::buildScene(doc, "scenes/fuzz.json", scene);
    });
    engine::SceneManager::loadScene("fuzz");
    engine::Application::runFrames(3);
}

void buildTemplate(const engine::Json& doc) {
    if (engine::GameObject* root = engine::Templates::fromJson(doc, "templates/fuzz.json"))
        engine::instantiate(root, nullptr);
    engine::Application::runFrames(3);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    engine::Log::setEcho(false);
    const engine::Json doc = engine::parseDocument(fuzz::text(data + 1, size - 1), "fuzz.json");
    if (doc.is_discarded())
        return 0;
    engine::Application::init({});
    switch (data[0] % 4) {
    case 0:
        buildTemplate(doc);
        break;
    case 1:
        buildScene(doc);
        break;
    case 2:
        readShape(doc);
        break;
    default:
        readClip(doc);
        break;
    }
    engine::Application::shutdown();
    return 0;
}
