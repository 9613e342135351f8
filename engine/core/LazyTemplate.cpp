#include "engine/core/LazyTemplate.h"

#include "engine/core/FieldTraits.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"

namespace engine {

LazyTemplate::LazyTemplate(GameObject* object) : mObject(object) {}

LazyTemplate LazyTemplate::named(std::string name) {
    LazyTemplate link;
    link.mName = std::move(name);
    return link;
}

bool LazyTemplate::isBuilt() const {
    return mName.empty() ? static_cast<bool>(mObject) : Templates::isBuilt(mName);
}

GameObject* LazyTemplate::get() const {
    // The cache owns a built document and may rebuild it after a restart, so it is asked each time.
    return mName.empty() ? mObject.get() : Templates::get(mName);
}

Json LazyTemplate::document() const {
    return mName.empty() ? Json(Json::value_t::discarded) : Templates::readDocument(mName);
}

bool FieldTraits<LazyTemplate>::read(const Json& j, LazyTemplate& v, ReadContext& ctx) {
    if (j.is_null()) {
        v = LazyTemplate();
        return true;
    }
    if (!j.is_object() || !j.contains("template") || !j["template"].is_string()) {
        ctx.error("expects {\"template\": \"name\"}");
        return false;
    }
    if (j.size() != 1) {
        ctx.error("a template built on demand takes only its name (a variant needs a document of its own)");
        return false;
    }
    std::string name = j["template"].get<std::string>();
    // Checked now, so that a missing template is reported with the document that names it.
    if (!Templates::exists(name)) {
        ctx.error("missing template \"" + name + "\"");
        return false;
    }
    v = LazyTemplate::named(std::move(name));
    return true;
}

Json FieldTraits<LazyTemplate>::write(const LazyTemplate& v) {
    if (!v.name().empty())
        return Json{{"template", v.name()}};
    return FieldTraits<Ref<GameObject>>::write(v.mObject);
}

void FieldTraits<LazyTemplate>::remap(LazyTemplate& v, const RemapTable& t) {
    FieldTraits<Ref<GameObject>>::remap(v.mObject, t);
}

} // namespace engine
