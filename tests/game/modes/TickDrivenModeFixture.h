#pragma once
#include "game/play/GameRunFixture.h"

#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "game/modes/ScriptedRun.h"
#include "levels/LevelItemTickDriven.h"
#include "levels/LevelLayoutModel.h"

namespace runtest {

// A quarter-width drag to the right: one colour on for the bars, a quarter turn for the wheels.
inline const std::string kWind = "drag 0.05 0.3 0.5 0.4875 0.5";

inline void windOnce() {
    scriptedrun::playAction(kWind);
}

// What sets the tick-driven climbs (control and flux) apart where their rules are shared.
struct TickDrivenMode {
    const char* name;
    Mode levels;
    Mode endless;
    // The mode shows a tutorial on the first visit; the tests take it as seen.
    bool hasTutorial;
    // One input handed to the mode: a tap, or a short drag to the right.
    void (*input)(GameModeController* mode);
    // One input through the input script, as the player gives it.
    void (*scripted)();
    // The endless climb: how long it is played, and how high the ball is by then.
    float endlessSeconds;
    float endlessHeight;
    // The shipped levels of each tier, the folder of the mode's templates, and its items' type.
    std::array<size_t, 3> tierLevels;
    const char* folder;
    const char* itemType;
};

inline void PrintTo(const TickDrivenMode& kind, std::ostream* os) {
    *os << kind.name;
}

inline const TickDrivenMode kControlMode{"Control",
                                         Mode::Control,
                                         Mode::ControlEndless,
                                         false,
                                         [](GameModeController* mode) {
                                             mode->tapStart(engine::Vec2{270.0f, 400.0f});
                                         },
                                         scriptedrun::tapOnce,
                                         12.0f,
                                         20.0f,
                                         {38, 38, 46},
                                         "control",
                                         "LevelItemControl"};
inline const TickDrivenMode kFluxMode{"Flux",
                                      Mode::Flux,
                                      Mode::FluxEndless,
                                      true,
                                      [](GameModeController* mode) {
                                          mode->dragStart(nullptr, {}, {100.0f, 400.0f});
                                          mode->dragUpdate(nullptr, {}, {110.0f, 400.0f});
                                      },
                                      windOnce,
                                      10.0f,
                                      18.0f,
                                      {5, 0, 0},
                                      "flux",
                                      "LevelItemFlux"};

class TickDrivenModeTest : public GameRunTest {
protected:
    using Tier = GameModeModelTypes::LevelDifficulty;

    // The first easy level of the mode.
    void use(const TickDrivenMode& kind) {
        mKind = &kind;
        selectLevel(kind.levels, Tier::Easy, 0);
        if (kind.hasTutorial) {
            // The tutorial was seen on an earlier visit: the first input plays.
            SettingsModel::markCheckpoint(kind.levels);
            SettingsModel::markCheckpoint(kind.endless);
        }
    }
    template <class T> std::vector<T*> itemsOf() const {
        std::vector<T*> found;
        for (LevelItem* item : LevelLayoutModel::Instance->getAllItems())
            if (auto* t = dynamic_cast<T*>(item))
                found.push_back(t);
        return found;
    }
    void giveInput() { mKind->input(mode()); }

private:
    const TickDrivenMode* mKind = nullptr;
};

} // namespace runtest
