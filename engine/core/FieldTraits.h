#pragma once
// The field traits that read and write JSON values themselves, with the whole JSON header (see Fields.h).
#include <nlohmann/json.hpp>

#include "engine/core/Assets.h"
#include "engine/core/Fields.h"

namespace engine {

template <class T>
Json FieldTraits<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>>::write(
    const T& v) {
    return v;
}

template <class T> Json FieldTraits<T, std::enable_if_t<std::is_enum_v<T>>>::write(const T& v) {
    return static_cast<int32_t>(v);
}

template <class T, class A> struct FieldTraits<std::vector<T, A>> {
    static bool read(const Json& j, std::vector<T, A>& v, ReadContext& ctx) {
        if (!j.is_array()) {
            ctx.error("expects a list");
            return false;
        }
        ctx.enterList(&v);
        v.clear();
        v.resize(j.size());
        // Elements keep stable addresses once sized, so deferred reference fix-ups stay valid.
        for (size_t i = 0; i < j.size(); ++i) {
            T item{};
            if constexpr (std::is_same_v<T, bool>) {
                FieldTraits<bool>::read(j[i], item, ctx);
                v[i] = item;
            } else {
                FieldTraits<T>::read(j[i], v[i], ctx);
            }
        }
        ctx.leaveList();
        return true;
    }
    static Json write(const std::vector<T, A>& v) {
        Json out = Json::array();
        for (const auto& item : v)
            out.push_back(FieldTraits<T>::write(item));
        return out;
    }
    static void remap(std::vector<T, A>& v, const RemapTable& t) {
        if constexpr (!std::is_same_v<T, bool>)
            for (auto& item : v)
                FieldTraits<T>::remap(item, t);
    }
};

// Plain structs that declare fields() are JSON objects.
template <class T> struct FieldTraits < T, std::enable_if_t < std::is_class_v<T>&& requires(FieldList<T>& f) {
    T::fields(f);
} >> {static const std::vector<FieldInfo> &
      list(){static const std::vector<FieldInfo> fields = collectFields<T>();
return fields;
} // namespace engine
static bool read(const Json& j, T& v, ReadContext& ctx) {
    if (!j.is_object()) {
        ctx.error("expects an object");
        return false;
    }
    return readFieldsObject(j, &v, list(), ctx);
}
static Json write(const T& v) {
    return writeFieldsObject(&v, list());
}
static void remap(T& v, const RemapTable& t) {
    for (auto& f : list())
        f.remap(&v, t);
}
}
;

// Finds what a reference of type T means for a resolved object: the object itself, its GameObject, or
// the first component of type T on the object.
template <class T> T* castReference(Object* o);

// {"ref": "id"} to an object or component of the same document, or {"template": "name"} to a template.
template <class T> struct FieldTraits<Ref<T>> {
    static bool read(const Json& j, Ref<T>& v, ReadContext& ctx) {
        if (j.is_null()) {
            v = nullptr;
            return true;
        }
        if (j.is_object() && j.contains("template")) {
            Object* t = ctx.resolveTemplate(j);
            if (!t)
                return false;
            T* target = castReference<T>(t);
            if (!target) {
                ctx.error("template \"" + j["template"].dump() + "\" has no component of the field's type");
                return false;
            }
            v = target;
            return true;
        }
        if (!j.is_object() || !j.contains("ref") || !j["ref"].is_string()) {
            ctx.error("expects {\"ref\": \"id\"} or {\"template\": \"name\"}");
            return false;
        }
        std::string id = j["ref"].get<std::string>();
        Ref<T>* slot = &v;
        ReadContext* c = &ctx;
        std::string field = ctx.field, path = ctx.objectPath;
        ctx.defer([slot, id, c, field, path]() {
            Object* o = c->resolveRef(id);
            T* target = o ? castReference<T>(o) : nullptr;
            if (!target) {
                ReadContext at = *c;
                at.field = field;
                at.objectPath = path;
                at.error(o ? "reference \"" + id + "\" is not of the field's type"
                           : "dangling reference \"" + id + "\"");
                return;
            }
            *slot = target;
        });
        return true;
    }
    static Json write(const Ref<T>& v) {
        if (!v)
            return nullptr;
        return Json{
            {"ref", std::to_string(static_cast<const Object*>(dynamicObject(v.get()))->instanceId())}};
    }
    static void remap(Ref<T>& v, const RemapTable& t) {
        T* p = v.get();
        if (!p)
            return;
        auto it = t.find(dynamicObject(p));
        if (it != t.end())
            v = castReference<T>(it->second);
    }
    static const Object* dynamicObject(T* p) {
        if constexpr (std::is_base_of_v<Object, T>)
            return p;
        else
            return dynamic_cast<const Object*>(p);
    }
};

// The document value of an asset field: {"asset": path}, or null for none.
template <class T>
Json FieldTraits<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<Asset, T>>>::write(
    const std::shared_ptr<T>& v) {
    if (!v)
        return nullptr;
    return Json{{"asset", v->path()}};
}

} // namespace engine
