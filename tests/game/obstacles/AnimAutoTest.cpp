/*
 * Runs the automatic animation components for exact numbers of frames and compares the positions,
 * angles, scales, colours and flags they leave behind with values worked out by hand. Sixty frames
 * make one second, so 15 frames are a quarter of a default one second period. Components are built
 * on bare objects to test their defaults, or taken from a gallery template to test the settings
 * stored there. Time comes from shared channel clocks: pausing the Level channel freezes the
 * animations tested on it, and a test that pauses it must unpause it before counting on. Fields
 * that matter at start-up have to be set before the component is enabled, so tests either switch
 * it off and on again or configure it on an inactive object.
 */
#include <cmath>
#include <functional>

#include "engine/core/Templates.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/CanvasGroup.h"
#include "framework/RandomModel.h"
#include "game/obstacles/ObstacleFixture.h"
#include "items/JumpTrigger.h"
#include "obstacles/AnimAutoColorCycle.h"
#include "obstacles/AnimAutoImageCycle.h"
#include "obstacles/AnimAutoMove.h"
#include "obstacles/AnimAutoMoveRandom.h"
#include "obstacles/AnimAutoScale.h"

namespace obstacletest {
namespace {

using engine::Color;

// Shared fixture: it adds the clock driver to the obstacle scene and offers two ways to obtain a
// component under test.
class AnimAutoTest : public ObstacleTest {
protected:
    // The base set-up runs first, then the clock object joins its scene. Tests that count frames
    // depend on this object, since it is what moves channel time on.
    void SetUp() override {
        ObstacleTest::SetUp();
        // The channel clocks advance once per frame.
        engine::GameObject::create("clocks")->addComponent<TimeModelUpdater>();
    }
    // The object is active when the component is added, so the component starts with its default
    // fields. A test that changes looping or autoplay afterwards has to disable and enable it to
    // make it start again with the new values.
    template <class T> T* make(const std::string& name = "anim") {
        return engine::GameObject::create(name)->addComponent<T>();
    }
    // The kind as the gallery's template places it (the obstacle goes with the test's scene).
    template <class T> T* inGallery(const std::string& obstacle) {
        // The result is null when the template gives no root object, so callers assert on it
        // before using the component.
        engine::GameObject* root = engine::Templates::instantiate("obstacles/" + obstacle);
        return root ? root->getComponentInChildren<T>() : nullptr;
    }
    // Compares red, green and blue only. Alpha is left out, so a test that cares about it checks
    // it separately, as the pulse and alpha tests do.
    static void expectColor(Color actual, Color expected, float tol = 1e-3f) {
        EXPECT_NEAR(actual.r, expected.r, tol);
        EXPECT_NEAR(actual.g, expected.g, tol);
        EXPECT_NEAR(actual.b, expected.b, tol);
    }
};

TEST_F(AnimAutoTest, DefaultMovePlaysForeverOutAndBack) {
    auto* move = make<AnimAutoMove>();
    frames(45);
    EXPECT_NEAR(move->transform()->localPosition().x, 0.75f, 1e-3f);
    frames(30);
    EXPECT_NEAR(move->transform()->localPosition().x, 0.75f, 1e-3f) << "on the way back";
    frames(300);
    EXPECT_TRUE(move->playing);
}

TEST_F(AnimAutoTest, OneShotEndsAfterItsPeriodsAndHoldsWhilePaused) {
    auto* move = make<AnimAutoMove>();
    move->looping = false;
    move->autoplay = true;
    // Switching off and on restarts the move with the fields just set; make had already started it
    // as a looping one.
    move->setEnabled(false);
    move->setEnabled(true);
    frames(60);
    TimeModel::Instance().pause(TimeModel::Channel::Level);
    frames(120);
    EXPECT_TRUE(move->playing) << "a paused channel holds the clock";
    TimeModel::Instance().unpause(TimeModel::Channel::Level);
    // The 120 paused frames do not count, so this reaches 60 + 59 = 119 running frames, one short
    // of the two second end. The next two frames take it to 121 and past it. Checking on either
    // side of the end avoids depending on rounding at frame 120.
    frames(59);
    EXPECT_TRUE(move->playing);
    frames(2);
    EXPECT_FALSE(move->playing) << "reflected: two periods";
}

// A free spin, one with a spin speed set, has no way back to play, so the reflected flag must not
// double its length as it does for a move. Both cases are still playing at frame 59 and over by
// frame 61.
TEST_F(AnimAutoTest, AOneShotFreeSpinEndsAfterOnePeriodReflectedOrNot) {
    for (bool reflected : {true, false}) {
        SCOPED_TRACE(reflected);
        auto* spin = make<AnimAutoSpin>();
        spin->spinSpeed = {0.0f, 0.0f, 90.0f};
        spin->animReflected = reflected;
        spin->looping = false;
        spin->autoplay = true;
        spin->setEnabled(false);
        spin->setEnabled(true);
        frames(59);
        EXPECT_TRUE(spin->playing);
        frames(2);
        EXPECT_FALSE(spin->playing) << "one period of 1 second";
        spin->setEnabled(false);
    }
}

TEST_F(AnimAutoTest, NeitherLoopingNorAutoplayStopsAtOnceAndDisablesItsObject) {
    engine::GameObject* go = engine::GameObject::create("still");
    // The object is inactive while the fields are set, so the component first starts with looping
    // off and disableAtEnd on. Activating it then ends the animation within the same call, before
    // any frame has run, and turns the object off again.
    go->setActive(false);
    auto* move = go->addComponent<AnimAutoMove>();
    move->looping = false;
    move->disableAtEnd = true;
    go->setActive(true);
    EXPECT_FALSE(move->playing);
    EXPECT_FALSE(go->activeSelf());
}

// Here the size of the speed does not shorten the period; its sign picks the direction. Speeds 1
// and 2 both give 0.25 after a quarter second, and -1 gives the mirrored 1 - 0.25 = 0.75. Zero has
// no direction and must still give a finite value, the far end at 1.
TEST_F(AnimAutoTest, UpdateVectorKeepsThePeriodWhateverTheSpeed) {
    struct Case {
        float speed;
        float atQuarter; // x after 0.25 s
    } cases[] = {{1.0f, 0.25f}, {2.0f, 0.25f}, {-1.0f, 0.75f}, {0.0f, 1.0f}};
    for (const Case& c : cases) {
        auto* base = make<AnimAutoBase>("base");
        base->setSpeed(c.speed);
        base->reset();
        frames(15);
        // The ends are 0 and 1 on each axis, so x reads directly as the share of the sweep
        // covered.
        const Vec3 v = base->updateVector(1.0f, Anim::Modes::Linear, true, {0, 0, 0}, {1, 1, 1}, 0.0f);
        EXPECT_TRUE(std::isfinite(v.x)) << c.speed;
        EXPECT_NEAR(v.x, c.atQuarter, 1e-3f) << "speed " << c.speed;
    }
}

TEST_F(AnimAutoTest, AdvanceByTimeLeavesNoTraceAndHierarchyScoresCountAncestors) {
    engine::GameObject* item = engine::GameObject::create("item");
    engine::GameObject* kid = child(item, "kid");
    engine::GameObject* grandkid = child(kid, "grandkid");
    auto* a = kid->addComponent<AnimAutoBase>();
    auto* b = grandkid->addComponent<AnimAutoBase>();
    auto* own = item->addComponent<AnimAutoBase>();
    // The score is measured up to the item passed here: the kid is one level below it and scores
    // 1, the grandkid two levels and scores 2. A component on the item itself scores 1 as well,
    // not 0.
    a->enableManualUpdate(item->transform());
    b->enableManualUpdate(item->transform());
    own->enableManualUpdate(item->transform());
    EXPECT_FLOAT_EQ(a->getHierarchyScore(), 1.0f);
    EXPECT_FLOAT_EQ(b->getHierarchyScore(), 2.0f);
    EXPECT_FLOAT_EQ(own->getHierarchyScore(), 1.0f) << "the item has no ancestors";
    // Put out of range first, so the test can tell that advanceByTime restores the earlier state
    // rather than leaving the component in range. The time override it may use must likewise be
    // back at 0 afterwards.
    a->setOutOfRange();
    a->advanceByTime(3.0f);
    EXPECT_FALSE(a->inRange);
    EXPECT_FLOAT_EQ(a->timeOverride, 0.0f);
}

// A one-way, one-shot scale lasts 60 frames, so 70 frames are well past its end. Its local time
// then rests at 0.999, not 1, and the scale it leaves matches that value. The tolerance of 1e-4 on
// the time is tight enough to tell the two apart.
TEST_F(AnimAutoTest, LocalTimeScaleEndsNearlyAtItsMaximum) {
    auto* scale = make<AnimAutoScale>();
    scale->setEnabled(false);
    scale->autoplay = true;
    scale->looping = false;
    scale->animReflected = false;
    scale->setEnabled(true);
    frames(70);
    EXPECT_FALSE(scale->playing);
    EXPECT_NEAR(scale->localTime, 0.999f, 1e-4f);
    EXPECT_NEAR(scale->transform()->localScale().x, 0.999f, 1e-3f);
}

TEST_F(AnimAutoTest, ColorCycleTimingTable) {
    const Color c0{1, 0, 0, 1}, c1{0, 1, 0, 1}, c2{0, 0, 1, 1};
    auto* cycle = make<AnimAutoColorCycle>();
    cycle->colors = {c0, c1, c2};
    cycle->reset();
    // A step is the solid time plus the blend time, 0.4 s here. Reflected, three colours take
    // three steps, 1.2 s, because the last blends back into the first.
    EXPECT_NEAR(cycle->stepTime, 0.4f, 1e-6f);
    EXPECT_NEAR(cycle->totalTime, 1.2f, 1e-6f);
    expectColor(cycle->getColorForTime(0.05f), c0);
    // The samples fit 0.1 s solid followed by 0.3 s of blending: 0.05 is still solid, and 0.25 is
    // 0.15 into the blend, which is half way. The next sample, 1.05 = 2 x 0.4 + 0.25, falls at the
    // same point of the third step.
    expectColor(cycle->getColorForTime(0.25f), c0 + (c1 - c0) * 0.5f);
    expectColor(cycle->getColorForTime(1.05f), c2 + (c0 - c2) * 0.5f);

    cycle->animReflected = false;
    cycle->reset();
    // Without reflection the blend from last to first is dropped, leaving two steps, 0.8 s. At
    // 0.79 the blend into c2 is about 97 percent done, hence the wider tolerance; 0.81 is past the
    // end and gives the first colour again.
    EXPECT_NEAR(cycle->totalTime, 0.8f, 1e-6f);
    expectColor(cycle->getColorForTime(0.79f), c2, 0.05f);
    expectColor(cycle->getColorForTime(0.81f), c0);

    cycle->startIndex = 2;
    cycle->animReflected = true;
    cycle->reset();
    // The start index becomes a time offset of whole steps: 2 x 0.4 = 0.8.
    EXPECT_NEAR(cycle->periodOffsetTime, 0.8f, 1e-6f);
}

TEST_F(AnimAutoTest, ColorCycleSetAlphaKeepsItsAlpha) {
    auto* go = engine::GameObject::create("sprite");
    auto* sprite = go->addComponent<engine::SpriteRenderer>();
    auto* cycle = go->addComponent<AnimAutoColorCycle>();
    cycle->sprites.emplace_back(sprite);
    cycle->colors = {{1, 0, 0, 1}, {0, 1, 0, 1}};
    frames(2);
    // The listed colours have alpha 1, so the later frames would bring the sprite back to 1 if the
    // cycle wrote their alpha instead of keeping the one set here.
    cycle->setAlpha(0.5f);
    EXPECT_FLOAT_EQ(sprite->color.a, 0.5f);
    frames(10);
    EXPECT_FLOAT_EQ(sprite->color.a, 0.5f);
}

// Runs the list-driven kinds with nothing to show, then with a speed of zero, where a division by
// speed or by total time could yield NaN and an invalid index. The expected fallback is the first
// entry, or no image when the list is empty.
TEST_F(AnimAutoTest, EmptyListsAndAZeroSpeedNeverIndexOrTurnNaNIntoAnIndex) {
    auto* cycle = make<AnimAutoColorCycle>();
    cycle->useGlobalTime = true;
    frames(3);
    cycle->useGlobalTime = false;
    frames(3);
    cycle->colors = {{1, 0, 0, 1}, {0, 0, 1, 1}};
    cycle->useGlobalTime = true;
    cycle->setSpeed(0.0f);
    frames(3);
    EXPECT_TRUE(std::isfinite(cycle->lastColor.r));
    // Both times at zero make the step and the total zero as well, so no position in the cycle can
    // be computed and the first colour is expected.
    cycle->solidTime = cycle->blendTime = 0.0f;
    cycle->reset();
    expectColor(cycle->getColorForTime(0.5f), {1, 0, 0, 1});

    auto* images = make<AnimAutoImageCycle>();
    frames(3);
    EXPECT_EQ(images->activeImage.get(), nullptr);
    engine::GameObject* first = engine::GameObject::create("first");
    images->images = {first, engine::GameObject::create("second")};
    images->setSpeed(0.0f);
    frames(3);
    EXPECT_EQ(images->activeImage.get(), first);
    // With no speed the image must stand at full size, not stay at the start of its scale-in.
    EXPECT_FLOAT_EQ(first->transform()->localScale().x, 1.0f);

    auto* switcher = make<AutoAnimObjectSwitcher>();
    frames(3);
    EXPECT_EQ(switcher->activeObject, 0);
}

TEST_F(AnimAutoTest, ImageCycleShowsEachImageInTurnGrowingIn) {
    auto* cycle = make<AnimAutoImageCycle>();
    std::vector<engine::GameObject*> imgs;
    for (int i = 0; i < 3; ++i) {
        imgs.push_back(engine::GameObject::create("img" + std::to_string(i)));
        cycle->images.emplace_back(imgs.back());
    }
    frames(9); // 0.15 s: half way through the scale-in
    EXPECT_EQ(cycle->activeImage.get(), imgs[0]);
    EXPECT_NEAR(imgs[0]->transform()->localScale().x, 0.5f, 0.05f);
    EXPECT_FALSE(imgs[1]->activeSelf());
    // Nine frames were half of the scale-in, so growing takes 0.3 s. Frame 105, 1.75 s, has to
    // fall in the second image's turn, and frame 297, 4.95 s, in the fourth turn, which belongs to
    // the first image again.
    frames(96); // 1.75 s
    EXPECT_EQ(cycle->activeImage.get(), imgs[1]);
    EXPECT_FALSE(imgs[0]->activeSelf());
    frames(96 * 2);
    EXPECT_EQ(cycle->activeImage.get(), imgs[0]) << "and round again";
}

TEST_F(AnimAutoTest, ObjectSwitcherWalksItsObjectsOutAndBack) {
    auto* switcher = make<AutoAnimObjectSwitcher>();
    std::vector<engine::GameObject*> objs;
    for (int i = 0; i < 4; ++i) {
        objs.push_back(engine::GameObject::create("o" + std::to_string(i)));
        switcher->toggleObjects.emplace_back(objs.back());
    }
    std::vector<int> seen;
    for (int f = 0; f < 120; ++f) {
        frames(1);
        // Records an index only when it changes, so the list shows the order of visits, not their
        // length. The far object appears once at the turn: 0, 1, 2, 3, 2, 1, 0 over two seconds.
        if (seen.empty() || seen.back() != switcher->activeObject)
            seen.push_back(switcher->activeObject);
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 2, 1, 0}));
    // At the end exactly the object at the active index is on, so the switcher turned off those it
    // passed.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(objs[static_cast<size_t>(i)]->activeSelf(), i == switcher->activeObject);
}

// Only the end that already has a preset takes the new one. The minimum has none, so its custom
// colour stays, while the maximum changes from Gold to Pink in red, green and blue and keeps its
// own alpha of 0.5.
TEST_F(AnimAutoTest, PulseAdoptsOnlyItsPresetEnd) {
    auto* pulse = make<AnimAutoPulse>();
    pulse->colorTypeMax = Preset::Gold;
    pulse->colorMin = {0.1f, 0.2f, 0.3f, 1.0f};
    pulse->colorMax = {1, 1, 1, 0.5f};
    pulse->adoptColor(Preset::Pink);
    EXPECT_EQ(pulse->colorTypeMax, Preset::Pink);
    EXPECT_EQ(pulse->colorTypeMin, Preset::None);
    expectColor(pulse->colorMax, ColorModel::getColor(Preset::Pink, false));
    EXPECT_FLOAT_EQ(pulse->colorMax.a, 0.5f);
    expectColor(pulse->colorMin, {0.1f, 0.2f, 0.3f, 1.0f});
}

// The kinds that sweep one value between their ends over a reflected period of 1 second: each is read
// out and back, held by a paused channel, and (all but the one that ignores it) held when stopped.
TEST_F(AnimAutoTest, EachSweepingKindRunsOutAndBackAndHoldsWhenPausedOrStopped) {
    struct Case {
        // Serves as the failure trace and as the object's name.
        const char* kind;
        // Puts the kind on the object and answers how to read what it drives, as a share of the sweep.
        std::function<float()> (*make)(engine::GameObject*);
        // True for a kind that goes on moving after stop; the last check of the loop expects a
        // change for it and none for the others.
        bool runsStopped;
    } cases[] = {
        {"spin swing",
         [](engine::GameObject* go) -> std::function<float()> {
             // The default swing has its far end at 3.1415927, so dividing by it gives the share
             // of the sweep.
             go->addComponent<AnimAutoSpin>();
             return [go] { return go->transform()->localEulerAngles().z / 3.1415927f; };
         },
         false},
        {"move, scale and spin",
         [](engine::GameObject* go) -> std::function<float()> {
             go->addComponent<AnimAutoMoveScaleSpin>();
             return [go] {
                 // All three clocks agree with the defaults.
                 const engine::Transform* t = go->transform();
                 EXPECT_NEAR(t->localScale().y, t->localPosition().x, 1e-3f);
                 EXPECT_NEAR(t->localEulerAngles().z / 3.1415927f, t->localPosition().x, 1e-3f);
                 return t->localPosition().x;
             };
         },
         true},
        {"rotate",
         [](engine::GameObject* go) -> std::function<float()> {
             go->addComponent<AnimAutoRotate>()->animMax = {0, 0, 40};
             return [go] { return go->transform()->localEulerAngles().z / 40.0f; };
         },
         false},
        {"move along curves",
         [](engine::GameObject* go) -> std::function<float()> {
             auto* curve = go->addComponent<AnimAutoMoveCurve>();
             // The x range of 2 makes p.x / 2 the share, and y spans the same width from 1, so p.y
             // - 1 must equal p.x. The z ends are deliberately not zero, to show that they are
             // ignored.
             curve->animMin = {0, 1, 3};
             curve->animMax = {2, 3, 5};
             return [go] {
                 const Vec3 p = go->transform()->localPosition();
                 EXPECT_FLOAT_EQ(p.z, 0.0f) << "z stays 0 whatever the ends hold";
                 EXPECT_NEAR(p.y - 1.0f, p.x, 1e-3f) << "without a y curve, y follows x";
                 return p.x / 2.0f;
             };
         },
         false},
        {"colour gradient",
         [](engine::GameObject* go) -> std::function<float()> {
             auto* sprite = go->addComponent<engine::SpriteRenderer>();
             auto* gradient = go->addComponent<AnimAutoColorGradient>();
             // Set explicitly because the common check needs a way back. The gradient runs from
             // black to white, so the red channel alone is the share.
             gradient->animReflected = true;
             gradient->gradient = engine::Gradient({{Color(0, 0, 0, 1), 0.0f}, {Color(1, 1, 1, 1), 1.0f}},
                                                   {{1.0f, 0.0f}, {1.0f, 1.0f}});
             gradient->sprites.emplace_back(sprite);
             return [sprite] { return sprite->color.r; };
         },
         false},
        {"group alpha",
         [](engine::GameObject* go) -> std::function<float()> {
             auto* group = go->addComponent<engine::CanvasGroup>();
             go->addComponent<AnimAutoGroupAlpha>();
             return [group] { return group->alpha; };
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        engine::GameObject* go = engine::GameObject::create(c.kind);
        // Kept inactive until the maker has set its fields, so each kind starts on its final
        // settings when activated.
        go->setActive(false);
        const std::function<float()> read = c.make(go);
        go->setActive(true);
        frames(15);
        EXPECT_NEAR(read(), 0.25f, 0.02f) << "a quarter of the way out";
        frames(60);
        EXPECT_NEAR(read(), 0.75f, 0.02f) << "a quarter of the way back";
        TimeModel::Instance().pause(TimeModel::Channel::Level);
        frames(20);
        EXPECT_NEAR(read(), 0.75f, 0.02f) << "the paused channel holds it";
        TimeModel::Instance().unpause(TimeModel::Channel::Level);
        // Stops every animation on the object. One that kept running would move from 1.25 s to 1.5
        // s and read 0.5, which is 0.25 away from 0.75 and clear of the 0.1 threshold; one that
        // stopped still reads 0.75.
        for (AnimAutoBase* anim : go->getComponents<AnimAutoBase>())
            anim->stop();
        frames(15);
        EXPECT_EQ(std::fabs(read() - 0.75f) > 0.1f, c.runsStopped) << "stopped";
        // The reader holds pointers into this object, so it must not be called after this.
        engine::destroyImmediate(go);
    }
}

TEST_F(AnimAutoTest, TheGallerySpinTurnsAtItsSpeedTimesTheItemsAndRestartsUpright) {
    auto* spin = inGallery<AnimAutoSpin>("auto-motion");
    ASSERT_NE(spin, nullptr);
    ASSERT_FLOAT_EQ(spin->spinSpeed.z, 120.0f);
    frames(15);
    EXPECT_NEAR(spin->transform()->localEulerAngles().z, 30.0f, 0.5f);
    spin->setSpeed(-2.0f);
    frames(15);
    // Twice the speed backward for a quarter second is 120 x -2 x 0.25 = -60 degrees. From 30 that
    // gives -30, which the transform reports as 330.
    EXPECT_NEAR(spin->transform()->localEulerAngles().z, 30.0f - 60.0f + 360.0f, 0.5f) << "backward, twice";
    spin->setEnabled(false);
    spin->setEnabled(true);
    EXPECT_NEAR(spin->transform()->localEulerAngles().z, 0.0f, 1e-3f) << "back to its angles on creation";
}

TEST_F(AnimAutoTest, TheGalleryWanderWaitsItsDelayAndKeepsItsDrawnPeriodWithinItsNoisedEnds) {
    // A fixed seed makes the drawn noise, periods and delays the same on each run.
    RandomModel::SetSeed(11);
    auto* wander = inGallery<AnimAutoMoveRandom>("auto-motion");
    ASSERT_NE(wander, nullptr);
    frames(1);
    // The noise of up to 0.2 moved both ends together.
    EXPECT_NEAR(wander->animMax.x - wander->animMin.x, 0.142f, 1e-4f);
    // Each end may shift by up to 0.2, but by the same amount, so the distance of 0.142 between
    // them is unchanged while the minimum lies within 0.2 of -0.85.
    EXPECT_LE(std::fabs(wander->animMin.x + 0.85f), 0.2f + 1e-4f);
    const Vec3 lo = wander->animMin, hi = wander->animMax;
    int cycles = 0;
    float lastPeriod = wander->randomizedPeriod;
    float delay = wander->delayRemain;
    for (int f = 0; f < 600; ++f) {
        const Vec3 before = wander->transform()->localPosition();
        // Read before the frame runs: a delay still open at this moment means the coming frame
        // must leave the position exactly as it was.
        const bool waiting = wander->delayRemain > 0.0f;
        frames(1);
        const Vec3 p = wander->transform()->localPosition();
        if (waiting) {
            EXPECT_EQ(p, before) << "nothing moves while it waits, frame " << f;
        }
        EXPECT_GE(p.x, lo.x - 1e-4f);
        EXPECT_LE(p.x, hi.x + 1e-4f);
        EXPECT_GE(p.y, lo.y - 1e-4f);
        EXPECT_LE(p.y, hi.y + 1e-4f);
        EXPECT_FLOAT_EQ(p.z, 0.0f);
        // A new cycle shows as a different period or as a delay that went up, since a running
        // delay only counts down. The period must differ from animPeriod by 0.1 to 0.3 either way,
        // and the new delay is at most 0.4.
        if (wander->randomizedPeriod != lastPeriod || wander->delayRemain > delay) {
            ++cycles;
            lastPeriod = wander->randomizedPeriod;
            const float noise = std::fabs(lastPeriod - wander->animPeriod);
            EXPECT_GE(noise, 0.1f - 1e-4f);
            EXPECT_LE(noise, 0.3f + 1e-4f);
            EXPECT_LE(wander->delayRemain, 0.4f);
        }
        delay = wander->delayRemain;
    }
    EXPECT_GE(cycles, 3) << "it never stops";
    EXPECT_TRUE(wander->playing);
}

TEST_F(AnimAutoTest, TheGalleryGlideStartsHalfWayAndStaysInsideItsDisc) {
    RandomModel::SetSeed(5);
    auto* glide = inGallery<AnimAutoMoveRandomRadius>("auto-motion");
    ASSERT_NE(glide, nullptr);
    // Read before any frame, so the head start comes from start-up itself and not from elapsed
    // time.
    EXPECT_NEAR(glide->localTime, 0.4f, 1e-5f) << "half of its 0.8 second period";
    frames(1);
    const Vec3 base = glide->basePosition;
    std::vector<Vec3> targets{glide->targetPosition};
    for (int f = 0; f < 300; ++f) {
        frames(1);
        EXPECT_LE((glide->transform()->localPosition() - base).magnitude(), 0.35f + 1e-4f) << f;
        if (!(glide->targetPosition == targets.back()))
            targets.push_back(glide->targetPosition);
    }
    // An out and back takes 1.6 s. The 0.4 s head start plus 301 frames make about 5.42 s, which
    // holds three full rounds, so three new points join the first one.
    EXPECT_GE(targets.size(), 4u) << "a new point every out and back, for ever";
    for (const Vec3& t : targets)
        EXPECT_LE((t - base).magnitude(), 0.35f + 1e-4f);
}

TEST_F(AnimAutoTest, TheGalleryPathLineSlidesItsLinksTogetherAndWrapsThem) {
    auto* path = inGallery<AnimAutoPathMover>("auto-motion");
    ASSERT_NE(path, nullptr);
    ASSERT_EQ(path->children.size(), 4u);
    auto xs = [&] {
        std::vector<float> out;
        for (auto& c : path->children)
            out.push_back(c->localPosition().x);
        return out;
    };
    frames(1);
    const float start = path->curLocalTime;
    // Evenly spaced over -0.6..0.6, a quarter of the segment apart, all shifted by the same progress.
    for (size_t i = 0; i < 4; ++i) {
        // The fraction of 0.25 x i + start is the link's place along the segment, stretched from
        // 0..1 to -1..1 and then scaled by 0.6. With start at 0, link 1 gives 0.25, then -0.5,
        // then x = -0.3.
        const float a = 2.0f * std::fmod(0.25f * static_cast<float>(i) + start, 1.0f) - 1.0f;
        EXPECT_NEAR(xs()[i], 0.6f * a, 1e-3f) << i;
    }
    frames(135); // 2.25 s more of its 3 second run: three quarters further
    const float later = path->curLocalTime;
    EXPECT_NEAR(later - start, 0.75f, 0.01f);
    // Link 1 has now gone a quarter plus three quarters plus start, one full length more than
    // start, so it wraps round to where link 0 was at the first reading.
    EXPECT_NEAR(xs()[1], 0.6f * (2.0f * std::fmod(0.25f + later, 1.0f) - 1.0f), 1e-3f) << "wrapped";
    path->stop();
    const std::vector<float> held = xs();
    frames(30);
    EXPECT_EQ(xs(), held) << "stopped, it keeps them where they were";
}

TEST_F(AnimAutoTest, TheGallerySparksRunOnTheChannelsStepAndArePulledToTheirCentre) {
    auto* manager = inGallery<AnimAutoParticleManager>("auto-colour");
    ASSERT_NE(manager, nullptr);
    engine::ParticleSystem* ps = manager->managedParticleSystems.at(0).get();
    // Emission is off so that the spark placed by hand is the only one to be read back.
    ps->emission.enabled = false;
    frames(1);
    // One spark a unit from the centre, still, with a second to live.
    engine::Particle spark;
    spark.position = {1, 0, 0};
    spark.velocity = {};
    spark.startLifetime = spark.remainingLifetime = 1.0f;
    ps->setParticles(&spark, 1);
    const float t0 = ps->time();
    frames(30);
    EXPECT_NEAR(ps->time() - t0, 0.5f, 1e-3f) << "one physics step of the channel per frame";
    engine::Particle now;
    ASSERT_EQ(ps->getParticles(&now, 1), 1);
    // The pull is timed to the spark's life: from 1 unit away with one second to live, it is at
    // 0.5 after 30 frames.
    EXPECT_NEAR(now.position.x, 0.5f, 0.01f) << "half way in after half its life";
    EXPECT_NEAR(now.position.y, 0.0f, 1e-4f);
    TimeModel::Instance().pause(TimeModel::Channel::Level);
    frames(30);
    EXPECT_NEAR(ps->time() - t0, 0.5f, 1e-3f) << "nothing while the channel is paused";
    TimeModel::Instance().unpause(TimeModel::Channel::Level);
    manager->setSpeed(2.0f);
    frames(10);
    // Ten frames at double speed add 2 x 10 / 60, about 0.33 s, to the 0.5 s already run; the
    // paused frames add nothing.
    EXPECT_NEAR(ps->time() - t0, 0.5f + 2.0f * 10.0f / 60.0f, 1e-3f) << "times the item's speed";
}

TEST_F(AnimAutoTest, JumpTriggerRestartsItsLinkedAnimations) {
    auto* zone = engine::GameObject::create("zone")->addComponent<JumpTrigger>();
    zone->inTriggerOnly = false;
    auto* move = make<AnimAutoMove>();
    move->looping = false;
    // With looping off and autoplay left at its default, the restart ends at once, so the move is
    // known to be idle before the trigger fires.
    move->setEnabled(false);
    move->setEnabled(true);
    ASSERT_FALSE(move->playing);
    zone->animObjs.emplace_back(move);
    frames(1);
    // No frame runs between this call and the check, so the linked animation has to restart inside
    // the call.
    JumpTrigger::triggerAll();
    EXPECT_TRUE(move->playing);
}

} // namespace
} // namespace obstacletest
