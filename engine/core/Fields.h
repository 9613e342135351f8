#pragma once
#include <array>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Quat.h"
#include "engine/math/Rect.h"
#include "engine/math/Vec3.h"

// Declarations only, over JSON's forward header, so headers that declare fields and traits stay light;
// the traits that read and write documents themselves (lists, structs, references) and the whole JSON
// header are in FieldTraits.h, which every source that reads or registers fields includes.
namespace engine {

using Json = nlohmann::json;
class GameObject;
class Component;

// Where a document is being read: used to name the document and object in error lines, and to resolve
// references once the whole tree exists.
class ReadContext {
public:
    std::string document;   // "templates/obstacles/ring-4.json"
    std::string objectPath; // "ring-4/part1"
    std::string field;      // current field, for messages

    // Reports a problem with the document at the current object and field; loading goes on.
    void error(const std::string& message) const;
    // Runs once every object of the document exists, unless a list it writes into was read again
    // (and its old elements freed) in the meantime.
    void defer(std::function<void()> fixup);
    // Brackets the read of the list at `list`: fix-ups deferred into what an earlier read of the same
    // list left are dropped (an override may name one component twice and re-read a list field).
    void enterList(const void* list);
    void leaveList() { mOpenLists.pop_back(); }
    Object* resolveRef(const std::string& id) const;
    // The root of a (cached) template, for {"template": ...} fields.
    Object* resolveTemplate(const Json& value);

    std::function<Object*(const std::string&)> refResolver;
    std::function<Object*(const Json&)> templateResolver;
    std::vector<std::function<void()>> takeFixups() { return std::move(mFixups); }

private:
    std::vector<std::function<void()>> mFixups;
    // One flag per list read, cleared when that list is read again; fix-ups keep the flags of every list
    // they were deferred inside.
    std::unordered_map<const void*, std::shared_ptr<bool>> mListsRead;
    std::vector<std::shared_ptr<bool>> mOpenLists;
};

// Maps originals to copies while instantiating, so references inside the copied tree follow the copy.
using RemapTable = std::unordered_map<const Object*, Object*>;

// How one C++ type is read from JSON, written back and remapped. Specialise for new field types.
template <class T, class Enable = void> struct FieldTraits;

// One serialised field of a class, type-erased.
struct FieldInfo {
    std::string name;
    std::function<bool(const Json&, void*, ReadContext&)> read;
    std::function<Json(const void*)> write;
    std::function<void(void*, const void*)> copy;
    std::function<void(void*, const RemapTable&)> remap;
};

// The field list a class declares once, next to its members:
//   template <class F> static void fields(F& f) { Base::fields(f); f("speed", &Spinner::speed); }
template <class C> class FieldList {
public:
    template <class M, class B> FieldList& operator()(const char* name, M B::*member) {
        static_assert(std::is_base_of_v<B, C>, "member of an unrelated class");
        M C::*m = member;
        FieldInfo info;
        info.name = name;
        info.read = [m](const Json& j, void* o, ReadContext& ctx) {
            return FieldTraits<M>::read(j, static_cast<C*>(o)->*m, ctx);
        };
        info.write = [m](const void* o) { return FieldTraits<M>::write(static_cast<const C*>(o)->*m); };
        info.copy = [m](void* d, const void* s) { static_cast<C*>(d)->*m = static_cast<const C*>(s)->*m; };
        info.remap = [m](void* o, const RemapTable& t) { FieldTraits<M>::remap(static_cast<C*>(o)->*m, t); };
        mFields.push_back(std::move(info));
        return *this;
    }

    // A field reached through accessors (for classes that keep the value private).
    template <class V, class G, class S> FieldList& property(const char* name, G getter, S setter) {
        FieldInfo info;
        info.name = name;
        info.read = [getter, setter](const Json& j, void* o, ReadContext& ctx) {
            C* c = static_cast<C*>(o);
            V v = (c->*getter)();
            if (!FieldTraits<V>::read(j, v, ctx))
                return false;
            (c->*setter)(v);
            return true;
        };
        info.write = [getter](const void* o) {
            return FieldTraits<V>::write((static_cast<const C*>(o)->*getter)());
        };
        info.copy = [getter, setter](void* d, const void* s) {
            (static_cast<C*>(d)->*setter)((static_cast<const C*>(s)->*getter)());
        };
        info.remap = [](void*, const RemapTable&) {};
        mFields.push_back(std::move(info));
        return *this;
    }

    std::vector<FieldInfo>& fields() { return mFields; }

private:
    std::vector<FieldInfo> mFields;
};

template <class C> std::vector<FieldInfo> collectFields() {
    FieldList<C> list;
    if constexpr (requires { C::template fields<FieldList<C>>(list); })
        C::fields(list);
    return std::move(list.fields());
}

// Reads a JSON object into a value through its field list; unknown keys are reported.
bool readFieldsObject(const Json& j, void* object, const std::vector<FieldInfo>& fields, ReadContext& ctx,
                      const std::vector<std::string>& reservedKeys = {});
Json writeFieldsObject(const void* object, const std::vector<FieldInfo>& fields);

// ---- traits for the common field types ----

bool readNumber(const Json& j, double& out, ReadContext& ctx);
// As readNumber, refusing (with a log line) a value outside [lowest, highest].
bool readNumberIn(const Json& j, double& out, double lowest, double highest, ReadContext& ctx);

// The values a number field of type T can hold: whole numbers up to (not beyond) the type's limits.
template <class T> constexpr double lowestFieldValue() {
    return std::is_integral_v<T> ? static_cast<double>(std::numeric_limits<T>::min())
                                 : -static_cast<double>(std::numeric_limits<T>::max());
}
template <class T> constexpr double highestFieldValue() {
    // For 64-bit integers the largest double below 2^63 (or 2^64), so the cast back to T is defined.
    if constexpr (std::is_integral_v<T> && std::numeric_limits<T>::digits > 53)
        return static_cast<double>(std::numeric_limits<T>::max() - (std::numeric_limits<T>::max() >> 53));
    else
        return static_cast<double>(std::numeric_limits<T>::max());
}

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
    static bool read(const Json& j, T& v, ReadContext& ctx) {
        double d;
        if (!readNumberIn(j, d, lowestFieldValue<T>(), highestFieldValue<T>(), ctx))
            return false;
        v = static_cast<T>(d);
        return true;
    }
    static Json write(const T& v); // in FieldTraits.h
    static void remap(T&, const RemapTable&) {}
};

template <> struct FieldTraits<bool> {
    static bool read(const Json& j, bool& v, ReadContext& ctx);
    static Json write(const bool& v);
    static void remap(bool&, const RemapTable&) {}
};

// Enumerations are stored as 32-bit integers.
template <class T> struct FieldTraits<T, std::enable_if_t<std::is_enum_v<T>>> {
    static bool read(const Json& j, T& v, ReadContext& ctx) {
        double d;
        if (!readNumberIn(j, d, lowestFieldValue<int32_t>(), highestFieldValue<int32_t>(), ctx))
            return false;
        v = static_cast<T>(static_cast<int32_t>(d));
        return true;
    }
    static Json write(const T& v); // in FieldTraits.h
    static void remap(T&, const RemapTable&) {}
};

template <> struct FieldTraits<std::string> {
    static bool read(const Json& j, std::string& v, ReadContext& ctx);
    static Json write(const std::string& v);
    static void remap(std::string&, const RemapTable&) {}
};

#define ENGINE_DECLARE_FIELD_TRAITS(Type)                                                                    \
    template <> struct FieldTraits<Type> {                                                                   \
        static bool read(const Json& j, Type& v, ReadContext& ctx);                                          \
        static Json write(const Type& v);                                                                    \
        static void remap(Type&, const RemapTable&) {}                                                       \
    };
// Vectors are [x, y(, z)] or {"x":..}; Quat is Euler degrees [x, y, z] or {"x","y","z","w"};
// Color is "#RRGGBB(AA)" or [r, g, b(, a)] in 0..1; Rect is [x, y, w, h].
ENGINE_DECLARE_FIELD_TRAITS(Vec2)
ENGINE_DECLARE_FIELD_TRAITS(Vec3)
ENGINE_DECLARE_FIELD_TRAITS(Vec4)
ENGINE_DECLARE_FIELD_TRAITS(Quat)
ENGINE_DECLARE_FIELD_TRAITS(Color)
ENGINE_DECLARE_FIELD_TRAITS(Rect)

} // namespace engine
