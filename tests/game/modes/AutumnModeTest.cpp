#include "game/play/GameRunFixture.h"

#include <sys/mman.h>
#include <sys/wait.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderSystem.h"
#include "framework/AlertDialog.h"
#include "game/modes/ScriptedRun.h"
#include "game/modes/ShippedLevels.h"
#include "levels/Collectible.h"
#include "levels/LevelItemModes.h"
#include "levels/LevelItemStart.h"
#include "levels/LevelLayoutLoader.h"
#include "levels/LevelLayoutModel.h"
#include "levels/ModeLevelCatalog.h"
#include "modes/autumn/GameModeControllerAutumn.h"
#include "play/ColorBall.h"
#include "stage/PrismhopCamera.h"

namespace runtest {
namespace {

using Tier = GameModeModelTypes::LevelDifficulty;

// A finger held at the middle of the screen for this many seconds: the kite climbs while it is down.
void holdFor(float seconds) {
    std::string error;
    engine::Input::playScript(
        *engine::InputScript::parse("1f hold " + std::to_string(seconds) + " 0.5 0.5\n", "hold", error));
}

void liftOnce() {
    holdFor(0.2f);
}

// The first easy level of the kite flight: a column of bars, then a ring with a star.
class AutumnModeTest : public ModeRunTest<Mode::Autumn> {
protected:
    void SetUp() override {
        ModeRunTest::SetUp();
        // A later level: the tutorial, seen before, stays away.
        AppModel::ActiveDisplayLevel = 1;
        SettingsModel::markCheckpoint(Mode::Autumn);
        SettingsModel::markCheckpoint(Mode::AutumnEndless);
    }
    void TearDown() override {
        AppModel::ActiveDisplayLevel = 0;
        GameRunTest::TearDown();
    }

    GameModeControllerAutumn* autumn() const { return dynamic_cast<GameModeControllerAutumn*>(mode()); }
    std::vector<LevelItem*> items() const { return LevelLayoutModel::Instance->getAllItems(); }
    float vy() const { return ball()->mRB->velocity().y; }
    float vx() const { return ball()->mRB->velocity().x; }
};

TEST_F(AutumnModeTest, HoldingThrustsTheKiteUpToItsTopSpeedAndLettingGoSinksItToItsLowest) {
    loadGame();
    ASSERT_NE(autumn(), nullptr) << "the kite controller runs its levels";
    EXPECT_EQ(ball()->state, ColorBall::BallState::Resting) << "the kite waits for the first touch";
    const float x0 = ball()->getPosition().x;
    frames(20);
    EXPECT_FLOAT_EQ(ball()->getPosition().x, x0);

    // Through whatever it meets: only the flight is looked at.
    ball()->setInvincible(1000.0f);
    ASSERT_TRUE(autumn()->dragStart(nullptr, {}, {270.0f, 400.0f}));
    EXPECT_EQ(ball()->state, ColorBall::BallState::Thrusting);
    EXPECT_TRUE(ball()->thrustActive);
    frames(60);
    EXPECT_NEAR(vx(), ball()->thrustWalkSpeed, 1e-3f) << "a steady speed to the right";
    EXPECT_NEAR(vy(), ball()->thrustSpeedMax, 1e-3f) << "held a second: the top climbing speed";
    EXPECT_GT(ball()->getPosition().x, x0 + 2.5f);

    ASSERT_TRUE(autumn()->dragEnd(nullptr, {}, {270.0f, 400.0f}));
    EXPECT_FALSE(ball()->thrustActive);
    frames(5);
    EXPECT_LT(vy(), ball()->thrustSpeedMax) << "let go: it slows at once";
    frames(90);
    EXPECT_NEAR(vy(), ball()->thrustSpeedMin, 1e-3f) << "and sinks no faster than its lowest speed";
    EXPECT_NEAR(vx(), ball()->thrustWalkSpeed, 1e-3f);
}

TEST_F(AutumnModeTest, TheHedgeBelowTheBranchesAboveAndTheViewsEdgesKill) {
    struct Case {
        const char* what;
        float dy; // from the flight line
        float dx; // from the view's left edge, or 0 to stay at the ball
    };
    for (const Case& c : {Case{"the hedge", -4.4f, 0.0f}, Case{"the branches", 5.4f, 0.0f},
                          Case{"the view's left edge", 0.0f, -0.3f}}) {
        SCOPED_TRACE(c.what);
        loadGame();
        deaths = 0;
        autumn()->dragStart(nullptr, {}, {270.0f, 400.0f});
        autumn()->dragEnd(nullptr, {}, {270.0f, 400.0f});
        frames(2);
        engine::Vec3 p = ball()->getPosition();
        if (c.dx != 0.0f)
            p.x = mode()->getCamera()->getVisibleBoundsHorizontal().x + c.dx;
        p.y = c.dy;
        ball()->teleport(p);
        // Flying on from there.
        autumn()->dragStart(nullptr, {}, {270.0f, 400.0f});
        frames(10);
        EXPECT_EQ(deaths, 1);
    }
}

TEST_F(AutumnModeTest, TheEdgesKillOnlyWhileTheLevelIsInPlay) {
    loadGame();
    PrismhopCamera* cam = mode()->getCamera();
    EXPECT_TRUE(cam->killEnabled);
    EXPECT_FALSE(cam->boundaryEnabled) << "no wall stops the kite: the edges kill instead";
    autumn()->autoTapBall();
    frames(2);
    EXPECT_FALSE(cam->killEnabled) << "past the finish the kite may leave the view";
    frames(40);
    EXPECT_TRUE(ball()->thrustActive) << "the finish flies the kite on its own";
    frames(30);
    EXPECT_FALSE(ball()->thrustActive) << "in lifts of half a second";
    mode()->stopAutoTap();
}

TEST_F(AutumnModeTest, TheInRangeBufferOfEndlessPlayIsLessHalfTheViewAndAtLeastOne) {
    const struct {
        bool endless;
        float buffer, width, expected;
    } cases[] = {{true, 3.0f, 12.0f, 1.0f},
                 {true, 10.0f, 12.0f, 4.0f},
                 {false, 3.0f, 12.0f, 3.0f},
                 {false, 0.0f, 12.0f, 1.0f},
                 {true, 3.0f, 0.0f, 3.0f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(GameModeControllerAutumn::cameraBufferFor(c.endless, c.buffer, c.width), c.expected)
            << c.endless << " " << c.buffer << " " << c.width;
}

TEST_F(AutumnModeTest, BackdropTilesAreRecycledToTheRightOnceTheViewHasPassedThem) {
    loadGame();
    GameModeControllerAutumn* a = autumn();
    ASSERT_EQ(a->tileCount(), 2);
    a->backgroundSizes = {20.0f, 20.0f};
    a->backgroundBuffer = 5.0f;
    a->activeBG = 0;
    a->placeBackgrounds(0, 0.0f);
    auto x = [a](int i) { return a->activeBackgrounds[static_cast<size_t>(i)]->transform()->position().x; };
    EXPECT_FLOAT_EQ(x(0), 0.0f);
    EXPECT_FLOAT_EQ(x(1), 20.0f);
    EXPECT_FLOAT_EQ(a->activeBGPos, 20.0f);

    PrismhopCamera* cam = mode()->getCamera();
    const float halfView = (cam->getVisibleBoundsHorizontal().y - cam->getVisibleBoundsHorizontal().x) / 2.0f;
    const engine::Vec3 rig = cam->transform()->position();
    // The view's left edge short of 15, then past it.
    cam->transform()->setPosition({14.0f + halfView, rig.y, rig.z});
    a->recycleBackgrounds();
    EXPECT_FLOAT_EQ(a->activeBGPos, 20.0f) << "tile 0 is still in view";
    cam->transform()->setPosition({15.5f + halfView, rig.y, rig.z});
    a->recycleBackgrounds();
    EXPECT_FLOAT_EQ(x(1), 20.0f);
    EXPECT_FLOAT_EQ(x(0), 40.0f) << "the tile that left on the left is now the rightmost";
    EXPECT_FLOAT_EQ(a->activeBGPos, 40.0f);
    EXPECT_EQ(a->activeBG, 1);
}

TEST_F(AutumnModeTest, TheWindFadesInByItsRateUntilPastItsMostAndOutToNothing) {
    loadGame();
    GameModeControllerAutumn* a = autumn();
    ASSERT_TRUE(a->backgroundFXParent) << "the first effect template holds the wind";
    a->clearBackgroundFX();
    a->fadeInBGFX = true;
    int steps = 0;
    while (a->stepBackgroundFade())
        ++steps;
    EXPECT_EQ(steps, 7);
    EXPECT_NEAR(a->bgFXAlpha, 0.56f, 1e-5f);
    a->fadeInBGFX = false;
    while (a->stepBackgroundFade())
        ++steps;
    EXPECT_FLOAT_EQ(a->bgFXAlpha, 0.0f);

    // Held in play: the routine fades the wind in a frame at a time.
    a->dragStart(nullptr, {}, {270.0f, 400.0f});
    frames(3);
    EXPECT_GT(a->bgFXAlpha, 0.1f);
    EXPECT_LT(a->bgFXAlpha, 0.5f);
    frames(10);
    EXPECT_NEAR(a->bgFXAlpha, 0.56f, 1e-5f);
    a->dragEnd(nullptr, {}, {270.0f, 400.0f});
    frames(10);
    EXPECT_FLOAT_EQ(a->bgFXAlpha, 0.0f);
}

// A template without effect templates, or with tiles and widths that do not match, says so once at
// load and plays on without the effect or the extra tiles.
TEST_F(AutumnModeTest, MissingEffectTemplatesAndMismatchedBackdropSizesAreReportedOnceAndPlayedWithout) {
    loadGame();
    GameModeControllerAutumn* a = autumn();
    engine::LogCapture log;
    auto* go = engine::GameObject::create("bare kite");
    auto* bare = go->addComponent<GameModeControllerAutumn>();
    bare->activeBackgrounds = a->activeBackgrounds;
    bare->backgroundSizes = {20.0f};
    bare->spawnFXPrefabs();
    bare->setupBackgrounds();
    bare->setupBackgrounds();
    EXPECT_EQ(log.countContaining("no effect templates"), 1);
    EXPECT_EQ(log.countContaining("Mismatches background sizes Background[2] vs Sizes[1]"), 1);
    EXPECT_EQ(bare->tileCount(), 1) << "only the tile with a width is laid out";
    EXPECT_FLOAT_EQ(bare->activeBGPos, 20.0f);
    bare->fadeInBGFX = true;
    EXPECT_TRUE(bare->stepBackgroundFade());
    bare->clearBackgroundFX();
    bare->backgroundSizes.clear();
    bare->setupBackgrounds();
    EXPECT_EQ(bare->tileCount(), 0);
    bare->recycleBackgrounds();
    bare->realignBackgrounds();
    EXPECT_EQ(log.countContaining("Mismatches background sizes"), 1) << "said once";
    engine::destroy(go);
}

TEST_F(AutumnModeTest, AContinueReturnsTheKiteToTheMiddleOfTheItemThatHeldTheLastSwitcher) {
    videoReady = true;
    loadGame();
    LevelItem* first = LevelLayoutModel::Instance->getNextItem(mode()->startItem.get());
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(first->collectSwitch);
    autumn()->dragStart(nullptr, {}, {270.0f, 400.0f});
    autumn()->dragEnd(nullptr, {}, {270.0f, 400.0f});
    game->collectItem(first->collectSwitch.get(), ball(), nullptr);
    const ColorModel::Preset safeColor = ball()->colorType;
    const engine::Vec3 middle = first->getPosition() + engine::Vec3(first->size * 0.5f, 0.0f, 0.0f);
    EXPECT_NEAR(autumn()->lastSafePos.x, middle.x, 1e-3f);
    collectThreeStars();
    ball()->teleport(middle + engine::Vec3(4.0f, 0.0f, 0.0f));
    ASSERT_TRUE(dieAndContinue());
    EXPECT_NEAR(ball()->getPosition().x, middle.x, 0.05f);
    EXPECT_NEAR(ballY(), middle.y, 0.05f);
    EXPECT_EQ(ball()->colorType, safeColor);
    EXPECT_EQ(ball()->state, ColorBall::BallState::Resting) << "the continue waits for a touch";
    EXPECT_FALSE(first->collectSwitch->isAvailable()) << "the switcher the kite comes back to is gone";
}

TEST_F(AutumnModeTest, TheFirstLevelShowsTheTutorialOnEveryAttempt) {
    AppModel::ActiveDisplayLevel = 0;
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        loadGame();
        EXPECT_TRUE(autumn()->firstLevel);
        ASSERT_TRUE(autumn()->modeTutorial);
        EXPECT_TRUE(autumn()->modeTutorial->isShown());
        EXPECT_FALSE(autumn()->dragStart(nullptr, {}, {270.0f, 400.0f})) << "the first touch puts it away";
        EXPECT_EQ(ball()->state, ColorBall::BallState::Resting);
    }
}

TEST_F(AutumnModeTest, TheEndlessFlightKeepsAddingItemsAheadAndDroppingThoseBehind) {
    AppModel::ActiveMode(Mode::AutumnEndless);
    loadGame();
    ASSERT_NE(autumn(), nullptr);
    autumn()->dragStart(nullptr, {}, {270.0f, 400.0f});
    autumn()->dragEnd(nullptr, {}, {270.0f, 400.0f});
    ball()->setInvincible(1000.0f);
    // Hovering on the flight line, as a player who taps well.
    for (int i = 0; i < 60 * 10; ++i) {
        if (ballY() < -0.5f && !ball()->thrustActive)
            autumn()->dragStart(nullptr, {}, {270.0f, 400.0f});
        else if (ballY() > 0.5f && ball()->thrustActive)
            autumn()->dragEnd(nullptr, {}, {270.0f, 400.0f});
        frames(1);
    }
    EXPECT_GT(ball()->getPosition().x, 25.0f);
    float furthest = -1e9f;
    for (LevelItem* item : items())
        furthest = std::max(furthest, item->getPosition().x + item->size);
    EXPECT_GT(furthest, mode()->getCamera()->getVisibleBoundsHorizontal().y)
        << "items wait ahead of the view";
    EXPECT_LT(items().size(), 20u) << "those behind it go";
}

// Every shipped level resolves to kite items, each with a safe switcher of its own, and no two levels
// of a tier share their sequence.
TEST_F(AutumnModeTest, EveryShippedLevelResolvesToKiteItemsThatCarryASafeSwitcher) {
    const shippedlevels::Content content = shippedlevels::content("autumn");
    ASSERT_TRUE(content);
    for (const auto* tier :
         {&content.levels->easyLevels, &content.levels->medLevels, &content.levels->hardLevels}) {
        ASSERT_EQ(tier->size(), 24u);
        std::set<std::vector<std::string>> sequences;
        for (const auto& file : *tier) {
            ASSERT_TRUE(file);
            SCOPED_TRACE(file->path());
            const auto names = shippedlevels::stretches(
                file, content.catalogs, [](const shippedlevels::Entry&, engine::GameObject* prefab) {
                    ASSERT_NE(prefab->getComponent<LevelItemAutumn>(), nullptr);
                    bool safeSwitch = false;
                    for (auto* c : prefab->getComponentsInChildren<Collectible>(true))
                        safeSwitch |= c->type == Collectible::Type::Prismhop && c->isSafe;
                    EXPECT_TRUE(safeSwitch);
                });
            EXPECT_TRUE(sequences.insert(names).second) << "each level draws its own sequence";
        }
    }
}

// ---- scripted runs ----

class AutumnScriptTest : public scriptedrun::ScriptedRunTest<AutumnModeTest> {};

// A flight's lift: the frame a finger goes down (counted from the search's start) and how many frames
// it stays down, one finger at a time, each lifted before the next goes down. A kept flight holds them
// as script lines ("hold 4f 0.5 0.5").
struct Lift {
    int frame = 0;
    int held = 0;
};

std::string liftAction(int frames) {
    return "hold " + std::to_string(frames) + "f 0.5 0.5";
}

void liftFor(int frames) {
    scriptedrun::playAction(liftAction(frames));
}

// Finds lifts that fly a kite level to its finish, for re-timing. A tap search over single taps finds
// none: the kite cannot wait, its height carries a speed, and the rings and bars only let it through
// at some heights at the moment it arrives, which is fixed once it sets off. So this search flies a
// course instead: the kite keeps to a height by short lifts whenever it would sink below it, the
// height changes leg by leg along the level, and what is searched is the wait before setting off and
// each leg's height. Each try runs in a child process (fork), a leg at a time, so a try that got
// through the first legs goes on from there; the calling process is left where it was.
class KiteCourseSearch {
public:
    struct Leg {
        float untilX = 0.0f;        // the leg ends once the kite is this far right
        std::vector<float> heights; // heights tried; NaN keeps the height of the leg before
    };
    std::function<scriptedrun::Status()> status;
    std::function<void()> frame;
    std::function<float()> x, y, climb;
    std::vector<int> waits;
    std::vector<Leg> legs;

    std::optional<std::vector<Lift>> find() {
        // Shared by the search's processes: the furthest any try has flown, and whether one has
        // reported its finish (the waits are tried in kWorkers lines side by side).
        void* shared =
            mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (shared == MAP_FAILED)
            return std::nullopt;
        mShared = new (shared) Shared{x(), 0};
        struct Unmap {
            Shared* at;
            ~Unmap() { munmap(at, sizeof(Shared)); }
        } unmap{mShared};
        int ends[2];
        if (pipe(ends) != 0)
            return std::nullopt;
        const bool drawing = engine::RenderSystem::drawingEnabled;
        engine::RenderSystem::drawingEnabled = false;
        const pid_t child = roadtest::forkRun();
        if (child < 0) {
            close(ends[0]);
            close(ends[1]);
            engine::RenderSystem::drawingEnabled = drawing;
            return std::nullopt;
        }
        if (child == 0) {
            followParent();
            close(ends[0]);
            mOut = ends[1];
            _exit(tryWaitsSideBySide() ? 0 : 1);
        }
        close(ends[1]);
        std::string text;
        char buffer[256];
        for (ssize_t n; (n = read(ends[0], buffer, sizeof buffer)) != 0;) {
            if (n > 0)
                text.append(buffer, static_cast<size_t>(n));
            else if (errno != EINTR)
                break;
        }
        close(ends[0]);
        engine::RenderSystem::drawingEnabled = drawing;
        if (!succeeded(child))
            return std::nullopt;
        std::istringstream in(text);
        std::vector<Lift> lifts;
        for (Lift l; in >> l.frame >> l.held;)
            lifts.push_back(l);
        return lifts;
    }

private:
    struct Shared {
        float furthest;
        int reported;
    };
    static constexpr size_t kWorkers = 8;

    // Each worker tries every kWorkers-th wait before setting off; the first to finish wins and the
    // others are stopped (their children go with them).
    bool tryWaitsSideBySide() {
        std::vector<pid_t> workers;
        for (size_t k = 0; k < kWorkers && k < waits.size(); ++k) {
            const pid_t worker = roadtest::forkRun();
            if (worker < 0)
                break;
            if (worker == 0) {
                followParent();
                for (size_t i = k; i < waits.size(); i += kWorkers)
                    tryChild([&] {
                        for (int f = 1; f < waits[i]; ++f)
                            step(std::nanf(""), false);
                        step(0.0f, true);
                        flyLeg(0, 0.0f);
                    });
                _exit(1);
            }
            workers.push_back(worker);
        }
        bool won = false;
        for (size_t left = workers.size(); left > 0 && !won; --left) {
            int state = 0;
            const pid_t done = wait(&state);
            if (done < 0)
                break;
            won = WIFEXITED(state) && WEXITSTATUS(state) == 0;
        }
        for (pid_t worker : workers)
            kill(worker, SIGKILL);
        while (wait(nullptr) > 0) {
        }
        return won;
    }

    // A child goes with its parent, and a stop sent to the group stops it.
    static void followParent() {
        std::signal(SIGTERM, SIG_DFL);
#ifdef __linux__
        prctl(PR_SET_PDEATHSIG, SIGKILL);
#endif
    }

    static bool succeeded(pid_t child) {
        int state = 0;
        while (waitpid(child, &state, 0) < 0) {
        }
        return WIFEXITED(state) && WEXITSTATUS(state) == 0;
    }

    // Runs `go` in a child; the child that reaches the finish reports and every process above it
    // stops with success.
    void tryChild(const std::function<void()>& go) {
        const pid_t child = roadtest::forkRun();
        if (child < 0)
            _exit(2);
        if (child == 0) {
            followParent();
            go();
            _exit(1);
        }
        if (succeeded(child))
            _exit(0);
    }

    // One frame; with a height, a lift starts when the kite, looking a little ahead, would be below
    // it and no finger is down (a new lift waits a frame for the last one's lift-off to be seen).
    void step(float height, bool force) {
        const bool free = mNow > mFingerUntil;
        if (free && (force || (!std::isnan(height) && y() + climb() * 0.12f < height))) {
            constexpr int held = 4;
            liftFor(held);
            mLifts.push_back({mNow + 1, held});
            mFingerUntil = mNow + held;
        }
        frame();
        ++mNow;
        noteFurthest();
        const scriptedrun::Status s = status();
        if (s == scriptedrun::Status::Won)
            report();
        if (s == scriptedrun::Status::Lost)
            _exit(1);
    }

    void flyLeg(size_t index, float height) {
        if (index == legs.size()) {
            for (int i = 0; i < 60 * 20; ++i)
                step(height, false);
            _exit(1);
        }
        const Leg& leg = legs[index];
        for (float h : leg.heights) {
            const float target = std::isnan(h) ? height : h;
            tryChild([&] {
                // A kite held back without dying (pressed against a part it cannot pass) would fly
                // the leg for ever: a leg it has not flown in this long is given up.
                for (int frames = 0; x() < leg.untilX; ++frames) {
                    if (frames == kLegFrames)
                        _exit(1);
                    step(target, false);
                }
                flyLeg(index + 1, target);
            });
        }
        _exit(1);
    }

    // A long search says as it goes how far it has flown, a line for each whole unit, with the lifts
    // that flew so far (frame and frames held), to be played up to where the level stops it.
    void noteFurthest() {
        const float now = x();
        if (now <= mShared->furthest)
            return;
        if (std::floor(now) > std::floor(mShared->furthest)) {
            std::string line;
            for (const Lift& l : mLifts)
                line += " " + std::to_string(l.frame) + ":" + std::to_string(l.held);
            std::fprintf(stderr, "kite search: came to %.1f, %d frames in; lifts%s\n", now, mNow,
                         line.c_str());
        }
        mShared->furthest = now;
    }

    [[noreturn]] void report() {
        // One finish is written: a worker beside that finishes too stops without a word.
        if (__atomic_exchange_n(&mShared->reported, 1, __ATOMIC_SEQ_CST) != 0)
            _exit(1);
        std::string text;
        for (const Lift& l : mLifts)
            text += std::to_string(l.frame) + " " + std::to_string(l.held) + "\n";
        for (size_t done = 0; done < text.size();) {
            const ssize_t n = write(mOut, text.data() + done, text.size() - done);
            if (n <= 0)
                _exit(2);
            done += static_cast<size_t>(n);
        }
        _exit(0);
    }

    static constexpr int kLegFrames = 60 * 10;
    int mOut = -1;
    Shared* mShared = nullptr;
    int mNow = 0;
    int mFingerUntil = -1;
    std::vector<Lift> mLifts;
};

std::vector<float> heightsFrom(float low, float high, float stepBy) {
    std::vector<float> h;
    for (float v = low; v <= high + 1e-3f; v += stepBy)
        h.push_back(v);
    return h;
}

// The legs of any level's course, item by item: a height to meet the item's parts at, picked before
// they come (the kite needs the room to get there), then the flight line through its switcher or the
// same height past it, keeping the colour. A turning cross or ring may let the kite in at one height
// and out only at another: from its middle on, the same height or another is tried.
std::vector<KiteCourseSearch::Leg> courseLegs(const std::vector<LevelItem*>& all) {
    // The room an item keeps after its parts for its switcher.
    constexpr float switchRoom = 1.6f;
    std::vector<float> outHeights = heightsFrom(-3.0f, 3.5f, 0.65f);
    outHeights.insert(outHeights.begin(), std::nanf(""));
    std::vector<KiteCourseSearch::Leg> legs;
    for (const LevelItem* item : all) {
        if (!dynamic_cast<const LevelItemAutumn*>(item))
            continue;
        const float x = item->getPosition().x;
        const float partsEnd = x + item->size - switchRoom + 0.3f;
        const std::string& name = item->gameObject()->name();
        if (name.find("cross") != std::string::npos || name.find("ring") != std::string::npos) {
            legs.push_back({x + item->size * 0.5f, heightsFrom(-3.0f, 3.5f, 0.35f)});
            legs.push_back({partsEnd, outHeights});
        } else {
            legs.push_back({partsEnd, heightsFrom(-3.0f, 3.5f, 0.35f)});
        }
        legs.push_back({x + item->size, {0.0f, std::nanf("")}});
    }
    return legs;
}

// The first level flown from its kept lifts to the summary, at both phone sizes, with a screenshot
// in the middle of the flight and one of the summary (kept in PRISMHOP_TEST_SHOTS when set).
class AutumnFinishScriptTest : public AutumnScriptTest, public ::testing::WithParamInterface<engine::Vec2> {
protected:
    void SetUp() override {
        AutumnScriptTest::SetUp();
        ASSERT_TRUE(
            testsupport::openPhoneScreen(static_cast<int>(GetParam().x), static_cast<int>(GetParam().y)));
    }
    void TearDown() override {
        AutumnScriptTest::TearDown();
        engine::Graphics::close();
    }
    // A shot takes no frame of its own, so the kept lifts stay on their frames.
    std::string shotPath(const std::string& name) {
        return requestShot("autumn-" + name, static_cast<int>(GetParam().x));
    }
};

TEST_P(AutumnFinishScriptTest, KeptLiftsFlyTheFirstLevelToItsFinishAndTheSummary) {
    const std::string fixture = "modes/AUTUMN-finish.input";
    // As on a first visit, the kept run's first tap puts the tutorial away.
    AppModel::ActiveDisplayLevel = 0;
    loadGame();
    frames(30);
    if (GetParam().x == 540.0f && std::getenv("PRISMHOP_MODES_RETIME")) {
        // Here the tutorial shows on the first level only: a search aimed at a later one has none to
        // put away.
        const bool tutorial = autumn()->modeTutorial && autumn()->modeTutorial->isShown();
        const int tutorialTap = scriptedrun::keptWarmUp() + 1;
        if (tutorial) {
            scriptedrun::tapOnce();
            frames(1);
        }
        const int searchStart = scriptedrun::keptWarmUp();
        KiteCourseSearch search;
        search.status = [this] { return status(); };
        search.frame = [this] { frames(1); };
        search.x = [this] { return ball()->getPosition().x; };
        search.y = [this] { return ballY(); };
        search.climb = [this] { return vy(); };
        // The kite rests until the first touch while the ring turns: a whole turn of waits to set off in.
        // On another level a cross turns beside a ring (4 s and 2.2 s a turn on an easy one), and the
        // two stand as they did again only after 22 s: the waits cover that.
        const int lastWait = runtest::retimeAim() ? 1320 : 132;
        for (int wait = 1; wait <= lastWait; wait += 3)
            search.waits.push_back(wait);
        const float keep = std::nanf("");
        if (runtest::retimeAim()) {
            search.legs = courseLegs(items());
        } else {
            // The first level's own course: the bars, the switcher on the flight line, into the ring
            // and out.
            search.legs = {{3.6f, heightsFrom(-3.0f, 4.0f, 0.25f)},
                           {5.0f, {0.0f, keep}},
                           {8.6f, heightsFrom(-1.5f, 1.5f, 0.3f)},
                           {11.2f, heightsFrom(-1.5f, 1.5f, 0.3f)}};
        }
        const auto found = search.find();
        ASSERT_TRUE(found) << "no lifts finish the level";
        std::vector<std::pair<int, std::string>> kept;
        // The game program, starting afresh, shows the tutorial on the mode's first visit whatever
        // the level: a touch before the first lift puts it away there.
        kept.emplace_back(tutorial ? tutorialTap - searchStart : 0, scriptedrun::kTapCentre);
        for (const Lift& l : *found)
            kept.emplace_back(l.frame, liftAction(l.held));
        scriptedrun::writeKept(fixture, kept, searchStart);
        return;
    }
    const auto kept = scriptedrun::readKeptActions(fixture);
    ASSERT_FALSE(kept.empty()) << fixture;
    EXPECT_EQ(kept.front().second, scriptedrun::kTapCentre) << "the tutorial is put away first";

    // The flight is drawn only for its screenshot, in the middle of the ring (the level's last
    // obstacle before the end).
    const std::vector<LevelItem*> all = items();
    ASSERT_GE(all.size(), 3u);
    const LevelItem* ring = all[all.size() - 2];
    const float ringMiddle = ring->getPosition().x + ring->size * 0.5f;
    struct Drawing {
        bool was = engine::RenderSystem::drawingEnabled;
        ~Drawing() { engine::RenderSystem::drawingEnabled = was; }
    } drawing;
    std::string flight;
    size_t next = 0;
    for (int frame = 1; frame <= kept.back().first + 600 && status() == scriptedrun::Status::Going; ++frame) {
        if (next < kept.size() && kept[next].first == frame)
            scriptedrun::playAction(kept[next++].second);
        engine::RenderSystem::drawingEnabled = flight.empty() && ball()->getPosition().x >= ringMiddle;
        if (engine::RenderSystem::drawingEnabled)
            flight = shotPath("flight");
        frames(1);
    }
    EXPECT_EQ(next, kept.size()) << "every kept action was played";
    EXPECT_TRUE(std::filesystem::exists(flight)) << flight;
    EXPECT_EQ(deaths, 0);
    ASSERT_EQ(status(), scriptedrun::Status::Won)
        << "if the game's timing changed, re-time (PRISMHOP_MODES_RETIME=1)";
    seconds(2.0f);
    EXPECT_TRUE(game->gameSummaryView->isShowing());
    EXPECT_EQ(summaryView(game)->didWinLabel->text, "COMPLETED");
    engine::RenderSystem::drawingEnabled = true;
    const std::string summary = shotPath("summary");
    frames(1);
    EXPECT_TRUE(std::filesystem::exists(summary)) << summary;
}

INSTANTIATE_TEST_SUITE_P(PhoneSizes, AutumnFinishScriptTest,
                         ::testing::Values(engine::Vec2{540.0f, 960.0f}, engine::Vec2{1080.0f, 1920.0f}));

TEST_F(AutumnScriptTest, NeverLiftingSinksTheKiteIntoTheHedge) {
    loadGame();
    frames(30);
    scriptedrun::playTaps(
        {1}, 60 * 10, [this] { return status(); }, [this] { frames(1); }, liftOnce);
    EXPECT_EQ(deaths, 1) << "the hedge along the ground kills";
    LevelItem* end = LevelLayoutModel::Instance->getAllItems().back();
    EXPECT_LT(ball()->getPosition().x, end->getPosition().x);
}

} // namespace
} // namespace runtest
