/*
 * Answers questions about a game mode: how its levels split into tiers, when its secret tier
 * opens, and which colours go with it. The level questions are static and read the mode's rules
 * through the shared Settings(). Levels run from 0 through the tiers in the order Easy, Medium,
 * Hard, Secret, Bonus, and the methods that convert between a running level and a place in a tier
 * must keep to that order. The colours belong to the single instance, which Instance() fills
 * through load. Whether secrets are unlocked is worked out from current progress at each call,
 * while whether they were revealed is kept as a settings checkpoint.
 */
#include "playerdata/GameModeModel.h"

#include <algorithm>

#include "engine/core/RunScoped.h"

#include "engine/core/Log.h"
#include "playerdata/ProgressModel.h"
#include "playerdata/SettingsModel.h"

using Mode = AppModel::Mode;

// The static queries and load all share this one object. Calling Settings() does not run its init;
// load does that, on the first Instance() call.
GameModeSettings& GameModeModel::Settings() {
    static engine::RunScoped<GameModeSettings> settings;
    return settings.get();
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
        // Locked secrets count as no levels, so this answer can change as the player progresses.
        // getShippedLevelsForGroup gives the count regardless of the lock.
        return AreSecretsUnlocked(mode) ? rules->secretLevels : 0;
    default:
        return 0;
    }
}

int GameModeModel::getShippedLevelsForGroup(Mode mode, LevelDifficulty tier) {
    if (tier != LevelDifficulty::Secret)
        return getLevelsForGroup(mode, tier);
    const auto* rules = Settings().getRules(mode);
    return rules ? rules->secretLevels : 0;
}

// Walks the tiers, taking each tier's size off the level until the rest fits. With 10 easy, 10
// medium, 10 hard and 5 secret levels, level 32 becomes 22, 12, then 2, which is Secret with
// tierLevel 2. Secret levels take up their numbers even while locked, so a level's number does not
// shift when they open. Without rules the answer is Easy with the level unchanged.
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
        // An empty tier is passed over, since 0 is not below a count of 0.
        if (tierLevel < count)
            return tier;
        tierLevel -= count;
    }
    // Beyond the last tier: the index past the Bonus tier's levels.
    tierLevel += rules->bonusLevels;
    return LevelDifficulty::Bonus;
}

bool GameModeModel::AreSecretsUnlocked(Mode mode) {
    // A mode whose rules force its secrets is open whatever the progress, so this comes before the
    // progress checks. A mode that is neither forced nor listed below stays locked.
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

GameModeModel& GameModeModel::Instance() {
    static engine::RunScoped<GameModeModel> model;
    GameModeModel& m = model.get();
    // The empty table marks a model that has not been loaded. load leaves it filled, so later
    // calls skip this.
    if (m.colorTable.empty())
        m.load();
    return m;
}

void GameModeModel::load() {
    struct Entry {
        Mode mode;
        float r, g, b;
    };
    static constexpr Entry table[] = {
        {Mode::ClassicChallenge, 0.07f, 0.08f, 0.07f},
        {Mode::Control, 0.97f, 0.47f, 0.0f},
        {Mode::Lava, 0.41f, 0.02f, 0.03f},
        {Mode::Ice, 0.05f, 0.56f, 0.99f},
        {Mode::LiteBrite, 0.11f, 0.11f, 0.11f},
        {Mode::Holiday, 0.71f, 0.14f, 0.07f},
        {Mode::BlackWhite, 0.99f, 0.76f, 0.15f},
        {Mode::Brick2, 0.56f, 0.07f, 0.22f},
        {Mode::Escape, 0.0f, 0.66f, 0.66f},
        {Mode::UpDown, 0.46f, 0.37f, 0.81f},
        {Mode::Rebound, 0.07f, 0.08f, 0.07f},
        {Mode::Freedom, 0.16f, 0.27f, 0.85f},
        {Mode::Launch, 0.0f, 0.21f, 0.7f},
        {Mode::Lucky, 0.04f, 0.32f, 0.18f},
        {Mode::Fireworks, 0.25f, 0.18f, 0.7f},
        {Mode::DeepOcean, 0.01f, 0.44f, 0.69f},
        {Mode::Tower, 0.36f, 0.07f, 0.46f},
        {Mode::Easter, 1.0f, 0.36f, 0.36f},
        {Mode::Autumn, 0.47f, 0.25f, 0.56f},
        {Mode::Firefly, 0.07f, 0.07f, 0.07f},
        {Mode::Halloween, 0.11f, 0.58f, 0.0f},
        {Mode::Ghost, 0.28f, 0.21f, 0.56f},
        {Mode::Star, 0.32f, 0.13f, 0.71f},
        {Mode::Dungeon, 0.36f, 0.06f, 0.06f},
        {Mode::WorldCup, 0.08f, 0.46f, 0.29f},
        {Mode::MiniGolf, 0.0f, 0.4f, 0.27f},
        {Mode::Tavora, 0.62f, 0.09f, 0.09f},
        {Mode::Ski, 0.0f, 0.34f, 0.5f},
        {Mode::Gravity, 0.56f, 0.1f, 0.92f},
        {Mode::Valentines, 0.58f, 0.09f, 0.52f},
        {Mode::Line, 0.08f, 0.4f, 0.62f},
        {Mode::Defender, 0.0f, 0.66f, 1.0f},
        {Mode::Summer, 0.04f, 0.53f, 0.82f},
        {Mode::Flux, 0.07f, 0.08f, 0.07f},
        {Mode::Brick, 0.56f, 0.07f, 0.22f},
    };
    colorTable.clear();
    for (const Entry& e : table)
        colorTable[e.mode] = engine::Color(e.r, e.g, e.b, 1.0f);
    // The endless twins share their level mode's colour; the control mode's twin is a touch redder.
    static constexpr std::pair<Mode, Mode> twins[] = {
        {Mode::ClassicEndless, Mode::ClassicChallenge},
        {Mode::StarEndless, Mode::Star},
        {Mode::TavoraEndless, Mode::Tavora},
        {Mode::LaunchEndless, Mode::Launch},
        {Mode::GravityEndless, Mode::Gravity},
        {Mode::SummerEndless, Mode::Summer},
        {Mode::LavaEndless, Mode::Lava},
        {Mode::FireworksEndless, Mode::Fireworks},
        {Mode::BlackWhiteEndless, Mode::BlackWhite},
        {Mode::LiteBriteEndless, Mode::LiteBrite},
        {Mode::TowerEndless, Mode::Tower},
        {Mode::AutumnEndless, Mode::Autumn},
        {Mode::HalloweenEndless, Mode::Halloween},
        {Mode::EscapeEndless, Mode::Escape},
        {Mode::IceEndless, Mode::Ice},
        {Mode::HolidayEndless, Mode::Holiday},
        {Mode::UpDownEndless, Mode::UpDown},
        {Mode::FreedomEndless, Mode::Freedom},
        {Mode::LuckyEndless, Mode::Lucky},
        {Mode::DeepOceanEndless, Mode::DeepOcean},
        {Mode::EasterEndless, Mode::Easter},
        {Mode::FireflyEndless, Mode::Firefly},
        {Mode::DungeonEndless, Mode::Dungeon},
        {Mode::MiniGolfEndless, Mode::MiniGolf},
        {Mode::SkiEndless, Mode::Ski},
        {Mode::DefenderEndless, Mode::Defender},
        {Mode::FluxEndless, Mode::Flux},
    };
    // Runs after the level modes are stored: indexing a mode that is not in the table yet would
    // add a default colour and copy that to the twin. A new twin therefore needs its level mode in
    // the first table.
    for (const auto& [twin, level] : twins)
        colorTable[twin] = colorTable[level];
    colorTable[Mode::ControlEndless] = engine::Color(1.0f, 0.47f, 0.0f, 1.0f);
    colorFallback = engine::Color(1.0f, 0.96f, 0.82f, 1.0f);
    Settings().init();
}

engine::Color GameModeModel::getBgColor(Mode mode) const {
    // Uses find rather than indexing, so asking about an unlisted mode, such as BrickEndless,
    // gives the fallback and leaves the table as it was.
    auto it = colorTable.find(mode);
    return it == colorTable.end() ? colorFallback : it->second;
}

namespace {

// Perceived brightness from 0 to 1 for components in that range; the weights add up to 1 and green
// counts most.
float luminance(engine::Color c) {
    return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
}

} // namespace

engine::Color GameModeModel::getShadedBgColor(Mode mode) const {
    const engine::Color c = getBgColor(mode);
    // Halving an already dark colour would leave it close to black, so those get one fixed grey.
    // Lava comes to about 0.10 and turns grey; Ice comes to about 0.48 and is halved to 0.025,
    // 0.28, 0.495.
    if (luminance(c) < 0.15f)
        return {0.11f, 0.11f, 0.11f, 1.0f};
    return {c.r * 0.5f, c.g * 0.5f, c.b * 0.5f, 1.0f};
}

engine::Color GameModeModel::getFgColor(Mode mode) const {
    // Of the colours load sets, only the fallback, at about 0.96, is bright enough for black; the
    // next brightest, BlackWhite, is about 0.76 and gets white.
    return luminance(getBgColor(mode)) > 0.85f ? engine::Color(0.0f, 0.0f, 0.0f, 1.0f)
                                               : engine::Color(1.0f, 1.0f, 1.0f, 1.0f);
}

bool GameModeModel::ShowScore(Mode mode) {
    const auto v = static_cast<int32_t>(mode);
    // A value outside 0 to 80 is reported but still shows the score. A mode added above 80 needs
    // this bound raised, or each call for it logs the warning.
    if (mode == Mode::None || v < 0 || v > 80) {
        engine::Log::warning("Add mode " + AppModel::ModeEnumName(mode) +
                             " to GameModeModel.ShowScore()! (also check isEndless() while you're here)");
        return true;
    }
    // The brick modes show the bricks broken while they play; their endless twins have no play.
    switch (mode) {
    case Mode::BrickEndless:
    case Mode::Rebound:
    case Mode::ReboundEndless:
    case Mode::Brick2Endless:
        return false;
    default:
        return true;
    }
}

int GameModeModel::countGroups(Mode mode) {
    const auto* r = Settings().getRules(mode);
    if (!r)
        return 0;
    int n = 0;
    // Counts the tiers that have levels, the secret tier included even while it is locked.
    for (int32_t count : {r->easyLevels, r->mediumLevels, r->hardLevels, r->secretLevels, r->bonusLevels})
        if (count > 0)
            ++n;
    return n;
}

GameModeModel::LevelDifficulty GameModeModel::getDifficultyForLevel(Mode mode, int level) {
    int tierLevel = 0;
    return getTierLevel(mode, level, tierLevel);
}

// The reverse of getTierLevel: adds the sizes of the tiers before this one. With 10 easy levels,
// Medium 3 gives 13, and getTierLevel turns 13 back into Medium 3. The result still counts from 0.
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
        // Secret levels are added even while locked, as getTierLevel also counts them.
        return level + r->easyLevels + r->mediumLevels + r->hardLevels + r->secretLevels;
    default:
        return level;
    }
}

bool GameModeModel::startsOpen(Mode mode, int level) {
    const auto* r = Settings().getRules(mode);
    if (!r)
        return false;
    // The first level of the easy, medium and hard tiers: 0, 10 and 20 when easy and medium have
    // 10 each.
    return level == 0 || level == r->easyLevels || level == r->easyLevels + r->mediumLevels;
}

std::string GameModeModel::getGroupForLevel(Mode mode, int level) {
    // Needed because getTierLevel answers Easy for a mode without rules, which would otherwise be
    // labelled "EASY".
    if (!Settings().getRules(mode))
        return "";
    switch (getDifficultyForLevel(mode, level)) {
    case LevelDifficulty::Easy:
        return "EASY";
    case LevelDifficulty::Medium:
        return "MEDIUM";
    case LevelDifficulty::Hard:
        return "HARD";
    case LevelDifficulty::Secret:
        return "SECRET";
    default:
        return "BONUS";
    }
}

namespace {

bool forcesSecrets(Mode mode) {
    const auto* r = GameModeModel::Settings().getRules(mode);
    return r && r->forceSecrets;
}

} // namespace

bool GameModeModel::HasRevealedSecret(Mode mode) {
    // A forced mode never counts as revealed, and MarkRevealedSecret stores nothing for it, so its
    // checkpoint plays no part.
    if (forcesSecrets(mode))
        return false;
    // The checkpoint name must match the one MarkRevealedSecret writes, or the reveal would keep
    // coming back.
    return SettingsModel::checkCheckpoint(mode, "Secret", false);
}

void GameModeModel::MarkRevealedSecret(Mode mode) {
    if (!forcesSecrets(mode))
        SettingsModel::markCheckpoint(mode, "Secret");
}

bool GameModeModel::ShouldRevealSecret(Mode mode) {
    // For a forced mode this is true on each call. For others it turns true once the secrets
    // unlock and false again after MarkRevealedSecret.
    return forcesSecrets(mode) || (AreSecretsUnlocked(mode) && !HasRevealedSecret(mode));
}
