/*
 * Checks how ManagedUpdateController calls its registered objects in the frame, late and fixed
 * passes, and when registrations and removals take effect. Probes append to one shared log as they
 * are called, so a test can compare the call order with a short string of letters. A test usually
 * registers probes, scripts what some of them do in their turn, runs a pass and then reads the log
 * or the list counts. The largest test runs a table of scenarios through two frame passes, and the
 * others cover failures, destroyed objects, shutdown and a second controller.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "framework/ManagedUpdateController.h"
#include "support/EngineTest.h"

namespace {

using MUC = ManagedUpdateController;

// Writes its letter to the pass log when called, and runs what the test scripted for its turn.
class Probe : public engine::Behaviour,
              public IManagedUpdate,
              public IManagedLateUpdate,
              public IManagedFixedUpdate {
public:
    char letter = '?';
    std::string* log = nullptr;
    std::function<void()> onUpdate, onLate, onFixed;

    void ManagedUpdate() override { call('u', onUpdate); }
    void ManagedLateUpdate() override { call('l', onLate); }
    void ManagedFixedUpdate() override { call('f', onFixed); }

private:
    // Adds two characters per call, the pass kind and then the letter, so a frame call on A writes
    // "uA". They are written before the hook runs, so a probe that throws in its turn still
    // appears in the log.
    void call(char kind, std::function<void()>& hook) {
        *log += kind;
        *log += letter;
        // The hook is moved to a local and cleared before it runs. It therefore stays spent even
        // when the call throws, and a second pass over the same probe only logs.
        if (hook) {
            // Runs once: the scripted requests belong to the first pass.
            auto run = std::move(hook);
            hook = nullptr;
            run();
        }
    }
};

class ManagedUpdateControllerTest : public testsupport::EngineTest {
protected:
    // Returns the same probe for the same letter and creates it on first use, which may happen
    // inside a running pass. The game object is named after the letter. A test that destroys a
    // probe must also erase its map entry, or the next lookup would return the dead pointer.
    Probe* probe(char letter) {
        auto& p = mProbes[letter];
        if (!p) {
            auto* go = engine::GameObject::create(std::string(1, letter));
            p = go->addComponent<Probe>();
            p->letter = letter;
            p->log = &mLog;
        }
        return p;
    }
    // Runs the frame pass once and returns the letters called, in order.
    std::string framePass() {
        mLog.clear();
        MUC::Instance()->update();
        std::string letters;
        // The log alternates kind and letter, so the odd positions hold the letters: "uAuB" gives
        // "AB".
        for (size_t i = 1; i < mLog.size(); i += 2)
            letters += mLog[i];
        return letters;
    }

    std::map<char, Probe*> mProbes;
    std::string mLog;
};

// A scripted request made from inside an object's own turn in the first pass.
struct Request {
    char actor;
    enum Kind { Register, Unregister, Throw } kind;
    // Stays 0 for Throw, which has no target.
    char target = 0;
};

TEST_F(ManagedUpdateControllerTest, ChangesDuringAPassTakeEffectAfterIt) {
    struct Case {
        const char* what;
        std::string registered;      // registration order before the first pass
        std::vector<Request> during; // requests made inside the first pass
        std::string between;         // unregistrations outside a pass, before the second pass
        std::string firstPass, secondPass;
    };
    using R = Request;
    // Unregistering takes effect in two steps: the object is skipped for the rest of the pass, and
    // its entry leaves the list afterwards. With "ABAC", A asks to remove C and B asks twice to
    // remove A. The second A and C are then skipped, which gives "AB". Afterwards one A, the
    // first, and C are removed, which leaves "BA".
    const std::vector<Case> cases = {
        {"registered twice is called twice; one unregistration removes the first entry",
         "ABA",
         {},
         "A",
         "ABA",
         "BA"},
        {"unregistering an object that is not registered changes nothing", "AB", {}, "C", "AB", "AB"},
        {"registered during a pass: first called in the next, after the others",
         "AB",
         {{'A', R::Register, 'C'}},
         "",
         "AB",
         "ABC"},
        {"unregistered before its turn is not called", "ABC", {{'A', R::Unregister, 'C'}}, "", "AB", "AB"},
        {"unregistered after its turn has already been called",
         "ABC",
         {{'C', R::Unregister, 'A'}},
         "",
         "ABC",
         "BC"},
        {"an object may unregister itself", "ABC", {{'B', R::Unregister, 'B'}}, "", "ABC", "AC"},
        {"unregistered and registered again: skipped now, once at the end afterwards",
         "ABC",
         {{'A', R::Unregister, 'B'}, {'A', R::Register, 'B'}},
         "",
         "AC",
         "ACB"},
        {"registered and unregistered in one pass: not in the list",
         "AB",
         {{'A', R::Register, 'C'}, {'B', R::Unregister, 'C'}},
         "",
         "AB",
         "AB"},
        {"two registrations in one pass append one entry",
         "AB",
         {{'A', R::Register, 'C'}, {'B', R::Register, 'C'}},
         "",
         "AB",
         "ABC"},
        {"two unregistrations in one pass remove one entry",
         "ABAC",
         {{'A', R::Unregister, 'C'}, {'B', R::Unregister, 'A'}, {'B', R::Unregister, 'A'}},
         "",
         "AB",
         "BA"},
        {"buffered additions keep the order of the requests",
         "A",
         {{'A', R::Register, 'C'}, {'A', R::Register, 'B'}},
         "",
         "A",
         "ACB"},
        {"a failure ends the pass, and the requests made before it still apply",
         "ABC",
         {{'A', R::Unregister, 'C'}, {'A', R::Register, 'D'}, {'B', R::Throw}},
         "",
         "AB",
         "ABD"},
        {"after a failed pass a request outside a pass applies at once",
         "AB",
         {{'A', R::Throw}},
         "B",
         "A",
         "A"},
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (char l : c.registered)
            MUC::RegisterUpdate(probe(l));
        // Each probe has one hook, so the requests are grouped by actor. Those of one actor keep
        // their table order, which the buffering cases depend on.
        std::map<char, std::vector<Request>> byActor;
        for (const auto& r : c.during)
            byActor[r.actor].push_back(r);
        for (auto& [actor, requests] : byActor) {
            probe(actor)->onUpdate = [this, requests] {
                for (const auto& r : requests) {
                    if (r.kind == Request::Register)
                        MUC::RegisterUpdate(probe(r.target));
                    if (r.kind == Request::Unregister)
                        MUC::UnregisterUpdate(probe(r.target));
                    if (r.kind == Request::Throw)
                        throw std::runtime_error("broken probe");
                }
            };
        }
        engine::Log::setEcho(false);
        EXPECT_EQ(framePass(), c.firstPass);
        engine::Log::setEcho(true);
        for (char l : c.between)
            MUC::UnregisterUpdate(probe(l));
        EXPECT_EQ(framePass(), c.secondPass);

        // Empty the list for the next case: outside a pass each request removes one entry.
        for (auto& [l, p] : mProbes) {
            // Probes are reused by later cases, so a hook that never got its turn must not fire
            // there.
            p->onUpdate = nullptr;
            // No case leaves a probe with more than two entries, so four removals are enough, and
            // the surplus ones change nothing.
            for (int i = 0; i < 4; ++i)
                MUC::UnregisterUpdate(p);
        }
        // Stops the whole test, because a leftover entry would add letters to the following cases.
        ASSERT_EQ(MUC::Instance()->updateCount(), 0u);
    }
}

TEST_F(ManagedUpdateControllerTest, AFailureIsLoggedWithTheObject) {
    MUC::RegisterUpdate(probe('A'));
    probe('A')->onUpdate = [] { throw std::runtime_error("broken probe"); };
    engine::LogCapture capture;
    engine::Log::setEcho(false);
    framePass();
    ASSERT_EQ(capture.countContaining("broken probe"), 1);
    // Searching backwards from position 0 can only match at the start, so the message has to begin
    // with the object's name.
    EXPECT_EQ(capture.entries().back().message.rfind("A (", 0), 0u) << "names the object by its path";
}

TEST_F(ManagedUpdateControllerTest, OnlyAPassOfTheSameKindBuffers) {
    Probe* a = probe('A');
    Probe* b = probe('B');
    MUC::RegisterLateUpdate(a);
    MUC::RegisterFixedUpdate(a);
    a->onLate = [b] { MUC::RegisterUpdate(b); };
    MUC::Instance()->lateUpdate();
    // No frame pass runs in this test, so the count shows that the request did not wait for one.
    EXPECT_EQ(MUC::Instance()->updateCount(), 1u)
        << "registered for the frame list at once from the late pass";
    a->onFixed = [b] {
        MUC::UnregisterUpdate(b);
        MUC::RegisterLateUpdate(b);
    };
    MUC::Instance()->fixedUpdate();
    EXPECT_EQ(MUC::Instance()->updateCount(), 0u);
    // Both a, registered at the start, and b, added from the fixed pass, are in the late list.
    EXPECT_EQ(MUC::Instance()->lateUpdateCount(), 2u);
}

TEST_F(ManagedUpdateControllerTest, TheEngineDrivesAllThreePassesInItsOrder) {
    Probe* a = probe('A');
    MUC::RegisterUpdate(a);
    MUC::RegisterLateUpdate(a);
    MUC::RegisterFixedUpdate(a);
    mLog.clear();
    // 0.05 s: two physics steps of 0.02 s, then the frame and the late pass.
    engine::Application::frame(0.05f);
    // Compares the raw log because the pass kinds matter here. The 0.01 s left after two steps is
    // too short for a third.
    EXPECT_EQ(mLog, "fAfAuAlA");
}

TEST_F(ManagedUpdateControllerTest, ADestroyedObjectThatNeverUnregisteredIsSkippedAndDropped) {
    MUC::RegisterUpdate(probe('A'));
    MUC::RegisterUpdate(probe('B'));
    engine::destroyImmediate(probe('A')->gameObject());
    mProbes.erase('A');
    EXPECT_EQ(framePass(), "B");
    // The pass itself removed the dead entry, as nothing unregistered A.
    EXPECT_EQ(MUC::Instance()->updateCount(), 1u);
}

TEST_F(ManagedUpdateControllerTest, AnObjectDestroyedDuringThePassIsNotCalled) {
    for (char l : std::string("ABC"))
        MUC::RegisterUpdate(probe(l));
    // The hook runs once, which matters here: a second run would have probe('B') create a new B
    // just to destroy it.
    probe('A')->onUpdate = [this] {
        engine::destroyImmediate(probe('B')->gameObject());
        mProbes.erase('B');
    };
    EXPECT_EQ(framePass(), "AC");
    EXPECT_EQ(framePass(), "AC");
    EXPECT_EQ(MUC::Instance()->updateCount(), 2u);
}

TEST_F(ManagedUpdateControllerTest, AShutdownInsideACallEndsThePass) {
    for (char l : std::string("ABC"))
        MUC::RegisterUpdate(probe(l));
    // Disabling the live controller is its shutdown, so B and C lose their turn in the pass
    // already running.
    probe('A')->onUpdate = [] { MUC::Instance()->setEnabled(false); };
    EXPECT_EQ(framePass(), "A");
    EXPECT_TRUE(MUC::wasDestroyed());
}

TEST_F(ManagedUpdateControllerTest, AfterShutdownNothingIsCalledAndRequestsAreIgnored) {
    Probe* a = probe('A');
    MUC::RegisterUpdate(a);
    MUC* controller = MUC::Instance();
    EXPECT_EQ(controller->gameObject()->name(), "Managed Update Controller");
    EXPECT_TRUE(controller->gameObject()->isDontDestroyOnLoad());
    controller->setEnabled(false);
    EXPECT_TRUE(MUC::wasDestroyed());
    mLog.clear();
    MUC::RegisterUpdate(probe('B'));
    MUC::UnregisterUpdate(a);
    frames(2);
    EXPECT_EQ(mLog, "");
    // A was registered before the shutdown and its own removal request is ignored, so the zero
    // shows that disabling emptied the list.
    EXPECT_EQ(controller->updateCount(), 0u);
    controller->setEnabled(true);
    frames(1);
    EXPECT_EQ(mLog, "") << "a shut-down controller takes no registrations again";
}

TEST_F(ManagedUpdateControllerTest, TheInstanceIsNoneOnceTheControllerIsGone) {
    engine::destroyImmediate(MUC::Instance()->gameObject());
    engine::LogCapture capture;
    engine::Log::setEcho(false);
    EXPECT_EQ(MUC::Instance(), nullptr);
    EXPECT_EQ(capture.countContaining("NO! IM A ZOMBIE!"), 1);
    MUC::RegisterUpdate(probe('A'));
    // The count stays at 1 because registering does not log the message that Instance() does.
    EXPECT_EQ(capture.countContaining("NO! IM A ZOMBIE!"), 1) << "requests are ignored silently";
}

TEST_F(ManagedUpdateControllerTest, ASecondControllerDisablesItself) {
    MUC* first = MUC::Instance();
    auto* extra = engine::GameObject::create("extra")->addComponent<MUC>();
    // The extra controller turning itself off must not count as the shutdown of the first, which
    // still accepts A and calls it below.
    EXPECT_FALSE(extra->enabled());
    EXPECT_EQ(MUC::Instance(), first);
    MUC::RegisterUpdate(probe('A'));
    EXPECT_EQ(framePass(), "A");
}

} // namespace
