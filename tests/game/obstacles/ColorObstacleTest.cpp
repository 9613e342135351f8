/*
 * Exercises a coloured obstacle part through its life: the colour comparison with a ball, painting
 * and fading, pausing its body, going in and out of range, and registering with its level item.
 * Hits travel from the trigger callback to a game delegate, and a recording delegate takes the
 * game's place so that the tests can read what was reported. That delegate has to be assigned
 * after the part has started, since starting takes the running controller instead. The settings
 * and the list of active parts are shared between objects, so the tests set or filter them
 * explicitly.
 */
#include "engine/core/Log.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/TrailRenderer.h"
#include "game/obstacles/ObstacleFixture.h"
#include "play/GameController.h"
#include "playerdata/SettingsModel.h"
#include "stage/PrismhopCamera.h"

namespace obstacletest {
namespace {

class ColorObstacleTest : public ObstacleTest {};

TEST_F(ColorObstacleTest, TheColourTest) {
    struct Case {
        const char* name;
        Preset ball, part;
        bool underItem, partEnabled, invincible;
        // Expected: nothing, an obstacle hit or a kill hit.
        enum { Pass, Hit, Kill } expect;
    };
    const Case cases[] = {
        {"the ball's own colour passes", Preset::Pink, Preset::Pink, true, true, false, Case::Pass},
        {"another colour hits, with the part's level item", Preset::Blue, Preset::Pink, true, true, false,
         Case::Hit},
        {"two multi-colour presets sharing a colour still hit", Preset::RandomBluePink,
         Preset::RandomBlueGold, true, true, false, Case::Hit},
        {"a kill part kills", Preset::Blue, Preset::Kill, true, true, false, Case::Kill},
        {"a disabled part tests nothing", Preset::Blue, Preset::Pink, true, false, false, Case::Pass},
        {"a part under no item hits with no item", Preset::Blue, Preset::Gold, false, true, false, Case::Hit},
        {"an invincible ball is still reported: the game decides", Preset::Blue, Preset::Gold, true, true,
         true, Case::Hit},
    };
    auto* game = engine::GameObject::create("game")->addComponent<RecordingGame>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game->hits.clear();
        LevelItem* item = c.underItem ? makeItem() : nullptr;
        ColorObstacle* part = makePart(item ? item->gameObject() : nullptr, c.part);
        part->setEnabled(c.partEnabled);
        ColorBall* ball = makeBall(c.ball);
        // The ball waits 100 units away while one step runs the starts, so no contact happens
        // before the recorder and the plain presets are in place.
        ball->mRB->setPosition({100.0f, 0.0f});
        steps(1);
        part->gameDelegate = game; // after the part's start, which takes the running game controller
        // The ball's start settles random presets; the table compares the preset numbers themselves.
        ball->colorType = c.ball;
        // The setting lives in a shared instance, so both values are written; skipping the write
        // for Off would carry an earlier case's On along.
        SettingsModel::Instance().invincLevel =
            c.invincible ? SettingsModel::InvincibleLevel::On : SettingsModel::InvincibleLevel::Off;
        // Real contact: the ball moves onto the part's trigger.
        ball->mRB->setPosition({0.0f, 0.0f});
        // A body that fell asleep while parked could miss the new overlap, so it is woken before
        // the steps.
        ball->mRB->wakeUp();
        steps(2);
        if (c.expect == Case::Pass) {
            EXPECT_TRUE(game->hits.empty());
        } else {
            // Two steps run but one hit is expected: the report belongs to the entry, not to the
            // time spent touching. The assert also guards the reads of hits[0] below.
            ASSERT_EQ(game->hits.size(), 1u);
            EXPECT_EQ(game->hits[0].ball, ball);
            EXPECT_EQ(game->hits[0].kill, c.expect == Case::Kill);
            if (c.expect == Case::Kill) {
                EXPECT_EQ(game->hits[0].killObject, ball->gameObject()) << "the ball's own object";
            } else {
                EXPECT_EQ(game->hits[0].item, item);
            }
        }
        engine::destroyImmediate(ball->gameObject());
        // The parts of all cases sit at the origin, so the old one has to go before the next ball
        // arrives. Destroying the item takes its child part along.
        engine::destroyImmediate(item ? item->gameObject() : part->gameObject());
    }
}

TEST_F(ColorObstacleTest, TakesTheRunningGameControllerAtStartAndIgnoresOtherColliders) {
    auto* controller = engine::GameObject::create("controller")->addComponent<GameController>();
    // Must be in place before the frame below, in which the part starts and picks up its delegate.
    GameController::activeGameController = controller;
    ColorObstacle* part = makePart(makeItem()->gameObject(), Preset::Gold);
    frames(1);
    EXPECT_EQ(part->gameDelegate.get(), static_cast<IGameControllerDelegate*>(controller));
    auto* rock = engine::GameObject::create("rock")->addComponent<engine::CircleCollider2D>();
    part->onTriggerEnter2D(rock); // no ball: nothing to test, nothing to report
}

TEST_F(ColorObstacleTest, SetAlphaTurnsTowardTheBackgroundFirst) {
    const engine::Color bg = PrismhopCamera::getBackgroundColor();
    ColorObstacle* part = makePart(nullptr, Preset::Blue);
    const engine::Color base = part->baseColor;
    ASSERT_EQ(base, ColorModel::getColor(Preset::Blue));
    // The mix toward the background is t = 1 - alpha, so alpha 0.5 gives a half blend and 0.05
    // gives 0.95. At 0.5 the part is still opaque and only its colour has moved; by 0.05 the real
    // alpha has dropped as well.
    auto blend = [&](float t) {
        return engine::Color{base.r + t * (bg.r - base.r), base.g + t * (bg.g - base.g),
                             base.b + t * (bg.b - base.b), 1.0f};
    };
    struct Case {
        float alpha;
        engine::Color expected;
    };
    const Case cases[] = {
        {1.0f, base},
        {0.5f, blend(0.5f)},
        {0.05f, blend(0.95f).withAlpha(0.05f)},
        {0.0f, bg.withAlpha(0.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alpha);
        part->setAlpha(c.alpha);
        const engine::Color got = part->sprite->color;
        EXPECT_NEAR(got.r, c.expected.r, 1e-5f);
        EXPECT_NEAR(got.g, c.expected.g, 1e-5f);
        EXPECT_NEAR(got.b, c.expected.b, 1e-5f);
        EXPECT_NEAR(got.a, c.expected.a, 1e-5f);
    }

    ColorObstacle* kept = makePart(nullptr, Preset::Gold, "kept");
    kept->manageSpriteColor = false;
    kept->sprite->color = engine::Color::white();
    kept->setAlpha(0.3f);
    EXPECT_EQ(kept->sprite->color, engine::Color::white())
        << "a sprite the part does not manage is left alone";
}

TEST_F(ColorObstacleTest, PaintsSpriteTrailAndParticlesKeepingTheirAlpha) {
    auto* go = engine::GameObject::create("part");
    auto* sprite = go->addComponent<engine::SpriteRenderer>();
    auto* trail = go->addComponent<engine::TrailRenderer>();
    // The different alphas, 0.5, 0 and 0.25, show that repainting swaps red, green and blue but
    // keeps what each component had.
    trail->startColor = engine::Color{1, 1, 1, 0.5f};
    trail->endColor = engine::Color{1, 1, 1, 0.0f};
    auto* ps = go->addComponent<engine::ParticleSystem>();
    ps->main.startColor.color = engine::Color{1, 1, 1, 0.25f};
    auto* part = go->addComponent<ColorObstacle>();
    part->setColor(Preset::Purple);
    const engine::Color c = ColorModel::getColor(Preset::Purple);
    EXPECT_EQ(sprite->color, c);
    EXPECT_EQ(trail->startColor, c.withAlpha(0.5f));
    EXPECT_EQ(trail->endColor, c.withAlpha(0.0f));
    EXPECT_EQ(ps->main.startColor.color, c.withAlpha(0.25f));

    // White put in from outside reveals whether a repaint took place. Code that overwrites the
    // sprite cannot get the preset colour back by setting the same preset again.
    sprite->color = engine::Color::white();
    part->setColor(Preset::Purple);
    EXPECT_EQ(sprite->color, engine::Color::white()) << "the same preset does not repaint";
}

TEST_F(ColorObstacleTest, PauseFreezesTheBodyOnceAndUnpauseNeedsAPause) {
    ColorObstacle* part = makePart(nullptr, Preset::Blue);
    auto* body = part->gameObject()->addComponent<engine::Rigidbody2D>();
    body->setGravityScale(0.0f);
    part->mRB = body;
    part->unpause();
    EXPECT_FALSE(part->paused) << "no pause, nothing to undo";
    body->setVelocity({2.0f, 1.0f});
    part->pause();
    // A second pause that saved the state again would record zero velocity and a kinematic body,
    // and the unpause would then restore those.
    part->pause();
    EXPECT_TRUE(body->isKinematic());
    EXPECT_EQ(body->velocity(), Vec2{});
    part->unpause();
    EXPECT_EQ(body->velocity(), (Vec2{2.0f, 1.0f})) << "the first pause's state";
    EXPECT_FALSE(body->isKinematic());
}

TEST_F(ColorObstacleTest, UnpauseGivesBackEachBodyTypeAsItWas) {
    using Type = engine::RigidbodyType2D;
    // Pausing turns the body kinematic, so an unpause that simply switched to dynamic would be
    // wrong for the kinematic and static bodies.
    for (Type type : {Type::Dynamic, Type::Kinematic, Type::Static}) {
        SCOPED_TRACE(static_cast<int>(type));
        ColorObstacle* part = makePart(nullptr, Preset::Blue);
        auto* body = part->gameObject()->addComponent<engine::Rigidbody2D>();
        body->setBodyType(type);
        part->mRB = body;
        part->pause();
        part->unpause();
        EXPECT_EQ(body->bodyType(), type);
    }
}

TEST_F(ColorObstacleTest, RangeSwitchesSpriteColliderAndParticlesAlsoInTheFireworksMode) {
    // Both modes expect the same result: sprite, collider and particles switch off and on
    // together.
    for (bool fireworks : {false, true}) {
        SCOPED_TRACE(fireworks);
        ColorObstacle* part = makePart(nullptr, Preset::Blue);
        auto* ps = part->gameObject()->addComponent<engine::ParticleSystem>();
        part->particles = ps;
        if (fireworks)
            part->ModeName = "FIREWORKS";
        part->setOutOfRange();
        EXPECT_FALSE(part->sprite->enabled());
        EXPECT_FALSE(part->localCollider->enabled());
        EXPECT_FALSE(ps->isPlaying());
        part->setInRange();
        EXPECT_TRUE(part->sprite->enabled());
        EXPECT_TRUE(part->localCollider->enabled());
        EXPECT_TRUE(ps->isPlaying());
    }
}

TEST_F(ColorObstacleTest, RangeFollowsParticlesAddedOrReplacedAfterThePartStarted) {
    ColorObstacle* part = makePart(nullptr, Preset::Blue);
    steps(1);
    // This round trip runs with no particle system present, so the part has already looked and
    // found none before one is added.
    part->setOutOfRange();
    part->setInRange();
    EXPECT_FALSE(part->particles) << "none on the object yet";

    auto* first = part->gameObject()->addComponent<engine::ParticleSystem>();
    part->setOutOfRange();
    EXPECT_EQ(part->particles.get(), first) << "found once the object's components changed";
    part->setInRange();
    EXPECT_TRUE(first->isPlaying());

    engine::destroyImmediate(first);
    auto* second = part->gameObject()->addComponent<engine::ParticleSystem>();
    // Stopped by hand, so that playing at the end can only come from setInRange.
    second->stop();
    part->setOutOfRange();
    part->setInRange();
    EXPECT_EQ(part->particles.get(), second) << "the destroyed one is replaced";
    EXPECT_TRUE(second->isPlaying());
    EXPECT_TRUE(part->sprite->enabled());
    EXPECT_TRUE(part->localCollider->enabled());
}

TEST_F(ColorObstacleTest, APartRegistersWithTheFirstItemFoundAtALaterEnable) {
    ColorObstacle* part = makePart(nullptr, Preset::Pink);
    EXPECT_FALSE(part->addedTOParent);
    LevelItem* item = makeItem();
    // The move happens while the object is inactive; switching it on again is what makes the part
    // look for an item above it.
    part->gameObject()->setActive(false);
    part->transform()->setParent(item->transform());
    part->gameObject()->setActive(true);
    EXPECT_TRUE(part->addedTOParent);
    EXPECT_EQ(part->itemParent.get(), item);
    ASSERT_EQ(item->ColorObstacleDTOs.size(), 1u);
    EXPECT_EQ(item->ColorObstacleDTOs[0].GetData<ColorObstacle>(), part);
    part->gameObject()->setActive(false);
    part->gameObject()->setActive(true);
    EXPECT_EQ(item->ColorObstacleDTOs.size(), 1u) << "the record is given once";
}

TEST_F(ColorObstacleTest, ActiveObstaclesListsEnabledPartsOnce) {
    ColorObstacle* part = makePart(nullptr, Preset::Pink);
    // The list is static and may hold other parts, so only entries pointing at this one are
    // counted.
    auto count = [&] {
        return std::count_if(ColorObstacle::ActiveObstacles.begin(), ColorObstacle::ActiveObstacles.end(),
                             [&](const auto& r) { return r.get() == part; });
    };
    EXPECT_EQ(count(), 1);
    part->setEnabled(false);
    EXPECT_EQ(count(), 0);
    part->setEnabled(true);
    // Here the object is toggled instead of the component; a count of 2 afterwards would mean that
    // enabling added the part again.
    part->gameObject()->setActive(false);
    part->gameObject()->setActive(true);
    EXPECT_EQ(count(), 1);
}

} // namespace
} // namespace obstacletest
