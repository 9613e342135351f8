/*
 * Loads the wheel's slots from a JSON table picked by UTC date or by build, and keeps the spin
 * counters in the progress model's common data. The counters reset lazily: getSpinsTaken compares
 * the stored cycle key with the current one, and spinCost and markSpin both go through it, so no
 * timer is needed at the turn of a cycle. The run of spins without a ball is counted apart from
 * the cycle and carries on across it.
 */
#include "meta/PrizeWheelModel.h"

#include <cstdio>

#include "engine/core/Assets.h"
#include "engine/core/Clock.h"
#include "engine/core/FieldTraits.h"
#include "engine/core/Log.h"
#include "engine/core/RunScoped.h"
#include "framework/AppModel.h"
#include "playerdata/AchieveStats.h"
#include "playerdata/Inventory.h"
#include "playerdata/ProgressModel.h"
#include "playerdata/SystemTimeModel.h"

namespace {

using namespace std::chrono;
using Keys = ProgressModel::CommonDataKeys;

} // namespace

PrizeWheelModel::PrizeWheelModel() {
    // The catalogue must be read first, as the wheel is built from a copy of it. A later
    // updateCatalog changes the wheel only once updateWheel follows.
    updateCatalog();
    updateWheel();
}

PrizeWheelModel& PrizeWheelModel::Instance() {
    static engine::RunScoped<PrizeWheelModel> instance;
    return instance.get();
}

std::vector<PrizeWheelEntry> PrizeWheelModel::readTable(const char* name) {
    const std::string doc(prizeTableDocument);
    const auto text = engine::Assets::readText(doc);
    // Parsing with exceptions off turns malformed text into a discarded value. That is not an
    // object, so it ends in the error branch below, as a missing document does.
    const engine::Json tables = text ? engine::Json::parse(*text, nullptr, false) : engine::Json();
    std::vector<PrizeWheelEntry> table;
    engine::ReadContext ctx;
    ctx.document = doc;
    ctx.field = name;
    // The order of the tests matters: tables is const, so indexing it with a name it lacks would
    // be undefined behaviour.
    if (!tables.is_object() || !tables.contains(name) ||
        !engine::FieldTraits<std::vector<PrizeWheelEntry>>::read(tables[name], table, ctx))
        engine::Log::error(doc + ": no prize table \"" + name + "\"; the wheel has no slots");
    return table;
}

void PrizeWheelModel::updateCatalog() {
    const sys_days today = floor<days>(engine::Clock::utcNow());
    const year thisYear = year_month_day{today}.year();
    // The end is exclusive: the last moment of July 14 still gets the July table, midnight on July
    // 15 does not.
    if (today >= sys_days{thisYear / July / 1} && today < sys_days{thisYear / July / 15})
        prizeCatalog = readTable("july");
    else
        prizeCatalog = readTable(AppModel::isProduction() ? "production" : "sandbox");
}

std::string PrizeWheelModel::cycleKey(DateTime utc) const {
    // One fixed Gregorian text on every device: a change of the device's culture gives no new cycle.
    const sys_days day = floor<days>(utc);
    const year_month_day date{day};
    const auto hour = duration_cast<hours>(utc - day).count();
    char text[32];
    // At 17:20 UTC the hour is 17 and 17 / 12 = 1, so the key ends in ".1"; at 11:59 it ends in
    // ".0".
    std::snprintf(text, sizeof text, "%02u/%02u/%04d.%lld", static_cast<unsigned>(date.month()),
                  static_cast<unsigned>(date.day()), static_cast<int>(date.year()),
                  static_cast<long long>(hour / resetHours));
    return text;
}

int PrizeWheelModel::getSpinsTaken() {
    ProgressModel& progress = ProgressModel::Instance();
    const std::string key = cycleKey(engine::Clock::utcNow());
    // A query can write: when the stored key differs from the current one, the new key is stored
    // together with a zero count, so the old cycle's spins are never returned for the new one.
    if (progress.getCommonProgress(Keys::PrizeCurrentCycle) != key) {
        progress.setCommonProgress(Keys::PrizeCurrentCycle, key);
        progress.setCommonProgress(Keys::PrizeSpinsTaken, 0);
    }
    return progress.getCommonProgressInt(Keys::PrizeSpinsTaken, 0);
}

int PrizeWheelModel::spinCost() {
    // The cycle is derived from the clock, so without a valid time no spin is offered, not even
    // the free one.
    if (!SystemTimeModel::ValidTime())
        return -1;
    const int spins = getSpinsTaken();
    if (spins <= 0)
        return 0;
    if (spins == 1)
        return 50;
    // From the third spin on, production offers none, while other builds keep spinning for free.
    return AppModel::isProduction() ? -1 : 0;
}

void PrizeWheelModel::setSpun(bool spunState) {
    // Setting false zeroes the count but keeps the cycle key, so the current cycle has its free
    // spin again.
    if (spunState)
        markSpin();
    else
        ProgressModel::Instance().setCommonProgress(Keys::PrizeSpinsTaken, 0);
}

void PrizeWheelModel::markSpin() {
    // Reading through getSpinsTaken first drops a count left from an earlier cycle. The first spin
    // then stores 1 and leaves the statistic alone; the second raises the statistic and stores 2.
    const int spins = getSpinsTaken();
    if (spins >= 1)
        AchieveStats::Instance().increment(AchieveStatsKey::ExtraSpinPrizeWheel, 1);
    ProgressModel::Instance().setCommonProgress(Keys::PrizeSpinsTaken, spins + 1);
    ProgressModel::Instance().save(true);
}

void PrizeWheelModel::gotBall(bool yes) {
    if (yes)
        ProgressModel::Instance().setCommonProgress(Keys::PrizeSpinsWithoutBall, 0);
    else
        ProgressModel::Instance().incrementCommonProgress(Keys::PrizeSpinsWithoutBall, 1);
}

bool PrizeWheelModel::haveMercy() const {
    // With the rule at 40, a run of 39 misses gives false and the 40th gives true, until
    // gotBall(true) sets the run back to 0.
    return ProgressModel::Instance().getCommonProgressInt(Keys::PrizeSpinsWithoutBall, 0) >= mercyRule;
}

std::chrono::seconds PrizeWheelModel::getTimeToGo() const {
    const auto now = engine::Clock::utcNow();
    const sys_days day = floor<days>(now);
    const auto hour = duration_cast<hours>(now - day).count();
    // At 17:20 this is 12 * 1 + 12 = 24 hours after midnight, leaving 6 h 40 min, or 24000 s. The
    // cast drops fractions, so the last second of a cycle reads 0.
    const auto cycleEnd = day + hours{resetHours * (hour / resetHours) + resetHours};
    return duration_cast<seconds>(cycleEnd - now);
}

std::vector<const CustomBallModel::BallItem*> PrizeWheelModel::getAvailableBalls() const {
    std::vector<const CustomBallModel::BallItem*> balls;
    if (!CustomBallModel::Instance) {
        engine::Log::error("PrizeWheelModel.getAvailableBalls: no ball catalogue in the scene");
        return balls;
    }
    // The result is empty when the player owns all the prize balls. It holds the catalogue's own
    // pointers, not copies.
    for (const auto* ball :
         CustomBallModel::Instance->getBalls(Inventory::InventoryItem::Availability::Prize, false))
        if (!Inventory::Instance().checkItemOwned(ball->itemID))
            balls.push_back(ball);
    return balls;
}

PrizeWheelEntry PrizeWheelModel::getBallReplacement() const {
    return PrizeWheelEntry(PrizeSlotType::StarOdd, ballReplacementStars, "", 1.0f);
}
