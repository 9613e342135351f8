#pragma once
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <locale>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/render/RenderSystem.h"
#include "game/play/GameRunFixture.h"
#include "game/road/TapSearch.h"
#include "levels/LevelItemStart.h"
#include "playerdata/SettingsModel.h"
#include "support/EngineTest.h"

// A mode's run played from its kept finishing input (tests/fixtures/modes/*-finish.input), an input
// script the game program plays as it is (--input) and the fixtures play action by action. When the
// game's timing changes, PRISMHOP_MODES_RETIME=1 finds new actions with the road test's search and
// writes them to the working folder, to be copied over the fixture.
namespace scriptedrun {

using Status = roadtest::TapSearch::Status;

// A kept script counts its frames from the game scene's load, as the game program does; a fixture
// starts counting after its warm-up (the scene's first frames, a mode's own), so it plays each action
// as many frames sooner as it has run since the engine started.
inline int keptWarmUp() {
    return static_cast<int>(engine::Time::frameCount());
}

// The action of one kept tap of the modes that are only tapped.
inline const std::string kTapCentre = "tap 0.5 0.5";

// Calls `play` with drawing off and gives back what it answers: a search plays many runs and a kept
// run does not depend on drawing, so neither needs to be seen.
template <class Play> auto undrawn(Play&& play) {
    const bool drawing = engine::RenderSystem::drawingEnabled;
    engine::RenderSystem::drawingEnabled = false;
    if constexpr (std::is_void_v<decltype(play())>) {
        play();
        engine::RenderSystem::drawingEnabled = drawing;
    } else {
        auto answer = play();
        engine::RenderSystem::drawingEnabled = drawing;
        return answer;
    }
}

// Plays one action of the script format (such as "tap 0.5 0.5") on the next frame.
inline void playAction(const std::string& action) {
    std::string error;
    auto script = engine::InputScript::parse("1f " + action + "\n", "action", error);
    ASSERT_TRUE(script) << error;
    engine::Input::playScript(std::move(*script));
}

// A tap at x across the screen (0 left, 1 right), halfway up.
inline std::string tapAtAction(float x) {
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << "tap " << x << " 0.5";
    return text.str();
}

inline void tapAt(float x) {
    playAction(tapAtAction(x));
}

inline void tapOnce() {
    playAction(kTapCentre);
}

// The kept script's actions with their frames as the fixture counts them (after its warm-up), or
// nothing (the test failed, saying why) when it cannot be read.
inline std::vector<engine::InputScript::Action> readKept(const std::string& fixture) {
    std::string error;
    auto script = engine::InputScript::load(testsupport::fixturePath(fixture), error);
    if (!script) {
        ADD_FAILURE() << error;
        return {};
    }
    const int warmUp = keptWarmUp();
    std::vector<engine::InputScript::Action> actions = script->actions();
    for (auto& a : actions) {
        if (a.frame <= warmUp) {
            ADD_FAILURE() << fixture << ":" << a.line << ": a kept action is timed by a frame after "
                          << warmUp << ", the fixture's warm-up";
            return {};
        }
        a.frame -= warmUp;
    }
    return actions;
}

// A kept script as its actions' frames (counted as by readKept) and texts, for a run that is not one
// action over and over.
inline std::vector<std::pair<int, std::string>> readKeptActions(const std::string& fixture) {
    std::ifstream in(testsupport::fixturePath(fixture));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    std::vector<std::pair<int, std::string>> kept;
    for (const auto& a : readKept(fixture)) {
        // The line's words after its time; a "coords screen" line before it would be lost so.
        std::istringstream words(
            lines.at(static_cast<size_t>(a.line - 1)).substr(0, lines[a.line - 1].find('#')));
        std::string when, action;
        words >> when;
        std::getline(words >> std::ws, action);
        if (a.screenSpace && action.find("screen") == std::string::npos) {
            ADD_FAILURE() << fixture << ":" << a.line << ": a kept action names its own coordinates";
            return {};
        }
        kept.emplace_back(a.frame, action);
    }
    return kept;
}

// Plays kept actions at their frames (counted from now, the first frame being 1), then up to `after`
// frames more, stopping as soon as the run is won or lost.
inline void playKept(const std::vector<std::pair<int, std::string>>& kept, int after,
                     const std::function<Status()>& status, const std::function<void()>& frame) {
    int now = 0;
    for (const auto& [t, action] : kept) {
        for (; now < t - 1 && status() == Status::Going; ++now)
            frame();
        playAction(action);
        frame();
        ++now;
    }
    for (int i = 0; i < after && status() == Status::Going; ++i)
        frame();
}

// A tier as the game program's --tier names it ("hard").
inline std::string tierWord(GameModeModelTypes::LevelDifficulty tier) {
    std::string word = GameModeModelTypes::difficultyName(tier);
    std::transform(word.begin(), word.end(), word.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return word;
}

// Where a re-timing search writes a kept script: the fixture's file name in the working folder, or,
// when the search is aimed at a level of another tier, the mode's kept run of that tier
// ("BRICK-hard.input" beside "BRICK-finish.input").
inline std::filesystem::path keptOutput(const std::string& fixture) {
    std::string name = std::filesystem::path(fixture).filename().string();
    if (const auto aim = runtest::retimeAim())
        name = name.substr(0, name.find("-finish")) + "-" + tierWord(aim->tier) + ".input";
    return name;
}

// Puts an action in front of a re-timed kept script in the working folder, at a frame counted from
// the scene's load: a touch the search did not make, such as the one that puts a tutorial away.
inline void prependKept(const std::string& fixture, int frame, const std::string& action) {
    const auto written = keptOutput(fixture);
    std::ifstream in(written);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    in.close();
    std::ofstream out(written);
    bool placed = false;
    for (const auto& line : lines) {
        if (!placed && (line.empty() || line[0] != '#')) {
            out << frame << "f " << action << "\n";
            placed = true;
        }
        out << line << "\n";
    }
    if (!placed)
        out << frame << "f " << action << "\n";
}

// Writes a re-timed kept script to the working folder: an opening comment (what the script plays:
// the fixture's own, or the command of the level the search was aimed at) and then one action a
// line, its frame counted from the scene's load (the search having started after `warmUp` frames).
inline void writeKept(const std::string& fixture, const std::vector<std::pair<int, std::string>>& actions,
                      int warmUp) {
    const auto written = keptOutput(fixture);
    std::ofstream out(written);
    std::ifstream old(testsupport::fixturePath(fixture));
    if (old && !runtest::retimeAim()) {
        for (std::string line; std::getline(old, line) && !line.empty() && line[0] == '#';)
            out << line << "\n";
    } else {
        const auto mode = AppModel::ModeEnumName(AppModel::ActiveMode());
        const std::string tier = tierWord(AppModel::ActiveDifficulty);
        // A mode of the debug table plays only while the debug features are allowed.
        out << "# " << mode << ", " << tier << " level " << AppModel::ActiveLevel
            << ", from the game scene's load: prismhop --headless --no-draw --seed 2024\n"
            << "# " << (SettingsModel::debugFeaturesAllowed() ? "--sandbox " : "") << "--mode " << mode
            << " --tier " << tier << " --level " << AppModel::ActiveLevel << " --input " << written.string()
            << "\n";
    }
    for (const auto& [frame, action] : actions)
        out << frame + warmUp << "f " << action << "\n";
}

// Plays a kept script as the game program does, as one script from now (its frames counted as by
// readKept), then up to `after` frames past its last action, stopping as soon as the run is won or
// lost: the form for runs whose finger stays down and moves or lifts.
inline void playKeptScript(const std::string& fixture, int after, const std::function<Status()>& status,
                           const std::function<void()>& frame) {
    const auto kept = readKeptActions(fixture);
    if (kept.empty()) {
        ADD_FAILURE() << fixture << ": no kept actions";
        return;
    }
    std::ostringstream shifted;
    shifted.imbue(std::locale::classic());
    int last = 0;
    for (const auto& [t, action] : kept) {
        shifted << t << "f " << action << "\n";
        last = std::max(last, t);
    }
    std::string error;
    auto script = engine::InputScript::parse(shifted.str(), fixture, error);
    ASSERT_TRUE(script) << error;
    engine::Input::playScript(std::move(*script));
    for (int i = 0; i < last + after && status() == Status::Going; ++i)
        frame();
}

// Says how far a search that found nothing came, so that the obstacle that stops it can be found.
inline void reportFurthest(const roadtest::TapSearch& search) {
    if (search.progress)
        std::fprintf(stderr, "re-timing: no run finishes; the furthest came to %.2f, %d frames in\n",
                     search.furthest, search.furthestFrame);
}

// Where the steering taps of a kept list of steps may go.
inline const std::vector<float> kSteerPlaces = {0.5f, 0.2f, 0.8f, 0.35f, 0.65f};

// Taps at the given frames (counted from now, the first frame being 1), then up to `after` frames
// more, stopping as soon as the run is won or lost. A mode whose input is no tap gives its own action.
inline void playTaps(const std::vector<int>& taps, int after, const std::function<Status()>& status,
                     const std::function<void()>& frame, const std::function<void()>& action = tapOnce) {
    int now = 0;
    for (int t : taps) {
        for (; now < t - 1 && status() == Status::Going; ++now)
            frame();
        action();
        frame();
        ++now;
    }
    for (int i = 0; i < after && status() == Status::Going; ++i)
        frame();
}

// Steering taps: at each step's frame a tap at its place (an index into places).
inline void playSteps(const std::vector<roadtest::TapSearch::Step>& steps, const std::vector<float>& places,
                      int after, const std::function<Status()>& status, const std::function<void()>& frame) {
    int now = 0;
    for (const auto& step : steps) {
        for (; now < step.frame - 1 && status() == Status::Going; ++now)
            frame();
        tapAt(places.at(static_cast<size_t>(step.way)));
        frame();
        ++now;
    }
    for (int i = 0; i < after && status() == Status::Going; ++i)
        frame();
}

// A kept script of steering taps as steps: each a tap halfway up at one of the places.
inline std::vector<roadtest::TapSearch::Step> readSteps(const std::string& fixture,
                                                        const std::vector<float>& places = kSteerPlaces) {
    std::vector<roadtest::TapSearch::Step> steps;
    for (const auto& a : readKept(fixture)) {
        size_t way = 0;
        while (way < places.size() && tapAtAction(places[way]) != tapAtAction(a.from.x))
            ++way;
        if (a.kind != engine::InputScript::Kind::Tap || a.screenSpace || a.from.y != 0.5f ||
            way == places.size()) {
            ADD_FAILURE() << fixture << ":" << a.line
                          << ": a kept step is a tap halfway up at a steering place";
            return {};
        }
        steps.push_back({a.frame, static_cast<int>(way)});
    }
    return steps;
}

// The search both retime forms start from: the run's status, one frame of it, how far it has come
// and the ball's state, with at most maxTaps taps.
inline roadtest::TapSearch retimeSearch(const std::function<Status()>& status,
                                        const std::function<void()>& frame, std::function<float()> progress,
                                        std::function<int()> state, int maxTaps) {
    roadtest::TapSearch search;
    search.status = status;
    search.frame = frame;
    search.progress = std::move(progress);
    search.state = std::move(state);
    search.maxTaps = maxTaps;
    return search;
}

// The steering form of retimeIfAsked: each moment tries a tap at every place, the spacings given.
inline bool retimeStepsIfAsked(const std::string& fixture, const std::vector<float>& places,
                               const std::vector<int>& gaps, const std::function<Status()>& status,
                               const std::function<void()>& frame, std::function<float()> progress,
                               std::function<int()> state = {}) {
    if (!std::getenv("PRISMHOP_MODES_RETIME"))
        return true;
    const int warmUp = keptWarmUp();
    roadtest::TapSearch search = retimeSearch(status, frame, std::move(progress), std::move(state), 200);
    search.ways = static_cast<int>(places.size());
    search.tapWay = [&places](int way) { tapAt(places[static_cast<size_t>(way)]); };
    search.gaps = gaps;
    // A steered ball's moments differ by where it heads more than by a frame or a step of height:
    // coarser moments keep the search to the ones that matter, and it gives up sooner.
    search.frameStep = 4;
    search.progressStep = 0.5f;
    search.maxTries = 50000;
    const auto steps = undrawn([&search] { return search.findSteps(); });
    if (!steps) {
        reportFurthest(search);
        return false;
    }
    std::vector<std::pair<int, std::string>> kept;
    for (const auto& s : *steps)
        kept.emplace_back(s.frame, tapAtAction(places[static_cast<size_t>(s.way)]));
    writeKept(fixture, kept, warmUp);
    return true;
}

// The frames of a kept script whose every action is the given one.
inline std::vector<int> readTaps(const std::string& fixture, const std::string& action = kTapCentre) {
    std::string error;
    const auto expected = engine::InputScript::parse("1f " + action + "\n", "action", error);
    if (!expected) {
        ADD_FAILURE() << error;
        return {};
    }
    const auto& want = expected->actions().front();
    std::vector<int> taps;
    for (const auto& a : readKept(fixture)) {
        if (a.kind != want.kind || a.screenSpace != want.screenSpace || a.from != want.from ||
            a.to != want.to || a.duration != want.duration) {
            ADD_FAILURE() << fixture << ":" << a.line << ": a kept action here is \"" << action << "\"";
            return {};
        }
        taps.push_back(a.frame);
    }
    return taps;
}

// False when retiming was asked for and no taps reach the goal. With `progress` (how far the run has
// come, such as the ball's height) the search works its way up from one new height to the next. A
// mode whose ball may wait between taps gives the longer spacings it needs to be tried as well, or,
// when its taps do more than jump, only the spacings of its own; one whose ball must hover long for
// an obstacle to line up gives how long a line of taps may go without climbing.
inline bool retimeIfAsked(const std::string& fixture, const std::function<Status()>& status,
                          const std::function<void()>& frame, std::function<float()> progress = {},
                          const std::vector<int>& moreGaps = {}, bool onlyTheseGaps = false,
                          const std::string& action = kTapCentre, int maxTaps = 200,
                          std::function<int()> state = {}, int stallFrames = 0, int frameStep = 0,
                          float progressStep = 0.0f) {
    if (!std::getenv("PRISMHOP_MODES_RETIME"))
        return true;
    const int warmUp = keptWarmUp();
    roadtest::TapSearch search = retimeSearch(status, frame, std::move(progress), std::move(state), maxTaps);
    search.tap = [&action] { playAction(action); };
    if (stallFrames > 0)
        search.stallFrames = stallFrames;
    if (frameStep > 0)
        search.frameStep = frameStep;
    if (progressStep > 0.0f)
        search.progressStep = progressStep;
    if (onlyTheseGaps)
        search.gaps.clear();
    search.gaps.insert(search.gaps.end(), moreGaps.begin(), moreGaps.end());
    const auto taps = undrawn([&search] { return search.find(); });
    if (!taps) {
        reportFurthest(search);
        return false;
    }
    std::vector<std::pair<int, std::string>> kept;
    for (int t : *taps)
        kept.emplace_back(t, action);
    writeKept(fixture, kept, warmUp);
    return true;
}

// Plays a kept run whose first action is the tap that puts the mode's tutorial away, as on a first
// visit, so that the game program, starting afresh, plays the same run. Re-timing (when asked) taps
// the tutorial away, lets `settle` frames pass (the tap's own among them) and has `retime` find and
// write the rest, before which the tap is then put.
inline void playKeptAfterTutorial(const std::string& fixture, int after,
                                  const std::function<Status()>& status, const std::function<void()>& frame,
                                  int settle, const std::function<bool()>& retime) {
    if (std::getenv("PRISMHOP_MODES_RETIME")) {
        const int tutorialTap = keptWarmUp() + 1;
        tapOnce();
        for (int i = 0; i < settle; ++i)
            frame();
        ASSERT_TRUE(retime()) << "no run finishes the level";
        prependKept(fixture, tutorialTap, kTapCentre);
        return;
    }
    const auto kept = readKeptActions(fixture);
    ASSERT_FALSE(kept.empty()) << fixture;
    EXPECT_EQ(kept.front().second, kTapCentre) << "the tutorial is put away first";
    playKept(kept, after, status, frame);
}

// How the search looks for a mode's finishing taps when asked to re-time them.
struct Retiming {
    bool byHeight = true;       // work up from one new ball height to the next
    bool alongX = false;        // ... or along a course that runs to the right
    std::vector<int> gaps = {}; // spacings between taps to try besides the search's own
    bool onlyTheseGaps = false; // ... or in place of them, when a tap does more than jump
    int maxTaps = 200;
    // How long a line of taps may hover without climbing before it is given up (0: the search's
    // own), for obstacles whose parts of one colour line up only now and then.
    int stallFrames = 0;
    // ... and how far apart two moments must be to be tried apart (0: the search's own), coarser for
    // a long hover, which otherwise gives the search too many moments to try.
    int frameStep = 0;
    float progressStep = 0.0f;
    // What one kept tap does, as a script action, and how far the run has come in place of the ball's
    // height (its depth, for the modes that go down).
    std::string action = kTapCentre;
    std::function<float()> progress = {};
};

// The scripted runs of a mode's level over one of the game-run fixtures: the level loaded, a kept
// list of taps that finishes it, and steady taps that die in it.
template <class Base> class ScriptedRunTest : public Base {
protected:
    using Status = scriptedrun::Status;

    Status status() const {
        if (this->deaths > 0)
            return Status::Lost;
        return this->game->gameDone || this->mode()->gameDone ? Status::Won : Status::Going;
    }
    // The ball's colour, which tells a search's moments apart as much as its height does.
    int ballColour() const {
        const ColorBall* b = this->mode()->getActiveBall();
        return b ? static_cast<int>(b->colorType) : -1;
    }
    void playTaps(const std::vector<int>& taps, int after, const std::string& action = kTapCentre) {
        scriptedrun::playTaps(
            taps, after, [this] { return status(); }, [this] { this->frames(1); },
            [&action] { playAction(action); });
    }

    // The run was won without a death, and the summary says so.
    void expectFinished() {
        EXPECT_EQ(this->deaths, 0);
        ASSERT_EQ(status(), Status::Won) << "if the game's timing changed, re-time (PRISMHOP_MODES_RETIME=1)";
        this->seconds(2.0f);
        EXPECT_TRUE(this->game->gameSummaryView->isShowing());
        EXPECT_EQ(runtest::summaryView(this->game)->didWinLabel->text, "COMPLETED");
    }

    // A kept run that puts the mode's tutorial away first (see playKeptAfterTutorial), re-timed as
    // `retiming` says, to its finish and the summary.
    void finishWithKeptTapsAfterTutorial(const std::string& fixture, int settle, int after = 600,
                                         const Retiming& retiming = {}) {
        std::function<float()> height = retiming.progress;
        if (retiming.byHeight && !height)
            height = [this] { return this->ballY(); };
        playKeptAfterTutorial(
            fixture, after, [this] { return status(); }, [this] { this->frames(1); }, settle,
            [&] {
                return retimeIfAsked(
                    fixture, [this] { return status(); }, [this] { this->frames(1); }, height, retiming.gaps,
                    retiming.onlyTheseGaps, retiming.action, retiming.maxTaps,
                    [this] { return ballColour(); }, retiming.stallFrames, retiming.frameStep,
                    retiming.progressStep);
            });
        if (std::getenv("PRISMHOP_MODES_RETIME") || ::testing::Test::HasFatalFailure())
            return;
        expectFinished();
    }

    // Plays the level that is loaded from the kept taps (found anew when asked) to its finish and the
    // summary that says so.
    void finishWithKeptTaps(const std::string& fixture, int after = 600, const Retiming& retiming = {}) {
        this->frames(30);
        std::function<float()> height = retiming.progress;
        if (retiming.byHeight && !height)
            height = [this] { return this->ballY(); };
        else if (retiming.alongX)
            height = [this] { return this->ball()->getPosition().x; };
        ASSERT_TRUE(retimeIfAsked(
            fixture, [this] { return status(); }, [this] { this->frames(1); }, height, retiming.gaps,
            retiming.onlyTheseGaps, retiming.action, retiming.maxTaps, [this] { return ballColour(); },
            retiming.stallFrames, retiming.frameStep, retiming.progressStep))
            << "no taps finish the level";
        const auto taps = readTaps(fixture, retiming.action);
        ASSERT_FALSE(taps.empty()) << fixture;
        playTaps(taps, after, retiming.action);
        expectFinished();
    }

    // The same with steering taps across the screen (kept as frame and place), for modes the ball is
    // steered in; `progress` is how far the run has come (the ball's height, or its depth downhill),
    // `state` what else sets a moment apart for the search.
    void finishWithKeptSteps(const std::string& fixture, const std::vector<int>& gaps,
                             std::function<float()> progress, int after = 600,
                             std::function<int()> state = {}) {
        this->frames(30);
        ASSERT_TRUE(retimeStepsIfAsked(
            fixture, kSteerPlaces, gaps, [this] { return status(); }, [this] { this->frames(1); },
            std::move(progress),
            [this, state = std::move(state)] { return (state ? state() : 0) * 64 + ballColour() + 1; }))
            << "no steering finishes the level";
        const auto steps = readSteps(fixture);
        ASSERT_FALSE(steps.empty()) << fixture;
        scriptedrun::playSteps(
            steps, kSteerPlaces, after, [this] { return status(); }, [this] { this->frames(1); });
        expectFinished();
    }

    // Taps steadily, whatever comes: the ball meets a part of another colour before the end.
    void dieTappingBlindly(int every = 9) {
        this->frames(30);
        std::vector<int> taps;
        for (int t = 1; t < 60 * 30; t += every)
            taps.push_back(t);
        playTaps(taps, 0);
        EXPECT_EQ(this->deaths, 1) << "the ball met a part of another colour";
        EXPECT_LT(this->ballY(), this->mode()->endItem->getPosition().y);
    }

    // One tap sets the ball off and no other follows: it runs straight on into a part of another colour.
    void dieGoingStraight() {
        playTaps({1}, 60 * 30);
        EXPECT_EQ(this->deaths, 1) << "the ball met a part of another colour";
    }
};

} // namespace scriptedrun
