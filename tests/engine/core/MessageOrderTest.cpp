/*
 * Checks who hears an engine message and in what order: components that appear in the middle of a
 * frame, pause, focus and quit messages across the scene tree, and destruction at shutdown. The
 * test components write "name:message" into the shared gLog, which is compared whole or, through
 * entriesOf, for one object alone. SetUp clears the log, and tests clear it again where start-up
 * callbacks would get in the way.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

std::vector<std::string> gLog;

// Records its own callbacks by name; hooks let a test act inside update or a routine.
class Recorder : public Behaviour {
public:
    std::function<void(Recorder&)> onUpdate;
    void awake() override { gLog.push_back(name() + ":awake"); }
    void onEnable() override { gLog.push_back(name() + ":enable"); }
    void start() override { gLog.push_back(name() + ":start"); }
    void update() override {
        gLog.push_back(name() + ":update");
        if (onUpdate)
            onUpdate(*this);
    }
    void lateUpdate() override { gLog.push_back(name() + ":late"); }
    void onApplicationPause(bool paused) override {
        gLog.push_back(name() + (paused ? ":pause" : ":resume"));
    }
    void onApplicationFocus(bool focused) override {
        gLog.push_back(name() + (focused ? ":focus" : ":blur"));
    }
    void onApplicationQuit() override { gLog.push_back(name() + ":quit"); }
};

// Only the spawned object's entries, so the spawner's own callbacks do not clutter the sequence.
std::vector<std::string> entriesOf(const std::string& who) {
    std::vector<std::string> out;
    // Matches the prefix at position 0: for "late", the entry "late:awake" gives "awake", while
    // "spawner:late" is left out.
    for (const auto& e : gLog)
        if (e.rfind(who + ":", 0) == 0)
            out.push_back(e.substr(who.size() + 1));
    return out;
}

Routine spawnAfterOneFrame() {
    co_await nextFrame();
    GameObject::create("late")->addComponent<Recorder>();
}

class MessageOrderTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        gLog.clear();
    }
};

TEST_F(MessageOrderTest, AComponentThatGoesLiveMidFrameStartsBeforeItsFirstFrameCallback) {
    using Seq = std::vector<std::string>;
    // The object appears in the first of two frames and gets start, update and late in the second.
    // A late call already in the first frame would show up here ahead of start.
    const Seq expected = {"awake", "enable", "start", "update", "late"};
    {
        auto* spawner = GameObject::create("spawner")->addComponent<Recorder>();
        spawner->onUpdate = [](Recorder& self) {
            // One shot: otherwise the second frame would spawn another "late".
            self.onUpdate = nullptr;
            GameObject::create("late")->addComponent<Recorder>();
        };
        frames(2);
        EXPECT_EQ(entriesOf("late"), expected) << "added during update";
    }
    // A new run, so the object spawned by the first half cannot add to the second half's entries.
    Application::init({});
    gLog.clear();
    {
        auto* host = GameObject::create("host")->addComponent<Recorder>();
        host->startRoutine(spawnAfterOneFrame());
        frames(2);
        EXPECT_EQ(entriesOf("late"), expected) << "added by a routine";
    }
}

TEST_F(MessageOrderTest, PauseFocusAndQuitReachComponentsInSceneTreeOrder) {
    // Made out of tree order, so neither creation nor memory order matches the tree.
    auto* c = GameObject::create("c");
    auto* b2 = GameObject::create("b2");
    auto* a = GameObject::create("a");
    auto* b = GameObject::create("b");
    auto* b1 = GameObject::create("b1", b->transform());
    b2->transform()->setParent(b->transform());
    // b2 joined b after b1 and now moves in front of it, so b's children read b2, b1.
    b2->transform()->setAsFirstSibling();
    auto* keep = GameObject::create("kept");
    dontDestroyOnLoad(keep);
    for (auto* go : {c, b2, a, b, b1, keep}) {
        go->addComponent<Recorder>(); // two per object: both hear each message in turn
        go->addComponent<Recorder>();
    }
    frames(1);
    gLog.clear();

    Application::notifyPause(true);
    Application::notifyFocus(false);
    Application::quit();
    std::vector<std::string> order;
    // Roots in creation order, b followed by its children, and the kept object last; each name
    // stands twice for its two Recorders.
    for (const char* who : {"c", "c", "a", "a", "b", "b", "b2", "b2", "b1", "b1", "kept", "kept"})
        order.push_back(who);
    std::vector<std::string> expected;
    // One message goes through the whole tree before the next is sent, hence messages outside and
    // objects inside.
    for (const char* message : {":pause", ":blur", ":quit"})
        for (const auto& who : order)
            expected.push_back(who + message);
    EXPECT_EQ(gLog, expected);
}

// Destroys another object from its own onDestroy, as a manager does with what it spawned.
class TakesAlong : public Behaviour {
public:
    Ref<GameObject> other;
    void onDestroy() override {
        gLog.push_back(name() + ":destroy");
        // Empty if the other object went first; then nothing is left to destroy.
        if (other)
            destroyImmediate(other.get());
    }
};

class Destroyed : public Behaviour {
public:
    void onDestroy() override { gLog.push_back(name() + ":destroy"); }
};

TEST_F(MessageOrderTest, ARootDestroyedByAnotherRootsOnDestroyGoesOnceAtShutdown) {
    auto* first = GameObject::create("first")->addComponent<TakesAlong>();
    auto* second = GameObject::create("second");
    second->addComponent<Destroyed>();
    GameObject::create("third")->addComponent<Destroyed>();
    first->other = second;
    // Destroying first takes second along while shutdown is still working through the roots:
    // second must not go twice, and third must still get its turn.
    Application::shutdown();
    EXPECT_EQ(gLog, (std::vector<std::string>{"first:destroy", "second:destroy", "third:destroy"}));
    // Leaves the application running again for whatever follows the test body.
    Application::init({});
}

} // namespace
