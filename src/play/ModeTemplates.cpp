#include "play/ModeTemplates.h"

#include <algorithm>
#include <memory>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "play/GameModeController.h"

namespace {

// What a template document holds of a mode controller: the first entry, in the order a built template
// is searched (an object's components, then its children, depth first), or part of the tree made
// from another template, which only the built object can answer for. The document was depth-checked
// when it was parsed.
struct DocumentModes {
    enum class Found { Nothing, Controller, OtherTemplate };
    Found found = Found::Nothing;
    std::vector<AppModel::Mode> modes;
};

DocumentModes modesInDocument(const engine::Json& object, engine::ReadContext& ctx) {
    using Found = DocumentModes::Found;
    if (!object.is_object())
        return {};
    if (object.contains("template"))
        return {Found::OtherTemplate, {}};
    if (const auto it = object.find("components"); it != object.end() && it->is_array())
        for (const engine::Json& entry : *it) {
            if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string())
                continue;
            const engine::ComponentType* type =
                engine::ComponentRegistry::find(entry["type"].get<std::string>());
            if (!type || !type->create)
                continue;
            // A controller of the entry's type given only its modes from the document: the defaults
            // and the reader are those of a built template.
            std::unique_ptr<engine::Component> made = type->create();
            auto* controller = dynamic_cast<GameModeController*>(made.get());
            if (!controller)
                continue;
            if (entry.contains("supportedModes"))
                for (const engine::FieldInfo& field : type->fields)
                    if (field.name == "supportedModes") {
                        ctx.field = field.name;
                        field.read(entry["supportedModes"], controller, ctx);
                        ctx.field.clear();
                    }
            return {Found::Controller, controller->supportedModes};
        }
    if (const auto it = object.find("children"); it != object.end() && it->is_array())
        for (const engine::Json& child : *it)
            if (DocumentModes inChild = modesInDocument(child, ctx); inChild.found != Found::Nothing)
                return inChild;
    return {};
}

} // namespace

namespace ModeTemplates {

GameModeController* controllerOf(const engine::GameObject* builtTemplate) {
    return builtTemplate ? builtTemplate->getComponentInChildren<GameModeController>(true) : nullptr;
}

std::vector<AppModel::Mode> supportedModes(const engine::LazyTemplate& modeTemplate) {
    if (!modeTemplate.isBuilt()) {
        const engine::Json document = modeTemplate.document();
        engine::ReadContext ctx;
        ctx.document = "templates/" + modeTemplate.name() + ".json";
        DocumentModes inDocument = modesInDocument(document, ctx);
        if (inDocument.found != DocumentModes::Found::OtherTemplate)
            return inDocument.modes;
    }
    const GameModeController* controller = controllerOf(modeTemplate.get());
    return controller ? controller->supportedModes : std::vector<AppModel::Mode>{};
}

bool supportsMode(const engine::LazyTemplate& modeTemplate, AppModel::Mode mode) {
    const std::vector<AppModel::Mode> modes = supportedModes(modeTemplate);
    return std::find(modes.begin(), modes.end(), mode) != modes.end();
}

const engine::LazyTemplate* find(const std::vector<engine::LazyTemplate>& templates, AppModel::Mode mode) {
    for (const engine::LazyTemplate& t : templates)
        if (supportsMode(t, mode))
            return &t;
    return nullptr;
}

} // namespace ModeTemplates
