#include "levels/GameModeModel.h"

#include <algorithm>
#include <iterator>
#include <map>

#include "engine/core/RunScoped.h"

#include "playerdata/ProgressModel.h"
#include "playerdata/SettingsModel.h"

using Mode = AppModel::Mode;

GameModeSettings& GameModeModel::Settings() {
    static engine::RunScoped<GameModeSettings> settings;
    return settings.get();
}

bool GameModeModel::isEndless(Mode mode) {
    const auto v = static_cast<int32_t>(mode);
    return v == 0 || (v >= 4 && v <= 80 && v % 2 == 0);
}

bool GameModeModel::isProduction(Mode mode) {
    return Settings().isProductionMode(mode);
}

int GameModeModel::countLevels(Mode mode, bool includeSecret, bool includeBonus) {
    const auto* rules = Settings().getRules(mode);
    return rules ? rules->countLevels(includeSecret, includeBonus) : 0;
}

int GameModeModel::getLevelsForGroup(Mode mode, LevelDifficulty tier) {
    const auto* rules = Settings().getRules(mode);
    if (!rules)
        return 0;
    switch (tier) {
    case LevelDifficulty::Easy:
        return rules->easyLevels;
    case LevelDifficulty::Medium:
        return rules->mediumLevels;
    case LevelDifficulty::Hard:
        return rules->hardLevels;
    case LevelDifficulty::Bonus:
        return rules->bonusLevels;
    case LevelDifficulty::Secret:
        return AreSecretsUnlocked(mode) ? rules->secretLevels : 0;
    default:
        return 0;
    }
}

GameModeModel::LevelDifficulty GameModeModel::getTierLevel(Mode mode, int level, int& tierLevel) {
    tierLevel = level;
    const auto* rules = Settings().getRules(mode);
    if (!rules)
        return LevelDifficulty::Easy;
    const std::pair<LevelDifficulty, int32_t> tiers[] = {{LevelDifficulty::Easy, rules->easyLevels},
                                                         {LevelDifficulty::Medium, rules->mediumLevels},
                                                         {LevelDifficulty::Hard, rules->hardLevels},
                                                         {LevelDifficulty::Secret, rules->secretLevels},
                                                         {LevelDifficulty::Bonus, rules->bonusLevels}};
    for (const auto& [tier, count] : tiers) {
        if (tierLevel < count)
            return tier;
        tierLevel -= count;
    }
    // Beyond the last tier: the index past the Bonus tier's levels.
    tierLevel += rules->bonusLevels;
    return LevelDifficulty::Bonus;
}

bool GameModeModel::AreSecretsUnlocked(Mode mode) {
    if (const auto* rules = Settings().getRules(mode); rules && rules->forceSecrets)
        return true;
    switch (mode) {
    case Mode::Star:
        return ProgressModel::Instance().countStar(Mode::Star) >= 15;
    case Mode::Tower:
    case Mode::UpDown:
    case Mode::Valentines:
    case Mode::Easter:
        return ProgressModel::Instance().countKey(mode) >= 1;
    default:
        return false;
    }
}

int GameModeModel::getLevelsAfter(AppModel::Mode mode, LevelDifficulty tier, int level) {
    const auto* r = Settings().getRules(mode);
    if (!r)
        return 0;
    const int s = AreSecretsUnlocked(mode) ? r->secretLevels : 0;
    int v = 0;
    switch (tier) {
    case LevelDifficulty::Medium:
        v = level - r->mediumLevels + r->hardLevels + s + r->bonusLevels;
        break;
    case LevelDifficulty::Hard:
        v = level - r->hardLevels + s + r->bonusLevels;
        break;
    case LevelDifficulty::Secret:
        v = level - s + r->bonusLevels;
        break;
    case LevelDifficulty::Bonus:
        v = level - r->bonusLevels;
        break;
    default:
        v = level - r->easyLevels + r->mediumLevels + r->hardLevels + s + r->bonusLevels;
        break;
    }
    return std::max(0, v);
}

namespace {

bool forcesSecrets(Mode mode) {
    const auto* rules = GameModeModel::Settings().getRules(mode);
    return rules && rules->forceSecrets;
}

} // namespace

int GameModeModel::countGroups(Mode mode) {
    const auto* r = Settings().getRules(mode);
    if (!r)
        return 0;
    int groups = 0;
    for (int32_t count : {r->easyLevels, r->mediumLevels, r->hardLevels, r->secretLevels, r->bonusLevels})
        groups += count > 0;
    return groups;
}

GameModeModel::LevelDifficulty GameModeModel::getDifficultyForLevel(Mode mode, int level) {
    int tierLevel = 0;
    return getTierLevel(mode, level, tierLevel);
}

int GameModeModel::getDisplayLevel(Mode mode, LevelDifficulty tier, int level) {
    const auto* r = Settings().getRules(mode);
    if (!r)
        return level;
    switch (tier) {
    case LevelDifficulty::Medium:
        return level + r->easyLevels;
    case LevelDifficulty::Hard:
        return level + r->easyLevels + r->mediumLevels;
    case LevelDifficulty::Secret:
        return level + r->easyLevels + r->mediumLevels + r->hardLevels;
    case LevelDifficulty::Bonus:
        return level + r->easyLevels + r->mediumLevels + r->hardLevels + r->secretLevels;
    default:
        return level;
    }
}

bool GameModeModel::HasRevealedSecret(Mode mode) {
    return !forcesSecrets(mode) && SettingsModel::checkCheckpoint(mode, "Secret", false);
}

void GameModeModel::MarkRevealedSecret(Mode mode) {
    if (!forcesSecrets(mode))
        SettingsModel::markCheckpoint(mode, "Secret");
}

bool GameModeModel::ShouldRevealSecret(Mode mode) {
    return forcesSecrets(mode) || (AreSecretsUnlocked(mode) && !HasRevealedSecret(mode));
}

engine::Color GameModeModel::getBgColor(Mode mode) {
    // The level modes' colours; an endless twin shows its level mode's colour.
    static const std::map<Mode, engine::Color> table = [] {
        const std::pair<Mode, engine::Color> rows[] = {
            {Mode::ClassicChallenge, {0.07f, 0.08f, 0.07f}},
            {Mode::Lava, {0.41f, 0.02f, 0.03f}},
            {Mode::LiteBrite, {0.11f, 0.11f, 0.11f}},
            {Mode::BlackWhite, {0.99f, 0.76f, 0.15f}},
            {Mode::Escape, {0.0f, 0.66f, 0.66f}},
            {Mode::Rebound, {0.07f, 0.08f, 0.07f}},
            {Mode::Launch, {0.0f, 0.21f, 0.7f}},
            {Mode::Fireworks, {0.25f, 0.18f, 0.7f}},
            {Mode::Tower, {0.36f, 0.07f, 0.46f}},
            {Mode::Autumn, {0.47f, 0.25f, 0.56f}},
            {Mode::Halloween, {0.11f, 0.58f, 0.0f}},
            {Mode::Star, {0.32f, 0.13f, 0.71f}},
            {Mode::WorldCup, {0.08f, 0.46f, 0.29f}},
            {Mode::Tavora, {0.62f, 0.09f, 0.09f}},
            {Mode::Gravity, {0.56f, 0.1f, 0.92f}},
            {Mode::Line, {0.08f, 0.4f, 0.62f}},
            {Mode::Summer, {0.04f, 0.53f, 0.82f}},
            {Mode::Brick, {0.56f, 0.07f, 0.22f}},
            {Mode::Control, {0.97f, 0.47f, 0.0f}},
            {Mode::Ice, {0.05f, 0.56f, 0.99f}},
            {Mode::Holiday, {0.71f, 0.14f, 0.07f}},
            {Mode::Brick2, {0.56f, 0.07f, 0.22f}},
            {Mode::UpDown, {0.46f, 0.37f, 0.81f}},
            {Mode::Freedom, {0.16f, 0.27f, 0.85f}},
            {Mode::Lucky, {0.04f, 0.32f, 0.18f}},
            {Mode::DeepOcean, {0.01f, 0.44f, 0.69f}},
            {Mode::Easter, {1.0f, 0.36f, 0.36f}},
            {Mode::Firefly, {0.07f, 0.07f, 0.07f}},
            {Mode::Ghost, {0.28f, 0.21f, 0.56f}},
            {Mode::Dungeon, {0.36f, 0.06f, 0.06f}},
            {Mode::MiniGolf, {0.0f, 0.4f, 0.27f}},
            {Mode::Ski, {0.0f, 0.34f, 0.5f}},
            {Mode::Valentines, {0.58f, 0.09f, 0.52f}},
            {Mode::Defender, {0.0f, 0.66f, 1.0f}},
            {Mode::Flux, {0.07f, 0.08f, 0.07f}},
        };
        std::map<Mode, engine::Color> t(std::begin(rows), std::end(rows));
        const Mode endless[] = {
            Mode::StarEndless,      Mode::TavoraEndless,  Mode::LaunchEndless,    Mode::GravityEndless,
            Mode::SummerEndless,    Mode::LavaEndless,    Mode::FireworksEndless, Mode::BlackWhiteEndless,
            Mode::LiteBriteEndless, Mode::TowerEndless,   Mode::AutumnEndless,    Mode::HalloweenEndless,
            Mode::EscapeEndless,    Mode::IceEndless,     Mode::HolidayEndless,   Mode::UpDownEndless,
            Mode::FreedomEndless,   Mode::LuckyEndless,   Mode::DeepOceanEndless, Mode::EasterEndless,
            Mode::FireflyEndless,   Mode::DungeonEndless, Mode::MiniGolfEndless,  Mode::SkiEndless,
            Mode::DefenderEndless,  Mode::FluxEndless};
        for (Mode m : endless)
            t[m] = t.at(static_cast<Mode>(static_cast<int32_t>(m) - 1));
        t[Mode::ClassicEndless] = t.at(Mode::ClassicChallenge);
        t[Mode::ControlEndless] = {1.0f, 0.47f, 0.0f};
        return t;
    }();
    auto it = table.find(mode);
    return it == table.end() ? colorFallback : it->second;
}
