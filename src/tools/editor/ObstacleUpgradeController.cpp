/*
 * Turns the clicks of the optimiser's panel into calls on obstacleUpgrader and moves a cursor over
 * the children of CatalogSpawnParent. The cursor's index is the key throughout: the same number
 * picks the child on show and the settings that are read, stored, tested or reset. Generating and
 * upgrading both hide the parent and put the cursor back to 0, and ShowObstacles makes the parent
 * visible again with one child active. Results go to the status text and the log.
 */
#include "tools/editor/ObstacleUpgradeController.h"

#include <charconv>
#include <cstdio>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "items/Obstacle.h"
#include "levels/ObstacleCatalog.h"
#include "tools/editor/ObstacleDebugController.h"
#include "tools/editor/ObstacleTestingManager.h"
#include "tools/editor/ObstacleUpgrader.h"

ENGINE_REGISTER_COMPONENT(ObstacleUpgradeController);

namespace {

// Succeeds only if the whole text is one number of T's type. "12abc" stops at the "a" and fails,
// though out may already hold 12; for an integer "2.5" stops at the dot. Empty text, leading
// blanks, a leading plus and values out of range fail too.
template <class T> bool parse(const engine::InputField* input, T& out) {
    if (!input)
        return false;
    const std::string& s = input->text();
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size() && !s.empty();
}

// Writes up to six significant digits without trailing zeros, so 0.50 reads "0.5" and 2.0 reads
// "2". Both forms can be read back by parse.
std::string floatText(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

} // namespace

void ObstacleUpgradeController::awake() {
    // The first instance keeps the role; a later one destroys its own game object and returns
    // before it can replace Singleton.
    if (Singleton && Singleton.get() != this) {
        engine::destroy(gameObject());
        return;
    }
    Singleton = this;
}

void ObstacleUpgradeController::start() {
    auto wire = [](engine::Button* b, auto&& handler) {
        if (b)
            b->onClick.addListener(handler);
    };
    wire(LeftButton.get(), [this] { LeftButtonClick(); });
    wire(RightButton.get(), [this] { RightButtonClick(); });
    wire(RemoveButton.get(), [this] { RemoveObstacle(); });
    wire(SaveButton.get(), [this] { SaveObstacles(); });
    wire(GenerateButton.get(), [this] { GenerateNewRegistry(); });
    wire(UpgradeButton.get(), [this] { DefferedUpgrade(); });
    wire(ShowButton.get(), [this] { ShowObstacles(); });
    wire(openConfigButton.get(), [this] { OpenObstacleConfigPanel(); });
    wire(closeConfigButton.get(), [this] { CloseObstacleConfig(); });
    wire(saveConfigButton.get(), [this] { SaveObstacleConfigForCurrentIndex(); });
    wire(testConfigButton.get(), [this] { TestObstacleConfig(); });
    wire(resetConfigButton.get(), [this] { ResetObstacleConfig(); });
}

// Answers null for a missing parent or an index outside the list, so callers may pass an index
// that the list no longer reaches.
engine::GameObject* ObstacleUpgradeController::childAt(int index) const {
    if (!CatalogSpawnParent || index < 0 || index >= CatalogSpawnParent->childCount())
        return nullptr;
    return CatalogSpawnParent->children()[static_cast<size_t>(index)]->gameObject();
}

void ObstacleUpgradeController::status(const std::string& text) {
    if (statusText)
        statusText->setText(text);
}

void ObstacleUpgradeController::showCycleButtons() {
    if (cycleObstaclesButtons)
        cycleObstaclesButtons->setActive(true);
    if (ShowButton)
        ShowButton->gameObject()->setActive(true);
    // Both callers go on to change the children, after which an old index could stand for another
    // copy.
    previousSpawnIndex = currentSpawnIndex = 0;
}

void ObstacleUpgradeController::LeftButtonClick() {
    const int n = CatalogSpawnParent ? CatalogSpawnParent->childCount() : 0;
    if (n == 0)
        return;
    // Kept so that UpdateCurrentObstacle can hide the child being left.
    previousSpawnIndex = currentSpawnIndex;
    // Steps back and wraps: with three children, 0 goes to 2 and 2 goes to 1.
    currentSpawnIndex = currentSpawnIndex == 0 ? n - 1 : currentSpawnIndex - 1;
    UpdateCurrentObstacle();
}

void ObstacleUpgradeController::RightButtonClick() {
    const int n = CatalogSpawnParent ? CatalogSpawnParent->childCount() : 0;
    if (n == 0)
        return;
    previousSpawnIndex = currentSpawnIndex;
    // Testing with >= also brings back an index beyond a list that has shrunk: with three
    // children, both 2 and 5 go to 0.
    currentSpawnIndex = currentSpawnIndex + 1 >= n ? 0 : currentSpawnIndex + 1;
    UpdateCurrentObstacle();
}

// Only passes the mark on; the child stays in place here and the cursor does not move. The
// upgrader gets the zero-based index, the status shows it counted from one.
void ObstacleUpgradeController::RemoveObstacle() {
    if (!obstacleUpgrader)
        return;
    obstacleUpgrader->Remove(currentSpawnIndex);
    status("MARKED " + std::to_string(currentSpawnIndex + 1) + " FOR REMOVAL");
}

void ObstacleUpgradeController::SaveObstacles() {
    if (!obstacleUpgrader)
        return;
    if (!obstacleUpgrader->isSavingUpgrades) {
        obstacleUpgrader->WriteUpgradesToDisk();
        status("SAVING IS OFF");
        return;
    }
    const int written = obstacleUpgrader->Save();
    status("SAVED " + std::to_string(written) + " TO " + obstacleUpgrader->saveFolder);
}

int ObstacleUpgradeController::GenerateNewRegistry() {
    // Runs before the checks, so the cycle buttons appear and the cursor resets even when the
    // method returns 0.
    showCycleButtons();
    if (!catalogToGenerate || !CatalogSpawnParent || !obstacleTestingManager)
        return 0;
    const auto& rows = catalogToGenerate->obstacles;
    engine::Log::info("Expected Size: " + std::to_string(rows.size()));
    // Hidden first, so the copies made below are not active in the scene while they are being
    // examined. The parent is still inactive on return.
    CatalogSpawnParent->gameObject()->setActive(false);
    ObstacleEntryRegistry registry;
    for (const CatalogEntry& row : rows) {
        if (!row.prefab)
            continue;
        // The copy serves for inspection and display; the registry entry refers to the catalogue's
        // prefab, not to this copy.
        engine::GameObject* copy = engine::instantiate(row.prefab.get(), CatalogSpawnParent.get());
        copy->setName(row.prefab->name());
        // Already converted: nothing to do for it.
        if (copy->getComponentInChildren<KClosestObstacle>(true)) {
            // Destroyed at once rather than later, so it is no longer among the children when
            // DeactivateAll and childAt run below.
            engine::destroyImmediate(copy);
            continue;
        }
        registry.Registry.push_back({row.name, row.prefab, nullptr});
    }
    registry.ModeName = obstacleUpgrader ? obstacleUpgrader->RegistryName : std::string();
    // Taken before the registry is moved into Catalog, since its list cannot be relied on
    // afterwards.
    const int size = static_cast<int>(registry.Registry.size());
    obstacleTestingManager->Catalog.push_back(std::move(registry));
    engine::Log::info("Actual Size: " + std::to_string(size));
    DeactivateAll();
    if (engine::GameObject* first = childAt(0))
        first->setActive(true);
    // With ten rows, two lacking a prefab and three already holding an anchor, this reads "10 IN
    // THE CATALOGUE, 5 TO CONVERT".
    status(std::to_string(rows.size()) + " IN THE CATALOGUE, " + std::to_string(size) + " TO CONVERT");
    return size;
}

void ObstacleUpgradeController::DefferedUpgrade() {
    showCycleButtons();
    if (!CatalogSpawnParent || !obstacleUpgrader)
        return;
    CatalogSpawnParent->gameObject()->setActive(false);
    // Copied because destroyImmediate alters the parent's list during the loop. The old children
    // must go before Upgrade runs, or they would mix with its results and shift the indices.
    const std::vector<engine::Transform*> children = CatalogSpawnParent->children();
    for (engine::Transform* child : children)
        engine::destroyImmediate(child->gameObject());
    if (ObstacleDebugController* debug = ObstacleDebugController::Singleton.get())
        debug->TurnDebugOn();
    obstacleUpgrader->Upgrade(-1);
    status("CONVERTED " + std::to_string(obstacleUpgrader->instantiatedGO.size()));
}

void ObstacleUpgradeController::ShowObstacles() {
    if (!CatalogSpawnParent)
        return;
    // The order matters: all children are switched off, then the current one is switched on, and
    // only then is the parent shown, so the whole set never appears at once.
    DeactivateAll();
    // Every child moves to the world origin, so cycling swaps obstacles in the same spot.
    for (engine::Transform* child : CatalogSpawnParent->children())
        child->setPosition({});
    UpdateCurrentObstacle();
    CatalogSpawnParent->gameObject()->setActive(true);
}

void ObstacleUpgradeController::OpenObstacleConfigPanel() {
    if (configPanel)
        configPanel->setActive(true);
    engine::Log::warning("Open Obstacle Config");
}

// Hides the panel without storing anything; typed values are kept only by
// SaveObstacleConfigForCurrentIndex.
void ObstacleUpgradeController::CloseObstacleConfig() {
    if (configPanel)
        configPanel->setActive(false);
    engine::Log::warning("Close Obstacle Config");
}

bool ObstacleUpgradeController::SaveObstacleConfigForCurrentIndex() {
    if (!obstacleUpgrader)
        return false;
    ObstacleConfig config;
    // The position in the drop-down is cast straight to the enum, so the options must be in the
    // order of the enum's values. A missing drop-down counts as 0.
    config.groupingType = static_cast<GroupingType>(groupingTypeDropDown ? groupingTypeDropDown->value() : 0);
    config.searchType = static_cast<SearchType>(searchTypeDropDown ? searchTypeDropDown->value() : 0);
    // A missing input fails like unreadable text. The values go into a local config, so a failure
    // halfway leaves the stored settings untouched.
    if (!parse(euclideanThresholdInput.get(), config.EuclideanThreshold) ||
        !parse(xThresholdInput.get(), config.XThreshold) ||
        !parse(yThresholdInput.get(), config.YThreshold) ||
        !parse(maxCollidersInput.get(), config.MaxColliders)) {
        engine::Log::error("Obstacle config: every threshold and the collider count must be numbers");
        status("THE SETTINGS MUST BE NUMBERS");
        return false;
    }
    obstacleUpgrader->SaveConfigForObstacle(currentSpawnIndex, config);
    engine::Log::warning("Save Obstacle Config");
    status("SETTINGS KEPT FOR " + std::to_string(currentSpawnIndex + 1));
    return true;
}

void ObstacleUpgradeController::TestObstacleConfig() {
    if (!obstacleUpgrader)
        return;
    // The shown copy goes first, so that it does not remain beside whatever the test produces.
    if (engine::GameObject* shown = childAt(currentSpawnIndex))
        engine::destroyImmediate(shown);
    obstacleUpgrader->TestConfigForObstacle(currentSpawnIndex);
    if (configPanel)
        configPanel->setActive(false);
    engine::Log::warning("Test Obstacle Config");
    // The index is passed by value, so cycling during the wait does not redirect the routine to
    // another child.
    startRoutine(ReEnableObject(currentSpawnIndex));
}

void ObstacleUpgradeController::ResetObstacleConfig() {
    if (!obstacleUpgrader)
        return;
    obstacleUpgrader->ResetConfigForObstacle(currentSpawnIndex);
    // Reloads the inputs, which would otherwise still show the values from before the reset.
    SetConfigPanelData(currentSpawnIndex);
}

void ObstacleUpgradeController::UpdateCurrentObstacle() {
    // Hiding comes first because both indices can be equal, after a reset of the cursor or with a
    // single child; the other order would leave that child hidden.
    if (engine::GameObject* previous = childAt(previousSpawnIndex))
        previous->setActive(false);
    engine::GameObject* current = childAt(currentSpawnIndex);
    if (current)
        current->setActive(true);
    if (ObstacleNameText)
        ObstacleNameText->setText(current ? current->name() : "-");
    if (ObstacleIndexText)
        ObstacleIndexText->setText(std::to_string(currentSpawnIndex + 1) + "/" +
                                   std::to_string(CatalogSpawnParent ? CatalogSpawnParent->childCount() : 0));
    // Keeps the settings panel on the same copy as the cursor; unsaved input is overwritten here.
    SetConfigPanelData(currentSpawnIndex);
}

// The reverse of SaveObstacleConfigForCurrentIndex: stored settings go to the inputs. The setters
// without notification keep this load from being reported as a user's edit.
void ObstacleUpgradeController::SetConfigPanelData(int index) {
    if (!obstacleUpgrader)
        return;
    const ObstacleConfig c = obstacleUpgrader->GetConfigForObstacle(index);
    if (groupingTypeDropDown)
        groupingTypeDropDown->setValueWithoutNotify(static_cast<int>(c.groupingType));
    if (searchTypeDropDown)
        searchTypeDropDown->setValueWithoutNotify(static_cast<int>(c.searchType));
    if (euclideanThresholdInput)
        euclideanThresholdInput->setTextWithoutNotify(floatText(c.EuclideanThreshold));
    if (xThresholdInput)
        xThresholdInput->setTextWithoutNotify(floatText(c.XThreshold));
    if (yThresholdInput)
        yThresholdInput->setTextWithoutNotify(floatText(c.YThreshold));
    if (maxCollidersInput)
        maxCollidersInput->setTextWithoutNotify(std::to_string(c.MaxColliders));
}

// Clears each child's own flag and leaves the parent's alone, so showing the parent later does not
// reveal them all.
void ObstacleUpgradeController::DeactivateAll() {
    if (CatalogSpawnParent)
        for (engine::Transform* child : CatalogSpawnParent->children())
            child->gameObject()->setActive(false);
}

engine::Routine ObstacleUpgradeController::WaitForFrames(int frameCount) {
    // A count below 1 is logged and the routine ends at once, so whoever awaits it carries on
    // without a delay.
    if (frameCount < 1) {
        engine::Log::error("Cannot wait for less that 1 frame (frameCount)");
        co_return;
    }
    for (int i = 0; i < frameCount; ++i)
        co_await engine::nextFrame();
}

engine::Routine ObstacleUpgradeController::ReEnableObject(int index) {
    co_await WaitForFrames(5);
    // Looked up after the wait, not before, because the child at this index may have been replaced
    // meanwhile. If there is none, nothing happens.
    if (engine::GameObject* go = childAt(index)) {
        go->transform()->setPosition({});
        go->setActive(true);
    }
}
