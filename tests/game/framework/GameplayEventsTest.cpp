/*
 * Checks the Event type and the game's static events built on it. Listeners append letters or
 * values to a record while an event is raised, and the tests compare that record to prove who ran
 * and in what order. A raise works on a snapshot of the handlers, with removals and additions
 * counting from the next raise. The static events and the active mode outlive a test, so tests
 * that touch them take their listeners off and put the state back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/backend/LocalAnalytics.h"
#include "engine/backend/Services.h"
#include "engine/core/Log.h"
#include "framework/AppModel.h"
#include "framework/Event.h"
#include "framework/GameplayEvents.h"
#include "play/TutorialHelper.h"
#include "services/Analytics.h"

namespace {

// Shared by the listeners and the free handler, which have no other way to report. The fixture
// clears it before each test.
std::string gCalls;

struct Listener {
    char name;
    void heard() { gCalls += name; }
};

void freeHandler() {
    gCalls += 'f';
}

class EventTest : public ::testing::Test {
protected:
    void SetUp() override { gCalls.clear(); }
};

// Raising abaf and then removing a leaves abf: the search runs from the end, so the later a goes
// and the first keeps its place. Removing a listener that was never added changes nothing.
TEST_F(EventTest, HandlersRunInTheOrderAddedAndRemovalTakesTheLatestOccurrence) {
    Event<> e;
    Listener a{'a'}, b{'b'};
    e.add<&Listener::heard>(&a);
    e.add<&Listener::heard>(&b);
    e.add<&Listener::heard>(&a);
    e.add<&freeHandler>();
    e.raise();
    EXPECT_EQ(gCalls, "abaf");
    gCalls.clear();
    e.remove<&Listener::heard>(&a);
    e.raise();
    EXPECT_EQ(gCalls, "abf") << "the most recently added a went";
    gCalls.clear();
    Listener never{'n'};
    e.remove<&Listener::heard>(&never);
    e.remove<&freeHandler>();
    e.raise();
    EXPECT_EQ(gCalls, "ab");
}

TEST_F(EventTest, ARaiseWorksOnTheListAsItStoodWhenItBegan) {
    Event<> e;
    Listener a{'a'}, c{'c'};
    // Declared ahead of the callable, which captures self by reference: add returns the handle
    // only after the lambda has been built, so a copy would hold an unset handle.
    Event<>::Handle self, late;
    // b removes itself and removes c (not yet reached), and adds d: all count from the next raise.
    self = e.add([&] {
        gCalls += 'b';
        e.remove(self);
        e.remove<&Listener::heard>(&c);
        late = e.add([] { gCalls += 'd'; });
    });
    e.add<&Listener::heard>(&c);
    e.add<&Listener::heard>(&a);
    e.raise();
    EXPECT_EQ(gCalls, "bca");
    gCalls.clear();
    // The list is now c's neighbour a followed by the new d, so the second raise gives ad with two
    // handlers left.
    e.raise();
    EXPECT_EQ(gCalls, "ad");
    EXPECT_EQ(e.handlerCount(), 2u);
}

// A handle that has been used up must match nothing, even after another handler was added. If it
// did match, the second removal of stale would take y off.
TEST_F(EventTest, AStaleHandleNeverRemovesALaterHandler) {
    Event<> e;
    // The freed callable's memory is usually handed to the next one: handles must not be addresses.
    Event<>::Handle stale = e.add([] { gCalls += 'x'; });
    e.remove(stale);
    Event<>::Handle later = e.add([] { gCalls += 'y'; });
    e.remove(stale);
    e.raise();
    EXPECT_EQ(gCalls, "y");
    e.remove(later);
    e.remove(later);
    EXPECT_EQ(e.handlerCount(), 0u);
}

// The outer raise(0) records 0, adds a handler and raises 1. The inner raise lists both handlers
// and records 1 and 101. The outer one still holds its older list of one, so 100 is not recorded.
TEST_F(EventTest, NestedRaisesEachKeepTheirOwnList) {
    Event<int> e;
    std::vector<int> heard;
    Event<int>::Handle h;
    h = e.add([&](int depth) {
        heard.push_back(depth);
        if (depth == 0) {
            e.add([&](int d) { heard.push_back(100 + d); });
            e.raise(1);
        }
    });
    e.raise(0);
    EXPECT_EQ(heard, (std::vector<int>{0, 1, 101}));
}

// The built-in handler keeps tutorialRunning correct for whoever listens, so it must run ahead of
// them and survive removals.
TEST_F(EventTest, TheDefaultHandlerRunsFirstAndCannotBeRemoved) {
    bool seenRunning = false;
    auto h = TutorialHelper::OnTutorialLaunch.add([&] { seenRunning = TutorialHelper::tutorialRunning; });
    TutorialHelper::OnTutorialLaunch.raise();
    TutorialHelper::OnTutorialLaunch.raise();
    EXPECT_TRUE(seenRunning) << "the built-in handler updated the flag before the listener ran";
    EXPECT_TRUE(TutorialHelper::tutorialRunning);
    TutorialHelper::OnTutorialLaunch.remove(h);
    // A second removal with the same handle has nothing to match and must not fall through to the
    // built-in handler, which the raise further down shows still working.
    TutorialHelper::OnTutorialLaunch.remove(h);
    TutorialHelper::OnTutorialComplete.raise();
    EXPECT_FALSE(TutorialHelper::tutorialRunning);
    TutorialHelper::OnTutorialLaunch.raise();
    EXPECT_TRUE(TutorialHelper::tutorialRunning);
    // Leaves the static flag false for later tests.
    TutorialHelper::OnTutorialComplete.raise();
}

TEST_F(EventTest, UnheardEventsRunOnlyTheirDefaultHandlers) {
    auto& services = engine::backend::Services::localAnalytics();
    // The analytics record is shared by the process, so earlier events would otherwise show up in
    // the exact lists below.
    services.clear();
    engine::LogCapture capture;
    engine::Log::setEcho(false);

    GameplayEvents::OnGameStart.raise();
    GameplayEvents::OnLevelDeath.raise();
    GameplayEvents::OnCurrencyEarn.raise(5);
    GameplayEvents::OnPromoButtonClick.raise();
    EXPECT_EQ(capture.countContaining("OnGameStart"), 1);
    // The promo click is raised last, so its log line is the last entry. It is also the one event
    // of the four that reaches the two receivers checked below.
    EXPECT_EQ(capture.entries().back().message, "Event: XPromo - click");
    using Receiver = engine::backend::LocalAnalytics::Receiver;
    EXPECT_EQ(services.eventNames(Receiver::Engine), std::vector<std::string>{"XPromo - click"});
    EXPECT_EQ(services.eventNames(Receiver::Attribution), std::vector<std::string>{"XPromo - click"});
    engine::Log::setEcho(true);
}

// The event is raised before the new value is stored. A listener can thus compare old and new, but
// must take the new mode from its argument, as ActiveMode still returns the old one.
TEST_F(EventTest, ModeChangeListenersHearTheNewModeWhileTheOldOneStillStands) {
    using Mode = AppModel::Mode;
    // Sets a known starting mode before the listener is added, so this change is not recorded.
    AppModel::ActiveMode(Mode::ClassicEndless);
    std::vector<std::pair<Mode, Mode>> heard; // (argument, ActiveMode during the raise)
    auto h = GameplayEvents::OnModeChange.add([&](Mode m) { heard.emplace_back(m, AppModel::ActiveMode()); });
    AppModel::ActiveMode(Mode::ClassicEndless);
    EXPECT_TRUE(heard.empty()) << "the same value raises nothing";
    AppModel::ActiveMode(Mode::Lava);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].first, Mode::Lava);
    EXPECT_EQ(heard[0].second, Mode::ClassicEndless);
    EXPECT_EQ(AppModel::ActiveMode(), Mode::Lava);
    GameplayEvents::OnModeChange.remove(h);
    AppModel::ActiveMode(Mode::ClassicEndless);
}

} // namespace
