/*
 * Fills the start items of the themed modes from the string parameters of a level entry. Each
 * updateFromEntry runs the LevelItemStart version first, then hands a lambda to readParams, which
 * builds a StartParamReader over the entry's map, runs the lambda and logs the collected problems
 * as one line. Scalar reads pass the field's current value as the default, so a missing or
 * unreadable key leaves that field alone. Keys that several modes share are read by
 * readPowerupOverride and readDrift. The control item also keeps a static list of its enabled
 * instances, which enabling, disabling and a per-run reset maintain.
 */
#include "levels/LevelItemStartModes.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/RunScoped.h"
#include "engine/render/SpriteRenderer.h"
#include "framework/Tools.h"
#include "obstacles/ISpeedControl.h"

ENGINE_REGISTER_COMPONENT(LevelItemStartBlackWhite);
ENGINE_REGISTER_COMPONENT(LevelItemStartBrick);
ENGINE_REGISTER_COMPONENT(LevelItemStartControl);
ENGINE_REGISTER_COMPONENT(LevelItemStartDeepOcean);
ENGINE_REGISTER_COMPONENT(LevelItemStartDefender);
ENGINE_REGISTER_COMPONENT(LevelItemStartFireworks);
ENGINE_REGISTER_COMPONENT(LevelItemStartGravity);
ENGINE_REGISTER_COMPONENT(LevelItemStartLava);
ENGINE_REGISTER_COMPONENT(LevelItemStartVerticalConstantMotion);
ENGINE_REGISTER_COMPONENT(LevelItemStartLucky);
ENGINE_REGISTER_COMPONENT(LevelItemStartMiniGolf);
ENGINE_REGISTER_COMPONENT(LevelItemStartTavora);
ENGINE_REGISTER_COMPONENT(LevelItemStartRebound);
ENGINE_REGISTER_COMPONENT(LevelItemStartSummer);
ENGINE_REGISTER_COMPONENT(LevelItemStartWorldCup);

using engine::Vec2;
using engine::Vec3;

namespace {

// Collectible kinds and colour presets that an indexed key may name.
constexpr int kCollectibleKinds = static_cast<int>(Collectible::Type::MultiRocket) + 1;
// Range checks accept 0 up to the enumerator named here, so a preset with a higher value is turned
// away until this line names it.
constexpr int kColorPresets = static_cast<int>(ColorModel::Preset::RandomPinkPurple) + 1;

// Runs read(params) when the entry has parameters, and reports what was wrong with them.
template <class Read>
void readParams(const LevelLayoutLoader::ObstacleEntry* entry, const LevelItem& item, Read read) {
    // With no entry or no parameters the lambda never runs, so anything that must change
    // regardless has to be set before readParams is called.
    if (!entry || !entry->customParams)
        return;
    // The reader keeps a reference to the map, not a copy, so it must not outlive the entry; here
    // it ends with the call.
    StartParamReader params(*entry->customParams, item.gameObject()->name());
    read(params);
    params.report();
}

} // namespace

// ---- reading ----

std::string indexedKey(const char* stem, int index) {
    return stem + std::to_string(index);
}

// An absent key gives def silently, while a key that is present but does not parse gives def and
// leaves a note for report().
int StartParamReader::getInt(const std::string& key, int def) {
    auto it = mParams.find(key);
    if (it == mParams.end())
        return def;
    if (auto value = Tools::parseInt(it->second))
        return *value;
    note("\"" + key + "\" is \"" + it->second + "\", not a whole number");
    return def;
}

float StartParamReader::getFloat(const std::string& key, float def) {
    auto it = mParams.find(key);
    if (it == mParams.end())
        return def;
    // The finite check turns away a parsed infinity or NaN as well, so neither can reach a speed
    // or a direction.
    if (auto value = Tools::parseFloat(it->second); value && std::isfinite(*value))
        return *value;
    note("\"" + key + "\" is \"" + it->second + "\", not a number");
    return def;
}

int StartParamReader::getCountedInt(const std::string& key, int def) {
    // A missing key goes into its own list, apart from mProblems. The getInt call below stays
    // silent about an absent key, so it is reported once.
    if (!has(key))
        mMissing.push_back(key);
    return getInt(key, def);
}

float StartParamReader::getCountedFloat(const std::string& key, float def) {
    if (!has(key))
        mMissing.push_back(key);
    return getFloat(key, def);
}

// Callers resize vectors and loop by this result, so it has to stay within 0 and limit whatever
// the level says. With a limit of 8, "-2" gives 0, "5" gives 5 and "20" gives 8 and a note. The
// default passes through the same clamp.
int StartParamReader::getCount(const std::string& key, int def, int limit) {
    const int count = std::max(0, getInt(key, def));
    if (count <= limit)
        return count;
    note("\"" + key + "\" " + std::to_string(count) + " is more than the " + std::to_string(limit) +
         " there are; the keys past them are ignored");
    return limit;
}

void StartParamReader::report() const {
    if (mProblems.empty() && mMissing.empty())
        return;
    std::string line = "Start item " + mOwner + ": ";
    for (size_t i = 0; i < mProblems.size(); ++i)
        line += (i ? "; " : "") + mProblems[i];
    if (!mMissing.empty()) {
        // Opens the missing part, with a separator only if problems were written before it. Five
        // missing keys from "pup0" to "pup4" read as: missing "pup0", "pup1", "pup2" and 2 more.
        line += mProblems.empty() ? "missing " : "; missing ";
        // A long run of missing indexed keys is named by its first few.
        for (size_t i = 0; i < mMissing.size() && i < 3; ++i)
            line += (i ? ", \"" : "\"") + mMissing[i] + "\"";
        if (mMissing.size() > 3)
            line += " and " + std::to_string(mMissing.size() - 3) + " more";
    }
    engine::Log::warning(line + " (kept the values it had)");
}

// Without "overpups" nothing changes, even if the other keys are present. A value of 1 rebuilds
// both lists from the entry; another whole number switches the override off and empties them. For
// example, "overpups" 1, "numpups" 2, "pup0" 3 and "pup1" 1 give the kinds 3 and 1, and without
// "numwgts" the weights end up empty.
void readPowerupOverride(StartParamReader& params, bool& override, std::vector<Collectible::Type>& kinds,
                         std::vector<float>& weights) {
    if (!params.has("overpups"))
        return;
    // The current flag is the default, so an unreadable value leaves the override as it was.
    const int v = params.getInt("overpups", override ? 1 : 0);
    override = v == 1;
    if (!override) {
        kinds.clear();
        weights.clear();
        return;
    }
    // The two counts are read separately, so the lists can differ in length; code that pairs them
    // by index must check both sizes.
    const int n = params.getCount("numpups", 0, kCollectibleKinds);
    const int w = params.getCount("numwgts", 0, kCollectibleKinds);
    kinds.resize(static_cast<size_t>(n));
    weights.resize(static_cast<size_t>(w));
    for (int i = 0; i < n; ++i) {
        const std::string key = indexedKey("pup", i);
        int kind = params.getCountedInt(key, 0);
        // The check comes before the cast, so the list holds only kinds within the known range; a
        // number outside it is noted and stored as kind 0.
        if (kind < 0 || kind >= kCollectibleKinds) {
            params.note("\"" + key + "\" " + std::to_string(kind) + " is no collectible kind");
            kind = 0;
        }
        kinds[static_cast<size_t>(i)] = static_cast<Collectible::Type>(kind);
    }
    for (int i = 0; i < w; ++i)
        weights[static_cast<size_t>(i)] = params.getCountedFloat(indexedKey("wgt", i), 0.0f);
}

// Each component has its own key, so an entry may give "gravdirY" alone and keep the present x.
// The directions are stored as given, without being normalised.
void readDrift(StartParamReader& params, Vec2& gravityDirection, float& gravityScale, Vec2& slideDirection,
               float& slideSpeed) {
    gravityScale = params.getFloat("gravscale", gravityScale);
    gravityDirection.x = params.getFloat("gravdirX", gravityDirection.x);
    gravityDirection.y = params.getFloat("gravdirY", gravityDirection.y);
    slideSpeed = params.getFloat("slide", slideSpeed);
    slideDirection.x = params.getFloat("slidedirX", slideDirection.x);
    slideDirection.y = params.getFloat("slidedirY", slideDirection.y);
}

// ---- the items ----

void LevelItemStartBlackWhite::updateFromEntry(const LevelLayoutLoader::ObstacleEntry* entry) {
    // LevelItemStartBottomPivot has no updateFromEntry of its own, so naming LevelItemStart here
    // skips nothing.
    LevelItemStart::updateFromEntry(entry);
    readParams(entry, *this, [&](StartParamReader& p) {
        // Only 1 means true; 0, 2 or -1 all show the first switcher.
        hideFirstSwitcher = p.getInt("hideFirst", hideFirstSwitcher ? 1 : 0) == 1;
    });
}

void LevelItemStartBlackWhite::setColor(engine::Color color) {
    if (startFinger)
        startFinger->setColor(color);
}

void LevelItemStartBrick::updateFromEntry(const LevelLayoutLoader::ObstacleEntry* entry) {
    LevelItemStart::updateFromEntry(entry);
    readParams(entry, *this, [&](StartParamReader& p) {
        readPowerupOverride(p, overrideRandomPowerups, randomPowerups, randomWeights);
    });
}

void LevelItemStartDefender::updateFromEntry(const LevelLayoutLoader::ObstacleEntry* entry) {
    LevelItemStart::updateFromEntry(entry);
    readParams(entry, *this, [&](StartParamReader& p) {
        readPowerupOverride(p, overrideRandomPowerups, randomPowerups, randomWeights);
    });
}

void LevelItemStartControl::enableInstance() {
    LevelItemStartBottomPivot::enableInstance();
    // The search keeps an item listed once even if it is enabled twice in a row.
    if (std::find(ActiveControlItems.begin(), ActiveControlItems.end(), this) == ActiveControlItems.end())
        ActiveControlItems.push_back(this);
}

void LevelItemStartControl::disableInstance() {
    LevelItemStartBottomPivot::disableInstance();
    // The list holds raw pointers and does not own the items, so an item has to leave it when it
    // is disabled.
    ActiveControlItems.erase(std::remove(ActiveControlItems.begin(), ActiveControlItems.end(), this),
                             ActiveControlItems.end());
}

void LevelItemStartControl::reset() {
    LevelItemStartBottomPivot::reset();
    for (auto& control : speedControls)
        if (control)
            control->reset();
}

// The list is static, so pointers from an earlier run would stay in it unless it is emptied here.
ENGINE_RESET_EACH_RUN(LevelItemStartControl) {
    LevelItemStartControl::ActiveControlItems.clear();
}

void LevelItemStartFireworks::updateFromEntry(const LevelLayoutLoader::ObstacleEntry* entry) {
    LevelItemStart::updateFromEntry(entry);
    readParams(entry, *this, [&](StartParamReader& p) {
        const int mode = p.getInt("control", static_cast<int>(controlMode));
        // Drag must remain the highest value of the enum for this test to hold. A "control" of 3
        // is noted and the present scheme stays.
        if (mode >= 0 && mode <= static_cast<int>(FireworksControlMode::Drag))
            controlMode = static_cast<FireworksControlMode>(mode);
        else
            p.note("\"control\" " + std::to_string(mode) + " is no control scheme");
    });
}

void LevelItemStartGravity::updateFromEntry(const LevelLayoutLoader::ObstacleEntry* entry) {
    LevelItemStart::updateFromEntry(entry);
    readParams(entry, *this, [&](StartParamReader& p) {
        readDrift(p, gravityDirection, gravityScale, slideDirection, slideSpeed);
        disableFirstObstacleSwitchers = p.getInt("disableSwitch", disableFirstObstacleSwitchers);
    });
}

Vec3 LevelItemStartGravity::setPosition(Vec3 startPos, Vec3) {
    transform()->setPosition(startPos);
    return getPosition();
}

void LevelItemStartLava::updateFromEntry(const LevelLayoutLoader::ObstacleEntry* entry) {
    LevelItemStart::updateFromEntry(entry);
    readParams(entry, *this,
               [&](StartParamReader& p) { lavaCreepSpeed = p.getFloat("creepSpeed", lavaCreepSpeed); });
}

void LevelItemStartVerticalConstantMotion::updateFromEntry(const LevelLayoutLoader::ObstacleEntry* entry) {
    LevelItemStart::updateFromEntry(entry);
    readParams(entry, *this, [&](StartParamReader& p) { ballSpeed = p.getFloat("ballSpeed", ballSpeed); });
}

void LevelItemStartTavora::updateFromEntry(const LevelLayoutLoader::ObstacleEntry* entry) {
    LevelItemStart::updateFromEntry(entry);
    // Cleared before readParams, which may return without running the lambda; otherwise an item
    // used again would keep the previous level's number.
    levelFireballs = 0;
    readParams(entry, *this, [&](StartParamReader& p) {
        if (!p.has("fireballs"))
            return;
        // "5" sets both fields to 5, while "-2" sets fireballsToTavora to -2 and levelFireballs to
        // 0. An unreadable value keeps fireballsToTavora, and levelFireballs then takes that
        // number.
        fireballsToTavora = p.getInt("fireballs", fireballsToTavora);
        levelFireballs = std::max(0, fireballsToTavora);
    });
}

void LevelItemStartRebound::updateFromEntry(const LevelLayoutLoader::ObstacleEntry* entry) {
    LevelItemStart::updateFromEntry(entry);
    readParams(entry, *this, [&](StartParamReader& p) {
        // Reads one indexed colour and returns def, with a note, when the number names no preset.
        // The counted flag decides whether a missing key is reported: it is for "col" keys, not
        // for "cstart" keys.
        auto colorAt = [&](const char* stem, int i, ColorModel::Preset def, bool counted) {
            const std::string key = indexedKey(stem, i);
            const int value =
                counted ? p.getCountedInt(key, static_cast<int>(def)) : p.getInt(key, static_cast<int>(def));
            if (value >= 0 && value < kColorPresets)
                return static_cast<ColorModel::Preset>(value);
            p.note("\"" + key + "\" " + std::to_string(value) + " is no colour");
            return def;
        };
        // The colours to clear change only with the override key present, whatever its value.
        if (p.has("overpups")) {
            // With the override key present but no "numcolors", the count is 0 and the list is
            // emptied.
            const int c = p.getCount("numcolors", 0, kColorPresets);
            colorTypesToWin.resize(static_cast<size_t>(c), ColorModel::Preset::None);
            for (int i = 0; i < c; ++i)
                colorTypesToWin[static_cast<size_t>(i)] = colorAt("col", i, ColorModel::Preset::None, true);
        }
        // The present size is the default count, so an entry can change single colours without
        // giving "numstartcolors". Slots added by the resize begin as Blue and the others keep
        // their colour: growing from 1 to 3 with only "cstart2" given keeps slot 0, leaves slot 1
        // Blue and reads slot 2.
        const int m = p.getCount("numstartcolors", static_cast<int>(colorTypesToStart.size()), kColorPresets);
        colorTypesToStart.resize(static_cast<size_t>(m), ColorModel::Preset::Blue);
        for (int i = 0; i < m; ++i)
            colorTypesToStart[static_cast<size_t>(i)] =
                colorAt("cstart", i, colorTypesToStart[static_cast<size_t>(i)], false);
        paddleDifficultyRange.x = p.getFloat("difmin", paddleDifficultyRange.x);
        paddleDifficultyRange.y = p.getFloat("difmax", paddleDifficultyRange.y);
    });
}

void LevelItemStartSummer::updateFromEntry(const LevelLayoutLoader::ObstacleEntry* entry) {
    LevelItemStart::updateFromEntry(entry);
    readParams(entry, *this, [&](StartParamReader& p) {
        cameraDirection.x = p.getFloat("camdirX", cameraDirection.x);
        cameraDirection.y = p.getFloat("camdirY", cameraDirection.y);
        cameraOffset.x = p.getFloat("camoffX", cameraOffset.x);
        cameraOffset.y = p.getFloat("camoffY", cameraOffset.y);
        readDrift(p, gravityDirection, gravityScale, slideDirection, slideSpeed);
    });
}

// The layout direction is ignored, as in LevelItemStartGravity: the origin lands on the start
// point itself.
Vec3 LevelItemStartSummer::setPosition(Vec3 startPos, Vec3) {
    transform()->setPosition(startPos);
    return getPosition();
}

// The offset is in the item's local frame, so the camera's start moves and turns with the item.
Vec3 LevelItemStartSummer::getCameraStart() const {
    return transform()->transformPoint(Vec3{cameraOffset.x, cameraOffset.y, 0.0f});
}

// Builds a box around the midpoint of start and end, reaching the full start-to-end distance plus
// cullingBuffer to each side. A start of (0, 0), an end of (0, 10) and a buffer of 2 give a middle
// of (0, 5), hx 2 and hy 12, so the box runs from (-2, -7) to (2, 17). The absolute values keep
// min below max when the item runs left or down, and the buffer gives a straight item some width.
void LevelItemStartSummer::getEndlessBounds(Vec2& boundMin, Vec2& boundMax) const {
    const Vec3 up = transform()->up();
    const Vec3 s = getPositionStart(up), e = getPositionEnd(up);
    const Vec3 c = (s + e) * 0.5f;
    const float hx = cullingBuffer + std::fabs(e.x - s.x);
    const float hy = cullingBuffer + std::fabs(e.y - s.y);
    boundMin = {c.x - hx, c.y - hy};
    boundMax = {c.x + hx, c.y + hy};
}

void LevelItemStartWorldCup::updateFromEntry(const LevelLayoutLoader::ObstacleEntry* entry) {
    LevelItemStart::updateFromEntry(entry);
    readParams(entry, *this, [&](StartParamReader& p) {
        const int mode = p.getInt("control", static_cast<int>(controlMode));
        // Drag is 1 here but 2 in FireworksControlMode, so the same "control" number can mean
        // different schemes in the two modes.
        if (mode >= 0 && mode <= static_cast<int>(WorldCupControlMode::Drag))
            controlMode = static_cast<WorldCupControlMode>(mode);
        else
            p.note("\"control\" " + std::to_string(mode) + " is no control scheme");
        // Any number above 0 turns this on, unlike "hideFirst", which accepts only 1.
        stickToObstacles = p.getInt("stick2ob", stickToObstacles ? 1 : 0) > 0;
    });
}
