#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "framework/AppModel.h"
#include "framework/ColorModel.h"
#include "levels/CatalogEntry.h"
#include "levels/LevelLayoutLoader.h"

// One finding of a validation run.
struct ValidationReportEntry {
    std::string text;
    // "category" and "severity" always; more where the check has more to say.
    std::map<std::string, std::string> props;
};

enum class ValidationMode : int32_t {
    Standard = 0,
    FixLayers = 1,
    NonTriggerColliders = 2,
    KillObstacles = 3,
    ZeroScale = 4,
    TransformVsStart = 5,
    ObstacleComponent = 6,
    FeatureSurvey = 7,
    ReplacePrefabs = 8,
    ForceStartColor = 9,
};

// Checks a mode's templates and level files before they ship: every mode has one controller with its
// obstacle catalogues and level catalogue, every level slot has a file that loads, every entry names
// a template its catalogues hold, a level's start does not force a colour its first obstacle
// cannot take, and a brick level can be cleared without a lucky drop. The findings are kept as entries with a
// category and a severity, to group and count.
class LevelValidationModel {
public:
    using Mode = AppModel::Mode;
    enum class Category : int32_t {
        NoControllers = 0,
        MultipleControllers = 1,
        NoObstacleCatalogs = 2,
        NoLevelCatalogs = 3,
        MissingLevelEntry = 4,
        NoObstaclePrefab = 5,
        NoObstacleEntry = 6,
        BadCollisionLayer = 7,
        HeavyPolyCollider = 8,
        NonTriggerCollider = 9,
        KillObstacle = 10,
        ZeroScale = 11,
        ZeroCycleTime = 12,
        Features = 13,
        ObstacleComponent = 14,
        TransformVsStart = 15,
        ForceStartColor = 16,
        Other = 17,
        LuckyDrop = 18,
    };
    static const char* categoryName(Category category);

    // Lower-cased names of the current mode's catalogues.
    std::map<std::string, CatalogEntry> catalogEntries;
    std::map<Mode, engine::GameObject*> modeControllers;
    std::vector<ValidationReportEntry> validationReportItems;
    ValidationMode validationMode = ValidationMode::Standard;
    Mode currentMode = Mode::None;
    // Whether the current mode's levels finish at an end item, so that a file without one is an error.
    bool levelsNeedEnd = true;
    // The templates already checked, with the modes that share each.
    std::map<const engine::GameObject*, std::set<Mode>> prefabModes;

    static LevelValidationModel& Instance();

    // The mode templates a validation looks in: every template that supports a mode is its controller.
    void setControllers(const std::vector<engine::GameObject*>& templates);

    void Record(const std::string& text, Category category, std::map<std::string, std::string> props = {});
    void Note(const std::string& text, Category category, std::map<std::string, std::string> props = {});
    void Warning(const std::string& text, Category category, std::map<std::string, std::string> props = {});
    void Error(const std::string& text, Category category, std::map<std::string, std::string> props = {});

    // Validates the modes (by default those the mode table marks for validation); true only when
    // every mode was checked and no error was found. Only the standard pass exists: any other mode is
    // reported and answers false.
    bool ValidateAll(ValidationMode mode, std::optional<std::vector<Mode>> modes = std::nullopt);
    // True when the mode's controller, catalogues and every level file were checked without an error.
    bool validateMode(Mode modeId);
    // True when the file loaded and its entries were checked without an error.
    bool validateOne(const engine::TextAsset* asset, Mode modeId);
    // The same for a level not yet shipped (a tool's output), against the catalogues of the mode
    // template's controller; false (reported) when the template has none.
    bool validateLevelText(const engine::GameObject* modeTemplate, const std::string& text,
                           const std::string& file);
    // True unless the start forces a colour that the first obstacle does not take.
    bool CheckStartForceSwitchColor(const engine::TextAsset* asset, Mode modeId,
                                    const std::vector<LevelLayoutLoader::ObstacleEntry>& entries,
                                    const std::string& context);
    // True when every shielded brick has a sure breaker: a plain brick of its row (its column)
    // carrying a horizontal (vertical) or cross laser, whose blast goes off where it breaks; and
    // every bomb brick carries its bomb's blast. A spike ball comes only from a random drop.
    bool CheckBricksBreakable(Mode modeId, const std::vector<LevelLayoutLoader::ObstacleEntry>& entries,
                              const std::string& context);

    // Groups of the category's entries by their value under key, largest first (ties in first-seen
    // order); none when predicate is false.
    std::vector<std::vector<ValidationReportEntry>> filterItemsBy(Category category, const std::string& key,
                                                                  bool predicate) const;
    int countItemsBySeverity(const std::string& severity) const;
    // The report: the counts, then every warning and error grouped by category.
    std::string reportText() const;
    void clear();

    // The template or one of its descendants carries an obstacle part.
    static void IsPrefabObstacle(const engine::GameObject* prefab, const engine::GameObject* root,
                                 bool& isObstacle);
    engine::GameObject* GetPrefabForMode(const LevelLayoutLoader::ObstacleEntry& entry, Mode modeId) const;
    static std::vector<ColorModel::Preset> GetPresetList(ColorModel::Preset preset);
    static std::string PresetsToString(const std::vector<ColorModel::Preset>& list);
    // Empty when the two presets agree; else what the start has that the obstacle lacks.
    static std::string CompareColorPreset(ColorModel::Preset startItemPreset,
                                          ColorModel::Preset obstaclePreset);
    static bool IsCheckForceColorPossible(Mode mode);

private:
    void add(const std::string& text, Category category, const char* severity,
             std::map<std::string, std::string> props);
    void gatherCatalogEntries(const std::vector<engine::Ref<engine::GameObject>>& catalogs);
    // The preset an entry forces: its own, else its template's.
    ColorModel::Preset forcedPreset(const LevelLayoutLoader::ObstacleEntry& entry) const;
};
