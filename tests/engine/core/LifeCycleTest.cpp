/*
 * Checks the order in which the engine calls a component's callbacks while objects are created,
 * switched on and off, destroyed, or throw. Probe components append "name:callback" to the shared
 * gLog, hooks let them act from inside a callback, and a test runs frames and compares what take()
 * returns with the expected sequence. Other tests cover delayed destruction, physics steps and
 * hierarchy lookups. The log outlives a single test, so SetUp empties it. A hook that must fire in
 * awake has to be set while the object is still inactive.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

std::vector<std::string> gLog;

// Records every callback as "name:callback".
class Probe : public Behaviour {
public:
    // Hooks run after the callback has logged itself, so whatever a hook sets off stands later in
    // gLog than its cause. An empty hook is skipped.
    std::function<void(Probe&)> onAwake, onUpdate, onEnableHook;
    void awake() override {
        gLog.push_back(name() + ":awake");
        if (onAwake)
            onAwake(*this);
    }
    void onEnable() override {
        gLog.push_back(name() + ":enable");
        if (onEnableHook)
            onEnableHook(*this);
    }
    void start() override { gLog.push_back(name() + ":start"); }
    void update() override {
        gLog.push_back(name() + ":update");
        if (onUpdate)
            onUpdate(*this);
    }
    void onDisable() override { gLog.push_back(name() + ":disable"); }
    void onDestroy() override { gLog.push_back(name() + ":destroy"); }
};

class NoUpdate : public Behaviour {
public:
    int fixed = 0;
    void fixedUpdate() override { ++fixed; }
};

class LifeCycleTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        gLog.clear();
    }
    // Empties the log as it reads it, so a second take() returns just what was logged since the
    // first.
    std::vector<std::string> take() {
        auto out = gLog;
        gLog.clear();
        return out;
    }
};

using Seq = std::vector<std::string>;

TEST_F(LifeCycleTest, SequencesFollowTheComponentLifeCycle) {
    struct Case {
        const char* name;
        std::function<void()> act;
        Seq expected;
    };
    std::vector<Case> cases = {
        {"added to an active object: awake and enable at once, start before the first update",
         [] {
             GameObject::create("a")->addComponent<Probe>();
             Application::runFrames(1);
         },
         {"a:awake", "a:enable", "a:start", "a:update"}},
        {"added under an inactive parent: nothing until the parent wakes",
         [] {
             auto* parent = GameObject::create("p");
             parent->setActive(false);
             auto* child = GameObject::create("c", parent->transform());
             child->addComponent<Probe>();
             Application::runFrames(1);
             // Marks the moment of activation: an entry before it would mean the child woke under
             // its sleeping parent.
             gLog.push_back("--");
             parent->setActive(true);
             Application::runFrames(1);
         },
         {"--", "c:awake", "c:enable", "c:start", "c:update"}},
        {"disabled in awake: no enable, no start, no update",
         [] {
             auto* p = GameObject::create("d")->addComponent<Probe>();
             (void)p;
         },
         {}},
        {"deactivation cascades depth first; reactivation enables again without a second awake or start",
         [] {
             auto* root = GameObject::create("r");
             root->addComponent<Probe>();
             GameObject::create("k", root->transform())->addComponent<Probe>();
             Application::runFrames(1);
             // Drops the wake-up entries; the expected sequence covers the switch off and on
             // alone.
             gLog.clear();
             root->setActive(false);
             root->setActive(true);
         },
         {"r:disable", "k:disable", "r:enable", "k:enable"}},
        {"destroy during update: still updated this frame by others, gone at the end of the frame",
         [] {
             auto* a = GameObject::create("x")->addComponent<Probe>();
             auto* b = GameObject::create("y")->addComponent<Probe>();
             Application::runFrames(1);
             gLog.clear();
             // The Ref turns null once y is gone, so x's update in the second frame does not
             // destroy it again.
             Ref<Probe> target(b);
             a->onUpdate = [target](Probe&) {
                 if (target)
                     destroy(target->gameObject());
             };
             Application::runFrames(2);
         },
         {"x:update", "y:update", "y:disable", "y:destroy", "x:update"}},
    };
    // Case 3 needs its hook set before the component exists on an active object.
    cases[2].act = [] {
        auto* go = GameObject::create("d");
        go->setActive(false);
        auto* p = go->addComponent<Probe>();
        p->onAwake = [](Probe& self) { self.setEnabled(false); };
        go->setActive(true);
        Application::runFrames(1);
    };
    cases[2].expected = {"d:awake"};

    for (auto& c : cases) {
        // A fresh run for each case keeps the probes of earlier cases out of this one. The log is
        // cleared afterwards, so entries made by the restart itself are dropped too.
        Application::init({});
        gLog.clear();
        c.act();
        EXPECT_EQ(take(), c.expected) << c.name;
    }
}

TEST_F(LifeCycleTest, DisableThenEnableInsideAwakeEnablesOnce) {
    auto* go = GameObject::create("e");
    // On an active object addComponent would run awake at once, before onAwake could be set.
    go->setActive(false);
    auto* p = go->addComponent<Probe>();
    p->onAwake = [](Probe& self) {
        self.setEnabled(false);
        self.setEnabled(true);
    };
    go->setActive(true);
    // The enabled state at the end of awake decides: off and on again gives a single enable, and
    // no disable, since onEnable had not run yet.
    EXPECT_EQ(take(), (Seq{"e:awake", "e:enable"}));
}

TEST_F(LifeCycleTest, ObjectDeactivatedByAParentCallbackKeepsItsChildrenAsleep) {
    auto* root = GameObject::create("r");
    root->setActive(false);
    auto* child = GameObject::create("c", root->transform());
    child->addComponent<Probe>();
    auto* p = root->addComponent<Probe>();
    // Runs after the root's enable but before activation gets to the child, so the child is
    // switched off before its turn and logs nothing.
    p->onEnableHook = [child](Probe&) { child->setActive(false); };
    root->setActive(true);
    EXPECT_EQ(take(), (Seq{"r:awake", "r:enable"}));
    EXPECT_FALSE(child->activeInHierarchy());
}

TEST_F(LifeCycleTest, RefReadsNullOnlyAfterTheDeferredDestroy) {
    auto* go = GameObject::create("g");
    Ref<GameObject> ref(go);
    Ref<Probe> comp(go->addComponent<Probe>());
    destroy(go);
    EXPECT_TRUE(ref);
    // The object stays whole until the frame ends, so go may still be used here; after frames(1)
    // only the Refs can be asked.
    EXPECT_TRUE(go->destroyRequested());
    frames(1);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(comp);
    EXPECT_EQ(ref, nullptr);
}

TEST_F(LifeCycleTest, DelayedDestroyWaitsScaledTime) {
    Ref<GameObject> ref(GameObject::create("g"));
    destroy(ref.get(), 0.5f);
    // At 1/60 s a frame, 20 frames are 0.33 s, short of the 0.5 s delay; 15 more make 0.58 s.
    frames(20);
    EXPECT_TRUE(ref);
    frames(15);
    EXPECT_FALSE(ref);
}

TEST_F(LifeCycleTest, OnlyOverriddenCallbacksAreCalled) {
    auto* n = GameObject::create("n")->addComponent<NoUpdate>();
    frames(3); // 3 frames of 1/60 s: 2 physics steps of 0.02 s
    EXPECT_EQ(n->fixed, 2);
    EXPECT_EQ(Time::fixedStepCount(), 2u);
}

TEST_F(LifeCycleTest, ThrowingCallbackIsLoggedAndTheFrameGoesOn) {
    auto* bad = GameObject::create("bad")->addComponent<Probe>();
    bad->onUpdate = [](Probe&) { throw std::runtime_error("boom"); };
    // Created after bad, so its update comes later in the pass and shows that the exception did
    // not end the frame.
    GameObject::create("good")->addComponent<Probe>();
    LogCapture log;
    frames(1);
    EXPECT_EQ(log.countContaining("bad (Component) update: boom"), 1);
    auto seq = take();
    EXPECT_NE(std::find(seq.begin(), seq.end(), "good:update"), seq.end());
}

TEST_F(LifeCycleTest, ComponentDestroyedDuringPassIsNotCalledAgain) {
    auto* a = GameObject::create("a")->addComponent<Probe>();
    auto* b = GameObject::create("b")->addComponent<Probe>();
    frames(1);
    gLog.clear();
    Ref<Probe> rb(b);
    // a updates first and removes b on the spot, before b's turn in the same pass, so b logs
    // disable and destroy but no update.
    a->onUpdate = [rb](Probe&) {
        if (rb)
            destroyImmediate(rb.get());
    };
    frames(1);
    EXPECT_EQ(take(), (Seq{"a:update", "b:disable", "b:destroy"}));
}

TEST_F(LifeCycleTest, HierarchyQueriesAndPaths) {
    auto* root = GameObject::create("root");
    auto* mid = GameObject::create("mid", root->transform());
    auto* leaf = GameObject::create("leaf", mid->transform());
    leaf->addComponent<Probe>();
    EXPECT_EQ(leaf->path(), "root/mid/leaf");
    EXPECT_EQ(root->transform()->find("mid/leaf"), leaf->transform());
    EXPECT_EQ(GameObject::find("root/mid/leaf"), leaf);
    EXPECT_NE(root->getComponentInChildren<Probe>(), nullptr);
    mid->setActive(false);
    // The leaf's own flag is still on, but its inactive parent makes it inactive in the hierarchy,
    // and the search skips it unless told to include inactive objects.
    EXPECT_EQ(root->getComponentInChildren<Probe>(), nullptr);
    EXPECT_NE(root->getComponentInChildren<Probe>(true), nullptr);
    // The upward search begins at the object itself, so the leaf's own Transform is found before
    // mid's.
    EXPECT_EQ(leaf->getComponentInParent<Transform>(true), leaf->transform());
}

} // namespace
