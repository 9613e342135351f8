/*
 * Builds the list of endless-mode leaderboards from a fixed table and posts scores to them. The
 * constructor runs init, so the list is filled before the first lookup. Boards are found by mode:
 * scoreEndless posts the result of one run, while reportOldScores walks the whole list with the
 * best scores kept by ProgressModel. Both hand GameServicesModel the board's ToString and nativeId
 * with an empty callback, so the outcome of a post is ignored here.
 */
#include "playerdata/LeaderboardModel.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/core/Log.h"
#include "engine/core/RunScoped.h"
#include "playerdata/GameServicesModel.h"
#include "playerdata/ProgressModel.h"
#include "playerdata/UniqueIds.h"

namespace {

using Mode = AppModel::Mode;

// Holds plain pointers to string literals, which lets the whole table be a compile-time constant.
struct Row {
    const char* id;
    const char* title;
    Mode mode;
};

// The id and the title need not resemble the mode: "endless_compass" belongs to GravityEndless,
// and "endless_easter" is titled "Run Endless" for EasterEndless. The id is also the key for the
// native id lookup, so changing one here changes what leaderboardNativeId is asked for. A mode may
// appear only once, because addEndless drops a later row with the same mode.
constexpr Row kRows[] = {
    {"endless_classic", "Classic Endless", Mode::ClassicEndless},
    {"endless_tavora", "Tavora Endless", Mode::TavoraEndless},
    {"endless_launch", "Launch Endless", Mode::LaunchEndless},
    {"endless_star", "Star Endless", Mode::StarEndless},
    {"endless_compass", "Compass Endless", Mode::GravityEndless},
    {"endless_ocean", "Ocean Endless", Mode::SummerEndless},
    {"endless_lava", "Magma Endless", Mode::LavaEndless},
    {"endless_fireworks", "Fireworks Endless", Mode::FireworksEndless},
    {"endless_bee", "Bee Endless", Mode::BlackWhiteEndless},
    {"endless_led", "LED Endless", Mode::LiteBriteEndless},
    {"endless_castle", "Castle Endless", Mode::TowerEndless},
    {"endless_clock", "Clock Endless", Mode::ControlEndless},
    {"endless_halloween", "Halloween Endless", Mode::HalloweenEndless},
    {"endless_escape", "Escape Endless", Mode::EscapeEndless},
    {"endless_autumn", "Kite Endless", Mode::AutumnEndless},
    {"endless_ice", "Sled Endless", Mode::IceEndless},
    {"endless_holiday", "Holiday Endless", Mode::HolidayEndless},
    {"endless_updown", "Flip Flop Endless", Mode::UpDownEndless},
    {"endless_freedom", "Freedom Endless", Mode::FreedomEndless},
    {"endless_lucky", "Lucky Endless", Mode::LuckyEndless},
    {"endless_deepocean", "Deep Ocean Endless", Mode::DeepOceanEndless},
    {"endless_easter", "Run Endless", Mode::EasterEndless},
    {"endless_firefly", "Firefly Endless", Mode::FireflyEndless},
    {"endless_dungeon", "Dungeon Endless", Mode::DungeonEndless},
    {"endless_minigolf", "Mini Golf Endless", Mode::MiniGolfEndless},
    {"endless_ski", "Ski Endless", Mode::SkiEndless},
    {"endless_galaxy", "Galaxy Endless", Mode::DefenderEndless},
};

} // namespace

LeaderboardModel::EndlessDef::EndlessDef(std::string ldrId, std::string android, std::string name,
                                         std::string descr, AppModel::Mode mode, LeaderboardPlatform plat)
    : id(std::move(ldrId)), androidId(std::move(android)), displayName(std::move(name)),
      desc(std::move(descr)), platform(plat), modeId(mode) {}

std::string LeaderboardModel::EndlessDef::ToString() const {
    return "[" + id + "] " + displayName;
}

// The warning does not stop anything: the empty id is still returned and the caller goes on with
// it.
std::string LeaderboardModel::EndlessDef::nativeId() const {
    if (androidId.empty())
        engine::Log::warning("Need android ID for leaderboard " + id);
    return androidId;
}

LeaderboardModel& LeaderboardModel::Instance() {
    static engine::RunScoped<LeaderboardModel> instance;
    return instance.get();
}

// Clearing first lets a second call rebuild the list instead of running into the duplicate check
// for every row. Native ids are fetched here and stored, so a later change in GameServicesModel
// shows only after another init.
void LeaderboardModel::init() {
    endlessDefs.clear();
    const GameServicesModel& services = GameServicesModel::Instance();
    for (const Row& r : kRows)
        addEndless(EndlessDef(r.id, services.leaderboardNativeId(r.id), r.title,
                              std::string("High Score in ") + r.title + " mode", r.mode,
                              LeaderboardPlatform::Any));
    checkUniqueIds();
}

// Compares the mode, not the text id; the board added first is kept and the later one dropped.
void LeaderboardModel::addEndless(EndlessDef d) {
    if (find(d.modeId)) {
        engine::Log::warning("Duplicate leaderboard ID " + AppModel::ModeEnumName(d.modeId));
        return;
    }
    endlessDefs.push_back(std::move(d));
}

// addEndless tells boards apart by mode alone, so two modes sharing one text id would pass it; the
// ids therefore get their own pass once the list is complete.
void LeaderboardModel::checkUniqueIds() const {
    warnDuplicateIds(endlessDefs, "leaderboard");
}

// The result points into the vector, so adding a board or running init again can leave it
// dangling; use it at once and do not store it.
const LeaderboardModel::EndlessDef* LeaderboardModel::find(AppModel::Mode mode) const {
    for (const EndlessDef& d : endlessDefs)
        if (d.modeId == mode)
            return &d;
    return nullptr;
}

void LeaderboardModel::scoreEndless(AppModel::Mode mode, int score) {
    const EndlessDef* board = find(mode);
    if (score <= 0 || !board)
        return;
    GameServicesModel::Instance().reportScore(board->ToString(), board->nativeId(), score, [](bool) {});
}

bool LeaderboardModel::reportOldScores() {
    GameServicesModel& services = GameServicesModel::Instance();
    if (!services.isSignedIn())
        return false;
    const ProgressModel& progress = ProgressModel::Instance();
    for (const EndlessDef& board : endlessDefs) {
        // The stored best is a float and the post takes an integer: 1234.9 is posted as 1234. The
        // limit of 1e15 fits well within 64 bits, so the cast stays defined. Unlike scoreEndless,
        // a best of 0 is posted too.
        const float best = progress.getTopScore(board.modeId);
        // Towards zero; a damaged value posts 0 rather than overflowing.
        const int64_t score =
            std::isfinite(best) ? static_cast<int64_t>(std::clamp(std::trunc(double(best)), -1e15, 1e15)) : 0;
        engine::Log::debug("reporting score for " + board.ToString() + ": " + std::to_string(score));
        services.reportScore(board.ToString(), board.nativeId(), score, [](bool) {});
    }
    // True means that the posts were handed over, not that they arrived.
    return true;
}
