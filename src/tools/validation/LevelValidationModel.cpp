/*
 * Checks the level files of the game modes against the catalogues of their mode templates and
 * collects the findings as report items. setControllers has to run first, since ValidateAll finds
 * each mode's template in the map it builds. For each template the catalogue entries are gathered
 * into one lookup table, then each file is loaded and its entries, bricks and start colour are
 * checked against that table. Checks go on after a failure where they can, so one pass gathers
 * many findings. validateLevelText runs the same file checks on a single text.
 */
#include "tools/validation/LevelValidationModel.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/RunScoped.h"
#include "levels/Collectible.h"
#include "levels/LevelItem.h"
#include "levels/LevelItemBrick.h"
#include "levels/ModeLevelCatalog.h"
#include "levels/ObstacleCatalog.h"
#include "obstacles/ColorObstacle.h"
#include "obstacles/ObstacleGridShape.h"
#include "play/GameModeController.h"
#include "playerdata/GameModeModel.h"

namespace {

using Preset = ColorModel::Preset;

// Names are lowered both when stored in catalogEntries and when looked up, which makes the
// matching ignore case. The cast to unsigned char is needed because tolower is undefined for
// negative char values other than EOF.
std::string lower(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The play colours a preset may give: every member of a random preset, else the preset itself.
std::vector<Preset> members(Preset preset) {
    // The member table is built on first use, so a validation run that comes before any other use
    // of the colours still finds it filled.
    if (ColorModel::colorMemberDict.empty())
        ColorModel::buildColorMemberDict();
    const auto it = ColorModel::colorMemberDict.find(preset);
    return it != ColorModel::colorMemberDict.end() ? it->second : std::vector<Preset>{preset};
}

// A null template gives null, as does one without a controller, so callers test one result for
// both cases.
GameModeController* controllerOf(const engine::GameObject* modeTemplate) {
    return modeTemplate ? modeTemplate->getComponentInChildren<GameModeController>(true) : nullptr;
}

} // namespace

// The enum value indexes the table, so its order must follow Category exactly. These names are
// also the "category" property that filterItemsBy and reportText compare against.
const char* LevelValidationModel::categoryName(Category category) {
    static const char* names[] = {"NoControllers",      "MultipleControllers",
                                  "NoObstacleCatalogs", "NoLevelCatalogs",
                                  "MissingLevelEntry",  "NoObstaclePrefab",
                                  "NoObstacleEntry",    "BadCollisionLayer",
                                  "HeavyPolyCollider",  "NonTriggerCollider",
                                  "KillObstacle",       "ZeroScale",
                                  "ZeroCycleTime",      "Features",
                                  "ObstacleComponent",  "TransformVsStart",
                                  "ForceStartColor",    "Other",
                                  "LuckyDrop"};
    const auto i = static_cast<size_t>(category);
    return i < std::size(names) ? names[i] : "Other";
}

LevelValidationModel& LevelValidationModel::Instance() {
    static engine::RunScoped<LevelValidationModel> instance;
    return instance.get();
}

// Rebuilds the map from mode to template. One template may serve several modes; templates that are
// null or have no controller are passed over. Only pointers are kept, so the templates must stay
// alive while validation uses them.
void LevelValidationModel::setControllers(const std::vector<engine::GameObject*>& templates) {
    modeControllers.clear();
    for (engine::GameObject* t : templates)
        if (const auto* controller = controllerOf(t))
            for (Mode m : controller->supportedModes) {
                // The first template that claims a mode keeps it. A later claim is reported and
                // skipped, so the result follows the order of the list.
                if (modeControllers.count(m)) {
                    Error("Mode " + AppModel::ModeEnumName(m) + " has more than one controller: " +
                              modeControllers[m]->name() + " and " + t->name(),
                          Category::MultipleControllers, {{"mode", AppModel::ModeEnumName(m)}});
                    continue;
                }
                modeControllers[m] = t;
            }
}

// The properties come by value and their "category" and "severity" are overwritten here, so a
// caller cannot set them through props. The reading methods rely on both keys being present.
void LevelValidationModel::add(const std::string& text, Category category, const char* severity,
                               std::map<std::string, std::string> props) {
    props["category"] = categoryName(category);
    props["severity"] = severity;
    validationReportItems.push_back({text, std::move(props)});
}

// The quietest of the four levels: it enters the report items but writes nothing to the log,
// unlike Note, Warning and Error.
void LevelValidationModel::Record(const std::string& text, Category category,
                                  std::map<std::string, std::string> props) {
    add(text, category, "record", std::move(props));
}
void LevelValidationModel::Note(const std::string& text, Category category,
                                std::map<std::string, std::string> props) {
    add(text, category, "note", std::move(props));
    engine::Log::info(text);
}
void LevelValidationModel::Warning(const std::string& text, Category category,
                                   std::map<std::string, std::string> props) {
    add(text, category, "warning", std::move(props));
    engine::Log::warning(text);
}
void LevelValidationModel::Error(const std::string& text, Category category,
                                 std::map<std::string, std::string> props) {
    add(text, category, "error", std::move(props));
    engine::Log::error(text);
}

// Validates the given modes, or those from the settings when none are passed. An explicitly empty
// list does not fall back to the settings: it is an error. Report items from earlier runs are kept
// until clear is called.
bool LevelValidationModel::ValidateAll(ValidationMode mode, std::optional<std::vector<Mode>> modes) {
    validationMode = mode;
    // Forgets which templates were checked, otherwise a second run would skip all the templates
    // seen in the first.
    prefabModes.clear();
    if (mode != ValidationMode::Standard) {
        Error("Validation mode " + std::to_string(static_cast<int>(mode)) + " is not a pass of this tool",
              Category::Other);
        return false;
    }
    const auto list = modes ? *modes : GameModeModel::Settings().getModesForValidation();
    if (list.empty()) {
        Error("No modes to validate", Category::Other);
        return false;
    }
    bool ok = true;
    // validateMode stands on the left of the && so that it runs for each mode even after one has
    // failed; swapped round, the first failure would stop the checking.
    for (Mode m : list)
        ok = validateMode(m) && ok;
    return ok;
}

// Replaces the lookup table with the entries of these catalogues, keyed by lower-case name.
// GetPrefabForMode and the file checks read this table, so it has to be filled for a template
// before its files are validated.
void LevelValidationModel::gatherCatalogEntries(
    const std::vector<engine::Ref<engine::GameObject>>& catalogs) {
    catalogEntries.clear();
    for (const auto& catalogTemplate : catalogs) {
        const auto* catalog = catalogTemplate ? catalogTemplate->getComponent<ObstacleCatalog>() : nullptr;
        if (!catalog)
            continue;
        // The fixed entries are listed by hand, so a new one in ObstacleCatalog must be added here
        // or levels that use it will be reported as naming something unknown. They come before the
        // lists, so a fixed entry wins over a list entry of the same name in one catalogue.
        std::vector<const CatalogEntry*> entries = {&catalog->entryStart,
                                                    &catalog->entryEnd,
                                                    &catalog->entryHighScore,
                                                    &catalog->entryCollectStar,
                                                    &catalog->entrySwitch4,
                                                    &catalog->entrySwitch3,
                                                    &catalog->entrySwitchBlueGold,
                                                    &catalog->entrySwitchBluePink,
                                                    &catalog->entrySwitchBluePurple,
                                                    &catalog->entrySwitchGoldPurple,
                                                    &catalog->entrySwitchPinkGold,
                                                    &catalog->entrySwitchPinkPurple,
                                                    &catalog->entrySwitchBlue,
                                                    &catalog->entrySwitchGold,
                                                    &catalog->entrySwitchPurple,
                                                    &catalog->entrySwitchPink};
        for (const auto* list : {&catalog->gaps, &catalog->collectibles, &catalog->obstacles})
            for (const auto& e : *list)
                entries.push_back(&e);
        // The first catalogue that names an entry answers for it, as in play.
        for (const CatalogEntry* e : entries)
            if (!e->name.empty())
                catalogEntries.emplace(lower(e->name), *e);
    }
}

// Checks one mode's setup from the outside in: controller, obstacle catalogues, level catalogue,
// then each file. A broken stage ends the check, since the next one depends on it. False means
// that an error was reported here; a skipped twin returns true even if its template failed
// earlier, as that failure was already returned for the first mode.
bool LevelValidationModel::validateMode(Mode modeId) {
    currentMode = modeId;
    const std::string mode = AppModel::ModeEnumName(modeId);
    const auto found = modeControllers.find(modeId);
    if (found == modeControllers.end()) {
        // The mode list shows such a mode as coming soon: nothing of it ships yet.
        Warning("Mode " + mode + " has no controller", Category::NoControllers, {{"mode", mode}});
        return true;
    }
    const engine::GameObject* modeTemplate = found->second;
    auto& modesOfTemplate = prefabModes[modeTemplate];
    // This must be read before the insert, which makes the set non-empty.
    const bool checkedBefore = !modesOfTemplate.empty();
    modesOfTemplate.insert(modeId);
    // A level mode and its endless twin share one template: its files are checked once.
    if (checkedBefore)
        return true;
    // Not null here, because setControllers stores only templates in which a controller was found.
    const auto* controller = controllerOf(modeTemplate);
    if (controller->obstacleCatalogPrefabs.empty()) {
        Error("Mode " + mode + " has no obstacle catalogues", Category::NoObstacleCatalogs, {{"mode", mode}});
        return false;
    }
    gatherCatalogEntries(controller->obstacleCatalogPrefabs);
    // Kept as state because validateOne needs it for the start and end check, for files from a
    // catalogue as well as for single texts.
    levelsNeedEnd = controller->levelsEndAtAnEndItem();
    const auto* levels = modeTemplate->getComponent<ModeLevelCatalog>();
    if (!levels) {
        // Endless-only modes compose their course and have no files to check.
        if (AppModel::isEndlessMode(modeId)) {
            Record("Mode " + mode + " composes its levels", Category::NoLevelCatalogs, {{"mode", mode}});
            return true;
        }
        Error("Mode " + mode + " has no level catalogue", Category::NoLevelCatalogs, {{"mode", mode}});
        return false;
    }
    const auto files = levels->getAllLevels();
    if (files.empty()) {
        Error("Mode " + mode + " lists no level files", Category::MissingLevelEntry, {{"mode", mode}});
        return false;
    }
    bool ok = true;
    for (size_t i = 0; i < files.size(); ++i) {
        // An empty slot counts as a failure, but the remaining files are still checked.
        if (!files[i]) {
            Error("Mode " + mode + ": level slot " + std::to_string(i) + " has no file",
                  Category::MissingLevelEntry, {{"mode", mode}});
            ok = false;
            continue;
        }
        ok = validateOne(files[i].get(), modeId) && ok;
    }
    Record("Mode " + mode + ": " + std::to_string(files.size()) + " level files checked", Category::Other,
           {{"mode", mode}});
    return ok;
}

// Gives null in three cases: the entry has no name, the table does not hold the name, or the
// catalogue entry has no template. The answer depends on the table filled last by
// gatherCatalogEntries and not on the mode argument.
engine::GameObject* LevelValidationModel::GetPrefabForMode(const LevelLayoutLoader::ObstacleEntry& entry,
                                                           Mode) const {
    if (!entry.name)
        return nullptr;
    const auto it = catalogEntries.find(lower(*entry.name));
    return it == catalogEntries.end() ? nullptr : it->second.prefab.get();
}

// Runs the checks of one file. Only a file that does not load ends it early; other problems are
// reported one by one and lead to a false result at the end.
bool LevelValidationModel::validateOne(const engine::TextAsset* asset, Mode modeId) {
    const std::string mode = AppModel::ModeEnumName(modeId);
    const std::string file = asset ? asset->path() : std::string("(none)");
    const auto entries = LevelLayoutLoader::Instance().loadObstacles(asset);
    if (!entries) {
        Error(file + " does not load", Category::Other, {{"mode", mode}, {"file", file}});
        return false;
    }
    bool ok = true;
    std::vector<engine::GameObject*> prefabs;
    // Nulls are kept, so that prefabs[i] belongs to (*entries)[i] when missingStartOrEnd compares
    // the two lists.
    for (const auto& e : *entries)
        prefabs.push_back(GetPrefabForMode(e, modeId));
    if (const std::string missing = ObstacleCatalog::missingStartOrEnd(prefabs, *entries, levelsNeedEnd);
        !missing.empty()) {
        Error(file + ": " + missing, Category::MissingLevelEntry, {{"mode", mode}, {"file", file}});
        ok = false;
    }
    for (size_t i = 0; i < entries->size(); ++i) {
        const auto& e = (*entries)[i];
        const std::string where = file + " entry " + std::to_string(i);
        if (!e.name) {
            Error(where + " has no name", Category::NoObstacleEntry, {{"mode", mode}, {"file", file}});
            ok = false;
            continue;
        }
        // Looked up directly and not through GetPrefabForMode, because a null from there would not
        // tell an unknown name from a catalogue entry without a template.
        const auto it = catalogEntries.find(lower(*e.name));
        if (it == catalogEntries.end()) {
            Error(where + " names \"" + *e.name + "\", which no catalogue of " + mode + " holds",
                  Category::NoObstacleEntry, {{"mode", mode}, {"file", file}, {"name", *e.name}});
            ok = false;
        } else if (!it->second.prefab) {
            Error(where + ": the catalogue entry \"" + *e.name + "\" has no template",
                  Category::NoObstaclePrefab, {{"mode", mode}, {"file", file}, {"name", *e.name}});
            ok = false;
        }
        // Only a warning, so the file can still pass. The name may be dereferenced because unnamed
        // entries have already left this turn of the loop.
        if (e.scale && (e.scale->x == 0.0f || e.scale->y == 0.0f))
            Warning(where + " (" + *e.name + ") has a scale of 0", Category::ZeroScale,
                    {{"mode", mode}, {"file", file}, {"name", *e.name}});
    }
    // Both remaining checks are called before ok is tested, so each one reports its findings even
    // when the file has already failed.
    ok = CheckBricksBreakable(modeId, *entries, file) && ok;
    return CheckStartForceSwitchColor(asset, modeId, *entries, file) && ok;
}

// Gathers the file's bricks first and judges them afterwards, because whether a shielded brick can
// be broken depends on the other bricks, wherever they stand in the file. Two rules are checked: a
// bomb brick carries just the bomb, and a shielded brick is in reach of a plain brick's laser.
bool LevelValidationModel::CheckBricksBreakable(Mode modeId,
                                                const std::vector<LevelLayoutLoader::ObstacleEntry>& entries,
                                                const std::string& context) {
    using Type = Collectible::Type;
    // Points into the caller's entries and into the catalogue templates, so it is valid only
    // during this call. The entry pointer also yields the index for the messages, by its distance
    // from entries.data().
    struct Placed {
        const LevelLayoutLoader::ObstacleEntry* entry;
        const LevelItemBrick* brick;
        std::vector<Type> carries;
    };
    std::vector<Placed> bricks;
    for (const auto& e : entries) {
        const auto* prefab = GetPrefabForMode(e, modeId);
        const auto* brick = prefab ? prefab->getComponentInChildren<LevelItemBrick>(true) : nullptr;
        // Boundary bricks are left out altogether: they are neither checked nor counted as laser
        // carriers.
        if (!brick || brick->isInternalBoundary)
            continue;
        std::vector<Type> carries;
        // A forcePowerup in the level file overrides the template's flag, even when it is false. A
        // brick without the flag or without a powerup list carries nothing here, so it cannot help
        // to break a shielded one.
        if (e.forcePowerup.value_or(brick->forcePowerup) && e.powerupArray)
            carries = LevelItemBrick::decodePowerupVector(*e.powerupArray);
        bricks.push_back({&e, brick, std::move(carries)});
    }
    // Exact match: one powerup of this kind and no other. A bomb brick that carries a bomb and a
    // laser fails the test, whereas carriesAny would accept it.
    const auto carriesOnly = [](const Placed& b, Type kind) { return b.carries == std::vector<Type>{kind}; };
    const auto carriesAny = [](const Placed& b, Type kind) {
        return std::find(b.carries.begin(), b.carries.end(), kind) != b.carries.end();
    };
    // An entry without a position is taken to stand at a default Vec3.
    const auto at = [](const Placed& b) { return b.entry->pos.value_or(engine::Vec3{}); };
    // Tolerance for positions that are not exactly equal: bricks at heights 2.00 and 2.04 share a
    // row, those at 2.00 and 2.06 do not.
    constexpr float kSameLine = 0.05f;
    const std::string mode = AppModel::ModeEnumName(modeId);
    bool ok = true;
    for (size_t i = 0; i < bricks.size(); ++i) {
        const Placed& b = bricks[i];
        const std::string where = context + " entry " + std::to_string(b.entry - entries.data());
        if (b.brick->isBombBrick && !carriesOnly(b, Type::BrickPowerupBomb)) {
            Error(where + ": a bomb brick that carries no bomb blast", Category::LuckyDrop,
                  {{"mode", mode}, {"file", context}});
            ok = false;
        }
        if (!b.brick->isShieldedBrick)
            continue;
        // Only a plain brick's laser is sure: it goes off wherever the ball breaks it.
        const bool broken = std::any_of(bricks.begin(), bricks.end(), [&](const Placed& o) {
            if (&o == &b || o.brick->isShieldedBrick)
                return false;
            const bool row = std::abs(at(o).y - at(b).y) < kSameLine;
            const bool column = std::abs(at(o).x - at(b).x) < kSameLine;
            // A horizontal laser needs the same row, a vertical one the same column, and a cross
            // needs either. For a shielded brick at (0, 3), a horizontal laser at (2, 3) will do,
            // while a plain brick at (0, 5) needs a vertical laser or a cross.
            return ((row || column) && carriesAny(o, Type::BrickPowerupLaserCross)) ||
                   (row && carriesAny(o, Type::BrickPowerupLaserHorizontal)) ||
                   (column && carriesAny(o, Type::BrickPowerupLaserVertical));
        });
        if (!broken) {
            Error(where + ": a shielded brick that only a lucky spike drop breaks", Category::LuckyDrop,
                  {{"mode", mode}, {"file", context}});
            ok = false;
        }
    }
    return ok;
}

// Validates a level given as text, without a level catalogue. It replaces the current mode, the
// entry table and levelsNeedEnd with those of this template, but does not mark the template as
// checked for ValidateAll.
bool LevelValidationModel::validateLevelText(const engine::GameObject* modeTemplate, const std::string& text,
                                             const std::string& file) {
    const auto* controller = controllerOf(modeTemplate);
    if (!controller || controller->supportedModes.empty() || controller->obstacleCatalogPrefabs.empty()) {
        Error(file + ": its mode template has no controller with catalogues", Category::NoControllers,
              {{"file", file}});
        return false;
    }
    // A template may serve several modes; its first one stands for all of them here, both in the
    // messages and in deciding whether the colour check applies.
    currentMode = controller->supportedModes.front();
    catalogEntries.clear();
    gatherCatalogEntries(controller->obstacleCatalogPrefabs);
    levelsNeedEnd = controller->levelsEndAtAnEndItem();
    engine::TextAsset asset(text);
    // The text has no path of its own, so the given file name is set to let the messages say where
    // a problem is.
    asset.setPath(file);
    return validateOne(&asset, currentMode);
}

// The level file has the first word: a colour set there is returned even when it is None, and only
// an entry without one falls back to its template. The template's colour is read from a LevelItem
// on its root object; with no template or no such component the answer is None.
Preset LevelValidationModel::forcedPreset(const LevelLayoutLoader::ObstacleEntry& entry) const {
    if (entry.forceColor)
        return *entry.forceColor;
    const auto* prefab = GetPrefabForMode(entry, currentMode);
    const auto* item = prefab ? prefab->getComponent<LevelItem>() : nullptr;
    return item ? item->endlessForceSwitch : Preset::None;
}

// Compares the forced colour of the first entry with the first obstacle after it. Later obstacles
// are not looked at, and a file with no obstacle passes.
bool LevelValidationModel::CheckStartForceSwitchColor(
    const engine::TextAsset*, Mode modeId, const std::vector<LevelLayoutLoader::ObstacleEntry>& entries,
    const std::string& context) {
    // Only a colour the level file itself forces on its start is checked: the templates' own start
    // colours are the modes' rules, which pick or hand out the colour in play.
    if (!IsCheckForceColorPossible(modeId) || entries.empty() || !entries.front().forceColor ||
        *entries.front().forceColor == Preset::None)
        return true;
    const Preset start = *entries.front().forceColor;
    // Entry 0 is the start itself. Entries that are not obstacles, or whose template is not found,
    // are passed over; the first real obstacle decides the result.
    for (size_t i = 1; i < entries.size(); ++i) {
        const auto* prefab = GetPrefabForMode(entries[i], modeId);
        bool isObstacle = false;
        IsPrefabObstacle(prefab, prefab, isObstacle);
        if (!isObstacle)
            continue;
        // An obstacle that forces no colour, or any colour, takes what the ball brings.
        const Preset obstacle = forcedPreset(entries[i]);
        if (obstacle == Preset::None || obstacle == Preset::Random)
            return true;
        const auto taken = members(obstacle);
        bool reachable = true;
        // Each colour the start may give has to be accepted, not just one. If the start can give
        // Blue or Gold and the obstacle takes only Blue, the check fails because of Gold.
        for (Preset p : members(start))
            reachable = reachable && std::find(taken.begin(), taken.end(), p) != taken.end();
        if (reachable)
            return true;
        // The name can be dereferenced here: being an obstacle requires a template, and
        // GetPrefabForMode finds one only for entries with a name.
        Error(context + ": the start's colour cannot pass the first obstacle (" + *entries[i].name +
                  "):" + CompareColorPreset(start, obstacle),
              Category::ForceStartColor, {{"mode", AppModel::ModeEnumName(modeId)}, {"file", context}});
        return false;
    }
    return true;
}

// Splits one category's items into groups that share the same value of the given property, the
// largest group first. Items without that property share a group with those whose value is empty.
// A false predicate gives no groups at all.
std::vector<std::vector<ValidationReportEntry>>
LevelValidationModel::filterItemsBy(Category category, const std::string& key, bool predicate) const {
    std::vector<std::vector<ValidationReportEntry>> groups;
    if (!predicate)
        return groups;
    std::vector<std::string> values;
    for (const auto& item : validationReportItems) {
        const auto c = item.props.find("category");
        if (c == item.props.end() || c->second != categoryName(category))
            continue;
        const auto v = item.props.find(key);
        const std::string value = v == item.props.end() ? std::string() : v->second;
        // values and groups grow together, so the position of a value is also the index of its
        // group.
        const auto at = std::find(values.begin(), values.end(), value);
        if (at == values.end()) {
            values.push_back(value);
            groups.push_back({item});
        } else {
            groups[static_cast<size_t>(at - values.begin())].push_back(item);
        }
    }
    // Sorting comes after grouping, since it breaks the link between values and groups. Groups of
    // equal size stay in the order in which they were first met.
    std::stable_sort(groups.begin(), groups.end(),
                     [](const auto& a, const auto& b) { return a.size() > b.size(); });
    return groups;
}

// Compares exact text, so the argument must be one of the words passed to add: "record", "note",
// "warning" or "error".
int LevelValidationModel::countItemsBySeverity(const std::string& severity) const {
    return static_cast<int>(
        std::count_if(validationReportItems.begin(), validationReportItems.end(), [&](const auto& item) {
            const auto s = item.props.find("severity");
            return s != item.props.end() && s->second == severity;
        }));
}

// Builds a line of totals, then errors and warnings under category headings, in enum order and
// within a category in the order they were reported. Notes are neither totalled nor listed;
// records appear only in the totals.
std::string LevelValidationModel::reportText() const {
    std::ostringstream out;
    out << "Level validation: " << countItemsBySeverity("error") << " errors, "
        << countItemsBySeverity("warning") << " warnings, " << countItemsBySeverity("record") << " records\n";
    for (int c = 0; c <= static_cast<int>(Category::Other); ++c) {
        bool heading = false;
        for (const auto& item : validationReportItems) {
            const auto& p = item.props;
            if (p.at("category") != categoryName(static_cast<Category>(c)) ||
                (p.at("severity") != "error" && p.at("severity") != "warning"))
                continue;
            // The heading is written with the first matching item, so a category without errors or
            // warnings leaves no empty section.
            if (!heading)
                out << categoryName(static_cast<Category>(c)) << ":\n";
            heading = true;
            out << "  " << p.at("severity") << ": " << item.text << "\n";
        }
    }
    return out.str();
}

// The mapping from modes to templates is kept, so ValidateAll can run again without another call
// to setControllers.
void LevelValidationModel::clear() {
    validationReportItems.clear();
    prefabModes.clear();
    catalogEntries.clear();
}

// Searches the hierarchy depth first and reports through isObstacle, which the caller must set to
// false beforehand. The flag is shared by the whole recursion: once it is true, the calls still to
// come return at once.
void LevelValidationModel::IsPrefabObstacle(const engine::GameObject* prefab, const engine::GameObject* root,
                                            bool& isObstacle) {
    if (isObstacle || !prefab)
        return;
    for (engine::Transform* child : prefab->transform()->children())
        IsPrefabObstacle(child->gameObject(), root, isObstacle);
    if (prefab->getComponent<ColorObstacle>() || prefab->getComponent<ObstacleGridShape>())
        isObstacle = true;
}

// Expands a preset for the mismatch message: RandomBlueGold becomes Blue and Gold, values from 0
// to 8 stand for themselves, and others give an empty list. The verdict itself does not use this
// list but the table behind members.
std::vector<Preset> LevelValidationModel::GetPresetList(Preset preset) {
    switch (preset) {
    case Preset::RandomBlueGold:
        return {Preset::Blue, Preset::Gold};
    case Preset::RandomBluePink:
        return {Preset::Blue, Preset::Pink};
    case Preset::RandomBluePurple:
        return {Preset::Blue, Preset::Purple};
    case Preset::RandomGoldPurple:
        return {Preset::Gold, Preset::Purple};
    case Preset::RandomPinkGold:
        return {Preset::Pink, Preset::Gold};
    case Preset::RandomPinkPurple:
        return {Preset::Pink, Preset::Purple};
    default:
        break;
    }
    const int v = static_cast<int>(preset);
    return v >= 0 && v <= 8 ? std::vector<Preset>{preset} : std::vector<Preset>{};
}

// Each name gets a leading space, so the result can follow a label directly, and an empty list
// adds nothing.
std::string LevelValidationModel::PresetsToString(const std::vector<Preset>& list) {
    std::string out;
    for (Preset p : list)
        out += std::string(" ") + enumName(p);
    return out;
}

// Words the difference between two presets for the error text. A start of Blue and Gold against an
// obstacle of Blue names Gold as the mismatch, then lists both sides. The text is empty when
// nothing differs, and the caller has already decided on failure by then.
std::string LevelValidationModel::CompareColorPreset(Preset startItemPreset, Preset obstaclePreset) {
    const auto s = GetPresetList(startItemPreset);
    const auto o = GetPresetList(obstaclePreset);
    std::string text;
    if (std::find(s.begin(), s.end(), Preset::Random) != s.end())
        text += " Start force color have Random Preset";
    if (std::find(s.begin(), s.end(), Preset::Random3) != s.end())
        text += " Start force color have Random3 Preset";
    for (Preset p : s)
        if (std::find(o.begin(), o.end(), p) == o.end())
            text += std::string("Obstacle Force Color doesn't match to ") + enumName(p);
    if (!text.empty())
        text +=
            "\n\t\t\t start preset " + PresetsToString(s) + "\n\t\t\t obstacle preset " + PresetsToString(o);
    return text;
}

// Modes listed here skip the start colour check. A mode that is not listed is checked by default,
// so a new mode without colour passages has to be added, together with its endless twin.
bool LevelValidationModel::IsCheckForceColorPossible(Mode mode) {
    switch (mode) {
    case Mode::Brick:
    case Mode::BrickEndless:
    case Mode::Rebound:
    case Mode::ReboundEndless:
    case Mode::LiteBrite:
    case Mode::LiteBriteEndless:
    case Mode::Brick2:
    case Mode::Brick2Endless:
    // The hearts are targets of a colour, not passages.
    case Mode::Valentines:
    case Mode::ValentinesEndless:
        return false;
    default:
        return true;
    }
}
