/*
 * Fills two tables of rules, one of modes open to everyone and one reached only with debug
 * features, and answers lookups in them by a plain walk from the front. The constructor runs init,
 * so both tables stand before the first lookup. getRules tries the debug table first when debug
 * features are allowed and then falls back to production. setRules changes production entries
 * alone, and getModesForValidation walks both tables in the order they were filled.
 */
#include "playerdata/GameModeSettings.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "playerdata/SettingsModel.h"

using Mode = AppModel::Mode;

// A count above the limit is only logged: the rules come back with the counts as given, so the
// caller gets a usable record either way. Exactly 100 levels still passes.
GameModeSettings::ModeRules GameModeSettings::ModeRules::newMode(int32_t easy, int32_t medium, int32_t hard,
                                                                 int32_t secret, int32_t bonus) {
    ModeRules rules;
    rules.easyLevels = easy;
    rules.mediumLevels = medium;
    rules.hardLevels = hard;
    rules.secretLevels = secret;
    rules.bonusLevels = bonus;
    // One message is enough for a mode, so the loop stops at the first tier over the limit.
    for (int32_t count : {easy, medium, hard, secret, bonus})
        if (count > MaxLevelsInTier) {
            engine::Log::error("Mode has too many levels in a tier! Check MaxLevelsInTier against GMS");
            break;
        }
    return rules;
}

// All counts stay 0, so countLevels gives 0 whatever is asked and isChallengeModeInDevelopment
// turns the mode away.
GameModeSettings::ModeRules GameModeSettings::ModeRules::newEndlessMode() {
    ModeRules rules;
    rules.endless = true;
    return rules;
}

// ClassicChallenge holds 56 + 64 + 52 = 172 levels, or 182 with its 10 bonus levels; Tower holds
// 100, or 101 with its secret one.
int32_t GameModeSettings::ModeRules::countLevels(bool includeSecret, bool includeBonus) const {
    return easyLevels + mediumLevels + hardLevels + (includeBonus ? bonusLevels : 0) +
           (includeSecret ? secretLevels : 0);
}

void GameModeSettings::init() {
    // The loops below append, so a second run would put every mode in its table twice.
    if (isLoaded)
        return;
    isLoaded = true;
    struct Row {
        Mode mode;
        int32_t easy, medium, hard, secret, bonus;
    };
    static constexpr Row levelModes[] = {
        {Mode::ClassicChallenge, 56, 64, 52, 0, 10},
        {Mode::Tavora, 34, 38, 46, 0, 0},
        {Mode::Launch, 28, 36, 28, 0, 0},
        {Mode::Brick, 24, 36, 40, 0, 0},
        {Mode::Rebound, 24, 36, 40, 0, 0},
        {Mode::Star, 34, 34, 34, 1, 0},
        {Mode::Gravity, 24, 40, 44, 0, 0},
        {Mode::Summer, 38, 50, 34, 0, 0},
        {Mode::WorldCup, 24, 24, 22, 0, 0},
        {Mode::Lava, 24, 24, 32, 0, 0},
        {Mode::Fireworks, 38, 42, 42, 0, 0},
        {Mode::BlackWhite, 38, 46, 58, 0, 0},
        {Mode::LiteBrite, 28, 28, 36, 0, 0},
        {Mode::Line, 24, 32, 44, 0, 0},
        {Mode::Tower, 24, 32, 44, 1, 0},
        {Mode::Control, 38, 38, 46, 0, 0},
        {Mode::Halloween, 54, 54, 54, 0, 0},
        {Mode::Escape, 30, 30, 30, 0, 0},
        {Mode::Autumn, 24, 24, 24, 0, 0},
        {Mode::Ice, 20, 24, 24, 0, 0},
        {Mode::Holiday, 24, 24, 34, 0, 0},
        {Mode::Brick2, 20, 20, 20, 0, 0},
        {Mode::UpDown, 24, 24, 32, 1, 0},
        {Mode::Freedom, 34, 34, 34, 0, 0},
        {Mode::Lucky, 38, 38, 46, 0, 0},
        {Mode::DeepOcean, 34, 34, 34, 0, 0},
        {Mode::Easter, 24, 32, 44, 1, 0},
        {Mode::Firefly, 34, 34, 34, 0, 0},
        {Mode::Ghost, 20, 20, 20, 0, 0},
        {Mode::Dungeon, 24, 24, 32, 0, 0},
        {Mode::MiniGolf, 34, 34, 34, 0, 0},
        {Mode::Ski, 26, 26, 30, 0, 0},
        {Mode::Valentines, 16, 16, 18, 1, 0},
        {Mode::Defender, 20, 20, 20, 0, 0},
    };
    static constexpr Mode endlessModes[] = {
        Mode::ClassicEndless,    Mode::TavoraEndless,    Mode::LaunchEndless,   Mode::StarEndless,
        Mode::GravityEndless,    Mode::SummerEndless,    Mode::LavaEndless,     Mode::FireworksEndless,
        Mode::BlackWhiteEndless, Mode::LiteBriteEndless, Mode::TowerEndless,    Mode::ControlEndless,
        Mode::HalloweenEndless,  Mode::EscapeEndless,    Mode::AutumnEndless,   Mode::IceEndless,
        Mode::HolidayEndless,    Mode::UpDownEndless,    Mode::FreedomEndless,  Mode::LuckyEndless,
        Mode::DeepOceanEndless,  Mode::EasterEndless,    Mode::FireflyEndless,  Mode::DungeonEndless,
        Mode::MiniGolfEndless,   Mode::SkiEndless,       Mode::DefenderEndless,
    };
    // Ricochet's endless twin is left out: its one fixed field has nothing to go on with once cleared.
    static constexpr Mode debugEndlessModes[] = {Mode::RetroEndless, Mode::SpringEndless, Mode::PaperEndless,
                                                 Mode::CaveEndless, Mode::FluxEndless};
    // Flux with 5 levels and Paper with 19 + 7 = 26 pass the more-than-one-level test of
    // getModesForValidation; the others hold one or none and drop out there.
    static constexpr Row debugLevelModes[] = {
        {Mode::Flux, 5, 0, 0, 0, 0},   {Mode::Retro, 1, 0, 0, 0, 0},    {Mode::Spring, 1, 0, 0, 0, 0},
        {Mode::Paper, 19, 0, 7, 0, 0}, {Mode::Ricochet, 0, 0, 1, 0, 0}, {Mode::Cave, 0, 0, 0, 0, 0},
    };
    for (const Row& r : levelModes)
        modes.emplace_back(r.mode, ModeRules::newMode(r.easy, r.medium, r.hard, r.secret, r.bonus));
    for (Mode m : endlessModes)
        modes.emplace_back(m, ModeRules::newEndlessMode());
    for (Mode m : debugEndlessModes)
        debugModes.emplace_back(m, ModeRules::newEndlessMode());
    for (const Row& r : debugLevelModes)
        debugModes.emplace_back(r.mode, ModeRules::newMode(r.easy, r.medium, r.hard, r.secret, r.bonus));
}

// The pointer leads into the vector, so an entry added later may leave it dangling. Don't keep it
// across setRules.
const GameModeSettings::ModeRules*
GameModeSettings::find(const std::vector<std::pair<Mode, ModeRules>>& table, Mode mode) {
    for (const auto& [m, rules] : table)
        if (m == mode)
            return &rules;
    return nullptr;
}

const GameModeSettings::ModeRules* GameModeSettings::getRules(Mode mode) const {
    if (SettingsModel::debugFeaturesAllowed())
        if (const ModeRules* rules = find(debugModes, mode))
            return rules;
    return find(modes, mode);
}

void GameModeSettings::setRules(AppModel::Mode mode, const ModeRules& rules) {
    for (auto& [m, r] : modes)
        if (m == mode) {
            // Replacing in place keeps the mode's position in the table. A debug record of the
            // same mode still wins in getRules while debug features are allowed.
            r = rules;
            return;
        }
    modes.emplace_back(mode, rules);
}

std::vector<AppModel::Mode> GameModeSettings::getModesForValidation() const {
    std::vector<Mode> out;
    // Production goes first, so a mode that qualifies in both tables keeps its production place
    // and the debug entry is skipped.
    for (const auto* table : {&modes, &debugModes})
        for (const auto& [m, rules] : *table)
            if (isChallengeModeInDevelopment(rules) && std::find(out.begin(), out.end(), m) == out.end())
                out.push_back(m);
    return out;
}
