/*
 * Builds the achievement table, tests its rules and hands the earned rows to the game services one
 * at a time. init() fills defs, turning each condition into a closure that reads live statistics,
 * session, progress, mode or ball data when it is called. An evaluation runs those closures and
 * queues pointers to the earned rows in forPresentation; presentNext() then walks the queue, each
 * step started by the answer to the one before. Queue and pending answers point into defs, so the
 * table must not be rebuilt or outgrow its reserve while a chain runs.
 */
#include "playerdata/AchievementsModel.h"

#include <set>

#include "engine/core/Log.h"
#include "engine/core/RunScoped.h"
#include "playerdata/AchieveProgress.h"
#include "playerdata/AppSession.h"
#include "playerdata/CustomBallModel.h"
#include "playerdata/GameModeModel.h"
#include "playerdata/GameServicesModel.h"
#include "playerdata/Inventory.h"
#include "playerdata/ProgressModel.h"
#include "playerdata/UniqueIds.h"

namespace {

using Mode = AppModel::Mode;
using Key = AchieveStatsKey;
using Availability = Inventory::InventoryItem::Availability;

// Looked up on each call instead of being captured, so the stored rules hold no reference to the
// statistics object.
AchieveStats& stats() {
    return AchieveStats::Instance();
}

// A statistic without a value reads as 0, so a rule such as above(key, 0) stays false until the
// first count.
int stat(Key key) {
    return stats().getInt(key, 0);
}

// Owned balls of one availability; with special, only those with a store trail.
int ownedBalls(Availability availability, bool specialOnly = false) {
    // Without a catalogue the count is 0, which leaves the ball achievements unearned instead of
    // dereferencing null.
    const CustomBallModel* catalogue = CustomBallModel::Instance.get();
    if (!catalogue)
        return 0;
    int n = 0;
    for (const auto* ball : catalogue->getBalls(availability, true))
        if (!specialOnly || ball->isSpecial())
            ++n;
    return n;
}

// A session streak becomes a lasting flag as soon as an evaluation sees it.
Evaluator streakFlag(int32_t AppSession::*streak, const char* flag) {
    // The closure keeps the flag's bare pointer, so the text must outlive the table; the callers
    // pass string literals. A best streak of 10 passes 10 > 9 and stores the flag. In the next run
    // of the program the session counts from 0 again, but the stored flag still answers true. A
    // streak that no evaluation sees before the program ends leaves no flag.
    return [streak, flag] {
        if (AppSession::Instance().*streak > 9)
            stats().setDirect(flag, true);
        return stats().getDirect(flag);
    };
}

// Suffix goes into the achievement id, word into the title and description, mode into the rule.
// The three are independent: the row for Mode::Easter has the suffix "run", so none can be derived
// from another.
struct ModeRow {
    const char* suffix;
    const char* word;
    Mode mode;
};

} // namespace

// Takes the texts and the rule by value and moves them in, so a Def owns its strings and callers
// may build them from temporaries.
AchievementsModel::Def::Def(std::string achId, std::string android, std::string name, std::string descr,
                            Evaluator ev, AchievementPlatform plat, bool hide)
    : id(std::move(achId)), androidId(std::move(android)), displayName(std::move(name)),
      desc(std::move(descr)), evaluator(std::move(ev)), platform(plat), hidden(hide) {}

std::string AchievementsModel::Def::ToString() const {
    return "[" + id + "] " + displayName;
}

// The flag is mutable so that this const getter can limit the warning to one per Def object. An
// empty id is still returned, and the caller has to cope with it.
std::string AchievementsModel::Def::nativeId() const {
    if (androidId.empty() && !mMissingIdLogged) {
        mMissingIdLogged = true;
        engine::Log::warning("Need android ID for achievement " + id);
    }
    return androidId;
}

// The constructor runs init(), so whoever gets the instance finds the table already filled.
AchievementsModel& AchievementsModel::Instance() {
    static engine::RunScoped<AchievementsModel> instance;
    return instance.get();
}

void AchievementsModel::init() {
    // The queue holds pointers to rows of defs, so both are emptied together; a queue left over
    // would point at destroyed rows.
    defs.clear();
    // Room for the whole table up front: the rows are then added without reallocation. Raise it
    // together with the number of rows, because pointers from find() and evaluate() break when the
    // vector grows past its capacity.
    defs.reserve(98);
    forPresentation.clear();
    const GameServicesModel& services = GameServicesModel::Instance();
    // Captures by reference, which is fine only because it is used inside init(). The native id is
    // asked for once here and stored in the row, so a later change in the services does not reach
    // the table.
    auto row = [&](const char* id, const char* title, const char* desc, Evaluator ev, bool hidden = false) {
        add(Def(id, services.achievementNativeId(id), title, desc, std::move(ev), AchievementPlatform::Any,
                hidden));
    };
    // The rule factories. Their inner closures copy the key, number or mode, since they run long
    // after init() has returned.
    auto flag = [](const char* key) { return [key] { return checkDirect(key); }; };
    // Strictly greater, unlike atLeast below: above(key, 9999) and atLeast(key, 10000) both turn
    // true at 10000. Check which one a row uses before changing its number.
    auto above = [](Key key, int n) { return [key, n] { return stat(key) > n; }; };
    auto atLeast = [](Key key, int n) { return [key, n] { return stat(key) >= n; }; };
    auto secret = [](Mode m) { return [m] { return GameModeModel::AreSecretsUnlocked(m); }; };
    auto always = [] { return true; };

    auto modeRow = [&](const ModeRow& r) {
        // The c_str() pointers belong to temporaries that live until the end of this statement;
        // Def has copied the texts by then. The suffix "ice" gives the id "mode_complete_ice" and
        // the word "Sled" the title "Sled Master".
        row((std::string("mode_complete_") + r.suffix).c_str(), (std::string(r.word) + " Master").c_str(),
            (std::string("Complete ") + r.word + " Mode.").c_str(), evalModeComplete(r.mode));
    };
    auto endlessRow = [&](const ModeRow& r) {
        // The 20 stands in the id, in the description and in the rule separately, so a new
        // threshold has to be changed in all three.
        row((std::string("score_endless_20_") + r.suffix).c_str(),
            (std::string(r.word) + " Endless Master").c_str(),
            (std::string("Score 20 points in ") + r.word + " Endless Mode.").c_str(),
            evalModeEndless(20, r.mode));
    };

    row("win_streak_10", "On A Roll", "Complete 10 challenge levels in a row",
        streakFlag(&AppSession::bestWinStreak, "winStreak10"));
    row("level_complete_1", "First Win", "Complete one challenge level", evalLevelComplete(1));
    row("level_complete_100", "Century Club", "Complete 100 challenge levels", evalLevelComplete(100));
    row("review_prompt_1", "The Critic", "Offer your feedback", flag("reviewPrompt"));
    row("visit_merch_1", "Window Shopping", "Visit the merchandise store", flag("visitMerch"));
    row("visit_social_1", "Social Butterfly", "Visit our social media presence", flag("visitSocial"));
    // One owned Store ball does not earn this: 1 > 1 is false, and the second one makes it true.
    row("ball_buy_1", "Inaugural Ball", "Buy your first ball",
        [] { return ownedBalls(Availability::Store) > 1; });
    row("unlock_ad_1", "Unlocked", "Unlock a level by watching an ad", always);
    row("bonus_ad_1", "Easy Stars", "Watch a bonus star ad", above(Key::EarnStarsByAd, 0));
    row("continue_ad_1", "I Got This", "Watch a Continue ad", above(Key::ContinueByAd, 0));
    row("skip_ad_1", "Nope!", "Skip a level by watching an ad", always);
    row("challenge_daily_1", "Pass the Test", "Complete a Daily Challenge",
        above(Key::CompleteDailyChallenge, 0));
    row("prize_win_1", "Do You Feel Lucky?", "Win a prize", above(Key::SpinPrizeWheel, 0));
    row("prize_extra_1", "Second Time's The Charm", "Watch an ad to win another Prize",
        above(Key::ExtraSpinPrizeWheel, 0));
    row("collect_star_10000", "Big Bang", "Collect 10000 stars", above(Key::StarsEarned, 9999));
    row("die_1000", "Accident Prone", "Die 1000 times", atLeast(Key::Die, 1000), true);
    row("continue_1000", "Genius is Patience", "Continue 1000 times", atLeast(Key::ContinueAny, 1000));
    row("ball_standard_100", "The Connoisseur", "Purchase 100 balls",
        [] { return ownedBalls(Availability::Store) >= 100; });
    // Counts only Store balls that have a store trail; special balls of another availability do
    // not add to it.
    row("ball_special_10", "Ooh Shiny", "Purchase 10 special balls",
        [] { return ownedBalls(Availability::Store, true) > 9; });
    row("ball_prize_10", "Lucky Duck", "Unlock 10 Prize balls",
        [] { return ownedBalls(Availability::Prize) > 9; });
    row("spend_star_10000", "Big Spender", "Spend 10000 stars", above(Key::StarsSpent, 9999));
    row("challenge_daily_100", "Going the Distance", "Complete 100 Daily Challenges",
        atLeast(Key::CompleteDailyChallenge, 100));
    row("tap_10000", "Iron Finger", "Tap 10000 times", above(Key::Tap, 9999));
    // The trailing true marks the row as hidden; it has no influence on the rule or on the
    // presentation here.
    row("continue_level_5", "Never Give Up", "Continue 5 times on the same level", flag("continueLevel5"),
        true);

    // The mode tables are cut where single rows stand between them. Table order is also the order
    // in which rules run and rows are queued, and the position notes beside the loops depend on
    // it.
    static constexpr ModeRow kModes1[] = {
        {"autumn", "Kite", Mode::Autumn},
        {"blackwhite", "Bee", Mode::BlackWhite},
        {"brick", "Block", Mode::Brick},
        {"classic", "Classic", Mode::ClassicChallenge},
        {"escape", "Escape", Mode::Escape},
        {"control", "Clock", Mode::Control},
        {"fireworks", "Fireworks", Mode::Fireworks},
        {"gravity", "Compass", Mode::Gravity},
        {"goal", "Goal", Mode::WorldCup},
        {"launch", "Launch", Mode::Launch},
        {"halloween", "Halloween", Mode::Halloween},
        {"lava", "Magma", Mode::Lava},
        {"led", "LED", Mode::LiteBrite},
        {"line", "Track", Mode::Line},
        {"ocean", "Ocean", Mode::Summer},
        {"tavora", "Tavora", Mode::Tavora},
        {"rebound", "Rebound", Mode::Rebound},
        {"star", "Star", Mode::Star},
        {"tower", "Castle", Mode::Tower},
    };
    for (const ModeRow& r : kModes1)
        modeRow(r); // 25 to 43

    // 7 > 6, so the seventh day in a row earns it.
    row("challenge_streak_1", "Challenge Champion", "Complete Daily Challenges every day one week in a row",
        above(Key::CompleteConsecutiveDailyChallenge, 6));
    // The month is counted as four weeks: 28 > 27 on day 28.
    row("challenge_streak_4", "Challenge Grand Champion",
        "Complete Daily Challenges every day one month / 4 weeks in a row",
        above(Key::CompleteConsecutiveDailyChallenge, 27));
    row("secret_unlock_star", "Mystery of the Stars", "Unlock Star Mode secret level", secret(Mode::Star));
    row("secret_unlock_tower", "Mystery of the Castle", "Unlock Castle Mode secret level",
        secret(Mode::Tower));
    row("win_streak_10_hard", "Untouchable", "Beat 10 unique *hard* levels in a row without dying",
        streakFlag(&AppSession::bestHardWinStreak, "winStreak10Hard"));

    static constexpr ModeRow kModes2[] = {
        {"ice", "Sled", Mode::Ice},
        {"holiday", "Holiday", Mode::Holiday},
        {"brick2", "Block 2", Mode::Brick2},
    };
    for (const ModeRow& r : kModes2)
        modeRow(r);                                 // 49 to 51
    modeRow({"updown", "Flip Flop", Mode::UpDown}); // 52
    row("secret_unlock_updown", "Mystery of Flip Flop", "Unlock Flip Flop Mode secret level",
        secret(Mode::UpDown));
    static constexpr ModeRow kModes3[] = {
        {"freedom", "Freedom", Mode::Freedom},
        {"lucky", "Lucky", Mode::Lucky},
        {"deepocean", "Deep Ocean", Mode::DeepOcean},
        {"run", "Run", Mode::Easter},
    };
    for (const ModeRow& r : kModes3)
        modeRow(r); // 54 to 57
    row("secret_unlock_run", "Mystery of the Run", "Unlock Run Mode secret level", secret(Mode::Easter));
    static constexpr ModeRow kModes4[] = {
        {"firefly", "Firefly", Mode::Firefly},
        {"ghost", "Ghost", Mode::Ghost},
        {"dungeon", "Dungeon", Mode::Dungeon},
        {"minigolf", "Mini Golf", Mode::MiniGolf},
        {"ski", "Ski", Mode::Ski},
        {"invader", "Invader", Mode::Valentines},
    };
    for (const ModeRow& r : kModes4)
        modeRow(r); // 59 to 64
    row("secret_unlock_invader", "Mystery of the Invader", "Unlock Invader secret level.",
        secret(Mode::Valentines));
    modeRow({"galaxy", "Galaxy", Mode::Defender}); // 66
    row("level_complete_1000", "Millenium Club", "Complete 1000 unique levels", evalLevelComplete(1000));
    // The number in these ids is a name, not always the threshold: mode_complete_25 asks for 20
    // modes and mode_complete_50 for 34. Ids are the keys of saved completion, so renaming one
    // would lose what players have already earned.
    row("mode_complete_5", "Prismhop Novice", "Complete 5 modes", evalModeCompleteCount(5));
    row("mode_complete_10", "Prismhop Expert", "Complete 10 modes", evalModeCompleteCount(10));
    row("mode_complete_25", "Prismhop Veteran", "Complete 20 modes", evalModeCompleteCount(20));
    row("mode_complete_50", "Prismhop Master", "Complete 34 modes", evalModeCompleteCount(34), true);

    // These rows use the endless variant of each mode, whose top score is looked up separately
    // from the challenge mode of the same suffix.
    static constexpr ModeRow kEndless[] = {
        {"autumn", "Kite", Mode::AutumnEndless},
        {"blackwhite", "Bee", Mode::BlackWhiteEndless},
        {"classic", "Classic", Mode::ClassicEndless},
        {"escape", "Escape", Mode::EscapeEndless},
        {"control", "Clock", Mode::ControlEndless},
        {"fireworks", "Fireworks", Mode::FireworksEndless},
        {"gravity", "Compass", Mode::GravityEndless},
        {"launch", "Launch", Mode::LaunchEndless},
        {"halloween", "Halloween", Mode::HalloweenEndless},
        {"lava", "Magma", Mode::LavaEndless},
        {"led", "LED", Mode::LiteBriteEndless},
        {"ocean", "Ocean", Mode::SummerEndless},
        {"tavora", "Tavora", Mode::TavoraEndless},
        {"star", "Star", Mode::StarEndless},
        {"tower", "Castle", Mode::TowerEndless},
        {"ice", "Sled", Mode::IceEndless},
        {"holiday", "Holiday", Mode::HolidayEndless},
        {"updown", "Flip Flop", Mode::UpDownEndless},
        {"freedom", "Freedom", Mode::FreedomEndless},
        {"lucky", "Lucky", Mode::LuckyEndless},
        {"deepocean", "Deep Ocean", Mode::DeepOceanEndless},
        {"run", "Run", Mode::EasterEndless},
        {"firefly", "Firefly", Mode::FireflyEndless},
        {"dungeon", "Dungeon", Mode::DungeonEndless},
        {"minigolf", "Mini Golf", Mode::MiniGolfEndless},
        {"ski", "Ski", Mode::SkiEndless},
        {"galaxy", "Galaxy", Mode::DefenderEndless},
    };
    for (const ModeRow& r : kEndless)
        endlessRow(r); // 72 to 98

    checkUniqueIds();
    // Registered last, when the table is complete, because AppSession::registerEvaluator calls
    // statsUpdated() at once. The session keeps a plain pointer and does not own this object.
    stats().registerEvaluator(this);
    AppSession::Instance().registerEvaluator(this);
}

// The first row with an id wins; a later one is logged and dropped. This keeps ids unique, which
// find() and the completion records rely on.
void AchievementsModel::add(Def d) {
    if (find(d.id)) {
        engine::Log::warning("Duplicate Achievement ID " + d.id);
        return;
    }
    defs.push_back(std::move(d));
}

// add() already refuses repeated ids, so this pass matters for rows put into the public defs
// directly.
void AchievementsModel::checkUniqueIds() const {
    warnDuplicateIds(defs, "achievement");
}

bool AchievementsModel::checkDirect(const std::string& key) {
    return stats().getDirect(key);
}

// A linear search. The pointer refers to an element of defs and is valid only until the vector is
// rebuilt or reallocated.
const AchievementsModel::Def* AchievementsModel::find(const std::string& id) const {
    for (const Def& d : defs)
        if (d.id == id)
            return &d;
    return nullptr;
}

std::vector<const AchievementsModel::Def*> AchievementsModel::evaluate(bool skipComplete) const {
    std::vector<const Def*> out;
    const AchieveProgress& progress = AchieveProgress::Instance();
    for (const Def& d : defs) {
        // Skipping a completed row also skips the side effect of its rule, such as the flag that
        // streakFlag stores.
        if (skipComplete && progress.isComplete(d.id))
            continue;
        // A row without a rule is never earned; the first test also keeps an empty std::function
        // from being called, which would throw.
        if (d.evaluator && d.evaluator())
            out.push_back(&d);
    }
    return out;
}

// Runs the whole chain with the game services as presenter. The closure keeps this, so the model
// has to outlive the pending answers.
void AchievementsModel::evalAchievements() {
    presentNewAchievements([this](const Def& entry, std::function<void(bool)> onComplete) {
        presentAchievementUnlocked(entry, std::move(onComplete));
    });
}

void AchievementsModel::presentNewAchievements(const Presenter& onAchievementUnlocked) {
    // Signed out, nothing is evaluated or queued, so a session streak is not turned into its flag
    // by this call either.
    if (!GameServicesModel::Instance().isSignedIn())
        return;
    // With false, rows already completed are queued too and reported to the services again on each
    // evaluation.
    for (const Def* d : evaluate(false))
        forPresentation.push_back(d);
    // A chain still waiting for the services takes the new rows on; a second chain would present
    // the same rows twice at once.
    if (onAchievementUnlocked && !forPresentation.empty() && !mPresenting)
        presentNext(onAchievementUnlocked);
}

// Takes one row off the queue, presents it and continues from its completion callback. The
// presenter has to call that completion exactly once: without a call mPresenting stays true and
// the remaining rows wait, and a second call would advance the queue twice.
void AchievementsModel::presentNext(const Presenter& onAchievementUnlocked) {
    if (forPresentation.empty()) {
        mPresenting = false;
        // setComplete() below is told not to save, so the whole chain is written once, here at its
        // end.
        AchieveProgress::Instance().save();
        return;
    }
    mPresenting = true;
    const Def* entry = forPresentation.front();
    // Removed before presenting, because the completion may come at once, inside the call below,
    // and must then find the next row at the front.
    forPresentation.pop_front();
    // A copy for the completion: the reference belongs to the caller and may be gone when the
    // services answer later.
    Presenter presenter = onAchievementUnlocked;
    onAchievementUnlocked(*entry, [this, entry, presenter](bool confirmed) {
        // Completed only once the services confirmed it, so a refused or unanswered one is reported
        // again later. One without a game-services id can never be confirmed: it counts locally.
        if (confirmed || entry->androidId.empty())
            AchieveProgress::Instance().setComplete(entry->id, false);
        presentNext(presenter);
    });
}

// The default presenter. The completion is passed on untouched, so the services' answer drives the
// chain directly.
void AchievementsModel::presentAchievementUnlocked(const Def& entry, std::function<void(bool)> onComplete) {
    engine::Log::info("achievement unlocked! " + entry.id + ": " + entry.displayName);
    GameServicesModel::Instance().unlockAchievement(entry, std::move(onComplete));
}

void AchievementsModel::syncAchievementComplete(const std::string& nativeId) {
    // Goes on after a match, as several rows may share an id. The id must not be empty: it would
    // equal the androidId of each row that has none and complete them all.
    for (const Def& d : defs)
        if (d.androidId == nativeId)
            AchieveProgress::Instance().setComplete(d.id, false);
}

Evaluator AchievementsModel::evalModeComplete(AppModel::Mode whichMode) {
    return [whichMode] { return stats().getModeComplete(whichMode); };
}

// Inclusive: with score 20, a top score of 19 fails and 20 passes.
Evaluator AchievementsModel::evalModeEndless(int score, AppModel::Mode whichMode) {
    return [score, whichMode] { return ProgressModel::Instance().getTopScore(whichMode) >= score; };
}

// The modes are counted again each time the rule runs, not when the table is built.
Evaluator AchievementsModel::evalModeCompleteCount(int count) {
    return [count] { return completedChallengeModes(count); };
}

// Counts over all progress as it stands when the rule runs; reaching the count exactly is enough.
Evaluator AchievementsModel::evalLevelComplete(int count) {
    return [count] { return ProgressModel::Instance().countDoneAll(false) >= count; };
}

Evaluator AchievementsModel::evalScoreEndlessAny(int score) {
    return [score] { return scoreAnyEndless(score); };
}

// Counts completed modes among the challenge modes only, so endless modes do not add to it. A
// target of 0 or less is met at once.
bool AchievementsModel::completedChallengeModes(int targetCount) {
    int n = 0;
    for (Mode m : ProgressModel::Instance().allChallengeModes())
        if (stats().getModeComplete(m))
            ++n;
    return n >= targetCount;
}

// Stops at the first mode that reaches the target. Scores are not added up: 12 in one mode and 10
// in another do not make 20.
bool AchievementsModel::scoreAnyEndless(int targetScore) {
    const ProgressModel& progress = ProgressModel::Instance();
    for (Mode m : progress.allEndlessModes())
        if (progress.getTopScore(m) >= targetScore)
            return true;
    return false;
}
