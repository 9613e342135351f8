/*
 * Keeps the player's progress in memory and moves it between local files and two kinds of cloud
 * copy. Progress is one record per game mode, holding level status bits, scores and markers, plus
 * a table of text values shared by all modes. Instance() loads everything on first use; the level
 * and score setters then change a record and raise the local and cloud dirty flags. save() writes
 * the files that differ from snapshots of what was last read or written, while the cloud methods
 * build a document from the same records or merge one into them. Stats and inventory are separate
 * objects that join in the cloud and group saves. A game-services upload goes out only after
 * cloudSynced has been set by a merge or by starting a new save.
 */
#include "playerdata/ProgressModel.h"

#include "engine/core/Clock.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <set>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/RunScoped.h"
#include "engine/storage/AtomicFileGroup.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/Preferences.h"
#include "framework/RandomModel.h"
#include "framework/debug/DebugConsoleView.h"
#include "playerdata/AchieveStats.h"
#include "playerdata/CloudSaveData.h"
#include "playerdata/GameModeModel.h"
#include "playerdata/GameServicesModel.h"
#include "playerdata/Inventory.h"
#include "playerdata/LegacySaveData.h"
#include "playerdata/NimboCloudData.h"
#include "playerdata/NimboCloudSaveController.h"
#include "playerdata/PlayerDataFile.h"
#include "playerdata/ProgressRestoration.h"
#include "playerdata/ProgressSaveData.h"
#include "services/Analytics.h"

namespace {

using Mode = AppModel::Mode;
using Tier = ProgressModel::Tier;
using DateTime = ProgressModel::DateTime;
using ModeData = ProgressModel::ModeData;

// Indexed by weekday::c_encoding(), where Sunday is 0, so the order must not change. Both parsing
// and formatting use it.
constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
// Indexed by month number minus one.
constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The whole text must be a number that fits an int. "-5" gives -5, while "", "12 ", "+5" and
// "99999999999" give nothing, so callers can tell a bad value from a stored 0.
std::optional<int> parseInt(const std::string& text) {
    int value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || text.empty())
        return std::nullopt;
    return value;
}

// Digits of exactly the given width at text[at].
bool digits(const std::string& text, size_t at, size_t width, int& out) {
    // Checked before any character is read, so a field running past the end fails instead of
    // reading outside the text.
    if (at + width > text.size())
        return false;
    out = 0;
    for (size_t i = at; i < at + width; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        // Leading zeros cost nothing: "07" goes 0, then 0 * 10 + 7 = 7. Signs and spaces were
        // refused above, so the result is never negative.
        out = out * 10 + (text[i] - '0');
    }
    return true;
}

std::optional<DateTime> makeTime(int y, int mo, int d, int h, int mi, int s) {
    using namespace std::chrono;
    const year_month_day date{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
    // date.ok() refuses days such as 30 February. The time parts are tested only against their
    // upper limits because digits() cannot produce a negative number. A leap second, 60, is
    // refused.
    if (!date.ok() || h > 23 || mi > 59 || s > 59)
        return std::nullopt;
    return sys_days{date} + hours{h} + minutes{mi} + seconds{s};
}

// "Tue, 01 Jan 2019 00:00:00 GMT", the weekday matching the date.
std::optional<DateTime> parseRfc1123(const std::string& text) {
    // The length is tested first, which makes the fixed positions below valid to read. Every
    // separator must stand at its exact place, so a one-digit day without its zero is refused.
    if (text.size() != 29 || text.compare(3, 2, ", ") != 0 || text[7] != ' ' || text[11] != ' ' ||
        text[16] != ' ' || text[19] != ':' || text[22] != ':' || text.compare(25, 4, " GMT") != 0)
        return std::nullopt;
    int d, y, h, mi, s;
    if (!digits(text, 5, 2, d) || !digits(text, 12, 4, y) || !digits(text, 17, 2, h) ||
        !digits(text, 20, 2, mi) || !digits(text, 23, 2, s))
        return std::nullopt;
    int mo = 0;
    // The match is case-sensitive; mo stays 0 when no name fits, and that is how an unknown month
    // is noticed.
    for (int i = 0; i < 12; ++i)
        if (text.compare(8, 3, kMonths[i]) == 0)
            mo = i + 1;
    if (mo == 0)
        return std::nullopt;
    auto time = makeTime(y, mo, d, h, mi, s);
    if (!time)
        return std::nullopt;
    // The weekday is worked out from the date and compared with the text. 1 January 2019 gives
    // encoding 2, so only "Tue" is accepted for it.
    const std::chrono::weekday wd{std::chrono::floor<std::chrono::days>(*time)};
    if (text.compare(0, 3, kDays[wd.c_encoding()]) != 0)
        return std::nullopt;
    return time;
}

// "2020-05-01T10:00:00".
std::optional<DateTime> parseSortable(const std::string& text) {
    // This form names no zone, and makeTime() reads it as UTC, the same as the GMT form.
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
        text[16] != ':')
        return std::nullopt;
    int y, mo, d, h, mi, s;
    if (!digits(text, 0, 4, y) || !digits(text, 5, 2, mo) || !digits(text, 8, 2, d) ||
        !digits(text, 11, 2, h) || !digits(text, 14, 2, mi) || !digits(text, 17, 2, s))
        return std::nullopt;
    return makeTime(y, mo, d, h, mi, s);
}

// The ids of a merged-ids text, in order: they are separated by spaces; empty pieces name nobody.
std::vector<std::string> splitIds(const std::string& joined) {
    std::vector<std::string> ids;
    size_t start = 0;
    // Traced on "a  b" with two spaces: "a" is taken from 0 to 1, the piece at 2 is empty and
    // skipped, "b" is taken from 3 to 4, and start becomes 5, past the size of 4. An empty text
    // runs one round and yields nothing.
    while (start <= joined.size()) {
        size_t end = joined.find(' ', start);
        if (end == std::string::npos)
            end = joined.size();
        if (end > start)
            ids.push_back(joined.substr(start, end - start));
        start = end + 1;
    }
    return ids;
}

} // namespace

// ---- one mode's record ----

ProgressModel::StatusList* ModeData::list(Tier tier) {
    // Shares the switch of the const overload. Casting const away is allowed because this overload
    // is called on a record that is not const.
    return const_cast<StatusList*>(static_cast<const ModeData*>(this)->list(tier));
}

// A tier outside the five gives null. setFlag(), getFlag() and setAvailable() turn that into false
// or no change, so a new tier needs a case here before its levels are stored.
const ProgressModel::StatusList* ModeData::list(Tier tier) const {
    switch (tier) {
    case Tier::Easy:
        return &easy;
    case Tier::Medium:
        return &med;
    case Tier::Hard:
        return &hard;
    case Tier::Secret:
        return &secret;
    case Tier::Bonus:
        return &bonus;
    default:
        return nullptr;
    }
}

// True only when the stored bits changed; an unknown tier, a negative level or bits already set
// give false.
bool ModeData::setFlag(Tier tier, int level, int32_t flag) {
    StatusList* l = list(tier);
    return l && setStatusFlag(*l, level, flag);
}

bool ModeData::getFlag(Tier tier, int level, int32_t flag) const {
    const StatusList* l = list(tier);
    return l && GETStatusFlag(*l, level, flag);
}

// Makes room for count levels, the last having index count - 1. It only ever grows the list, so
// statuses already stored survive a smaller count.
void ModeData::setAvailable(Tier tier, int count) {
    StatusList* l = list(tier);
    if (l && count > 0)
        ExpandList(*l, count - 1);
}

// Added entries start as Locked and existing ones keep their bits. With three entries and toLevel
// 4, the list becomes five long.
void ModeData::ExpandList(StatusList& list, int toLevel) {
    if (toLevel >= static_cast<int>(list.size()))
        list.resize(static_cast<size_t>(toLevel) + 1, Locked);
}

bool ModeData::setStatusFlag(StatusList& list, int level, int32_t bit) {
    if (level < 0)
        return false;
    ExpandList(list, level);
    int32_t& value = list[static_cast<size_t>(level)];
    // The full mask is compared, so a level holding only Open still takes Open | Done and reports
    // a change. Bits are added and never cleared here; setStatusValue() is the way to replace
    // them.
    if ((value & bit) == bit)
        return false;
    value |= bit;
    return true;
}

void ModeData::setStatusValue(StatusList& list, int level, int32_t value) {
    if (level < 0)
        return;
    ExpandList(list, level);
    list[static_cast<size_t>(level)] = value;
}

// One matching bit is enough for true, unlike the full-mask test in setStatusFlag(). A level
// outside the list, negative ones included, answers true when asked for exactly Open and false for
// any other mask.
bool ModeData::GETStatusFlag(const StatusList& list, int level, int32_t bit) {
    if (level < 0 || level >= static_cast<int>(list.size()))
        return bit == Open;
    return (list[static_cast<size_t>(level)] & bit) != 0;
}

// Searches Easy, then Medium, then Hard for the first level that is open but not done. Secret and
// Bonus are not searched. When nothing fits, the answer is Easy level 0, so the caller cannot tell
// that case from a real find.
void ModeData::GetFirstOpened(Tier& tier, int& level) const {
    engine::Log::warning("GetFirstOpen");
    for (Tier t : {Tier::Easy, Tier::Medium, Tier::Hard}) {
        const StatusList& l = *list(t);
        for (size_t i = 0; i < l.size(); ++i)
            if ((l[i] & Open) && !(l[i] & Done)) {
                tier = t;
                level = static_cast<int>(i);
                return;
            }
    }
    tier = Tier::Easy;
    level = 0;
}

// Counts levels across all five tiers, not bits: with a mask of several flags, a level counts once
// if it has at least one of them.
int ModeData::countStatusFlags(int32_t flag) const {
    int n = 0;
    for (const StatusList* l : {&bonus, &secret, &hard, &med, &easy})
        for (int32_t v : *l)
            n += (v & flag) != 0;
    return n;
}

int ModeData::countTotal() const {
    return GameModeModel::countLevels(id, GameModeModel::AreSecretsUnlocked(id), true);
}

int ModeData::countProgress() const {
    const int done = countStatusFlags(Done);
    const int total = countTotal();
    if (total <= 0)
        return 0;
    // Done levels are counted in all the lists, while the total depends on whether secrets are
    // unlocked, so done is capped here rather than assumed to be below total.
    if (done >= total)
        return 100;
    // Rounded down so that 100 is reported only by the test above: 199 of 200 is 99.5 and shows as
    // 99.
    return static_cast<int>(std::floor(100.0f * static_cast<float>(done) / static_cast<float>(total)));
}

// emplace() keeps an existing value and otherwise stores the default, so asking for an unknown key
// adds it to the record. That is why this method cannot be const.
int32_t ModeData::getMarker(const std::string& key, int32_t defaultValue) {
    return markers.emplace(key, defaultValue).first->second;
}

void ModeData::dump() const {
    engine::Log::info("top score: " + std::to_string(topScore));
    engine::Log::info("cookie counter: " + std::to_string(cookieCounter));
    auto line = [](const char* name, const StatusList& l) {
        int done = 0;
        for (int32_t v : l)
            done += (v & Done) != 0;
        engine::Log::info(std::string(name) + ": " + std::to_string(l.size()) + " levels, " +
                          std::to_string(done) + " done");
    };
    line("Easy", easy);
    line("Med", med);
    line("Hard", hard);
    line("Secret", secret);
    line("Bonus", bonus);
}

// The text starts with open or locked and the other flags follow independently, so a level with
// Open, Done and Key becomes " open done key", leading space included.
std::string ModeData::StatusToString(int32_t bits) {
    std::string s = (bits & Open) ? " open" : " locked";
    if (bits & Done)
        s += " done";
    if (bits & Star)
        s += " star";
    if (bits & Key)
        s += " key";
    return s;
}

void ModeData::DumpLevelStatus(int index, int32_t bits) {
    engine::Log::info(" " + std::to_string(index) + StatusToString(bits));
}

// One character per level, showing the strongest flag: Star hides Key, Key hides Done, and Done
// hides Open. Bits that match none of the four give '?'.
char ModeData::Code(int32_t bits) {
    if (bits == 0)
        return '.';
    if (bits & Star)
        return '*';
    if (bits & Key)
        return '/';
    if (bits & Done)
        return 'D';
    if (bits & Open)
        return '_';
    return '?';
}

// ---- the model ----

ProgressModel& ProgressModel::Instance() {
    static engine::RunScoped<ProgressModel> instance;
    ProgressModel& model = instance.get();
    // Loading asks the mode table, which asks this model for stars and keys: the instance must be
    // reachable before the load runs.
    if (!model.mLoaded) {
        // Set before Load() runs, so a call back into Instance() during the load returns this same
        // object instead of starting a second load.
        model.mLoaded = true;
        model.Load();
        ProgressRestoration::CheckLostProgress();
    }
    return model;
}

// The pointer goes into modeData, which Load() clears, so it must not be kept across a load.
ModeData* ProgressModel::findMode(Mode mode) {
    for (ModeData& m : modeData)
        if (m.id == mode)
            return &m;
    return nullptr;
}

const ModeData* ProgressModel::findMode(Mode mode) const {
    return const_cast<ProgressModel*>(this)->findMode(mode);
}

// With addIfMissing true the result is never null, and the setters rely on that when they use it
// unchecked. Creating a record marks the model dirty, even if the caller then changes nothing.
ModeData* ProgressModel::findMode(Mode mode, bool addIfMissing) {
    ModeData* found = findMode(mode);
    if (found || !addIfMissing)
        return found;
    ModeData& made = createModeData(mode);
    markDirty();
    return &made;
}

// Builds the record of a mode never played. Endless modes get no level lists; the others get
// locked levels with the first one open in each challenge tier. saveMode() compares against this
// same record to decide that no file is needed, so a change here also changes what gets written.
ModeData ProgressModel::freshModeData(Mode mode) {
    ModeData record;
    record.id = mode;
    if (!GameModeModel::isEndless(mode))
        for (Tier tier : GameModeModel::ChallengeDifficulties) {
            record.setAvailable(tier, GameModeModel::getLevelsForGroup(mode, tier));
            // setFlag() grows the list itself, so a tier has at least its first level even if the
            // level count is zero.
            record.setFlag(tier, 0, Open);
        }
    return record;
}

ModeData& ProgressModel::createModeData(Mode mode) {
    // Keeps mode ids unique: findMode() returns the first match, so a second record with the same
    // id would never be found.
    if (ModeData* existing = findMode(mode)) {
        engine::Log::warning("Tried to create a new ModeData for " + AppModel::ModeEnumName(mode) +
                             " but already have one in the list");
        return *existing;
    }
    modeData.push_back(freshModeData(mode));
    return modeData.back();
}

// Marks the model dirty even when the flag was already set, because the result of setFlag() is not
// looked at.
void ProgressModel::setLevelFlag(Mode mode, Tier tier, int level, int32_t flag) {
    findMode(mode, true)->setFlag(tier, level, flag);
    markDirty();
}

// A mode without a record answers false for every flag, Open included, and is not created by the
// question.
bool ProgressModel::getLevelFlag(Mode mode, Tier tier, int level, int32_t flag) const {
    const ModeData* m = findMode(mode);
    return m && m->getFlag(tier, level, flag);
}

void ProgressModel::setLevelOpen(Mode mode, Tier tier, int level) {
    setLevelFlag(mode, tier, level, Open);
}

bool ProgressModel::getLevelOpen(Mode mode, Tier tier, int level) const {
    return getLevelFlag(mode, tier, level, Open);
}

void ProgressModel::setLevelDone(Mode mode, Tier tier, int level) {
    ModeData* m = findMode(mode, true);
    m->setFlag(tier, level, Open | Done);
    // Finishing a level opens the next one. setFlag() extends the list if there is no entry yet,
    // and that entry is Open only, so it does not count as done.
    m->setFlag(tier, level + 1, Open);
    markDirty();
}

bool ProgressModel::getLevelDone(Mode mode, Tier tier, int level) const {
    return getLevelFlag(mode, tier, level, Done);
}

int ProgressModel::countFlag(Mode mode, int32_t flag) const {
    const ModeData* m = findMode(mode);
    return m ? m->countFlag(flag) : 0;
}

bool ProgressModel::isModeComplete(Mode mode) const {
    return countDone(mode) >=
           GameModeModel::countLevels(mode, GameModeModel::AreSecretsUnlocked(mode), false);
}

// Counts done levels of the modes that are not endless. includeSandbox also lets in the modes that
// isProduction() refuses. countLevelsAll() uses the same filter, so the two figures can be shown
// as a fraction.
int ProgressModel::countDoneAll(bool includeSandbox) const {
    int n = 0;
    for (const ModeData& m : modeData)
        if (!GameModeModel::isEndless(m.id) && (includeSandbox || GameModeModel::isProduction(m.id)))
            n += m.countDone();
    return n;
}

int ProgressModel::countLevelsAll(bool includeSandbox) const {
    int n = 0;
    for (const ModeData& m : modeData)
        if (!GameModeModel::isEndless(m.id) && (includeSandbox || GameModeModel::isProduction(m.id)))
            n += m.countTotal();
    return n;
}

// Each score is truncated before it is added, so 10.9 and 5.9 give 15. Scores that are not finite
// are skipped, since converting them to int is undefined.
int ProgressModel::countScoreEndlessAll(bool includeSandbox) const {
    int n = 0;
    for (const ModeData& m : modeData)
        if (GameModeModel::isEndless(m.id) && (includeSandbox || GameModeModel::isProduction(m.id)) &&
            std::isfinite(m.topScore))
            n += static_cast<int>(std::trunc(m.topScore));
    return n;
}

int ProgressModel::countScoresNotClassic() const {
    float sum = 0.0f;
    for (const ModeData& m : modeData)
        if (GameModeModel::isEndless(m.id) && m.id != Mode::ClassicEndless)
            sum += m.topScore;
    // Here the sum is rounded once, so 10.9 and 5.9 give 17. A single infinite or NaN score makes
    // the sum non-finite and the result 0. Sandbox modes are included.
    return std::isfinite(sum) ? static_cast<int>(std::nearbyint(sum)) : 0;
}

std::vector<Mode> ProgressModel::allChallengeModes() const {
    std::vector<Mode> v;
    for (const ModeData& m : modeData)
        if (!GameModeModel::isEndless(m.id))
            v.push_back(m.id);
    return v;
}

std::vector<Mode> ProgressModel::allEndlessModes() const {
    std::vector<Mode> v;
    for (const ModeData& m : modeData)
        if (GameModeModel::isEndless(m.id))
            v.push_back(m.id);
    return v;
}

// Gives text such as "12/80 levels, 1 ball, 3 stars". Balls are the owned items of two kinds added
// together. Sandbox and endless modes are left out of the level figures. The text also goes into
// the cloud document as its summary.
std::string ProgressModel::getSummaryString() const {
    const Inventory& inv = Inventory::Instance();
    auto count = [](int n, const char* one, const char* many) {
        return std::to_string(n) + (n == 1 ? one : many);
    };
    return std::to_string(countDoneAll(false)) + "/" + std::to_string(countLevelsAll(false)) + " levels, " +
           count(inv.countItemsOwned("ball") + inv.countItemsOwned("modeball"), " ball, ", " balls, ") +
           count(inv.getCurrency(Inventory::Currency::Stars), " star", " stars");
}

float ProgressModel::getTopScore(Mode mode) const {
    const ModeData* m = findMode(mode);
    return m ? m->topScore : 0.0f;
}

bool ProgressModel::setTopScore(Mode mode, float score) {
    ModeData* m = findMode(mode, true);
    // Written as a negated comparison so that NaN is refused as well as equal and lower scores. A
    // stored score therefore only rises.
    if (!(score > m->topScore))
        return false;
    m->topScore = score;
    markDirty();
    return true;
}

int ProgressModel::getCookieCount(Mode mode) const {
    const ModeData* m = findMode(mode);
    return m ? m->cookieCounter : 0;
}

// Takes the new total, not an increment, and keeps it only if it is higher than the stored one.
bool ProgressModel::setCookieCount(Mode mode, int count) {
    ModeData* m = findMode(mode, true);
    if (count <= m->cookieCounter)
        return false;
    m->cookieCounter = count;
    markDirty();
    return true;
}

// Not const because getMarker() may store the default of 0. A mode without a record gives 0 and
// stays without one.
int ProgressModel::getLevelMarker(Mode mode, const std::string& key) {
    ModeData* m = findMode(mode);
    return m ? m->getMarker(key, 0) : 0;
}

bool ProgressModel::setLevelMarker(Mode mode, const std::string& key, int value) {
    findMode(mode, true)->setMarker(key, value);
    markDirty();
    return true;
}

// The reward is remembered as a level marker whose key ends in the tier's name. The setter below
// must build exactly the same key, and renaming a tier would make received rewards look unclaimed.
bool ProgressModel::IsTierRewardReceived(Mode mode, Tier tier) {
    return getLevelMarker(mode, std::string("tierReward") + GameModeModelTypes::difficultyName(tier)) > 0;
}

void ProgressModel::SetTierRewaedReceived(Mode mode, Tier tier) {
    setLevelMarker(mode, std::string("tierReward") + GameModeModelTypes::difficultyName(tier), 1);
}

// ---- common data ----

std::string ProgressModel::keyName(CommonDataKeys key) {
    // These names are the keys under which the values are saved locally and in the cloud, so
    // changing one loses the stored value. "Timestamp" and "MergedIds" are also written out as
    // literals elsewhere and must match.
    switch (key) {
    case CommonDataKeys::Timestamp:
        return "Timestamp";
    case CommonDataKeys::PrizeSpinsTaken:
        return "PrizeSpinsTaken";
    case CommonDataKeys::PrizeCurrentCycle:
        return "PrizeCurrentCycle";
    case CommonDataKeys::PrizeSpinsWithoutBall:
        return "PrizeSpinsWithoutBall";
    case CommonDataKeys::MergedIds:
        return "MergedIds";
    }
    // A value that is not in the list is stored under its number in decimal.
    return std::to_string(static_cast<int32_t>(key));
}

// Changes only the table in memory and leaves the dirty flags alone; a caller that needs the value
// written should also call requestSave().
void ProgressModel::setCommonProgress(const std::string& label, const std::string& value) {
    commonData[label] = value;
}

void ProgressModel::setCommonProgress(const std::string& label, int value) {
    commonData[label] = std::to_string(value);
}

void ProgressModel::setCommonProgress(const std::string& label, DateTime value) {
    commonData[label] = formatTimestamp(value);
}

void ProgressModel::incrementCommonProgress(const std::string& label, int increment) {
    // A missing value or one that is not a number counts as 0, so the first increment starts from
    // there.
    const int stored = parseInt(getCommonProgress(label)).value_or(0);
    // Held within the integer's range rather than wrapping around.
    const int64_t sum = static_cast<int64_t>(stored) + increment;
    // The sum is formed in 64 bits, where it cannot overflow: 2147483647 plus 5 is stored as
    // 2147483647.
    setCommonProgress(label, static_cast<int>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX)));
}

// A missing label and a stored empty text look the same to the caller. The number and timestamp
// readers depend on this to reach their fallback.
std::string ProgressModel::getCommonProgress(const std::string& label) const {
    auto it = commonData.find(label);
    return it == commonData.end() ? std::string() : it->second;
}

int ProgressModel::getCommonProgressInt(const std::string& label, int fallback) const {
    return parseInt(getCommonProgress(label)).value_or(fallback);
}

DateTime ProgressModel::getCommonProgressTimestamp(const std::string& label, DateTime fallback) const {
    return parseTimestamp(getCommonProgress(label), fallback);
}

// Tries the form that formatTimestamp() writes, then the sortable one. An empty text means no
// value and returns the fallback without a warning; unreadable text logs one warning for each form
// tried.
DateTime ProgressModel::parseTimestamp(const std::string& text, DateTime fallback) {
    if (text.empty())
        return fallback;
    if (auto t = parseRfc1123(text))
        return *t;
    engine::Log::warning("DateTime format 'r' didn't work");
    if (auto t = parseSortable(text))
        return *t;
    engine::Log::warning("DateTime format 's' didn't work");
    return fallback;
}

// Writes the form that parseRfc1123() reads back. Fractions of a second are dropped, so a time
// read back can be slightly earlier than the one given.
std::string ProgressModel::formatTimestamp(DateTime time) {
    using namespace std::chrono;
    const auto day = floor<days>(time);
    const year_month_day date{day};
    const hh_mm_ss clock{floor<seconds>(time - day)};
    // A four-digit year gives 29 characters and a terminator, well within the buffer.
    char text[40];
    std::snprintf(text, sizeof text, "%s, %02u %s %04d %02d:%02d:%02d GMT", kDays[weekday{day}.c_encoding()],
                  static_cast<unsigned>(date.day()), kMonths[static_cast<unsigned>(date.month()) - 1],
                  static_cast<int>(date.year()), static_cast<int>(clock.hours().count()),
                  static_cast<int>(clock.minutes().count()), static_cast<int>(clock.seconds().count()));
    return text;
}

// Without a stored time the answer is the default that Load() sets, 1 January 2019.
DateTime ProgressModel::getProgressTimestamp() const {
    auto it = commonData.find("Timestamp");
    if (it == commonData.end())
        return defaultTimestamp;
    DebugConsoleView::writeLine("local progress timestamp: " + it->second);
    return parseTimestamp(it->second, defaultTimestamp);
}

// Replaces the stored list instead of adding to it, so callers pass the complete set. An id must
// not contain a space, since getLocalMergedIds() splits on it.
void ProgressModel::MarkMergedLocal(const std::vector<std::string>& ids) {
    std::string joined;
    for (const std::string& id : ids)
        joined += (joined.empty() ? "" : " ") + id;
    setCommonProgress(CommonDataKeys::MergedIds, joined);
}

std::vector<std::string> ProgressModel::getLocalMergedIds() const {
    return splitIds(getCommonProgress(CommonDataKeys::MergedIds));
}

std::optional<std::string> ProgressModel::getInstallationId() {
    std::string id = engine::Preferences::getString("installation-id");
    if (id.empty())
        return std::nullopt;
    return id;
}

// Replaces any id already in the preferences, so it is meant for when getInstallationId() found
// none. A device with a new id would no longer recognise its own cloud copies.
std::string ProgressModel::createInstallationId() {
    std::string id = createGuid();
    engine::Preferences::setString("installation-id", id);
    return id;
}

std::string ProgressModel::createGuid() {
    // A version 4 identifier: 122 random bits, the version nibble 4 and the variant bits 10.
    static constexpr char hex[] = "0123456789abcdef";
    std::string id;
    // Thirty-two hex digits in groups of 8, 4, 4, 4 and 12; i counts digits only, not the dashes.
    for (int i = 0; i < 32; ++i) {
        if (i == 8 || i == 12 || i == 16 || i == 20)
            id += '-';
        // At digit 12 the draw is thrown away for 4. At digit 16 only its low two bits are kept: a
        // draw of 13 has low bits 1, giving 8 | 1 = 9, so that digit is 8, 9, a or b.
        int nibble = RandomModel::Range(0, 16);
        if (i == 12)
            nibble = 4;
        else if (i == 16)
            nibble = 8 | (nibble & 3);
        id += hex[nibble];
    }
    return id;
}

// ---- files ----

void ProgressModel::markDirty() {
    // Two flags because the local and the cloud save happen at different times, and each clears
    // only its own.
    localSaveNeeded = true;
    cloudSaveNeeded = true;
}

// Writes nothing by itself; the files are written when save() next runs.
void ProgressModel::requestSave() {
    markDirty();
}

// The mode's number is part of the name: mode 7 is progress_2m7.dat in the current format and
// progress_m7.dat in the previous one. Renumbering the enum would attach saved files to the wrong
// modes.
std::string ProgressModel::progressFilename(Mode mode, bool newName) {
    return (newName ? "progress_2m" : "progress_m") + std::to_string(static_cast<int32_t>(mode)) + ".dat";
}

std::string ProgressModel::commonFilename(bool newName) {
    return newName ? "progress2_common.dat" : "progress_common.dat";
}

void ProgressModel::Load() {
    using namespace std::chrono;
    defaultTimestamp = sys_days{year{2019} / January / 1};
    DebugConsoleView::writeLine("ProgressModel.load");
    modeData.clear();
    commonData.clear();
    // The snapshots describe the data just cleared. If they were kept, a later save could take an
    // unsaved record for one already on disk.
    mSavedModes.clear();
    mSavedCommon.reset();

    for (Mode mode : AppModel::allModes()) {
        const std::string current = progressFilename(mode, true);
        auto source = PlayerDataFile::choose(current, progressFilename(mode, false));
        // Neither file exists, so the mode starts with a fresh record.
        if (!source) {
            createModeData(mode);
            continue;
        }
        // The expected kind must match the chosen file's format, since the two formats are
        // converted by different record types.
        auto read = PlayerDataFile::read(source->path, source->legacy ? Quenby::LegacyProgressSaveData::kind
                                                                      : Tavora::ProgressSaveData::kind);
        if (read.ok() && !read.record.isNull()) {
            bool copied = false;
            if (source->legacy) {
                if (auto record = Quenby::LegacyProgressSaveData::fromRecord(read.record)) {
                    // No snapshot is taken for the previous format, so the next save does not find
                    // this mode unchanged and writes it in the current format.
                    record->copyTo(findMode(mode) ? *findMode(mode) : createModeData(mode));
                    copied = true;
                }
            } else if (auto record = Tavora::ProgressSaveData::fromRecord(read.record)) {
                ModeData& target = findMode(mode) ? *findMode(mode) : createModeData(mode);
                record->copyTo(target);
                // Taken after the copy, so it equals what the file produces when read. saveMode()
                // then skips the mode until something in it changes.
                mSavedModes[mode] = target;
                copied = true;
            }
            if (!copied)
                PlayerDataFile::keepAside(source->path, "the record has another layout");
        }
        // A file that failed leaves the mode with a fresh record; the file of the previous format is
        // not tried over it.
        if (!findMode(mode))
            createModeData(mode);
    }
    loadCommonData();
    Analytics::setUserProperty("maxExtent", maxExtent);
}

void ProgressModel::loadCommonData() {
    const std::string current = commonFilename(true);
    // With no file at all, the table stays empty and every reader falls back to its default.
    auto source = PlayerDataFile::choose(current, commonFilename(false));
    if (!source)
        return;
    auto read = PlayerDataFile::read(source->path, source->legacy ? Quenby::LegacyProgressSaveCommonData::kind
                                                                  : Tavora::ProgressSaveCommonData::kind);
    if (read.status == PlayerDataFile::ReadResult::Status::Invalid) {
        engine::Log::warning("Exception in ProgressModel.load loading common data");
        return;
    }
    if (!read.ok() || read.record.isNull())
        return;
    bool copied = false;
    if (source->legacy) {
        if (auto record = Quenby::LegacyProgressSaveCommonData::fromRecord(read.record)) {
            record->CopyTo(commonData);
            copied = true;
        }
    } else if (auto record = Tavora::ProgressSaveCommonData::fromRecord(read.record)) {
        record->CopyTo(commonData);
        // As with the modes, only the current format leaves a snapshot; data from the previous
        // format is written anew at the next save.
        mSavedCommon = commonData;
        copied = true;
    }
    if (!copied) {
        engine::Log::warning("Exception in ProgressModel.load loading common data");
        PlayerDataFile::keepAside(source->path, "the record has another layout");
    }
}

// Returns true when the mode needs no further work, which includes finding nothing to write.
bool ProgressModel::saveMode(const ModeData& record) {
    const std::string name = progressFilename(record.id, true);
    // An equal snapshot is not enough on its own: the file must still exist, or a removed file
    // would never be written again.
    if (auto saved = mSavedModes.find(record.id);
        saved != mSavedModes.end() && saved->second == record && PlayerDataFile::exists(name))
        return true;
    // A mode never played reads back the same from no file at all: the first save of a new player
    // wrote eighty files, each synced to disk, on the frame the first level ended.
    if (!PlayerDataFile::exists(name) && !PlayerDataFile::exists(progressFilename(record.id, false)) &&
        record == freshModeData(record.id))
        return true;
    Tavora::ProgressSaveData data;
    data.copyFrom(record);
    // Copied because the callback can run after this method has returned, when the record
    // reference may no longer be valid.
    const Mode id = record.id;
    // A write that fails on disk leaves the model dirty and the file unknown, so it is written again.
    if (!PlayerDataFile::write(name, data.toRecord(), Tavora::ProgressSaveData::kind,
                               mSaves.guard([this, id](bool written) {
                                   if (written)
                                       return;
                                   mSavedModes.erase(id);
                                   localSaveNeeded = true;
                               })))
        return false;
    // Records the write as soon as it is accepted; the callback above removes the entry again if
    // the disk write fails.
    mSavedModes[id] = record;
    return true;
}

bool ProgressModel::saveCommonData() {
    const std::string stamp = formatTimestamp(engine::Clock::utcNow());
    // The time is part of the table, so it must be set before the comparison below. As it has
    // whole seconds, the table normally equals its snapshot only if nothing changed and the last
    // save fell within the same second.
    commonData["Timestamp"] = stamp;
    DebugConsoleView::writeLine("saveCommonData: timestamp: " + stamp);
    const std::string name = commonFilename(true);
    if (mSavedCommon == commonData && PlayerDataFile::exists(name))
        return true;
    Tavora::ProgressSaveCommonData data;
    data.CopyFrom(commonData);
    if (!PlayerDataFile::write(name, data.toRecord(), Tavora::ProgressSaveCommonData::kind,
                               mSaves.guard([this](bool written) {
                                   if (written)
                                       return;
                                   // Without a snapshot the comparison above cannot succeed, so
                                   // the next save writes the file again.
                                   mSavedCommon.reset();
                                   localSaveNeeded = true;
                               })))
        return false;
    mSavedCommon = commonData;
    return true;
}

// False means either that nothing needed saving or that a write failed; only the second leaves the
// model dirty.
bool ProgressModel::save(bool forced) {
    if (!forced && !localSaveNeeded)
        return false;
    // Every file is tried; the model stays dirty until all of them are on disk, so a failed write is
    // tried again at the next save.
    bool written = true;
    // saveMode() stands before the && on purpose: the other way round, the first failure would
    // stop the remaining modes from being tried.
    for (const ModeData& record : modeData)
        written = saveMode(record) && written;
    written = saveCommonData() && written;
    if (!written) {
        engine::Log::error("ProgressModel.save - some files were not written; will try again");
        localSaveNeeded = true;
        return false;
    }
    localSaveNeeded = false;
    DebugConsoleView::writeLine("ProgressModel.save - save executed");
    return true;
}

// Saves progress, stats and inventory as one group, committed only if all three succeed, so that
// merged data is not left half old and half new.
bool ProgressModel::saveAllTogether() {
    AchieveStats& stats = AchieveStats::Instance();
    Inventory& inventory = Inventory::Instance();
    engine::AtomicFileGroup together(engine::DataFolder::path());
    // Each is tried, so that every failure is logged.
    const bool progressWritten = save(true);
    const bool statsWritten = stats.save(true);
    const bool inventoryWritten = inventory.Save(true);
    // commit() is reached only when the three results are true. If it fails itself, the code below
    // treats that like a failed write.
    if (progressWritten && statsWritten && inventoryWritten && together.commit())
        return true;
    together.abandon();
    // Some of the files on disk may be older than the records of what was written: every file is
    // written again at the next save.
    mSavedModes.clear();
    mSavedCommon.reset();
    localSaveNeeded = true;
    // The stats and inventory flags are raised too, since their own saves may have succeeded and
    // cleared them before the group was given up.
    stats.localSaveNeeded = true;
    inventory.localSaveNeeded = true;
    engine::Log::error("ProgressModel.saveAllTogether - the merged data was not saved; will try again");
    return false;
}

void ProgressModel::deleteAllData() {
    PlayerDataFile::remove(legacyFilename);
    for (Mode mode : AppModel::allModes()) {
        PlayerDataFile::remove(progressFilename(mode, true));
        PlayerDataFile::remove(progressFilename(mode, false));
    }
    PlayerDataFile::remove(commonFilename(false));
    PlayerDataFile::remove(commonFilename(true));
    // With the files gone, the load gives each mode a fresh record, an empty common table and no
    // snapshots. Stats and inventory are not touched here.
    Load();
    AppModel::ActiveDifficulty = Tier::Easy;
    AppModel::ActiveLevel = 0;
    AppModel::ActiveDisplayLevel = 0;
}

// Goes through the ordinary setters, so levels are opened and the model is marked dirty just as in
// play. A tier with no levels is passed over.
void ProgressModel::completeModeTier(Mode mode, Tier tier) {
    const int count = GameModeModel::getLevelsForGroup(mode, tier);
    for (int level = 0; level < count; ++level) {
        setLevelOpen(mode, tier, level);
        setLevelDone(mode, tier, level);
        // Level indexes start at 0, so this picks 3, 7, 11 and so on: the last level of each group
        // of four.
        if (mode == Mode::Star && (level & 3) == 3)
            setLevelFlag(mode, tier, level, Star);
    }
}

void ProgressModel::testCompleteMode(Mode mode) {
    engine::Log::warning("testCompleteMode " + AppModel::ModeEnumName(mode));
    // Checked first because the setters would otherwise create the missing record.
    if (!findMode(mode)) {
        engine::Log::warning("testCompleteMode: Can't find ModeData for " + AppModel::ModeEnumName(mode));
        return;
    }
    for (Tier tier : {Tier::Easy, Tier::Medium, Tier::Hard, Tier::Secret, Tier::Bonus})
        completeModeTier(mode, tier);
    AchieveStats::Instance().setModeComplete(mode);
    AchieveStats::Instance().save(true);
}

void ProgressModel::testSaveLoadCycle(int iterations) {
    engine::Log::warning("testSaveLoadCycle " + std::to_string(iterations));
    for (int i = 0; i < iterations; ++i) {
        // Forced, so it runs without the dirty flag, but files whose record equals its snapshot
        // are still not rewritten.
        save(true);
        Load();
    }
}

// The account's cloud copy.

std::string ProgressModel::KeyForMode(Mode mode) {
    // Cloud entries are keyed by the mode's name while local files use its number. Renaming a mode
    // would hide its progress in copies already stored.
    return "mode." + AppModel::ModeEnumName(mode);
}

// Creates the id on first need and returns the stored one afterwards, so the device keeps one name
// across its uploads.
std::string ProgressModel::nimboSaveId() {
    if (auto id = getInstallationId())
        return *id;
    return createInstallationId();
}

namespace {

// The devices whose currency and counters a merged-ids text names.
std::set<std::string> idsOf(const std::string& joined) {
    // The set drops repeated ids and sorts them, so equal lists join to equal text.
    const std::vector<std::string> ids = splitIds(joined);
    return {ids.begin(), ids.end()};
}

// Who wrote the document, and whose copies it had merged before.
std::set<std::string> contributorsOf(const NimboCloudData& document) {
    std::set<std::string> ids;
    // Both the common data and the metadata may be absent; a document with neither has no known
    // contributors.
    if (document.progressCommonData) {
        const auto it = document.progressCommonData->data.find("MergedIds");
        if (it != document.progressCommonData->data.end())
            ids = idsOf(it->second);
    }
    if (document.metaData && !document.metaData->saveId.empty())
        ids.insert(document.metaData->saveId);
    return ids;
}

} // namespace

NimboCloudData ProgressModel::buildNimboDocument() {
    // Cleared before the records are read, so a change made after this document is built raises
    // the flag again and is not lost.
    cloudSaveNeeded = false;
    DebugConsoleView::writeLine("ProgressModel.saveToCloud - saving");
    NimboCloudData document;
    const std::string saveId = nimboSaveId();
    // Starts from the metadata of the last merged document, so fields not set below carry over
    // from it.
    document.metaData = currentNimboMetadata ? *currentNimboMetadata : NimboCloudMetaData{};
    NimboCloudMetaData& meta = document.GetMetadata(saveId);
    engine::Log::warning("Progres Model::: Marking cloud save data as merged with this device");
    // The writer is named, so that a device reading the copy back knows its own currency and
    // counters are in it.
    if (meta.status == NimboCloudMetaData::Status::Unknown)
        meta.status = NimboCloudMetaData::Status::ValidData;
    meta.saveId = saveId;
    meta.timeStamp = formatTimestamp(engine::Clock::utcNow());
    document.summaryString = getSummaryString();
    meta.progress = document.summaryString;
    for (const ModeData& record : modeData) {
        if (record.id == Mode::None)
            continue;
        Tavora::ProgressSaveData saved;
        saved.copyFrom(record);
        document.AddProgressData(KeyForMode(record.id), saved);
    }
    engine::Log::warning("ProgressModel.saveToCloud - completed saving mode progress");
    Tavora::ProgressSaveCommonData common;
    std::vector<std::string> merged;
    // This device's own id is left out because the metadata already names it as the writer;
    // contributorsOf() puts the two back together. With "a b" held, the document says "a b" and
    // the writer is named separately.
    for (const std::string& id : idsOf(getCommonProgress(CommonDataKeys::MergedIds)))
        if (id != saveId)
            merged.push_back(id);
    common.CopyFrom(commonData);
    std::string joined;
    for (const std::string& id : merged)
        joined += (joined.empty() ? "" : " ") + id;
    // Must follow CopyFrom(), which brings the local list along under the same key and would
    // otherwise overwrite this one.
    common.data["MergedIds"] = joined;
    document.progressCommonData = std::move(common);
    engine::Log::warning("ProgressModel.saveToCloud - completed saving common progress");
    AchieveStats::Instance().saveToCloud(document);
    Inventory::Instance().saveToCloud(document);
    engine::Log::warning("Instance save data");
    return document;
}

void ProgressModel::saveToNimboCloud(NimboUploadCallback errorCallback) {
    const NimboCloudData document = buildNimboDocument();
    auto* cloud = NimboCloudSaveController::Instance.get();
    // Without a running controller the caller is told through the callback, which may be empty.
    if (!cloud) {
        if (errorCallback)
            errorCallback(false, "the cloud save is not running");
        return;
    }
    cloud->UploadToCloud(document, std::move(errorCallback));
}

// Mode progress is merged in both cases; shouldOverwrite decides only whether common data, stats
// and inventory are replaced or combined.
void ProgressModel::MergeFromNimboSave(const NimboCloudData& document, bool shouldOverwrite) {
    DebugConsoleView::writeLine("ProgressModel.MergeFromNimboSave");
    for (Mode mode : AppModel::allModes()) {
        ModeData* local = findMode(mode);
        if (!local)
            continue;
        if (const Tavora::ProgressSaveData* saved = document.GetProgressData(KeyForMode(mode)))
            saved->mergeTo(*local);
    }
    const std::string saveId = nimboSaveId();
    const std::set<std::string> contributors = contributorsOf(document);
    // Read before the overwrite below, which may replace the stored list with the document's.
    std::set<std::string> held = idsOf(getCommonProgress(CommonDataKeys::MergedIds));
    // A copy written here, or one that had merged a copy this device already holds, carries this
    // device's currency and counters: adding them would count them twice.
    bool alreadyHeld = contributors.count(saveId) > 0;
    // An example: device B merged A's copy and then wrote this document, so its contributors are A
    // and B. If this device already holds A, they overlap, and adding B's totals would count A's
    // share again.
    for (const std::string& id : contributors)
        alreadyHeld = alreadyHeld || held.count(id) > 0;

    AchieveStats& stats = AchieveStats::Instance();
    Inventory& inventory = Inventory::Instance();
    if (shouldOverwrite) {
        // Keys in the document win, while local keys it does not have stay as they are.
        if (document.progressCommonData)
            for (const auto& [key, value] : document.progressCommonData->data)
                commonData[key] = value;
        // The local copy is now the document's: it holds what the document's writers held.
        held = contributors;
        stats.copyFromCloudSave(document);
        inventory.copyFromCloudSave(document);
    } else {
        // The flag tells the stats whether counters may be added. The rest of the merge is called
        // in both cases.
        stats.mergeFromCloudSave(document, !alreadyHeld);
        if (!alreadyHeld) {
            inventory.mergeFromCloudSave(document, true);
        } else if (document.inventoryData) {
            // Items join as a set; the balances stay this device's own.
            NimboCloudData itemsOnly;
            // A newly made inventory part with only the items filled in, so the document's
            // balances are not passed on.
            itemsOnly.inventoryData.emplace();
            itemsOnly.inventoryData->items = document.inventoryData->items;
            inventory.mergeFromCloudSave(itemsOnly, true);
        }
        held.insert(contributors.begin(), contributors.end());
    }
    // The device does not list itself: contributorsOf() would otherwise pass the id on, and its
    // own data needs no merging.
    held.erase(saveId);
    // Comes after the overwrite, which copied the document's own MergedIds into the table; this
    // puts the updated set in its place.
    MarkMergedLocal(std::vector<std::string>(held.begin(), held.end()));
    NimboCloudData kept = document;
    // Kept as the starting metadata for the next document built here. The copy is needed because
    // the document passed in is const.
    currentNimboMetadata = kept.GetMetadata(saveId);
    // The added balances and the list of merged ids must reach the disk together. If only the
    // balances were saved, the next merge of the same copy would add them a second time.
    saveAllTogether();
    cloudSynced = true;
}

// ---- the game-services cloud copy ----

void ProgressModel::startNewCloudSave(bool saveNow, ErrorCallback errorCallback) {
    // Opens the gate that saveToCloud() checks, so it must be set before the upload below.
    cloudSynced = true;
    // A new save starts over whatever copy was there, damaged or not.
    GameServicesModel::Instance().possibleCorruption = false;
    if (saveNow)
        saveToCloud(std::move(errorCallback));
}

void ProgressModel::saveToCloud(ErrorCallback errorCallback) {
    cloudSaveNeeded = false;
    // Until a cloud copy has been merged or a new save started, an upload could replace a copy
    // this device has not taken in.
    if (!cloudSynced) {
        DebugConsoleView::writeLine("no cloud save synced- won't sync back");
        return;
    }
    DebugConsoleView::writeLine("ProgressModel.saveToCloud - saving");
    CloudSaveData container;
    // Added before getMetadata() is called, so the markings below build on the last known metadata
    // instead of an empty one.
    if (currentMetadata)
        container.addChunk(std::string(CloudSaveData::metadataKey), *currentMetadata);
    CloudSaveMetadata& metadata = container.getMetadata();
    GameServicesModel& services = GameServicesModel::Instance();
    DebugConsoleView::writeLine("marking cloud save data as merged with this device: " +
                                services.getSaveId());
    // The uploaded set is the union of what the metadata listed, this device's save id and the ids
    // merged locally.
    metadata.markMerged(services.getSaveId());
    for (const std::string& id : getLocalMergedIds())
        metadata.markMerged(id);
    metadata.setTimestamp();
    metadata.setProgress();
    // Must come before the common data is copied into the container, so that the uploaded table
    // holds the updated list too.
    MarkMergedLocal(metadata.getMergedSet());
    // A copy of its own, used as the starting point of the next upload.
    currentMetadata = std::make_shared<CloudSaveMetadata>(metadata);
    for (const ModeData& record : modeData) {
        Tavora::ProgressSaveData saved;
        saved.copyFrom(record);
        container.addChunk(KeyForMode(record.id), std::move(saved));
    }
    DebugConsoleView::writeLine("ProgressModel.saveToCloud - completed saving mode progress");
    Tavora::ProgressSaveCommonData common;
    common.CopyFrom(commonData);
    container.addChunk(std::string(keyForCommon), std::move(common));
    DebugConsoleView::writeLine("ProgressModel.saveToCloud - completed saving common progress");
    AchieveStats::Instance().saveToCloud(container);
    Inventory::Instance().saveToCloud(container);
    services.saveGameData(container, std::move(errorCallback));
}

void ProgressModel::mergeFromCloudSave(const CloudSaveData& container, bool shouldMerge,
                                       bool shouldOverwrite) {
    (void)shouldMerge; // mode progress never goes down, so it is merged either way
    DebugConsoleView::writeLine("ProgressModel.mergeFromCloudSave");
    std::vector<Mode> modes = AppModel::allModes();
    // Modes are merged in the order of their enum values, whatever order allModes() gives.
    std::sort(modes.begin(), modes.end());
    for (Mode mode : modes) {
        const auto* saved = container.getChunk<Tavora::ProgressSaveData>(KeyForMode(mode));
        ModeData* record = saved ? findMode(mode) : nullptr;
        if (record)
            saved->mergeTo(*record);
    }
    // Without shouldOverwrite the local common data stays as it is; only the modes' progress and
    // the metadata are taken from the container.
    if (shouldOverwrite)
        if (const auto* common =
                container.getChunk<Tavora::ProgressSaveCommonData>(std::string(keyForCommon)))
            common->CopyTo(commonData);
    // A container without metadata leaves the previous metadata in place.
    if (const auto* metadata = container.getChunk<CloudSaveMetadata>(std::string(CloudSaveData::metadataKey)))
        currentMetadata = std::make_shared<CloudSaveMetadata>(*metadata);
    cloudSynced = true;
}

void ProgressModel::saveToCloudIfNeeded() {
    // Progress, inventory and stats each keep their own flag, and one of them is enough, because
    // an upload carries all three.
    if (!cloudSynced || !(cloudSaveNeeded || Inventory::Instance().cloudSaveNeeded ||
                          AchieveStats::Instance().cloudSaveNeeded))
        return;
    // Part of the last copy could not be used: writing over it would replace what the other devices
    // kept in it with less. It stays until the player chooses (LOAD offers to save over it).
    if (GameServicesModel::Instance().possibleCorruption) {
        DebugConsoleView::writeLine("the cloud copy is partly damaged: no upload until the player chooses");
        return;
    }
    saveToCloud(nullptr);
}
