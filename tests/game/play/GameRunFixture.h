#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "engine/backend/Services.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/ui/Text.h"
#include "framework/AppModel.h"
#include "framework/DeviceInfo.h"
#include "framework/GameplayEvents.h"
#include "framework/LayerModel.h"
#include "framework/RandomModel.h"
#include "framework/TimeModel.h"
#include "levels/Collectible.h"
#include "levels/LevelItem.h"
#include "obstacles/ColorObstacle.h"
#include "play/ColorBall.h"
#include "play/GameContinueViewPrismhop.h"
#include "play/GameControllerPrismhop.h"
#include "play/GameModeController.h"
#include "play/GameSessionPrismhop.h"
#include "play/GameplayStates.h"
#include "playerdata/AchieveStats.h"
#include "playerdata/GameModeModel.h"
#include "playerdata/GameModeSettings.h"
#include "playerdata/Inventory.h"
#include "playerdata/ProgressModel.h"
#include "playerdata/SettingsModel.h"
#include "screens/GameSummaryViewPrismhop.h"
#include "services/AdModel.h"
#include "services/Analytics.h"
#include "services/ScriptedRewardedVideo.h"
#include "stage/TransitionView.h"
#include "support/EngineTest.h"

namespace runtest {

using engine::Vec2;
using engine::Vec3;
using Mode = AppModel::Mode;

// The summary view of the game scene, as the screens made it.
inline GameSummaryViewPrismhop* summaryView(const GameControllerPrismhop* game) {
    return dynamic_cast<GameSummaryViewPrismhop*>(game->gameSummaryView.get());
}

// The analytics service: records every event sent with its parameters.
class RecordingAnalytics : public engine::backend::IEngineAnalytics {
public:
    struct Sent {
        std::string event;
        Analytics::Parameters params;
    };
    std::vector<Sent> sent;
    void customEvent(const std::string& event, const Analytics::Parameters& parameters) override {
        sent.push_back({event, parameters});
    }
    int count(const std::string& event) const {
        return static_cast<int>(
            std::count_if(sent.begin(), sent.end(), [&](const Sent& s) { return s.event == event; }));
    }
    const Sent* last(const std::string& event) const {
        for (auto it = sent.rbegin(); it != sent.rend(); ++it)
            if (it->event == event)
                return &*it;
        return nullptr;
    }
};

// The level of its mode a re-timing search (PRISMHOP_MODES_RETIME=1) plays in place of the one its
// test loads, when asked: PRISMHOP_MODES_RETIME_TIER (easy, medium, hard or secret) and
// PRISMHOP_MODES_RETIME_LEVEL (counted from 0 within the tier). A search so aimed keeps a finishing
// run of a harder level beside the first one.
struct RetimeAim {
    GameModeModelTypes::LevelDifficulty tier = GameModeModelTypes::LevelDifficulty::Easy;
    int level = 0;
};

inline std::optional<RetimeAim> retimeAim() {
    const char* tier = std::getenv("PRISMHOP_MODES_RETIME_TIER");
    if (!std::getenv("PRISMHOP_MODES_RETIME") || !tier)
        return std::nullopt;
    RetimeAim aim;
    const std::string name = tier;
    if (name == "easy")
        aim.tier = GameModeModelTypes::LevelDifficulty::Easy;
    else if (name == "medium")
        aim.tier = GameModeModelTypes::LevelDifficulty::Medium;
    else if (name == "hard")
        aim.tier = GameModeModelTypes::LevelDifficulty::Hard;
    else if (name == "secret")
        aim.tier = GameModeModelTypes::LevelDifficulty::Secret;
    else {
        ADD_FAILURE() << "PRISMHOP_MODES_RETIME_TIER is easy, medium, hard or secret, not \"" << name << "\"";
        return std::nullopt;
    }
    const char* level = std::getenv("PRISMHOP_MODES_RETIME_LEVEL");
    char* end = nullptr;
    const long n = level ? std::strtol(level, &end, 10) : 0;
    if (level && (end == level || *end != '\0' || n < 0 || n > 100000)) {
        ADD_FAILURE() << "PRISMHOP_MODES_RETIME_LEVEL is a level number from 0, not \"" << level << "\"";
        return std::nullopt;
    }
    aim.level = static_cast<int>(n);
    return aim;
}

// Whole runs in the game scene, headless: the real ball, physics, camera and input, with coloured
// obstacles placed by hand and the advert service scripted.
class GameRunTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        RandomModel::SetSeed(2024);
        TimeModel::Instance().unpause(TimeModel::Channel::All);
        AppModel::ActiveMode(Mode::ClassicChallenge);
        engine::backend::Services::setEngineAnalytics(&analytics);
        // One device for every run, so that its cohorts stay put; the summary's first-ball gift was
        // taken on an earlier visit unless a test wants to meet it.
        DeviceInfo::setUniqueIdentifier("70ad5e11c0ffee0000000000000000a1");
        if (firstBallGiftTaken())
            SettingsModel::checkCheckpoint("first-ball-reward", true);
        mEndHandle = GameplayEvents::OnGameEnd.add([this] { ++gameEnds; });
        mDeathHandle = GameplayEvents::OnLevelDeath.add([this] { ++deaths; });
    }
    void TearDown() override {
        GameplayEvents::OnGameEnd.remove(mEndHandle);
        GameplayEvents::OnLevelDeath.remove(mDeathHandle);
        engine::backend::Services::setEngineAnalytics(nullptr);
        TransitionView::rewardVideoTimeout = 60.0f;
        TimeModel::Instance().unpause(TimeModel::Channel::All);
        EngineTest::TearDown();
    }

    virtual bool firstBallGiftTaken() const { return true; }

    // Loads the game scene and lets it set up and begin the first run.
    void loadGame() {
        if (const auto aim = retimeAim();
            aim && AppModel::ActiveDifficulty != GameModeModelTypes::LevelDifficulty::Endless) {
            const Mode m = AppModel::ActiveMode();
            // The test's own level would be searched in its place and kept under the other's name,
            // and the test's next steps expect a loaded level: the search stops here.
            if (const int count = GameModeModel::getShippedLevelsForGroup(m, aim->tier);
                aim->level >= count) {
                std::fprintf(stderr, "%s has %d %s levels: no level %d to re-time\n",
                             AppModel::ModeEnumName(m).c_str(), count,
                             GameModeModelTypes::difficultyName(aim->tier).c_str(), aim->level);
                std::exit(1);
            }
            AppModel::ActiveDifficulty = aim->tier;
            AppModel::ActiveLevel = aim->level;
            AppModel::ActiveDisplayLevel = GameModeModel::getDisplayLevel(m, aim->tier, aim->level);
        }
        engine::SceneManager::loadScene("game");
        // At once, as the game program does, so that the first frame is the scene's own: a kept run's
        // frames then fall on the same frames of the scene here as there.
        engine::SceneManager::processPendingLoads();
        // The overlay uncovers the scene, and takes no touches, after its fade.
        frames(30);
        game = GameControllerPrismhop::instance.get();
        ASSERT_NE(game, nullptr);
        ASSERT_TRUE(game->activeMode);
        // The scripted video stands in for the advert panel, answering as the test says.
        if (!scriptedVideo)
            return;
        video = engine::GameObject::create("Scripted Video")->addComponent<ScriptedRewardedVideo>();
        video->videoReady = videoReady;
        video->answer = videoAnswer;
    }

    // Points the next load at a level of a mode's tier.
    static void selectLevel(Mode m, GameModeModelTypes::LevelDifficulty tier, int level) {
        AppModel::ActiveMode(m);
        AppModel::ActiveDifficulty = tier;
        AppModel::ActiveLevel = level;
    }
    // Loads the game on a level of a mode's tier, shown under its own number.
    void loadModeLevel(Mode m, GameModeModelTypes::LevelDifficulty tier, int level) {
        selectLevel(m, tier, level);
        AppModel::ActiveDisplayLevel = level;
        loadGame();
    }
    // The same, keeping the mode's controller as the test's type: a mode run by another fails.
    template <class Controller>
    void loadModeLevel(Controller*& controller, Mode m, GameModeModelTypes::LevelDifficulty tier, int level) {
        ASSERT_NO_FATAL_FAILURE(loadModeLevel(m, tier, level));
        controller = dynamic_cast<Controller*>(mode());
        ASSERT_NE(controller, nullptr);
    }

    GameModeController* mode() const { return game->activeMode.get(); }
    ColorBall* ball() const { return mode()->getActiveBall(); }
    float ballY() const { return ball()->getPosition().y; }
    float stat(AchieveStatsKey key) const { return AchieveStats::Instance().getStat(key); }
    int stars() const { return Inventory::Instance().getCurrency(Inventory::Currency::Stars); }
    void seconds(float s) { frames(static_cast<int>(s * 60.0f + 0.5f)); }

    // A finger down and up again on the middle of the screen.
    void tap() {
        engine::Input::pointerDown(1, {270.0f, 400.0f});
        frames(1);
        engine::Input::pointerUp(1, {270.0f, 400.0f});
        frames(1);
    }

    void backKey() {
        engine::Input::keyDown(engine::KeyCode::Escape);
        frames(1);
        engine::Input::keyUp(engine::KeyCode::Escape);
        frames(1);
    }

    // A play colour other than the ball's.
    ColorModel::Preset otherColor() const {
        return ball()->colorType == ColorModel::Preset::Blue ? ColorModel::Preset::Gold
                                                             : ColorModel::Preset::Blue;
    }

    // A level item with one coloured trigger bar across the screen, a little above the ball.
    LevelItem* obstacleAbove(float dy, ColorModel::Preset color) {
        engine::GameObject* item = engine::GameObject::create("bar", game->obstacleParent->transform());
        item->transform()->setPosition({0.0f, ballY() + dy, 0.0f});
        auto* levelItem = item->addComponent<LevelItem>();
        engine::GameObject* part = engine::GameObject::create("part", item->transform());
        part->setLayer(LayerModel::Obstacles);
        auto* box = part->addComponent<engine::BoxCollider2D>();
        box->setSize({8.0f, 0.3f});
        box->setIsTrigger(true);
        part->addComponent<ColorObstacle>()->colorType = color;
        return levelItem;
    }

    Collectible* star(int count = 1) {
        engine::GameObject* go = engine::GameObject::create("star", game->obstacleParent->transform());
        go->transform()->setPosition({0.0f, 30.0f, 0.0f});
        auto* c = go->addComponent<Collectible>();
        c->type = Collectible::Type::Star;
        c->collectCount = count;
        return c;
    }

    // A plain star spawned under a star schedule whose one row always drops: the mode replaces it
    // (its itemOverride is set) only when it applies the standard star replacement.
    Collectible* starUnderSureSchedule() {
        engine::GameObject* bonus = engine::GameObject::create("bonus");
        bonus->setActive(false);
        StarScheduleEntry row;
        row.dropChancePct = 100.0f;
        row.prefab = bonus;
        mode()->starSchedule = {row};
        mode()->warmupPrefabs();
        Collectible* plain = star(1);
        plain->item = engine::GameObject::create("item", plain->transform());
        plain->spawnItem(false);
        return plain;
    }

    // Three stars taken, so that a level run may be continued.
    void collectThreeStars() {
        for (int i = 0; i < 3; ++i)
            game->collectItem(star(), ball(), nullptr);
    }

    // Taps the ball into a bar of another colour.
    void dieOnObstacle() {
        LevelItem* bar = obstacleAbove(0.8f, otherColor());
        tap();
        for (int i = 0; i < 60 && deathsBefore == deaths; ++i)
            frames(1);
        deathsBefore = deaths;
        engine::destroy(bar->gameObject());
        frames(1);
    }

    // Dies on a bar, takes the continue offer and waits `settle` seconds for the ball to come back
    // (the implosion takes 2 s); false when no offer came.
    [[nodiscard]] bool dieAndContinue(float settle = 2.2f) {
        dieOnObstacle();
        seconds(1.6f);
        if (!game->gameContinueView->isShowing())
            return false;
        game->gameContinueView->continueGame();
        seconds(settle);
        return true;
    }

    bool videoReady = false;
    // Off: adverts go through the scene's own stand-in panel, as a player meets them.
    bool scriptedVideo = true;
    ScriptedRewardedVideo::Answer videoAnswer = ScriptedRewardedVideo::Answer::Success;
    ScriptedRewardedVideo* video = nullptr;
    RecordingAnalytics analytics;
    GameControllerPrismhop* game = nullptr;
    int gameEnds = 0;
    int deaths = 0;
    int deathsBefore = 0;

private:
    Event<>::Handle mEndHandle, mDeathHandle;
};

// Runs of one mode, each test starting on the first level of the tier unless it points elsewhere.
template <Mode M, GameModeModelTypes::LevelDifficulty T = GameModeModelTypes::LevelDifficulty::Easy>
class ModeRunTest : public GameRunTest {
protected:
    void SetUp() override {
        GameRunTest::SetUp();
        selectLevel(M, T, 0);
    }
};

} // namespace runtest
