// One physics step and culling pass over an endless course of 500 level items (four spinning
// coloured parts each), with both proximity cullings on (the far groups hidden, only the colliders
// nearest the ball switched on), with culling off (every item live), and with the per-frame range
// check that classic levels run instead (every item tested against the camera's band, the parts of
// those outside it switched off).
#include <benchmark/benchmark.h>

#include "bench/FigureReporter.h"

#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "framework/AppModel.h"
#include "framework/GameplayEvents.h"
#include "framework/ManagedUpdateController.h"
#include "items/Obstacle.h"
#include "items/ObstacleController.h"
#include "items/ObstacleParent.h"
#include "items/QuadTreeManager.h"
#include "items/SpatialPartitionManager.h"
#include "levels/LevelItem.h"
#include "obstacles/ColorObstacle.h"
#include "obstacles/ObstacleAnimSpin.h"
#include "play/ColorBall.h"

namespace {

constexpr int kItems = 500;
constexpr int kParts = 4;
constexpr float kSpacing = 6.0f;

// The pointers are plain and own nothing: they hold until run() shuts the application down. The
// two managers are set together, and only with culling on; rangedItems is filled only for the
// range-check variant.
struct Course {
    LevelItemQuadTreeManager* items = nullptr;
    ColorObstacleQuadTreeManager* parts = nullptr;
    bool ranged = false;
    engine::GameObject* ball = nullptr;
    std::vector<LevelItem*> rangedItems;
};

// Builds the same ball and items for all three variants. Culling adds the partition object and a
// group on each item; ranged adds only the list that checkRanges() walks.
Course build(bool culling, bool ranged = false) {
    engine::Application::init({});
    AppModel::ActiveMode(AppModel::Mode::ClassicEndless);
    Course course;
    course.ranged = ranged;
    if (culling) {
        auto* go = engine::GameObject::create("partition");
        // Kept inactive until the managers and the mode's entry are filled in, so the object never
        // goes live half configured. The entry's mode has to match the one made active above and
        // the one raised below.
        go->setActive(false);
        course.items = go->addComponent<LevelItemQuadTreeManager>();
        course.parts = go->addComponent<ColorObstacleQuadTreeManager>();
        auto* manager = go->addComponent<SpatialPartitionManager>();
        manager->QuadTreeManagers = {course.items, course.parts};
        manager->QuadTreeConfig.ModeParamaters = {{AppModel::Mode::ClassicEndless, true, false}};
        go->setActive(true);
        GameplayEvents::OnModeChange.raise(AppModel::Mode::ClassicEndless);
    }
    auto* ballGo = engine::GameObject::create("ball");
    course.ball = ballGo;
    // A run starts at the bottom of the course.
    ballGo->transform()->setPosition({0.0f, kSpacing * 2.0f, 0.0f});
    // Without gravity the ball is not pulled away from y = 12, level with item 2, so the steps
    // keep measuring the same neighbourhood.
    ballGo->addComponent<engine::Rigidbody2D>()->setGravityScale(0.0f);
    ballGo->addComponent<engine::CircleCollider2D>()->setRadius(0.18f);
    ballGo->addComponent<ColorBall>()->startSimulation();
    for (int i = 0; i < kItems; ++i) {
        auto* root = engine::GameObject::create("item " + std::to_string(i));
        // Inactive while it is put together, so the item goes live once, with its parts, colours
        // and group in place.
        root->setActive(false);
        root->transform()->setPosition({0.0f, kSpacing * static_cast<float>(i), 0.0f});
        auto* levelItem = root->addComponent<LevelItem>();
        if (ranged)
            course.rangedItems.push_back(levelItem);
        auto* anchor = engine::GameObject::create("ObstacleAnchor", root->transform());
        auto* obstacle = anchor->addComponent<KClosestObstacle>();
        obstacle->collidersToEnable = 2;
        for (int p = 0; p < kParts; ++p) {
            auto* part = engine::GameObject::create("part", root->transform());
            // The four parts sit at x = -1.5, -0.5, 0.5 and 1.5, centred on the item's root.
            part->transform()->setLocalPosition({static_cast<float>(p) - 1.5f, 0.0f, 0.0f});
            part->addComponent<engine::SpriteRenderer>();
            part->addComponent<engine::BoxCollider2D>()->setIsTrigger(true);
            part->addComponent<ColorObstacle>()->setColor(static_cast<ColorModel::Preset>(1 + p));
            auto* spin = part->addComponent<ObstacleAnimSpin>();
            // One cycle time for all three difficulties, so the spin does not depend on which one
            // is active.
            spin->cycleTimeEasy = spin->cycleTimeMed = spin->cycleTimeHard = {2.0f, 2.0f};
            obstacle->colliderModel.colliders.emplace_back(part->transform());
        }
        // The group lists the obstacle and its anchor at the same index. With culling off the item
        // has no group, though its parts and their collider list are the same.
        if (culling) {
            auto* group = root->addComponent<ObstacleParent>();
            group->Obstacles = {obstacle};
            group->ObstacleTransforms = {anchor->transform()};
        }
        root->setActive(true);
    }
    engine::Application::runFrames(2);
    GameplayEvents::OnGameStart.raise();
    return course;
}

// The camera's visible band around the ball and the layout model's tolerance, as a classic level has.
constexpr float kBandHalfHeight = 6.0f;
constexpr float kRangeBuffer = 2.0f;

// Does nothing for the other two variants. With the ball at y = 12 the band is 6 to 18, which
// takes in the roots of items 1, 2 and 3 out of 500; the buffer is passed separately.
void checkRanges(const Course& course) {
    if (!course.ranged || !course.ball)
        return;
    const float y = course.ball->transform()->position().y;
    const engine::Vec2 band{y - kBandHalfHeight, y + kBandHalfHeight};
    for (LevelItem* item : course.rangedItems)
        item->checkVisibleBounds(nullptr, band, kRangeBuffer);
}

// Drives the measured systems by hand instead of running a whole application frame, so other frame
// work stays out of the figure. Ranges are checked first, so parts switched off there are already
// off when physics steps.
void step(const Course& course) {
    checkRanges(course);
    engine::Physics2D::simulate(0.02f);
    ManagedUpdateController::Instance()->fixedUpdate();
    // build() sets both managers or neither, so testing one covers the other.
    if (course.items) {
        course.items->fixedUpdate();
        course.parts->fixedUpdate();
    }
    if (ObstacleController* controller = ObstacleController::Singleton.get())
        controller->update();
}

// Every call builds its own course and shuts the application down at the end, so no variant
// inherits another's objects. The 200 untimed steps make up 4 seconds of physics at 0.02 s each.
void run(benchmark::State& state, bool culling, bool ranged = false) {
    const Course course = build(culling, ranged);
    // Let the nearest group and the nearest parts settle.
    for (int i = 0; i < 200; ++i)
        step(course);
    for (auto _ : state) {
        step(course);
        // Makes the compiler treat the step's memory writes as observed, so they cannot be
        // dropped.
        benchmark::ClobberMemory();
    }
    state.counters["items"] = kItems;
    // Read before the shutdown below, while the course's items still exist.
    state.counters["live"] = static_cast<double>(LevelItem::ActiveItems.size());
    engine::Application::shutdown();
}

void BM_CourseCullingOn(benchmark::State& state) {
    run(state, true);
}
// The baseline: neither partition nor range check runs, and both printed ratios divide by this
// time.
void BM_CourseCullingOff(benchmark::State& state) {
    run(state, false);
}
void BM_CourseRangeChecks(benchmark::State& state) {
    run(state, false, true);
}

} // namespace

BENCHMARK(BM_CourseCullingOn)->Repetitions(10)->ComputeStatistics("min", fastest)->ReportAggregatesOnly(true);
BENCHMARK(BM_CourseCullingOff)
    ->Repetitions(10)
    ->ComputeStatistics("min", fastest)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_CourseRangeChecks)
    ->Repetitions(10)
    ->ComputeStatistics("min", fastest)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv, [](const FigureReporter& r) {
        // Figures that are not above zero print nothing, which also keeps the division valid. For
        // example, 30,000 ns on and 100,000 ns off print as 30.0 us, 100.0 us and a ratio of
        // 0.300.
        const double on = r.ns("BM_CourseCullingOn");
        const double off = r.ns("BM_CourseCullingOff");
        if (on > 0 && off > 0)
            std::printf("physics step and culling pass over %d level items: culling on %.1f us, off %.1f us, "
                        "ratio %.3f (target <= 0.3)\n",
                        kItems, on / 1000.0, off / 1000.0, on / off);
        if (double ranged = r.ns("BM_CourseRangeChecks"); ranged > 0 && off > 0)
            std::printf("physics step and per-frame range check over %d level items (the classic levels' "
                        "path): %.1f us, ratio to culling off %.3f\n",
                        kItems, ranged / 1000.0, ranged / off);
    });
}
