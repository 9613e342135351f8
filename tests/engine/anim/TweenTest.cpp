/*
 * Runs tweens on a scripted clock and checks the values they write, the callbacks they fire and
 * the moment they end. Most tests start a tween, call step one or more times and compare the
 * target with a value worked out from the summed deltas; linear easing keeps those sums simple.
 * Tweens are stepped inside Application::frame after the update of behaviours, except for manual
 * ones, which wait for Tween::manualUpdate. Callbacks capture local counters by reference, so they
 * must not fire after their test has returned.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestTargets.h"
#include "engine/anim/Tween.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

using animtest::Group;
using animtest::Tint;

// Starts a tween from its first update, the way game code does.
class Starter : public Behaviour {
public:
    std::function<void()> onFirstUpdate;
    void update() override {
        // The member is emptied before the function runs, so it runs once and later updates find
        // nothing to call.
        if (onFirstUpdate)
            std::exchange(onFirstUpdate, nullptr)();
    }
};

class TweenTest : public testsupport::EngineTest {
protected:
    // The scripted clock: one frame of the given raw delta.
    void step(float dt) { Application::frame(dt); }
    Transform* object(const char* name) { return GameObject::create(name)->transform(); }
};

TEST_F(TweenTest, RoundDurationsEndOnTheirLastFrame) {
    // Sixty frames of 1/60 s add up to 0.9999997 s: each of these ends on frame 60, not 61.
    Transform* t = object("mover");
    int moved = 0, called = 0, delayed = 0;
    Tween::localMove(t, {10, 0, 0}, 1.0f).setEase(Ease::Linear).onComplete([&] { ++moved; });
    Tween::delayedCall(1.0f, [&] { ++called; });
    // The delay and the duration are each half a second, so this one must also end on frame 60,
    // with the rounding of both parts in play.
    Tween::localMove(object("late"), {1, 0, 0}, 0.5f).setDelay(0.5f).onComplete([&] { ++delayed; });
    for (int i = 0; i < 60; ++i)
        step(1.0f / 60.0f);
    EXPECT_EQ(moved, 1);
    EXPECT_EQ(t->localPosition().x, 10.0f) << "the end value exactly";
    EXPECT_EQ(called, 1);
    EXPECT_EQ(delayed, 1);
}

TEST_F(TweenTest, FirstStepIsOneDeltaInAndCompletionComesOnce) {
    Transform* t = object("mover");
    int completed = 0, killed = 0;
    Tween tw = Tween::localMove(t, {10, 0, 0}, 1.0f)
                   .setEase(Ease::Linear)
                   .onComplete([&] { ++completed; })
                   .onKill([&] { ++killed; });
    EXPECT_EQ(t->localPosition().x, 0.0f) << "nothing moves before the first step";

    // The running times are 0.1, 0.35, 0.65 and 0.95 s, and ten times each is the expected x.
    const float deltas[] = {0.1f, 0.25f, 0.3f, 0.3f};
    const float expected[] = {1.0f, 3.5f, 6.5f, 9.5f};
    for (int i = 0; i < 4; ++i) {
        step(deltas[i]);
        EXPECT_NEAR(t->localPosition().x, expected[i], 1e-4f) << "after step " << i;
    }
    EXPECT_EQ(completed, 0);
    step(0.1f); // past the end: the end value, and completion in the same step
    EXPECT_EQ(t->localPosition().x, 10.0f);
    EXPECT_EQ(completed, 1);
    // onKill marks the end of a tween however it ends, so it fires after a normal completion as
    // well.
    EXPECT_EQ(killed, 1);
    EXPECT_TRUE(tw.isComplete());
    EXPECT_FALSE(tw.isActive());

    // Moved off the end value so that a late write by the finished tween would show. complete and
    // kill on the old handle must do nothing.
    t->setLocalPosition({0, 0, 0});
    step(0.1f);
    tw.complete();
    tw.kill();
    EXPECT_EQ(completed, 1) << "an ended tween never completes again";
    EXPECT_EQ(t->localPosition().x, 0.0f) << "nor writes again";
}

TEST_F(TweenTest, TweensStartedDuringUpdateStepInTheSameFrame) {
    Transform* t = object("mover");
    auto* starter = t->gameObject()->addComponent<Starter>();
    // The tween is made during update and still gets this frame's 0.2 s: 6 x 0.2 / 0.6 = 2.
    starter->onFirstUpdate = [t] { Tween::localMove(t, {0, 6, 0}, 0.6f).setEase(Ease::Linear); };
    step(0.2f);
    EXPECT_NEAR(t->localPosition().y, 2.0f, 1e-4f);
}

TEST_F(TweenTest, TweensMadeInCallbacksStartWithTheNextPass) {
    Transform* t = object("mover");
    Tween second;
    // Made while tweens are being stepped, the new one sits out that pass. The next frame gives it
    // 0.1 s of its 0.4 s, so x is 4 x 0.25 = 1.
    Tween::delayedCall(0.1f, [&] { second = Tween::localMove(t, {4, 0, 0}, 0.4f).setEase(Ease::Linear); });
    step(0.1f);
    ASSERT_TRUE(second.isActive());
    EXPECT_EQ(t->localPosition().x, 0.0f) << "made during the pass: not stepped in it";
    step(0.1f);
    EXPECT_NEAR(t->localPosition().x, 1.0f, 1e-4f);
}

TEST_F(TweenTest, DelaysCarryTheirOvershootAndStartValuesAreTakenAtTheStart) {
    Transform* t = object("mover");
    int started = 0;
    Tween::localMove(t, {10, 0, 0}, 1.0f).setEase(Ease::Linear).setDelay(0.5f).onStart([&] { ++started; });
    step(0.3f);
    EXPECT_EQ(started, 0);
    t->setLocalPosition({2, 0, 0}); // moved during the delay: the tween starts from here
    // The total is 0.6 s, which leaves 0.1 s after the delay. From x = 2 to 10 that is 2 + 8 x 0.1
    // = 2.8; losing the overshoot would give 2.
    step(0.3f);
    EXPECT_EQ(started, 1);
    EXPECT_NEAR(t->localPosition().x, 2.0f + 8.0f * 0.1f, 1e-4f) << "0.1 s past the delay";
}

TEST_F(TweenTest, ZeroDurationWritesTheEndOnTheFirstStep) {
    Transform* t = object("mover");
    int completed = 0;
    // With no duration there is no fraction to work out, and the first step goes straight to the
    // end. The single number is applied to all three axes.
    Tween::scale(t, 3.0f, 0.0f).onComplete([&] { ++completed; });
    step(1.0f / 60);
    EXPECT_EQ(t->localScale(), Vec3(3, 3, 3));
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, ScaledUnscaledAndManualClocks) {
    Transform* scaled = object("scaled");
    Transform* unscaled = object("unscaled");
    Transform* manual = object("manual");
    Transform* manualUnscaled = object("manualUnscaled");
    Tween::localMove(scaled, {1, 0, 0}, 1.0f).setEase(Ease::Linear);
    Tween::localMove(unscaled, {1, 0, 0}, 1.0f).setEase(Ease::Linear).setUpdate(TweenUpdate::Normal, true);
    // setAs takes the ease and the update kind together. Nothing asks for unscaled time, so this
    // tween uses the first argument of manualUpdate.
    Tween::localMove(manual, {1, 0, 0}, 1.0f).setAs({Ease::Linear, TweenUpdate::Manual});
    Tween::localMove(manualUnscaled, {1, 0, 0}, 1.0f)
        .setEase(Ease::Linear)
        .setUpdate(TweenUpdate::Manual, true);

    Time::setTimeScale(0.5f);
    // At time scale 0.5 the frame is worth 0.1 s to the scaled tween and 0.2 s to the unscaled
    // one.
    step(0.2f);
    EXPECT_NEAR(scaled->localPosition().x, 0.1f, 1e-5f);
    EXPECT_NEAR(unscaled->localPosition().x, 0.2f, 1e-5f);
    EXPECT_EQ(manual->localPosition().x, 0.0f) << "frames never advance manual tweens";

    // The first delta goes to scaled tweens and the second to unscaled ones. The values are used
    // as given: the time scale of 0.5 is not applied to them again.
    Tween::manualUpdate(0.033f, 0.066f);
    EXPECT_NEAR(manual->localPosition().x, 0.033f, 1e-5f);
    EXPECT_NEAR(manualUnscaled->localPosition().x, 0.066f, 1e-5f);
    EXPECT_NEAR(scaled->localPosition().x, 0.1f, 1e-5f) << "manual updates leave frame tweens alone";
}

TEST_F(TweenTest, KillAndCompleteTouchOnlyTheirOwnTweens) {
    Transform* a = object("a");
    Transform* b = object("b");
    std::vector<std::string> events;
    // Tweens the scale from its current 1 to 11 through a getter and a setter. These do not say
    // which object is meant, so setTarget is what lets the calls that take a transform find it.
    // name is captured by value because the lambdas outlive this call.
    auto make = [&](Transform* t, const char* name, const char* id) {
        return Tween::to([t] { return t->localScale().x; },
                         [t](float s) {
                             t->setLocalScale({s, s, s});
                         },
                         11.0f, 1.0f)
            .setTarget(t)
            .setEase(Ease::Linear)
            .setId(id)
            .onComplete([&events, name] { events.push_back(std::string(name) + ":complete"); })
            .onKill([&events, name] { events.push_back(std::string(name) + ":kill"); });
    };
    Tween a1 = Tween::localMove(a, {10, 0, 0}, 1.0f)
                   .setEase(Ease::Linear)
                   .setId("show")
                   .onComplete([&] { events.push_back("a1:complete"); })
                   .onKill([&] { events.push_back("a1:kill"); });
    Tween a2 = make(a, "a2", "other");
    Tween b1 = make(b, "b1", "show");
    step(0.1f);

    // An unknown id and a null target match nothing and count as zero.
    EXPECT_EQ(Tween::killById("none"), 0);
    EXPECT_EQ(Tween::killTweensOf(nullptr), 0);

    EXPECT_EQ(Tween::completeTweensOf(b), 1);
    // Completing fires onComplete and then onKill, and writes the end value; the other two tweens
    // must not notice.
    EXPECT_EQ(events, (std::vector<std::string>{"b1:complete", "b1:kill"}));
    EXPECT_EQ(b->localScale().x, 11.0f);
    EXPECT_TRUE(a1.isActive() && a2.isActive());

    events.clear();
    // A kill fires onKill alone and leaves the value where it is, so isComplete stays false.
    EXPECT_EQ(Tween::killById("show"), 1) << "b1 has ended already";
    EXPECT_EQ(events, (std::vector<std::string>{"a1:kill"}));
    EXPECT_FALSE(a1.isComplete());
    EXPECT_TRUE(a2.isActive());
    EXPECT_TRUE(Tween::isTweening(a));
    EXPECT_FALSE(Tween::isTweening("show"));

    events.clear();
    // a2 has now run 0.2 s, and 1 + 10 x 0.2 = 3. a1 keeps the x of 1 it had after its single
    // step.
    step(0.1f);
    EXPECT_NEAR(a->localScale().x, 3.0f, 1e-4f) << "a2 goes on";
    EXPECT_NEAR(a->localPosition().x, 1.0f, 1e-4f) << "a1 stays where it was killed";
    // The second argument asks for completion before the kill, so both callbacks fire, in that
    // order.
    EXPECT_EQ(Tween::killTweensOf(a, true), 1);
    EXPECT_EQ(events, (std::vector<std::string>{"a2:complete", "a2:kill"}));
    EXPECT_EQ(Tween::activeCount(), 0);
}

TEST_F(TweenTest, CompleteAllAndKillAllActOnEveryTween) {
    Transform* t = object("t");
    int completed = 0;
    for (int i = 0; i < 3; ++i)
        Tween::delayedCall(5.0f, [&] { ++completed; }).setUpdate(TweenUpdate::Manual);
    Tween::localMove(t, {1, 1, 0}, 5.0f);
    // Three manual calls and one move on the frame clock: completeAll reaches tweens whatever
    // their update kind.
    EXPECT_EQ(Tween::completeAll(), 4);
    EXPECT_EQ(completed, 3);
    EXPECT_EQ(t->localPosition(), Vec3(1, 1, 0));

    Tween::delayedCall(5.0f, [&] { ++completed; });
    // The call is dropped without firing, so completed stays at 3 and nothing remains for
    // completeAll.
    EXPECT_EQ(Tween::killAll(), 1);
    EXPECT_EQ(Tween::completeAll(), 0);
    EXPECT_EQ(completed, 3);
}

TEST_F(TweenTest, ADestroyedTargetEndsItsTweenQuietly) {
    Transform* t = object("doomed");
    int completed = 0, killed = 0;
    Tween tw = Tween::move(t, {5, 0, 0}, 1.0f).onComplete([&] { ++completed; }).onKill([&] { ++killed; });
    int delayed = 0;
    // A delayed call has no object of its own. Giving it a target ties its life to that object, so
    // it never fires once the object is gone.
    Tween owned = Tween::delayedCall(0.5f, [&] { ++delayed; }).setTarget(t->gameObject());
    step(0.1f);
    destroy(t->gameObject());
    step(0.1f); // destroyed at the end of that frame
    // Another 2 s, longer than both durations, so a tween that had survived would have completed
    // by now. Only the kill callback is expected.
    for (int i = 0; i < 10; ++i)
        step(0.2f);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(delayed, 0);
    EXPECT_EQ(killed, 1);
    EXPECT_FALSE(tw.isActive());
    EXPECT_FALSE(owned.isActive());
}

TEST_F(TweenTest, ColourFadesAndGroupAlpha) {
    // The three objects cover the cases: a tint only, a group together with a tint, and neither.
    GameObject* sprite = GameObject::create("sprite");
    auto* tint = sprite->addComponent<Tint>();
    tint->color = Color(1, 0.5f, 0, 1);
    GameObject* panel = GameObject::create("panel");
    auto* group = panel->addComponent<Group>();
    auto* panelTint = panel->addComponent<Tint>();
    GameObject* bare = GameObject::create("bare");

    Tween::fade(sprite, 0.0f, 1.0f).setEase(Ease::Linear);
    Tween::fade(panel, 0.0f, 1.0f).setEase(Ease::Linear);
    EXPECT_FALSE(Tween::fade(bare, 0.0f, 1.0f).valid()) << "nothing to fade: no tween";
    EXPECT_TRUE(Tween::isTweening(panel)) << "an object fade belongs to the object";
    step(0.25f);
    EXPECT_NEAR(tint->color.a, 0.75f, 1e-5f);
    EXPECT_EQ(tint->color.g, 0.5f) << "a fade keeps the colour";
    EXPECT_NEAR(group->alpha, 0.75f, 1e-5f) << "the group is faded first";
    EXPECT_EQ(panelTint->color.a, 1.0f);

    // This tween belongs to the Tint component, not to the object, so killing the tweens of sprite
    // ends the fade and leaves this one running. Halfway through its 0.5 s, red has gone from 1 to
    // 0.5 and blue from 0 to 0.5.
    Tween::color(tint, Color(0, 0, 1, 1), 0.5f).setEase(Ease::Linear);
    Tween::killTweensOf(sprite);
    step(0.25f);
    EXPECT_NEAR(tint->color.b, 0.5f, 1e-5f);
    EXPECT_NEAR(tint->color.r, 0.5f, 1e-5f);
}

TEST_F(TweenTest, SequencesChainTweensAndFireCallbacksOnce) {
    Transform* t = object("t");
    std::vector<std::string> calls;
    Sequence seq = Tween::sequence();
    // append puts a step after what is there, while join starts alongside the last appended tween
    // and adds no time here. The length is therefore 0.5 + 0.5 + 0.25 = 1.25 s.
    seq.append(Tween::localMove(t, {1, 0, 0}, 0.5f).setEase(Ease::Linear))
        .appendCallback([&] { calls.push_back("half"); })
        .append(Tween::localMove(t, {1, 2, 0}, 0.5f).setEase(Ease::Linear))
        .join(Tween::scale(t, 2.0f, 0.5f).setEase(Ease::Linear))
        .appendInterval(0.25f)
        .appendCallback([&] { calls.push_back("end"); });
    seq.onComplete([&] { calls.push_back("complete"); });
    EXPECT_FLOAT_EQ(seq.duration(), 1.25f);
    EXPECT_EQ(Tween::activeCount(), 1) << "inner tweens belong to the sequence";

    step(0.25f);
    EXPECT_NEAR(t->localPosition().x, 0.5f, 1e-5f);
    step(0.25f);
    // At 0.75 s the second move is half done. It starts from x = 1, left by the first, so x holds
    // while y reaches 1 and the scale goes from 1 to 1.5.
    step(0.25f); // over the callback and into the second move, which starts from where the first ended
    EXPECT_EQ(calls, std::vector<std::string>{"half"});
    EXPECT_NEAR(t->localPosition().x, 1.0f, 1e-5f);
    EXPECT_NEAR(t->localPosition().y, 1.0f, 1e-5f);
    EXPECT_NEAR(t->localScale().x, 1.5f, 1e-5f) << "joined: runs alongside the second move";
    step(0.25f);
    step(0.25f);
    EXPECT_EQ(calls, (std::vector<std::string>{"half", "end", "complete"}));
    // An extra frame after the end, to show that no callback fires twice.
    step(1.0f);
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(TweenTest, CompletingASequenceRunsWhatIsLeftInOrder) {
    Transform* t = object("t");
    std::vector<std::string> calls;
    Sequence seq = Tween::sequence();
    seq.append(Tween::localMove(t, {1, 0, 0}, 1.0f).onComplete([&] { calls.push_back("move1"); }))
        .appendCallback([&] { calls.push_back("cb"); })
        .append(Tween::localMove(t, {1, 3, 0}, 1.0f).onComplete([&] { calls.push_back("move2"); }));
    seq.setId("intro").onComplete([&] { calls.push_back("seq"); });
    step(0.5f);
    // The sequence counts as one, though its inner tweens complete too. The first move is half
    // done at this point; it finishes, then the callback, the second move and last the sequence
    // itself, as playing on would have it.
    EXPECT_EQ(Tween::completeById("intro"), 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"move1", "cb", "move2", "seq"}));
    EXPECT_EQ(t->localPosition(), Vec3(1, 3, 0));
}

TEST_F(TweenTest, RotationsTakeTheShortWayOrSpinByEulerAngles) {
    Transform* shortWay = object("short");
    Transform* spin = object("spin");
    shortWay->setLocalEulerAngles({0, 0, 350});
    // From 350 to 10 degrees the short way is 20 degrees forward, so the middle is 0; blending the
    // plain numbers would pass through 180.
    Tween::localRotate(shortWay, {0, 0, 10}, 1.0f).setEase(Ease::Linear);
    Tween::localRotate(spin, {0, 0, 720}, 1.0f, RotateMode::Euler).setEase(Ease::Linear);
    step(0.25f);
    step(0.25f);
    // deltaAngle compares around the circle, so a reading just under 360 counts as close to 0.
    EXPECT_NEAR(Mathf::deltaAngle(0.0f, shortWay->localEulerAngles().z), 0.0f, 1e-3f) << "through 0, not 180";
    EXPECT_NEAR(Mathf::deltaAngle(0.0f, spin->localEulerAngles().z), 0.0f, 1e-2f)
        << "a whole turn at half time";
    step(0.25f);
    // Three quarters of 720 is 540 degrees, which is the same direction as 180.
    EXPECT_NEAR(Mathf::deltaAngle(180.0f, spin->localEulerAngles().z), 0.0f, 1e-2f);
}

TEST_F(TweenTest, CurveEaseAndGenericValues) {
    float value = 0.0f;
    // Out and back: the curve peaks at the middle and ends where it began.
    AnimationCurve bump({Keyframe(0, 0), Keyframe(1, 1), Keyframe(2, 0)});
    // The curve spans 2 s of its own time but is stretched over the tween's 0.5 s. At 0.25 s it is
    // read at its middle key, so the value is 10; at the end the curve gives 0, and the tween
    // finishes there and not on its target of 10.
    Tween::to([&] { return value; }, [&](float v) { value = v; }, 10.0f, 0.5f).setEase(bump);
    step(0.25f);
    EXPECT_NEAR(value, 10.0f, 1e-4f);
    step(0.25f);
    EXPECT_NEAR(value, 0.0f, 1e-4f);

    Vec2 v;
    // Both ends are given, so no getter is needed. A quarter of the way to (4, 8) is (1, 2).
    Tween::fromTo([&](Vec2 x) { v = x; }, Vec2(0, 0), Vec2(4, 8), 1.0f).setEase(Ease::Linear);
    step(0.25f);
    EXPECT_EQ(v, Vec2(1, 2));
}

TEST_F(TweenTest, PausedTweensHoldTheirTime) {
    Transform* t = object("t");
    Tween tw = Tween::localMove(t, {1, 0, 0}, 1.0f).setEase(Ease::Linear);
    step(0.25f);
    tw.pause();
    step(0.25f);
    EXPECT_FALSE(tw.isPlaying());
    EXPECT_NEAR(t->localPosition().x, 0.25f, 1e-5f);
    tw.play();
    // Three steps have passed, but the one during the pause does not count: 0.25 + 0.25 = 0.5.
    step(0.25f);
    EXPECT_NEAR(t->localPosition().x, 0.5f, 1e-5f);
}

TEST_F(TweenTest, ShutdownDropsEveryTween) {
    int calls = 0;
    Tween::delayedCall(0.1f, [&] { ++calls; });
    // Changes the defaults after the call above was made, so shutdown has both a pending tween and
    // altered settings to clear.
    Tween::init({Ease::InQuad, TweenUpdate::Manual});
    Application::shutdown();
    // Started again because the step below needs a running application. One second would be ample
    // for the 0.1 s call if it had survived.
    Application::init({});
    EXPECT_EQ(Tween::activeCount(), 0);
    EXPECT_EQ(Tween::defaults().update, TweenUpdate::Normal) << "defaults return as well";
    step(1.0f);
    EXPECT_EQ(calls, 0);
}

} // namespace
