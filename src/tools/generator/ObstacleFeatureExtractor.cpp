/*
 * Builds obstacle features in two phases. GetFeaturesFromPrefab fills a full vector indexed by
 * slot, from the name, the measured box and a walk over the object tree. Once the levels are read,
 * UpdateFeaturesAfterLevelInit adds the use counts, keeps only the activated slots and scales
 * them. From then on position j of a vector means the j-th activated slot, not slot j, and
 * activatedSlots gives the mapping between the two.
 */
#include "tools/generator/ObstacleFeatureExtractor.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "framework/RandomModel.h"
#include "levels/Collectible.h"
#include "levels/LevelItem.h"
#include "obstacles/ClassicPathManager.h"
#include "obstacles/ColorObstacle.h"
#include "obstacles/ObstacleAnimBase.h"
#include "obstacles/ObstacleAnimBezierSpline.h"
#include "obstacles/ObstacleAnimChase.h"
#include "obstacles/ObstacleAnimColorCycle.h"
#include "obstacles/ObstacleAnimFade.h"
#include "obstacles/ObstacleAnimFlip.h"
#include "obstacles/ObstacleAnimFreeColorCycle.h"
#include "obstacles/ObstacleAnimMove.h"
#include "obstacles/ObstacleAnimMultiTrigger.h"
#include "obstacles/ObstacleAnimObjectSwitch.h"
#include "obstacles/ObstacleAnimRotate.h"
#include "obstacles/ObstacleAnimScale.h"
#include "obstacles/ObstacleAnimSpin.h"
#include "obstacles/ObstacleAnimStarburst.h"
#include "obstacles/ObstacleAnimTrigger.h"
#include "obstacles/ObstacleChannelSwitch.h"
#include "obstacles/ObstacleGridCollider.h"
#include "obstacles/ObstaclePathMover.h"
#include "obstacles/ObstacleShadowMover.h"
#include "obstacles/SpriteRecolor.h"

namespace ProceduralGeneration::Obstacle {

namespace {

// Answers presence, not number: added to a slot, it counts an object once however many such
// components it carries.
template <class T> bool has(engine::GameObject* o) {
    return o->getComponent<T>() != nullptr;
}

// Slots 37 to 49: keywords of the obstacle's name, each a plain case-sensitive test.
struct Keyword {
    // Index into the full feature vector, before compaction.
    int slot;
    std::vector<const char*> words;
};
const std::vector<Keyword>& keywords() {
    static const std::vector<Keyword> table = {
        {37, {"circle"}},   {38, {"left", "lr", "right"}},
        {39, {"diamond"}},  {40, {"square"}},
        {41, {"triangle"}}, {42, {"cross"}},
        {43, {"seq"}},      {44, {"band"}},
        {45, {"smash"}},    {46, {"swing"}},
        {47, {"sine"}},     {48, {"path"}},
        {49, {"down"}},
    };
    return table;
}

// The bursts that kick their parts out to fly by physics.
std::vector<ObstacleAnimStarburst*> physicalBursts(const std::vector<ObstacleAnimBase*>& anims) {
    // The pointers are borrowed from the measured copy and are valid only until it is destroyed.
    std::vector<ObstacleAnimStarburst*> bursts;
    for (ObstacleAnimBase* anim : anims)
        if (auto* burst = dynamic_cast<ObstacleAnimStarburst*>(anim); burst && burst->childrenArePhysical)
            bursts.push_back(burst);
    return bursts;
}

} // namespace

// The activation flags are kept by reference, so the caller's vector must outlive the extractor,
// and later changes to it affect which slots are kept.
ObstacleFeatureExtractor::ObstacleFeatureExtractor(
    Registries::GeneratorObstacleRegistry& registry, ::ProceduralGeneration::Obstacle::ObstacleHelper& helper,
    Registries::LevelObstacleRegistries& levelObstacleRegistries, const std::vector<bool>& isWeightActivated)
    : ObstacleRegistry(registry), ObstacleHelper(helper), LevelObstacleRegistries(levelObstacleRegistries),
      areWeightsActivated(isWeightActivated) {}

// Fills the record and returns a copy of its vector. The second argument is ignored, as the method
// makes its own copies of the template.
std::vector<float> ObstacleFeatureExtractor::GetFeaturesFromPrefab(Data::GeneratorObstacle& obstacle,
                                                                   engine::GameObject*) {
    obstacle.features.assign(kFeatureCount, 0.0f);
    // Logged once per extractor, and extraction carries on: activatedSlots treats missing flags as
    // off and ignores surplus ones.
    if (areWeightsActivated.size() != static_cast<size_t>(kFeatureCount) && !weightsDebugSwitch) {
        weightsDebugSwitch = true;
        engine::Log::error(
            "You might want to update this modes configuration. It's obstacle difficulty config "
            "needs isWeightActivated to have a length of " +
            std::to_string(kFeatureCount) +
            " and be configured to turn new feature extraction on/off. Otherwise new feature "
            "extraction will not be available to this mode.");
    }
    if (!obstacle.prefab) {
        engine::Log::error("Generator obstacle " + obstacle.key + " has no template; its features stay 0");
        return obstacle.features;
    }
    engine::GameObject* copy = engine::instantiate(obstacle.prefab.get(), nullptr, false);
    auto& f = obstacle.features;
    obstacle.aabb = measuredBox(*obstacle.prefab);
    f[14] = obstacle.aabb.width;
    f[15] = obstacle.aabb.height;
    // A keyword slot is a flag, not a count: the key "circle_left_right" sets slots 37 and 38 to 1
    // each, though two words of slot 38 match. The words match anywhere in the key, even inside a
    // longer word.
    for (const auto& k : keywords())
        for (const char* word : k.words)
            if (obstacle.key.find(word) != std::string::npos)
                f[k.slot] = 1.0f;
    // Only the root's LevelItem is read. Any preset but None becomes the forced colour, while slot
    // 0 marks Random3 alone.
    if (auto* item = copy->getComponent<LevelItem>()) {
        if (item->endlessForceSwitch != ColorModel::Preset::None)
            obstacle.forceColor = item->endlessForceSwitch;
        f[0] = item->endlessForceSwitch == ColorModel::Preset::Random3 ? 1.0f : 0.0f;
    }
    countObject(copy, obstacle);
    engine::destroyImmediate(copy);
    return obstacle.features;
}

// Starts a live copy, gives its animations one update, then collects collider points and boxes
// them. For physical bursts it also plays the flight and adds the points of each step.
Data::AxisAlignedBoundingBox ObstacleFeatureExtractor::measuredBox(const engine::GameObject& prefab) {
    // Many obstacles lay their parts out when they start (a grid of stars, a burst, a rail): the box
    // of a copy that never started measures the template's folded parts, not what plays.
    engine::GameObject* started = engine::instantiate(&prefab, nullptr, true);
    engine::World::get().runPendingStarts();
    // ... and some (a rail's beads) only on their first frame in view: give them that frame.
    const std::vector<ObstacleAnimBase*> anims = started->getComponentsInChildren<ObstacleAnimBase>(true);
    for (ObstacleAnimBase* anim : anims) {
        anim->setInRange();
        anim->performManualUpdate();
    }
    std::vector<engine::Collider2D*> colliders = ObstacleHelper.GetPolygon2DColliders(started);
    // A pixel grid paints its shapes into cells, none of them a coloured part: its box covers them.
    for (ObstacleGridCollider* grid : started->getComponentsInChildren<ObstacleGridCollider>(true))
        if (grid->boxCollider)
            colliders.push_back(grid->boxCollider.get());
    std::vector<engine::Vec2> points = ObstacleHelper.GetColliderPositions(colliders);
    if (const auto bursts = physicalBursts(anims); !bursts.empty()) {
        // Parts kicked out to fly cover their ground over their flight, not at any one moment: the
        // box holds every place they reach until each burst gathers them again (a burst that never
        // does is followed for a few of its cycles). The game's random draws are left as they were,
        // so that measuring changes no level drawn after it.
        const RandomState drawn = RandomModel::GetState();
        const float dt = engine::Time::fixedDeltaTime();
        // The slowest burst sets the limit: cycle times of 2 and 3 seconds follow the flight for
        // at most 12 seconds, about 600 passes at a step of 0.02.
        float limit = 0.0f;
        for (const ObstacleAnimStarburst* burst : bursts)
            limit = std::max(limit, 4.0f * burst->cycleTime);
        // One flag per burst, which stays set once that burst has been seen ready, even if it
        // kicks again while the others are still flying. The loop ends early when all are set.
        std::vector<bool> landed(bursts.size(), false);
        for (float t = 0.0f; t < limit && std::count(landed.begin(), landed.end(), false) > 0; t += dt) {
            // The animations go first, so that a kick given in this pass is already moving the
            // parts when the physics step runs and the points are read.
            for (ObstacleAnimBase* anim : anims)
                anim->performManualUpdate();
            engine::Physics2D::simulate(dt);
            const auto now = ObstacleHelper.GetColliderPositions(colliders);
            points.insert(points.end(), now.begin(), now.end());
            // A burst that has gathered its parts is ready to kick them again.
            for (size_t i = 0; i < bursts.size(); ++i)
                landed[i] = landed[i] || bursts[i]->kick == ObstacleAnimStarburst::KickState::Ready;
        }
        RandomModel::RestoreState(drawn);
    }
    // The box needs the copy's own position as well as the points, so the copy is destroyed only
    // afterwards.
    const auto box = ObstacleHelper.GetAxisAlignedBoundingBoxOfPoints(started, points);
    engine::destroyImmediate(started);
    return box;
}

// Adds one object and, by recursion, its whole subtree to the counts, so the vector must be zeroed
// before the call on the root.
void ObstacleFeatureExtractor::countObject(engine::GameObject* o, Data::GeneratorObstacle& obstacle) {
    auto& f = obstacle.features;
    const bool anim = has<ObstacleAnimBase>(o), color = has<ColorObstacle>(o),
               collider = has<engine::Collider2D>(o);
    // Exactly one branch runs per object, so slots 1 to 8 add up to the number of objects in the
    // tree. An animated object with a collider but no colour counts in slot 3 only.
    if (anim && color && collider)
        f[1] += 1;
    else if (anim && color)
        f[2] += 1;
    else if (anim && collider)
        f[3] += 1;
    else if (anim)
        f[4] += 1;
    else if (color && collider)
        f[5] += 1;
    else if (color)
        f[6] += 1;
    else if (collider)
        f[7] += 1;
    else
        f[8] += 1;
    f[9] += has<SpriteRecolor>(o);
    // Slot 10 counts objects that carry a star; the break stops a second star on the same object
    // from counting again.
    for (Collectible* c : o->getComponents<Collectible>())
        if (c->type == Collectible::Type::Star) {
            f[10] += 1;
            obstacle.hasCollectStar = true;
            break;
        }
    // Unlike slots 1 to 8, these are independent: an object that both moves and rotates adds to
    // slots 23 and 28.
    f[16] += has<ClassicPathManager>(o);
    f[17] += has<ObstacleAnimBezierSpline>(o);
    f[18] += has<ObstacleAnimChase>(o);
    f[19] += has<ObstacleAnimColorCycle>(o);
    f[20] += has<ObstacleAnimFade>(o);
    f[21] += has<ObstacleAnimFlip>(o);
    f[22] += has<ObstacleAnimFreeColorCycle>(o);
    f[23] += has<ObstacleAnimMove>(o);
    f[24] += has<ObstacleAnimMultiTrigger>(o);
    f[25] += has<ObstacleAnimObjectSwitch>(o);
    f[26] += has<ObstacleAnimParticleManager>(o);
    f[27] += has<ObstacleAnimRandomMove>(o);
    f[28] += has<ObstacleAnimRotate>(o);
    f[29] += has<ObstacleAnimScale>(o);
    f[30] += has<ObstacleAnimScaleXYZ>(o);
    f[31] += has<ObstacleAnimSpin>(o);
    f[32] += has<ObstacleAnimStarburst>(o);
    f[33] += has<ObstacleAnimTrigger>(o);
    f[34] += has<ObstacleChannelSwitch>(o);
    f[35] += has<ObstaclePathMover>(o);
    f[36] += has<ObstacleShadowMover>(o);
    for (engine::Transform* child : o->transform()->children())
        countObject(child->gameObject(), obstacle);
}

// Flags of on, off, on, on give slots 0, 2 and 3, so compacted position 1 came from slot 2.
std::vector<int> ObstacleFeatureExtractor::activatedSlots() const {
    std::vector<int> slots;
    for (size_t i = 0; i < areWeightsActivated.size() && i < static_cast<size_t>(kFeatureCount); ++i)
        if (areWeightsActivated[i])
            slots.push_back(static_cast<int>(i));
    return slots;
}

Data::MinMaxScaleRubric
ObstacleFeatureExtractor::UpdateFeaturesAfterLevelInit(bool isUsingMockMinMaxScaling,
                                                       const Data::MinMaxScaleRubric& minMaxScaleRubric) {
    // Bounds are indexed by slot, not by compacted position, and start at 0, so 0 is always inside
    // them. Values from 3 to 7 get the bounds 0 and 7, and 3 scales to about 0.43 rather than to
    // 0.
    std::vector<float> min(areWeightsActivated.size(), 0.0f), max(areWeightsActivated.size(), 0.0f);
    const std::vector<int> slots = activatedSlots();
    auto uses = [&](Difficulty d, const std::string& key) {
        return static_cast<float>(LevelObstacleRegistries[d].TryGetValue(key));
    };
    for (auto& [key, obstacle] : ObstacleRegistry._Registry) {
        auto& f = obstacle.features;
        // The code below indexes by full slot number, which would run past the end of a shorter
        // vector.
        if (f.size() < static_cast<size_t>(kFeatureCount)) {
            engine::Log::error("Generator obstacle " + key + " was compacted before; its features are left");
            continue;
        }
        // From here an obstacle with no star and one with a single star object both read 1;
        // hasCollectStar still tells them apart.
        if (f[10] == 0.0f)
            f[10] = 1.0f;
        // These slots stay 0 until now, because the tiers' use counts exist only once the levels
        // have been read.
        f[11] = uses(Difficulty::Easy, key);
        f[12] = uses(Difficulty::Medium, key);
        f[13] = uses(Difficulty::Hard, key);
        std::vector<float> compacted;
        for (int s : slots) {
            compacted.push_back(f[s]);
            min[s] = std::min(min[s], f[s]);
            max[s] = std::max(max[s], f[s]);
        }
        // The raw copy keeps the unscaled values, since the scaling below overwrites features in
        // place.
        obstacle.rawFeatures = compacted;
        obstacle.features = compacted;
    }
    // A given rubric has to be indexed by slot, as the computed one is. The choice is stored
    // before scaling, so the member and the returned value match the bounds applied.
    MinMaxScaleRubric = isUsingMockMinMaxScaling ? Data::MinMaxScaleRubric{min, max} : minMaxScaleRubric;
    MinMaxScaleFeatures(MinMaxScaleRubric.min, MinMaxScaleRubric.max);
    return MinMaxScaleRubric;
}

// Overwrites the vectors in place, so a second call would scale values already scaled. A slot the
// bounds don't reach counts as having no spread. Nothing is clamped: with bounds 0 and 4, a value
// of 6 becomes 1.5.
void ObstacleFeatureExtractor::MinMaxScaleFeatures(const std::vector<float>& min,
                                                   const std::vector<float>& max) {
    const std::vector<int> slots = activatedSlots();
    for (auto& [key, obstacle] : ObstacleRegistry._Registry)
        for (size_t j = 0; j < obstacle.features.size() && j < slots.size(); ++j) {
            const auto s = static_cast<size_t>(slots[j]);
            const float lo = s < min.size() ? min[s] : 0.0f, hi = s < max.size() ? max[s] : 0.0f;
            const float d = hi - lo;
            obstacle.features[j] = d > 0.0f ? (obstacle.features[j] - lo) / d : 0.0f;
        }
}

} // namespace ProceduralGeneration::Obstacle
