/*
 * Builds object trees from JSON documents and copies existing trees. A DocumentReader turns a
 * document into objects, gathers ids and created components, and wires references in finish, once
 * all objects exist. Templates are built once, kept in the template scene and cached by name;
 * instances are deep copies whose internal references are remapped to the copy. The reader and the
 * template lookup call each other, since a document may name other templates. New trees are first
 * built detached, and the callers place them in a scene or under a parent when they are complete.
 */
#include "engine/core/Templates.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <map>
#include <string_view>
#include <unordered_map>

#include "engine/core/Assets.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Document.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {
namespace {

// Shared by all template lookups. The refs can go empty when their object is destroyed, so a hit
// counts only if the ref still points to something; otherwise the entry is built again.
struct TemplateCache {
    std::map<std::string, Ref<GameObject>> byName;
    std::map<std::string, Ref<GameObject>> variants; // template + overrides, keyed by their JSON
    // Only the presence of a name matters. It holds names that could not be loaded and, for the
    // time of its build, a template in progress.
    std::map<std::string, bool> failed;
    // The number of template builds now in progress, one inside another.
    int loading = 0;
};

TemplateCache& cache() {
    static TemplateCache c;
    return c;
}

std::string templatePath(const std::string& name) {
    return "templates/" + name + ".json";
}
// Declared early because the reader below looks up templates, while the lookup builds them with a
// reader.
GameObject* findTemplate(const std::string& name, bool report);

// ---- copying object trees ----

Component* cloneComponent(const Component* src, GameObject* dst, RemapTable& map) {
    const ComponentType* type = ComponentRegistry::of(*src);
    if (!type || !type->create) {
        Log::error("cannot copy an unregistered component on " + src->gameObject()->path());
        return nullptr;
    }
    auto made = type->create();
    // Copied fields may still point into the source tree here; copyDetached redirects them once
    // the whole tree exists.
    for (auto& f : type->fields)
        f.copy(made.get(), src);
    if (auto* sb = dynamic_cast<const Behaviour*>(src))
        if (!sb->enabled())
            static_cast<Behaviour*>(made.get())->setEnabled(false);
    Component* c = dst->addComponent(std::move(made));
    // Records which copy stands for which source, for the later remap pass.
    map[src] = c;
    return c;
}

// Copies the object, its transform and components, then its children depth first. The map and the
// list gather entries from the whole tree, and the returned object is not placed anywhere yet.
GameObject* cloneTree(const GameObject* src, RemapTable& map, std::vector<Component*>& made) {
    World& w = World::get();
    GameObject* go = w.newObject(src->name());
    go->setTag(src->tag());
    go->setLayer(src->layer());
    if (!src->activeSelf())
        go->setActive(false);
    map[src] = go;
    const Transform* st = src->transform();
    Transform* t = go->transform();
    // A plain Transform needs no registry lookup; its three local values are copied directly
    // below.
    const ComponentType* ttype = typeid(*st) != typeid(Transform) ? ComponentRegistry::of(*st) : nullptr;
    if (ttype && ttype->create) {
        // A specialised transform (the interface's rectangles) is copied through its own fields, after it is
        // in place: swapping it in takes over the pose of the transform it replaces.
        t = go->replaceTransform(
            std::unique_ptr<Transform>(static_cast<Transform*>(ttype->create().release())));
        for (auto& f : ttype->fields)
            f.copy(t, st);
    } else {
        t->setLocalPosition(st->localPosition());
        t->setLocalRotation(st->localRotation());
        t->setLocalScale(st->localScale());
    }
    // Recorded only now, because replaceTransform may have put a different transform in place of
    // the first one.
    map[st] = t;
    const auto& comps = src->components();
    // Starts at 1 because slot 0 holds the transform, which has been copied above.
    for (size_t i = 1; i < comps.size(); ++i)
        if (Component* c = cloneComponent(comps[i].get(), go, map))
            made.push_back(c);
    for (Transform* child : st->children()) {
        GameObject* cc = cloneTree(child->gameObject(), map, made);
        w.place(cc, t, nullptr);
    }
    return go;
}

// Works in separate passes over the whole tree. A component may refer to an object cloned after
// it, so remapping waits until the map is complete, and onFieldsLoaded waits until every component
// is remapped. The caller must place or attach the returned root.
GameObject* copyDetached(const GameObject* original) {
    RemapTable map;
    std::vector<Component*> made;
    GameObject* root = cloneTree(original, map, made);
    for (Component* c : made) {
        const ComponentType* type = ComponentRegistry::of(*c);
        for (auto& f : type->fields)
            f.remap(c, map);
    }
    for (Component* c : made)
        c->onFieldsLoaded();
    return root;
}

// ---- reading documents ----

class DocumentReader {
public:
    // Both resolvers capture this, so a reader must stay at one address while its context is in
    // use.
    explicit DocumentReader(std::string document) {
        mCtx.document = std::move(document);
        mCtx.refResolver = [this](const std::string& id) { return resolve(id); };
        mCtx.templateResolver = [this](const Json& j) -> Object* { return fieldTemplate(j); };
    }

    GameObject* build(const Json& j, const std::string& parentPath) {
        // Documents held in memory never went through the parser's depth check.
        if (mDepth >= kMaxDocumentDepth) {
            mCtx.objectPath = parentPath;
            mCtx.field.clear();
            mCtx.error("objects nest deeper than " + std::to_string(kMaxDocumentDepth) + " levels");
            return World::get().newObject("(too deep)");
        }
        ++mDepth;
        GameObject* go = buildObject(j, parentPath);
        --mDepth;
        return go;
    }

    // Call once, after the last build. The fixups run first because a reference may name an id
    // that appears later in the document; onFieldsLoaded then sees resolved references.
    void finish() {
        for (auto& fix : mCtx.takeFixups())
            fix();
        for (Component* c : mMade)
            c->onFieldsLoaded();
    }

private:
    // Creates the object or copies its template, applies the entry's own keys, then reads
    // components and children. Mistakes in the entry are reported and skipped, so a usable object
    // is returned in all cases.
    GameObject* buildObject(const Json& j, const std::string& parentPath) {
        if (!j.is_object()) {
            mCtx.objectPath = parentPath;
            mCtx.field.clear();
            mCtx.error("an object entry must be a JSON object");
            return World::get().newObject("(invalid)");
        }
        const bool named = j.contains("name") && j["name"].is_string();
        // A text name wins, then the last part of the template name: "props/crate" without a name
        // gives "crate". A name that is not text falls through in the same way and is reported
        // below.
        std::string name = named ? j["name"].get<std::string>()
                           : j.contains("template") && j["template"].is_string()
                               ? leafName(j["template"].get<std::string>())
                               : "GameObject";
        std::string path = parentPath.empty() ? name : parentPath + "/" + name;
        mCtx.objectPath = path;
        mCtx.field.clear();
        if (j.contains("name") && !named)
            mCtx.error("\"name\" must be text");

        GameObject* go = nullptr;
        if (j.contains("template")) {
            go = fromTemplate(j, path);
            go->setName(name);
        } else {
            go = World::get().newObject(name);
        }
        // The first object built stays the root for path lookups, even when one reader builds
        // several scene roots.
        if (mRoot == nullptr)
            mRoot = go;
        // Set again because reading a template's overrides moves the error path to other objects.
        mCtx.objectPath = path;
        // Applied after the template copy, so keys written beside "template" win over the
        // template's own values.
        applyObjectKeys(j, go);
        if (j.contains("id"))
            registerId(j["id"], go);

        if (j.contains("components")) {
            if (!j["components"].is_array()) {
                mCtx.error("\"components\" must be a list");
            } else {
                for (const Json& cj : j["components"])
                    readComponent(cj, go, path);
            }
        }
        if (j.contains("children")) {
            if (!j["children"].is_array()) {
                mCtx.objectPath = path;
                mCtx.error("\"children\" must be a list");
            } else {
                for (const Json& child : j["children"]) {
                    // The child's whole subtree is finished before it is hung under this object.
                    GameObject* c = build(child, path);
                    World::get().place(c, go->transform(), nullptr);
                }
            }
        }
        return go;
    }

    // "2" in "Type#2" names the second component of the type; "1", "0", negatives and text name the
    // first, and numbers beyond any object's components name none.
    static int componentIndex(std::string_view number) {
        // With no digits to read, from_chars leaves n at 0, which clamps to 1 and gives index 0.
        // For "2" the result is 1, and for "-5" it is 0.
        long long n = 0;
        auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), n);
        // On overflow n also stays 0, so without this check a huge number would pick the first
        // component.
        if (ec == std::errc::result_out_of_range)
            return number.starts_with('-') ? 0 : std::numeric_limits<int>::max();
        return static_cast<int>(std::clamp<long long>(n, 1, std::numeric_limits<int>::max()) - 1);
    }

    static std::string leafName(const std::string& templateName) {
        auto slash = templateName.rfind('/');
        return slash == std::string::npos ? templateName : templateName.substr(slash + 1);
    }

    // The first object with an id keeps it; a duplicate is reported and not stored. Objects and
    // components share one set of ids across everything this reader builds.
    void registerId(const Json& id, Object* o) {
        if (!id.is_string()) {
            mCtx.error("\"id\" must be text");
            return;
        }
        if (!mIds.emplace(id.get<std::string>(), Ref<Object>(o)).second)
            mCtx.error("duplicate id \"" + id.get<std::string>() + "\"");
    }

    // Ids are tried before paths, so an id that looks like a path hides the object at that path.
    // Null means that neither matched.
    Object* resolve(const std::string& id) {
        if (auto it = mIds.find(id); it != mIds.end())
            return it->second.get();
        // Otherwise a path of names from the document's root: "arm/part1".
        if (mRoot) {
            // The root is matched by its own name alone; paths below it leave that name out.
            if (id == mRoot->name())
                return mRoot;
            if (Transform* t = mRoot->transform()->find(id))
                return t->gameObject();
        }
        return nullptr;
    }

    void applyObjectKeys(const Json& j, GameObject* go) {
        static const char* known[] = {"name",      "tag",           "layer",      "active",
                                      "transform", "transformType", "components", "children",
                                      "template",  "overrides",     "id"};
        // An unknown key is only reported, so a misspelt key does not stop the rest of the entry
        // from being applied.
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool ok = false;
            for (const char* k : known)
                ok |= it.key() == k;
            if (!ok)
                mCtx.error("unknown key \"" + it.key() + "\"");
        }
        // Must come before applyCommon, which reads "transform" using the fields of whatever
        // transform type is then in place.
        if (j.contains("transformType")) {
            const Json& tt = j["transformType"];
            const ComponentType* type =
                tt.is_string() ? ComponentRegistry::find(tt.get<std::string>()) : nullptr;
            std::unique_ptr<Component> made = type && type->create ? type->create() : nullptr;
            // The type is checked before release, so a component that is not a transform stays
            // owned by made and is freed.
            if (made && dynamic_cast<Transform*>(made.get()))
                go->replaceTransform(std::unique_ptr<Transform>(static_cast<Transform*>(made.release())));
            else
                mCtx.error("\"transformType\" must name a transform type");
        }
        applyCommon(j, go);
    }

    // Used for object entries and for overrides. A missing key leaves the present value alone, and
    // a value of the wrong kind is reported without changing it.
    void applyCommon(const Json& j, GameObject* go) {
        if (j.contains("tag")) {
            if (j["tag"].is_string())
                go->setTag(j["tag"].get<std::string>());
            else
                mCtx.error("\"tag\" must be text");
        }
        if (j.contains("layer")) {
            // The integer test comes first, so get is not called on text or other kinds of value.
            // 0 and 31 are accepted, 32 is not.
            if (j["layer"].is_number_integer() && j["layer"].get<int>() >= 0 && j["layer"].get<int>() < 32)
                go->setLayer(j["layer"].get<int>());
            else
                mCtx.error("\"layer\" must be a whole number from 0 to 31");
        }
        if (j.contains("active")) {
            if (j["active"].is_boolean())
                go->setActive(j["active"].get<bool>());
            else
                mCtx.error("\"active\" must be true or false");
        }
        if (j.contains("transform"))
            readTransform(j["transform"], go);
    }

    void readTransform(const Json& tj, GameObject* go) {
        if (!tj.is_object()) {
            mCtx.error("\"transform\" must be an object");
            return;
        }
        // Looked up from the actual transform, so a specialised one accepts its own fields too.
        const ComponentType* type = ComponentRegistry::of(*go->transform());
        mCtx.field.clear();
        ReadContext& ctx = mCtx;
        ctx.field = "transform";
        readFieldsObject(tj, go->transform(), type->fields, ctx);
        ctx.field.clear();
    }

    void readComponent(const Json& cj, GameObject* go, const std::string& path) {
        mCtx.objectPath = path;
        mCtx.field.clear();
        // The order matters: cj must be an object before its keys can be looked up.
        if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
            mCtx.error("a component entry needs a \"type\"");
            return;
        }
        std::string typeName = cj["type"].get<std::string>();
        const ComponentType* type = ComponentRegistry::find(typeName);
        if (!type || !type->create) {
            mCtx.error("unknown component type \"" + typeName + "\"");
            return;
        }
        auto made = type->create();
        Component* c = made.get();
        // Errors in the fields then name the component as well, as in "robot/arm (Spinner)".
        mCtx.objectPath = path + " (" + typeName + ")";
        // The listed keys are not fields of the component; this method deals with them itself.
        readFieldsObject(cj, c, type->fields, mCtx, {"type", "id", "enabled"});
        if (cj.contains("enabled")) {
            if (auto* b = dynamic_cast<Behaviour*>(c); b && cj["enabled"].is_boolean())
                b->setEnabled(cj["enabled"].get<bool>());
            else
                mCtx.error("\"enabled\" must be true or false on a behaviour");
        }
        go->addComponent(std::move(made));
        // The object owns the component from here on. The raw pointer is kept so that finish can
        // call onFieldsLoaded.
        mMade.push_back(c);
        if (cj.contains("id"))
            registerId(cj["id"], c);
        mCtx.objectPath = path;
    }

    GameObject* fromTemplate(const Json& j, const std::string& path) {
        if (!j["template"].is_string()) {
            mCtx.error("\"template\" must be a template name");
            return World::get().newObject("(missing template)");
        }
        std::string name = j["template"].get<std::string>();
        // No report from the lookup when the document is not found, because the error below also
        // tells which object asked for it.
        GameObject* t = findTemplate(name, false);
        mCtx.objectPath = path;
        if (!t) {
            mCtx.error("missing template \"" + name + "\"");
            return World::get().newObject(leafName(name));
        }
        GameObject* go = copyDetached(t);
        if (j.contains("overrides"))
            applyOverrides(j["overrides"], go, path);
        return go;
    }

    // "overrides": { "": {"active": false, "Spinner": {"speed": 2}}, "part1": {"SpriteRenderer": {...}} }
    void applyOverrides(const Json& o, GameObject* root, const std::string& path) {
        if (!o.is_object()) {
            mCtx.error("\"overrides\" must be an object keyed by object path");
            return;
        }
        for (auto it = o.begin(); it != o.end(); ++it) {
            // An empty key means the copied root itself; other keys are paths below it, such as
            // "arm/part1".
            GameObject* target = it.key().empty() ? root : nullptr;
            if (!target)
                if (Transform* t = root->transform()->find(it.key()))
                    target = t->gameObject();
            mCtx.objectPath = path + (it.key().empty() ? "" : "/" + it.key());
            mCtx.field.clear();
            if (!target) {
                mCtx.error("override names no object of the template");
                continue;
            }
            if (!it.value().is_object()) {
                mCtx.error("an override must be an object");
                continue;
            }
            for (auto kv = it.value().begin(); kv != it.value().end(); ++kv) {
                const std::string& key = kv.key();
                if (key == "active" || key == "tag" || key == "layer" || key == "transform" ||
                    key == "name") {
                    // Wrapped in an object of one key so that applyCommon does the same checks as
                    // for a normal entry.
                    Json single = Json::object();
                    single[key] = kv.value();
                    if (key == "name" && kv.value().is_string())
                        target->setName(kv.value().get<std::string>());
                    else
                        applyCommon(single, target);
                    continue;
                }
                // "Type" or "Type#2" for the second component of that type.
                std::string typeName = key;
                int index = 0;
                if (auto hash = key.find('#'); hash != std::string::npos) {
                    typeName = key.substr(0, hash);
                    index = componentIndex(std::string_view(key).substr(hash + 1));
                }
                const ComponentType* type = ComponentRegistry::find(typeName);
                Component* comp = nullptr;
                int seen = 0;
                if (type)
                    for (auto& c : target->components())
                        if (std::type_index(typeid(*c)) == type->type && seen++ == index) {
                            comp = c.get();
                            break;
                        }
                if (!comp) {
                    mCtx.error("override names no component \"" + key + "\"");
                    continue;
                }
                if (!kv.value().is_object()) {
                    mCtx.error("a component override must be an object of fields");
                    continue;
                }
                // Fields that the override leaves out keep the values copied from the template.
                readFieldsObject(kv.value(), comp, type->fields, mCtx, {"enabled"});
                if (kv.value().contains("enabled") && kv.value()["enabled"].is_boolean())
                    if (auto* b = dynamic_cast<Behaviour*>(comp))
                        b->setEnabled(kv.value()["enabled"].get<bool>());
            }
        }
    }

    // Resolves a field whose value names a template; j must contain "template". Without overrides
    // the field gets the shared template itself, not a copy. With overrides it gets a variant,
    // shared by all fields whose JSON is the same.
    Object* fieldTemplate(const Json& j) {
        if (!j["template"].is_string()) {
            mCtx.error("\"template\" must be a template name");
            return nullptr;
        }
        std::string name = j["template"].get<std::string>();
        if (!j.contains("overrides")) {
            GameObject* t = findTemplate(name, false);
            if (!t)
                mCtx.error("missing template \"" + name + "\"");
            return t;
        }
        auto& variants = cache().variants;
        std::string key = j.dump();
        // A variant that has been destroyed leaves an empty ref and is built again.
        if (auto it = variants.find(key); it != variants.end() && it->second)
            return it->second.get();
        GameObject* base = findTemplate(name, false);
        if (!base) {
            mCtx.error("missing template \"" + name + "\"");
            return nullptr;
        }
        // This runs while a component's field is being read, and applyOverrides changes the error
        // position. It is put back so later errors name the right field.
        std::string savedPath = mCtx.objectPath, savedField = mCtx.field;
        GameObject* variant = copyDetached(base);
        applyOverrides(j["overrides"], variant, name);
        mCtx.objectPath = savedPath;
        mCtx.field = savedField;
        // Kept in the template scene, like the templates themselves, and not in the scene being
        // built.
        World::get().place(variant, nullptr, World::get().templateScene());
        variants[key] = variant;
        return variant;
    }

    ReadContext mCtx;
    // Filled while building and read by resolve when references are looked up.
    std::unordered_map<std::string, Ref<Object>> mIds;
    GameObject* mRoot = nullptr;
    // Components read from the document's own entries, in reading order; finish notifies them in
    // that order.
    std::vector<Component*> mMade;
    // Levels of build now open. It returns to its old value after each object, so sibling roots do
    // not add up.
    int mDepth = 0;
};

} // namespace

// Builds one tree, wires it, and only then places it in the template scene. The document name
// serves for error messages, and the result is not cached here; findTemplate does that.
GameObject* Templates::fromJson(const Json& document, const std::string& documentName) {
    DocumentReader reader(documentName);
    GameObject* root = reader.build(document, "");
    reader.finish();
    World::get().place(root, nullptr, World::get().templateScene());
    return root;
}

GameObject* Templates::get(const std::string& name) {
    return findTemplate(name, true);
}

namespace {
// Returns the cached template, or reads and builds it on first use. Null means missing, malformed,
// nested too deeply, or already being built further up the call chain.
GameObject* findTemplate(const std::string& name, bool report) {
    auto& c = cache();
    if (auto it = c.byName.find(name); it != c.byName.end() && it->second)
        return it->second.get();
    // A known failure gives null at once, without reading the document or logging again.
    if (c.failed.count(name))
        return nullptr;
    std::string path = templatePath(name);
    auto text = Assets::readText(path);
    if (!text) {
        if (report)
            Log::error(path + ": template document not found");
        c.failed[name] = true;
        return nullptr;
    }
    // The counter is raised after this test, so 17 builds can be open at once and the next is
    // refused. The name is not marked failed, so it can still load later from a shallower level.
    if (c.loading > 16) {
        Log::error(path + ": templates nest too deeply (a template that contains itself?)");
        return nullptr;
    }
    Json doc = parseDocument(*text, path);
    if (doc.is_discarded() || !doc.is_object()) {
        Log::error(path + ": not a valid JSON object");
        c.failed[name] = true;
        return nullptr;
    }
    ++c.loading;
    c.failed[name] = true; // guards against a template that names itself
    // May come back into this function for templates named inside the document.
    GameObject* root = Templates::fromJson(doc, path);
    // The build is over, so the guard is lifted and the name becomes an ordinary cache entry.
    c.failed.erase(name);
    --c.loading;
    c.byName[name] = root;
    return root;
}
} // namespace

bool Templates::exists(const std::string& name) {
    return Assets::exists(templatePath(name));
}

// Looks only at the cache and never starts a load. An entry whose object has been destroyed counts
// as not built.
bool Templates::isBuilt(const std::string& name) {
    const auto& built = cache().byName;
    auto it = built.find(name);
    return it != built.end() && it->second;
}

// Reads the document afresh without building objects or touching the cache. Missing text, bad JSON
// and any value that is not an object all come back as a discarded value, so callers have one case
// to test.
Json Templates::readDocument(const std::string& name) {
    const std::string path = templatePath(name);
    auto text = Assets::readText(path);
    if (!text)
        return Json(Json::value_t::discarded);
    Json doc = parseDocument(*text, path);
    return doc.is_object() ? doc : Json(Json::value_t::discarded);
}

GameObject* Templates::instantiate(const std::string& name, Transform* parent) {
    GameObject* t = get(name);
    // Qualified because the member function of the same name would hide the free one.
    return t ? engine::instantiate(t, parent) : nullptr;
}

void Templates::buildScene(const Json& document, const std::string& documentName, Scene& scene) {
    // A scene document without "objects" is allowed and adds nothing.
    if (!document.contains("objects"))
        return;
    if (!document["objects"].is_array()) {
        Log::error(documentName + ": \"objects\" must be a list");
        return;
    }
    // All roots exist and are wired before any of them wakes.
    std::vector<GameObject*> roots;
    // One reader for all roots, so an object in the first root can refer to an id in the last.
    auto reader = std::make_unique<DocumentReader>(documentName);
    for (const Json& j : document["objects"])
        roots.push_back(reader->build(j, ""));
    // Refs in a scene resolve across its roots: ids are shared by the single reader.
    reader->finish();
    for (GameObject* r : roots)
        World::get().place(r, nullptr, &scene);
}

// Destroys cached templates and variants, then forgets all failures so those documents can be
// tried again. Pointers obtained from get or held by template fields must not be used afterwards;
// instances are separate copies and remain.
void Templates::clearCache() {
    auto& c = cache();
    for (auto* m : {&c.byName, &c.variants})
        for (auto& [k, ref] : *m)
            if (ref)
                World::get().destroyNow(ref.get());
    c.byName.clear();
    c.variants.clear();
    c.failed.clear();
    c.loading = 0;
}

GameObject* instantiate(const GameObject* original, Transform* parent, bool active) {
    if (!original) {
        Log::error("instantiate: the original is missing");
        return nullptr;
    }
    GameObject* copy = copyDetached(original);
    // Set before placing, so the copy enters the scene already inactive.
    if (!active)
        copy->setActive(false);
    World& w = World::get();
    // With a parent, the scene is left null and the copy goes where the parent is; otherwise it
    // becomes a root of the active scene.
    w.place(copy, parent, parent ? nullptr : w.activeScene());
    return copy;
}

GameObject* instantiate(const GameObject* original, Vec3 position, Quat rotation, Transform* parent) {
    // Passes the null on so that the other overload logs the error and returns null.
    if (!original)
        return instantiate(original, parent, true);
    // Posed before it wakes, so awake sees where it stands.
    GameObject* copy = copyDetached(original);
    World& w = World::get();
    // Attached first because position and rotation, unlike the local values, depend on the parent.
    // The hierarchy is refreshed last, once the pose is set.
    w.attach(copy, parent, parent ? nullptr : w.activeScene());
    copy->transform()->setPosition(position);
    copy->transform()->setRotation(rotation);
    w.refreshHierarchy(copy);
    return copy;
}

} // namespace engine
