#pragma once
#include <algorithm>
#include <chrono>
#include <ranges>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Color.h"
#include "engine/math/Quat.h"
#include "engine/math/Rect.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "framework/RandomModel.h"

namespace engine {
class Camera;
struct MinMaxGradient;
class RectTransform;
class Selectable;
} // namespace engine

// Small operations the whole game shares: null-safe activation, random choice and list shuffles on
// the game's random source, dictionary counters, day numbers, interface rectangles, cyclic blends,
// safe reflections and 2D look-at rotations.
class Extensions {
public:
    // Sets the object active only when its own flag is off (nothing for none); the object back.
    static engine::GameObject* Activate(engine::GameObject* object);
    // Sets the object inactive only when its own flag is on (nothing for none); the object back.
    static engine::GameObject* Deactivate(engine::GameObject* object);
    template <std::ranges::range Seq> static void Activate(const Seq& objects) {
        for (auto&& o : objects)
            Activate(static_cast<engine::GameObject*>(o));
    }
    template <std::ranges::range Seq> static void Deactivate(const Seq& objects) {
        for (auto&& o : objects)
            Deactivate(static_cast<engine::GameObject*>(o));
    }
    static void Enable(engine::Behaviour* component);
    static void Disable(engine::Behaviour* component);
    template <std::ranges::range Seq> static void Enable(const Seq& components) {
        for (auto&& c : components)
            Enable(static_cast<engine::Behaviour*>(c));
    }
    template <std::ranges::range Seq> static void Disable(const Seq& components) {
        for (auto&& c : components)
            Disable(static_cast<engine::Behaviour*>(c));
    }
    // On the object itself, else the first among its descendants, else the first among its ancestors.
    template <class T> static T* GetComponentInSelfChildrenOrParent(engine::GameObject* object) {
        if (!object)
            return nullptr;
        if (T* t = object->getComponentInChildren<T>(true))
            return t;
        return object->getComponentInParent<T>(true);
    }
    // The object's name after the names of up to `depth` ancestors, farthest first, each followed by
    // "/"; "(null object)" for none.
    static std::string getDeepName(const engine::GameObject* object, int depth);

    // The element at a random index; a default value for an empty list.
    template <class T> static T Choice(const std::vector<T>& list) {
        if (list.empty())
            return T{};
        return list[static_cast<size_t>(RandomModel::Range(0, static_cast<int>(list.size())))];
    }

    // Forward Fisher-Yates: for each index but the last, one draw of how far ahead to swap. The
    // palette and the switcher colour pick depend on exactly this order of draws.
    template <class T> static void ShuffleList(std::vector<T>& list) {
        shuffle(list, [](int n) { return RandomModel::Range(0, n); });
    }
    // The same with the seeded draws; a draw of exactly 1 stays on the last index.
    template <class T> static void ShuffleListSeeded(std::vector<T>& list) {
        shuffle(list, [](int n) { return std::min(RandomModel::SeededRange(0, n), n - 1); });
    }
    // The same with the generator's own integer range.
    template <class T> static void ShuffleListSolo(std::vector<T>& list) {
        shuffle(list, [](int n) { return RandomModel::SoloRange(0, n); });
    }

    template <class T> static void Swap(std::vector<T>& list, size_t i, size_t j) {
        if (i != j)
            std::swap(list[i], list[j]);
    }

    template <class Seq, class Action> static void ForEach(const Seq* sequence, Action&& action) {
        if (!sequence)
            return;
        for (const auto& e : *sequence)
            action(e);
    }

    template <class Map, class Key> static void Increment(Map& map, const Key& key) {
        auto it = map.find(key);
        if (it == map.end())
            map.emplace(key, 1);
        else
            it->second += 1;
    }
    template <class Map, class Key> static void Decrement(Map& map, const Key& key) {
        auto it = map.find(key);
        if (it == map.end())
            map.emplace(key, -1);
        else
            it->second -= 1;
    }
    template <class Map, class Key, class V>
    static typename Map::mapped_type Get(const Map& map, const Key& key, const V& defaultValue) {
        auto it = map.find(key);
        return it == map.end() ? static_cast<typename Map::mapped_type>(defaultValue) : it->second;
    }

    // True and the member when the text is exactly a member's name. An enumeration takes part by
    // declaring `bool enumFromName(std::string_view, E&)` beside it.
    template <class E> static bool TryParse(std::string_view valueToParse, E& returnValue) {
        E value{};
        if (enumFromName(valueToParse, value)) {
            returnValue = value;
            return true;
        }
        returnValue = E{};
        return false;
    }

    // Whole days from 1 January 2016, 00:00 to the date (earlier dates are negative).
    static int ScalarDay(std::chrono::local_seconds date);
    // ScalarDay of the device's local time now plus `shift` days.
    static int LocalScalarDay(float shift = 0.0f);

    // vec: x the length of the A phase, y of the B phase, z the ramp between them.
    static float BlendABC(engine::Vec3 vec, float valA, float valB, float totalTime);
    // Advances periodTime by deltaTime within the period, then blends at it.
    static float BlendABCWithTime(engine::Vec3 vec, float baseCycle, float valA, float valB,
                                  float& periodTime, float deltaTime);

    // Mirrors a direction moving into a surface, keeping its speed; one moving away is unchanged.
    static engine::Vec2 ReflectSafe(engine::Vec2 direction, engine::Vec2 norm);
    static engine::Vec3 ReflectSafe(engine::Vec3 direction, engine::Vec3 norm);
    // As ReflectSafe, with the normal's share varied by up to noisePct either way.
    static engine::Vec2 ReflectWithNoise(engine::Vec2 direction, engine::Vec2 norm, float noisePct);
    static engine::Vec3 ReflectWithNoise(engine::Vec3 direction, engine::Vec3 norm, float noisePct);

    // The rotation about the view axis that points facingAngle towards the target.
    static engine::Quat LookAt2D(engine::Quat q, engine::Vec2 startingPosition, engine::Vec2 targetPosition,
                                 float facingAngle);
    // The same measured from a home direction (down when zero) and kept within
    // maxSignedAngleFromHome of it.
    static engine::Quat LookAt2D(engine::Quat q, engine::Vec3 startingPosition, engine::Vec3 targetPosition,
                                 float facingAngle, engine::Vec3 homeDirection, float maxSignedAngleFromHome);

    // Turns the object so that its facing direction turns towards the target by at most maxTurnAngle
    // radians, measured from a home direction (down when zero) and kept within
    // maxSignedAngleFromHome degrees of it.
    static void RotateTowards2D(engine::Transform* transform, engine::Vec3 targetPosition,
                                engine::Vec3 facingDirection, engine::Vec3 homeDirection,
                                float maxSignedAngleFromHome, float maxTurnAngle);

    // Angle in degrees from one direction to another about the view axis, counter-clockwise
    // positive; 0 when either is (nearly) zero.
    static float SignedAngle2D(engine::Vec3 from, engine::Vec3 to);
    // The direction turned towards the target by at most maxRadians in the view plane, its length
    // moved towards the target's by at most maxMagnitude.
    static engine::Vec3 RotateTowardsInPlane(engine::Vec3 current, engine::Vec3 target, float maxRadians,
                                             float maxMagnitude);

    // The bounds of an interface element's four world corners.
    static engine::Rect worldRect(const engine::RectTransform* element);
    // For an interface element as above; otherwise the rectangle at the object's world position
    // sized by (1, 1, 1) carried into world space by its transform.
    static engine::Rect worldRect(const engine::Transform* placement);
    // The rectangle at the element's world position sized by its width and height in world space.
    static engine::Rect screenBounds(const engine::RectTransform* element);
    // The bounds of an interface element's four corners in the camera's screen points.
    static engine::Rect screenRect(const engine::RectTransform* element, const engine::Camera* camera);
    // For an interface element as above; otherwise the rectangle at the object's world position sized
    // by the world point of (1, 1, 1) in the object's space, without the camera.
    static engine::Rect screenRect(const engine::Transform* placement, const engine::Camera* camera);

    // The start colour of the object's particle system; nothing without one.
    static void RecolorParticles(engine::GameObject* object, engine::Color newColor);
    // The start, by-speed and over-lifetime colours of the object's particle system take the colour,
    // each keeping its own alpha.
    static void RecolorParticlesPreserveAlpha(engine::GameObject* object, engine::Color newColor);
    // The setting's colour, minimum and maximum colour become col with their own alpha; its gradients
    // are left as they are.
    static engine::MinMaxGradient updateParticleGradient(engine::Color col, engine::MinMaxGradient setting);

    // A button's colours from its normal colour: lighter under the pointer, darker pressed and
    // darker still disabled.
    static void setColors(engine::Selectable* button, engine::Color normal);

private:
    template <class T, class Draw> static void shuffle(std::vector<T>& list, Draw&& draw) {
        const int n = static_cast<int>(list.size());
        if (n < 2)
            return;
        for (int i = 0; i < n - 1; ++i) {
            const int a = draw(n - i);
            if (a != 0)
                std::swap(list[static_cast<size_t>(i)], list[static_cast<size_t>(i + a)]);
        }
    }
};
