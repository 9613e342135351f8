/*
 * Copies obstacles out of a named registry, regroups their coloured colliders under anchors and
 * writes the results to disk. Upgrade has to run first: it takes a private copy of the registry,
 * instantiates the chosen entries and hands each one to convert with its own or the default
 * config. Save then writes those objects and ends in ReplaceRegistries, which drops the marked
 * entries and puts the registry back into the catalogue. The steps share the instantiated objects
 * and their file locations, two lists kept in step by position, and indexToTest, which is -1 after
 * a full run.
 */
#include "tools/editor/ObstacleUpgrader.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/CapsuleCollider2D.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "items/Obstacle.h"
#include "items/ObstacleParent.h"
#include "obstacles/ColorObstacle.h"
#include "obstacles/ObstacleAnimBase.h"
#include "tools/editor/ObstacleTestingManager.h"
#include "tools/editor/TemplateWriter.h"

ENGINE_REGISTER_COMPONENT(ObstacleUpgrader);

using engine::GameObject;
using engine::Transform;
using engine::Vec2;
using engine::Vec3;

namespace {

// The object and every object below it, the root first, then each child's subtree in child order.
void walk(GameObject* go, std::vector<GameObject*>& out) {
    out.push_back(go);
    for (Transform* child : go->transform()->children())
        walk(child->gameObject(), out);
}

std::vector<GameObject*> hierarchy(GameObject* go) {
    std::vector<GameObject*> out;
    walk(go, out);
    return out;
}

} // namespace

void ObstacleUpgrader::UpdateDefaultConfig() {
    // The braces fill ObstacleConfig by position, so the Euclidean threshold has to precede the x
    // and y ones, as in the struct. All three are floats, and a swap would compile unnoticed.
    defaultConfig = {groupingType,       searchType,         euclideanDistanceThreshold,
                     xDistanceThreshold, yDistanceThreshold, maxCollidersEnabled};
}

ObstacleConfig ObstacleUpgrader::GetConfigForObstacle(int obstacleIndex) const {
    auto it = obstacleConfigs.find(obstacleIndex);
    return it == obstacleConfigs.end() ? defaultConfig : it->second;
}

void ObstacleUpgrader::ResetConfigForObstacle(int obstacleIndex) {
    // Overwrites an existing config with the defaults of this moment but keeps the map entry, so
    // the index still counts as having a config and does not follow later changes of the defaults.
    if (auto it = obstacleConfigs.find(obstacleIndex); it != obstacleConfigs.end())
        it->second = defaultConfig;
}

float ObstacleUpgrader::getDistance(Vec3 p1, Vec3 p2) {
    const float dx = p1.x - p2.x, dy = p1.y - p2.y;
    return std::sqrt(dx * dx + dy * dy);
}

float ObstacleUpgrader::getFloatDistance(float a, float b) {
    return std::fabs(a - b);
}

ObstacleUpgrader::Key ObstacleUpgrader::keyOf(Vec3 p) {
    // Truncation makes the cell around 0 twice as wide as the others: 0.9 and -0.9 both give 0,
    // while 1.9 gives 1 and -1.9 gives -1.
    return {static_cast<int>(std::trunc(p.x)), static_cast<int>(std::trunc(p.y))};
}

// Shoelace formula: each edge adds its cross product to twice the signed area and weights its
// midpoint sum by it. The sign cancels in the division, so either winding works. The unit square
// from (0,0) sums to cross 2, area 1 and cx 3, which gives 3 / 6 = 0.5.
Vec2 ObstacleUpgrader::Compute2DPolygonCentroid(const std::vector<Vec2>& points) {
    float area = 0.0f, cx = 0.0f, cy = 0.0f;
    const size_t n = points.size();
    for (size_t i = 0; i < n; ++i) {
        const Vec2 a = points[i], b = points[(i + 1) % n];
        const float cross = a.x * b.y - b.x * a.y;
        area += cross;
        cx += (a.x + b.x) * cross;
        cy += (a.y + b.y) * cross;
    }
    area *= 0.5f;
    // A degenerate outline has no area centroid; its first point stands in.
    if (std::fabs(area) < 1e-12f)
        return n ? points[0] : Vec2{};
    return {cx / (6.0f * area), cy / (6.0f * area)};
}

int ObstacleUpgrader::collidersToEnable(int n, int maxColliders, bool subtractWhenLessThanMax) {
    if (n <= 0)
        return 0;
    // Handled before the subtraction, which would leave a lone collider switched off for good.
    // With a maximum of 3 and subtraction on, 1 gives 1, 2 gives 1, 3 gives 2 and 5 gives 3, so
    // from two colliders up at least one stays off.
    if (n == 1)
        return 1;
    if (n <= maxColliders)
        return subtractWhenLessThanMax ? n - 1 : n;
    return maxColliders;
}

ObstacleEntryRegistry* ObstacleUpgrader::findRegistry() {
    if (!obstacleTestingManager)
        return nullptr;
    // The pointer leads into the catalogue itself, so writing through it changes the registry
    // there. The first of several equal names wins.
    for (auto& r : obstacleTestingManager->Catalog)
        if (r.ModeName == RegistryName)
            return &r;
    return nullptr;
}

void ObstacleUpgrader::Upgrade(int index) {
    // Refreshed first because GetConfigForObstacle falls back on it below; edits to the settings
    // since start would be missed otherwise.
    UpdateDefaultConfig();
    indexToTest = index;
    ObstacleEntryRegistry* registry = findRegistry();
    if (!registry) {
        engine::Log::error("A registry couldn't be found with the specfied name: " + RegistryName);
        return;
    }
    // Worked on as a copy: the catalogue keeps its entries until ReplaceRegistries assigns this
    // one back.
    currentRegistry = *registry;
    instantiatedGO.clear();
    instantiatedGOFileLocations.clear();
    const auto& entries = currentRegistry.Registry;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (index >= 0 && static_cast<int>(i) != index)
            continue;
        const ObstacleEntry& entry = entries[i];
        GameObject* source =
            rewritingPrefabFromOriginal ? entry.originalObstacle.get() : entry.newObstacle.get();
        if (!source) {
            engine::Log::error("Obstacle entry without a template: " + entry.name);
            continue;
        }
        GameObject* copy = engine::instantiate(source, spawnParent.get());
        // The name of the new obstacle is preferred even when the original is the source, since
        // Save builds the file name from it.
        copy->setName(entry.newObstacle ? entry.newObstacle->name() : entry.name);
        if (!bRevertingToOringalSettings && !copy->getComponentInChildren<ObstacleParent>(true))
            copy->addComponent<ObstacleParent>();
        instantiatedGO.emplace_back(copy);
        instantiatedGOFileLocations.emplace_back();
        // A single converted entry takes its registry index as its place among the siblings and is
        // left inactive.
        if (index >= 0) {
            copy->transform()->setSiblingIndex(index);
            copy->setActive(false);
        }
    }
    for (size_t i = 0; i < instantiatedGO.size(); ++i) {
        // In a single-entry run the only object sits at position 0 of the list, so its config is
        // looked up by the requested index instead.
        const int entryIndex = index >= 0 ? index : static_cast<int>(i);
        convert(instantiatedGO[i].get(), GetConfigForObstacle(entryIndex));
    }
}

const ObstacleUpgrader::Key* ObstacleUpgrader::findNeighbour(const std::vector<Key>& keys, Key p,
                                                             const ObstacleConfig& config) const {
    // Points into keys, so the result holds only while that vector is unchanged.
    const Key* best = nullptr;
    float bestD = std::numeric_limits<float>::max(), bestDx = bestD, bestDy = bestD;
    const bool all =
        config.groupingType == GroupingType::AllGrouping || config.searchType == SearchType::Intensive;
    for (const Key& k : keys) {
        if (k == p)
            continue;
        const float dx = getFloatDistance(static_cast<float>(k.x), static_cast<float>(p.x));
        const float dy = getFloatDistance(static_cast<float>(k.y), static_cast<float>(p.y));
        // Distance plays no part here: the first key other than p is taken. As convert follows
        // representatives, all members then end up in one group, whatever the thresholds say.
        if (all)
            return &k;
        switch (config.groupingType) {
        case GroupingType::EuclideanGrouping: {
            const float d = getDistance({static_cast<float>(k.x), static_cast<float>(k.y), 0.0f},
                                        {static_cast<float>(p.x), static_cast<float>(p.y), 0.0f});
            // Keys are whole numbers and p itself is skipped, so the smallest possible distance is
            // 1. With this strict test a threshold of 1 joins nothing, while 1.5 admits (1,0) and
            // also (1,1) at about 1.41.
            if (d < config.EuclideanThreshold && d < bestD) {
                best = &k;
                bestD = d;
            }
            break;
        }
        case GroupingType::XGrouping:
            // Only keys in the same row compete, and unlike the Euclidean rule a distance equal to
            // the threshold counts.
            if (k.y == p.y && dx <= config.XThreshold && dx < bestDx) {
                best = &k;
                bestDx = dx;
            }
            break;
        case GroupingType::YGrouping:
            if (k.x == p.x && dy <= config.YThreshold && dy < bestDy) {
                best = &k;
                bestDy = dy;
            }
            break;
        case GroupingType::XNYGrouping:
            // A later key replaces the best one only when it is nearer on both axes. After a key
            // at dx 1, dy 1, one at dx 0, dy 1 changes nothing.
            if (dx <= config.XThreshold && dy <= config.YThreshold &&
                (!best || (dx < bestDx && dy < bestDy))) {
                best = &k;
                bestDx = dx;
                bestDy = dy;
            }
            break;
        default:
            break;
        }
    }
    return best;
}

// Runs in three stages: members are sorted into groups by key, each group gets an anchor with its
// collider list, and the surviving anchors are entered on the ObstacleParent. Groups of the
// previous object are dropped at the start.
void ObstacleUpgrader::convert(GameObject* copy, const ObstacleConfig& config) {
    groups.clear();
    const bool intensive = config.searchType == SearchType::Intensive;
    std::vector<GameObject*> members;
    for (GameObject* go : hierarchy(copy))
        if (go->getComponent<ObstacleAnimBase>() &&
            std::find(members.begin(), members.end(), go) == members.end())
            members.push_back(go);
    // The root joins as a member so that its whole tree is searched for colliders. Without this an
    // obstacle with no animated part would form no group and get no anchor.
    if (copy->name().find("static") != std::string::npos || (intensive && members.empty())) {
        engine::Log::warning("Adding static game object. Verify results: " + copy->name());
        members.push_back(copy);
    }

    std::vector<Key> keys;
    for (GameObject* m : members) {
        const Key k = keyOf(m->transform()->position());
        if (std::find(keys.begin(), keys.end(), k) == keys.end())
            keys.push_back(k);
    }
    std::map<Key, bool> assigned;
    std::map<Key, Key> representative;
    for (const Key& k : keys)
        representative[k] = k;
    // The pointer goes stale at the next push_back on groups, so it is used at once and not kept.
    auto groupAt = [this](Key k) -> Group* {
        for (Group& g : groups)
            if (g.key == k)
                return &g;
        return nullptr;
    };
    for (GameObject* m : members) {
        const Key p = keyOf(m->transform()->position());
        // An assigned key may have no group under its own name, because the group is filed under
        // the neighbour's key. The search below then leads to that group again.
        if (assigned[p])
            if (Group* g = groupAt(p)) {
                g->members.push_back(m);
                continue;
            }
        Key chosen = p;
        if (const Key* k = findNeighbour(keys, p, config))
            chosen = assigned[*k] ? representative[*k] : *k;
        if (Group* g = groupAt(chosen)) {
            engine::Log::info("Reusing Key?");
            g->members.push_back(m);
            continue;
        }
        groups.push_back(Group{chosen, {m}, {}, false});
        assigned[chosen] = assigned[p] = true;
        representative[chosen] = representative[p] = chosen;
    }

    std::vector<GameObject*> removedAnchors;
    for (Group& g : groups) {
        Vec3 mean{};
        for (GameObject* m : g.members)
            mean = mean + m->transform()->position();
        // The divisor is at least 1, as a group is created with its first member.
        mean = mean * (1.0f / static_cast<float>(g.members.size()));
        GameObject* anchor = GameObject::create("ObstacleAnchor", copy->transform());
        // Set up while inactive, so that the obstacle wakes with its colliders known.
        const bool wasActive = anchor->activeSelf();
        anchor->setActive(false);
        anchor->transform()->setPosition(mean);
        auto* obstacle = anchor->addComponent<KClosestObstacle>();
        anchor->addComponent<engine::SpriteRenderer>()->sprite = obstacleImage;

        for (GameObject* m : g.members) {
            // An intensive search scans the entire object for each member, so coloured colliders
            // outside the animated parts are found as well.
            for (GameObject* go : hierarchy(intensive ? copy : m)) {
                auto* collider = go->getComponent<engine::Collider2D>();
                auto* color = go->getComponent<ColorObstacle>();
                if (!collider || !color)
                    continue;
                Transform* t = go->transform();
                // A member nested below another is scanned twice, so transforms already listed are
                // passed over.
                if (std::none_of(g.colliders.begin(), g.colliders.end(),
                                 [t](const auto& r) { return r.get() == t; }))
                    g.colliders.emplace_back(t);
                if (!bRevertingToOringalSettings)
                    collider->setEnabled(false);
                color->isObstacleOptimized = true;
            }
            // Three or more colliders exactly at their parent's origin set the flag, since such
            // transforms do not tell where the shapes lie. It is never cleared again for the
            // group.
            const auto atOrigin = std::count_if(g.colliders.begin(), g.colliders.end(), [](const auto& t) {
                const Vec3 p = t->localPosition();
                return p.x == 0.0f && p.y == 0.0f && p.z == 0.0f;
            });
            if (atOrigin > 2)
                g.usesColliderChildren = true;
        }
        if (g.usesColliderChildren)
            for (auto& t : g.colliders) {
                GameObject* child = colliderChildGO ? engine::instantiate(colliderChildGO.get(), t.get())
                                                    : GameObject::create("", t.get());
                child->setName(t->gameObject()->name() + " colliderChild");
                Vec3 local{};
                if (auto* poly = t->gameObject()->getComponent<engine::PolygonCollider2D>()) {
                    const Vec2 c = Compute2DPolygonCentroid(poly->points());
                    local = {c.x, c.y, 0.0f};
                } else if (auto* capsule = t->gameObject()->getComponent<engine::CapsuleCollider2D>()) {
                    local = {capsule->offset().x, capsule->offset().y, 0.0f};
                }
                child->transform()->setLocalPosition(local);
                t = child->transform();
            }
        obstacle->colliderModel.colliders = g.colliders;
        const int n = static_cast<int>(g.colliders.size());
        obstacle->collidersToEnable =
            collidersToEnable(n, config.MaxColliders, subtractColliderWhenLessThanMax);
        obstacle->isUsingColliderChildren = g.usesColliderChildren;
        // Leaving here skips the reactivation, so an anchor due for removal stays inactive until
        // it is destroyed.
        if (n == 0 || bRevertingToOringalSettings) {
            removedAnchors.push_back(anchor);
            continue;
        }
        anchor->setActive(wasActive);
    }
    // Has to happen before the search below, which would otherwise list these anchors on the
    // ObstacleParent.
    for (GameObject* a : removedAnchors)
        engine::destroyImmediate(a);

    std::vector<KClosestObstacle*> anchors = copy->getComponentsInChildren<KClosestObstacle>(true);
    if (anchors.empty()) {
        engine::Log::error("NOT AN OBSTACLE?: " + copy->name());
        return;
    }
    engine::Log::info("Updated: " + copy->name() + " Path: ");
    if (auto* parent = copy->getComponentInChildren<ObstacleParent>(true)) {
        // The two lists are refilled together, so position i in both means the same anchor.
        parent->Obstacles.clear();
        parent->ObstacleTransforms.clear();
        for (KClosestObstacle* a : anchors) {
            parent->Obstacles.emplace_back(a);
            parent->ObstacleTransforms.emplace_back(a->transform());
        }
    }
}

int ObstacleUpgrader::Save() {
    if (!isSavingUpgrades) {
        engine::Log::error("isSavingUpgrades is set to false");
        return 0;
    }
    int written = 0;
    std::error_code ec;
    // The error code keeps a failure from throwing; it shows up instead as a failed write for each
    // object.
    std::filesystem::create_directories(saveFolder, ec);
    for (size_t i = 0; i < instantiatedGO.size(); ++i) {
        GameObject* copy = instantiatedGO[i].get();
        const int entryIndex = indexToTest >= 0 ? indexToTest : static_cast<int>(i);
        const std::string name = copy ? copy->name() : std::string("(destroyed)");
        if (removedFromSavingIndexs.count(entryIndex)) {
            engine::Log::warning("Removed: " + name + " Path: " + instantiatedGOFileLocations[i]);
            continue;
        }
        const std::string path = (std::filesystem::path(saveFolder) / (name + ".json")).string();
        if (copy && TemplateWriter::write(copy, path)) {
            instantiatedGOFileLocations[i] = path;
            engine::Log::info("Saved: " + name + " Path: " + path);
            ++written;
        } else {
            engine::Log::error("Not saved: " + name + " Path: " + path);
        }
    }
    // Comes after the loop because it shortens both lists and clears the marks the loop reads. It
    // runs even when some writes failed.
    ReplaceRegistries();
    return written;
}

void ObstacleUpgrader::ReplaceRegistries() {
    auto& entries = currentRegistry.Registry;
    // Highest index first, so that the lower ones still fit. With marks 1 and 3, going upward
    // would remove entry 1, shift entry 3 to place 2 and then erase the former entry 4. Marks
    // outside the list are ignored.
    for (auto it = removedFromSavingIndexs.rbegin(); it != removedFromSavingIndexs.rend(); ++it)
        if (*it >= 0 && *it < static_cast<int>(entries.size()))
            entries.erase(entries.begin() + *it);
    // The removed copies go too, so that copy i stays entry i.
    std::vector<engine::Ref<GameObject>> keptCopies;
    std::vector<std::string> keptLocations;
    for (size_t i = 0; i < instantiatedGO.size(); ++i) {
        const int entryIndex = indexToTest >= 0 ? indexToTest : static_cast<int>(i);
        if (!removedFromSavingIndexs.count(entryIndex)) {
            keptCopies.push_back(instantiatedGO[i]);
            keptLocations.push_back(instantiatedGOFileLocations[i]);
        } else if (GameObject* copy = instantiatedGO[i].get()) {
            engine::destroyImmediate(copy);
        }
    }
    instantiatedGO = std::move(keptCopies);
    instantiatedGOFileLocations = std::move(keptLocations);
    if (indexToTest >= 0 && removedFromSavingIndexs.count(indexToTest))
        indexToTest = -1;
    // The marks were indices into the list as it was; once applied they are spent, so a later save
    // starts from the list as it is now.
    removedFromSavingIndexs.clear();
    // Looked up again by name; if it is no longer found, the result stays in currentRegistry only.
    if (ObstacleEntryRegistry* registry = findRegistry())
        *registry = currentRegistry;
}
