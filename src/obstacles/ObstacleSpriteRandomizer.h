#pragma once
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Vec3.h"
#include "engine/render/Sprite.h"

// Picks one sprite for its part from a list, with the matching shadow sprite, once when it starts, so
// that copies of one template do not look alike.
class ObstacleSpriteRandomizer : public engine::Behaviour {
public:
    std::vector<std::shared_ptr<engine::Sprite>> sprites;
    // Parallel to sprites; may be shorter.
    std::vector<std::shared_ptr<engine::Sprite>> shadows;
    std::shared_ptr<engine::Sprite> selectedSprite;
    std::shared_ptr<engine::Sprite> selectedShadow;

    template <class F> static void fields(F& f) {
        f("sprites", &ObstacleSpriteRandomizer::sprites);
        f("shadows", &ObstacleSpriteRandomizer::shadows);
    }

    void awake() override { creation(); }
    void start() override { randomize(); }
    virtual void creation() {}
    virtual void randomize();

    std::shared_ptr<engine::Sprite> getSprite() const { return selectedSprite; }
    std::shared_ptr<engine::Sprite> getShadowSprite() const { return selectedShadow; }

protected:
    void pickSprite();
};

// The paper look: a sprite pick, then the part's position, tilt and scale jittered.
class ObstaclePaperRandomizer : public ObstacleSpriteRandomizer {
public:
    engine::Vec3 posRange;
    // Only z is used.
    engine::Vec3 angRange;
    float scaleMin = 1.0f;
    float scaleMax = 1.0f;
    engine::Vec3 startPos;
    engine::Vec3 startAng;
    bool startValuesSet = false;

    template <class F> static void fields(F& f) {
        ObstacleSpriteRandomizer::fields(f);
        f("posRange", &ObstaclePaperRandomizer::posRange);
        f("angRange", &ObstaclePaperRandomizer::angRange);
        f("scaleMin", &ObstaclePaperRandomizer::scaleMin);
        f("scaleMax", &ObstaclePaperRandomizer::scaleMax);
    }

    void creation() override;
    void randomize() override;
};

// Jitters the local position and tilt of a set of targets once, when it starts.
class PositionRandomizer : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::Transform>> targets;
    bool autoAddChildren = false;
    engine::Vec3 posRange;
    float angRange = 0.0f;
    std::vector<engine::Vec3> startPos;
    std::vector<engine::Vec3> startAng;
    bool startValuesSet = false;

    template <class F> static void fields(F& f) {
        f("targets", &PositionRandomizer::targets);
        f("autoAddChildren", &PositionRandomizer::autoAddChildren);
        f("posRange", &PositionRandomizer::posRange);
        f("angRange", &PositionRandomizer::angRange);
    }

    void awake() override;
    void start() override { randomize(); }
    void randomize();
};

// The two shadow offsets the shadow movers take; the last one created serves them all.
class ObstacleShadowModel : public engine::Behaviour {
public:
    engine::Vec3 shadowOffsetLarge{0.1f, -0.14f, 0.1f};
    engine::Vec3 shadowOffsetSmall{0.08f, -0.1f, 0.1f};

    static inline engine::Ref<ObstacleShadowModel> Instance;

    template <class F> static void fields(F& f) {
        f("shadowOffsetLarge", &ObstacleShadowModel::shadowOffsetLarge);
        f("shadowOffsetSmall", &ObstacleShadowModel::shadowOffsetSmall);
    }

    void awake() override { Instance = this; }
};

// Marks an object as a light source of sprite lighting; a mode that varies its lights walks the set.
class SpriteLightSource : public engine::Behaviour {
public:
    // Every enabled light source, each once.
    static inline std::vector<engine::Ref<SpriteLightSource>> spriteLightSources;

    template <class F> static void fields(F&) {}

    void onEnable() override;
    void onDisable() override;
};
