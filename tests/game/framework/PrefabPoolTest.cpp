/*
 * Checks the pool that reuses instances of template objects. Each test builds its own pool over a
 * shared template and pool parent, takes instances out, and frees them by deactivating them. The
 * pool is not told of a return: it judges an instance free by its active state in the hierarchy,
 * so hiding an ancestor frees it too. Counts are kept per template.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "framework/PrefabPool.h"
#include "support/EngineTest.h"

namespace {

using engine::GameObject;

class PrefabPoolTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A template with a position and a child, so that copied values can be checked on the
        // instances.
        prefab = engine::Templates::fromJson(
            {{"name", "star"}, {"transform", {{"position", {1, 2, 0}}}}, {"children", {{{"name", "glow"}}}}},
            "star.json");
        poolParent = GameObject::create("Pool");
    }
    GameObject* prefab = nullptr;
    GameObject* poolParent = nullptr;
};

// Repeating a warmup, or asking for fewer than exist, adds nothing: after 5, 5 and 3 the count is
// still 5. A null template or a count of zero is ignored.
TEST_F(PrefabPoolTest, WarmupMakesIdleInstancesUnderTheParentOnce) {
    PrefabPool pool(poolParent);
    pool.warmup(prefab, 5);
    pool.warmup(prefab, 5);
    EXPECT_EQ(pool.getCount(prefab), 5);
    pool.warmup(prefab, 3);
    EXPECT_EQ(pool.getCount(prefab), 5);
    EXPECT_EQ(pool.getActiveCount(prefab), 0);
    EXPECT_EQ(poolParent->transform()->childCount(), 5);
    GameObject* first = poolParent->transform()->getChild(0)->gameObject();
    EXPECT_EQ(first->transform()->localPosition(), engine::Vec3(1, 2, 0))
        << "the template's values, now local";
    pool.warmup(nullptr, 3);
    pool.warmup(prefab, 0);
    EXPECT_EQ(pool.getCount(nullptr), 0);
}

// The search goes in order of creation, and a new instance is made only when none is free. With a,
// b and c made and a and c freed, the next two requests give a and then c, and the count stays 3.
TEST_F(PrefabPoolTest, HandsOutTheEarliestFreeInstanceThenMakesNewOnes) {
    PrefabPool pool(poolParent);
    GameObject* a = pool.getInstance(prefab);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->activeInHierarchy());
    EXPECT_EQ(pool.getCount(prefab), 1) << "a template never warmed up makes exactly one";
    GameObject* b = pool.getInstance(prefab);
    GameObject* c = pool.getInstance(prefab);
    EXPECT_NE(b, a);
    EXPECT_EQ(pool.getCount(prefab), 3);
    a->setActive(false);
    c->setActive(false);
    EXPECT_EQ(pool.getInstance(prefab), a) << "first and third free: the first";
    EXPECT_EQ(pool.getInstance(prefab), c);
    EXPECT_EQ(pool.getInstance(nullptr), nullptr);
}

// Being free depends on activeInHierarchy, not activeSelf. Reuse activates the instance itself but
// does not move it, so a caller that parented it under a hidden object gets it back invisible.
TEST_F(PrefabPoolTest, AnInstanceUnderAnInactiveAncestorCountsAsFree) {
    PrefabPool pool(poolParent);
    GameObject* a = pool.getInstance(prefab);
    GameObject* hidden = GameObject::create("hidden");
    a->transform()->setParent(hidden->transform(), false);
    hidden->setActive(false);
    EXPECT_EQ(pool.getActiveCount(prefab), 0);
    EXPECT_EQ(pool.getInstance(prefab), a) << "handed out unchanged, still hidden";
    EXPECT_EQ(a->transform()->parent(), hidden->transform()) << "a reused instance keeps its parent";
    EXPECT_TRUE(a->activeSelf());
    EXPECT_FALSE(a->activeInHierarchy());
    EXPECT_EQ(pool.getCount(prefab), 1);
}

// Objects moved elsewhere return to the pool's parent, so they no longer depend on the object they
// were attached to.
TEST_F(PrefabPoolTest, DeactivateAllBringsInstancesBackUnderThePoolParent) {
    PrefabPool pool(poolParent);
    GameObject* other = engine::Templates::fromJson({{"name", "bomb"}}, "bomb.json");
    GameObject* a = pool.getInstance(prefab);
    GameObject* b = pool.getInstance(other);
    GameObject* elsewhere = GameObject::create("elsewhere");
    a->transform()->setParent(elsewhere->transform(), false);
    // A local position other than the template's shows that the move back neither resets it nor
    // converts it to hold the world position.
    a->transform()->setLocalPosition({5, 5, 0});
    pool.deactivateAll(prefab);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(a->transform()->parent(), poolParent->transform());
    EXPECT_EQ(a->transform()->localPosition(), engine::Vec3(5, 5, 0)) << "keeps its local values";
    EXPECT_TRUE(b->activeSelf()) << "other templates are left alone";
    // Without a template it covers the whole pool, so b from the second template goes as well.
    pool.deactivateAll();
    EXPECT_FALSE(b->activeSelf());
    EXPECT_EQ(pool.getActiveCount(other), 0);
}

} // namespace
