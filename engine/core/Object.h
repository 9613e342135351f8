#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

namespace engine {

class Object;

// Shared between an object and every Ref to it; cleared when the object is destroyed.
struct LifeToken {
    Object* object = nullptr;
};

// Base of GameObject and Component: a name, a stable instance id and a life token.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& name() const { return mName; }
    virtual void setName(std::string name) { mName = std::move(name); }
    int instanceId() const { return mInstanceId; }
    const std::shared_ptr<LifeToken>& lifeToken() const { return mLife; }
    // True once destroy() has been asked for, before the object actually goes at the end of the frame.
    bool destroyRequested() const { return mDestroyRequested; }
    // Grows by one whenever an object is destroyed: holders of many references can skip checking
    // each of them while it has not moved.
    static uint64_t destroyedCount() { return sDestroyedCount; }

protected:
    std::string mName;

private:
    friend class World;
    std::shared_ptr<LifeToken> mLife;
    int mInstanceId;
    bool mDestroyRequested = false;
    static uint64_t sDestroyedCount;
};

// Non-owning handle to an Object (or to an interface implemented by one). Reads as null once the
// object is destroyed, so game code never holds a dangling pointer to a scene object.
template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { reset(p); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : mLife(o.life()), mPtr(o.rawUnchecked()) {}

    T* get() const { return mLife && mLife->object ? mPtr : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    operator T*() const { return get(); }

    void reset(T* p = nullptr) {
        mPtr = p;
        mLife.reset();
        if (!p)
            return;
        if constexpr (std::is_base_of_v<Object, T>) {
            mLife = static_cast<const Object*>(p)->lifeToken();
        } else {
            static_assert(std::is_polymorphic_v<T>, "Ref<T> needs an Object or a polymorphic interface");
            if (auto* o = dynamic_cast<Object*>(p))
                mLife = o->lifeToken();
        }
    }

    template <class U> bool operator==(const Ref<U>& o) const {
        return static_cast<const void*>(get()) == static_cast<const void*>(o.get());
    }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator==(const T* p) const { return get() == p; }

    const std::shared_ptr<LifeToken>& life() const { return mLife; }
    T* rawUnchecked() const { return mPtr; }

private:
    std::shared_ptr<LifeToken> mLife;
    T* mPtr = nullptr;
};

} // namespace engine
