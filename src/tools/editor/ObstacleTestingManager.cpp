/*
 * Runs the comparison view. The buttons change a registry index, an obstacle index or a copy
 * count, and each such change ends in UpdateCurrentObstacle, which destroys the copies on show and
 * spawns new ones under two parents. The two toggles only switch those parents on or off and
 * rebuild nothing. The first display takes the same path as a click, because start selects the
 * one-copy button itself.
 */
#include "tools/editor/ObstacleTestingManager.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Transform.h"
#include "engine/ui/Outline.h"
#include "items/ObstacleParent.h"
#include "tools/editor/ObstacleDebugController.h"

ENGINE_REGISTER_COMPONENT(ObstacleTestingManager);

namespace {

// Brings an index into 0..n-1 even when it is negative, since % keeps the sign in C++. With n = 5,
// -1 gives (-1 + 5) % 5 = 4 and 5 gives 0. An empty list gives 0, which also avoids a division by
// zero.
int wrap(int i, int n) {
    return n <= 0 ? 0 : ((i % n) + n) % n;
}

// Accepts a null button, which is what the first count click passes for the previous one.
void setOutline(engine::Button* button, bool on) {
    if (!button)
        return;
    if (auto* outline = button->gameObject()->getComponent<engine::Outline>())
        outline->setEnabled(on);
}

void show(engine::GameObject* go, bool on) {
    if (go)
        go->setActive(on);
}

} // namespace

void ObstacleTestingManager::onEnable() {
    // Wired once: the buttons keep their listeners while the view is hidden.
    if (mWired)
        return;
    // Each further pass would add another set of listeners; a toggle wired twice would flip twice
    // per click and seem to do nothing.
    mWired = true;
    // A button left unset in the scene is skipped, so the others still work.
    auto wire = [](engine::Button* b, auto&& handler) {
        if (b)
            b->onClick.addListener(handler);
    };
    wire(OneObstacleButton.get(), [this] { ObstacleCountButtonClick(1, OneObstacleButton.get()); });
    wire(TenObstacleButton.get(), [this] { ObstacleCountButtonClick(10, TenObstacleButton.get()); });
    wire(TwentyObstacleButton.get(), [this] { ObstacleCountButtonClick(20, TwentyObstacleButton.get()); });
    wire(ThirtyObstacleButton.get(), [this] { ObstacleCountButtonClick(30, ThirtyObstacleButton.get()); });
    wire(SixtyObstacleButton.get(), [this] { ObstacleCountButtonClick(60, SixtyObstacleButton.get()); });
    wire(updateSceneButton.get(), [this] { UpdateSceneButtonClick(); });
    wire(backButton.get(), [this] { BackButtonClick(); });
    wire(leftRegistryButton.get(), [this] { LeftRegistryButtonClick(); });
    wire(rightRegistryButton.get(), [this] { RightRegistryButtonClick(); });
    wire(leftButton.get(), [this] { LeftButtonClick(); });
    wire(rightButton.get(), [this] { RightButtonClick(); });
    wire(newObstacleToggle.get(), [this] { NewObstacleToggleClick(); });
    wire(originalObstacleToggle.get(), [this] { OriginalObstacleToggleClick(); });
}

void ObstacleTestingManager::start() {
    for (engine::Button* b : {OneObstacleButton.get(), TenObstacleButton.get(), TwentyObstacleButton.get(),
                              ThirtyObstacleButton.get(), SixtyObstacleButton.get()})
        setOutline(b, false);
    UpdateCurrentRegistry();
    // The count starts at 0, so 1 differs from it, passes the equality check in
    // ObstacleCountButtonClick and builds the first display.
    ObstacleCountButtonClick(1, OneObstacleButton.get());
}

// Answers null when either index is out of range, which covers an empty catalogue and an empty
// registry. The pointer leads into Catalog, so use it at once and do not keep it across a change
// to the registries.
const ObstacleEntry* ObstacleTestingManager::currentEntry() const {
    if (currentRegistryIndex < 0 || currentRegistryIndex >= static_cast<int>(Catalog.size()))
        return nullptr;
    const auto& entries = Catalog[static_cast<size_t>(currentRegistryIndex)].Registry;
    if (currentObstacleIndex < 0 || currentObstacleIndex >= static_cast<int>(entries.size()))
        return nullptr;
    return &entries[static_cast<size_t>(currentObstacleIndex)];
}

void ObstacleTestingManager::ObstacleCountButtonClick(int count, engine::Button* button) {
    if (count == currentObstacleCount)
        return;
    currentObstacleCount = count;
    // The old button must lose its outline before currentObstacleButton is overwritten, or two
    // buttons would stay outlined.
    setOutline(currentObstacleButton.get(), false);
    currentObstacleButton = button;
    setOutline(button, true);
    UpdateCurrentObstacle();
}

void ObstacleTestingManager::UpdateSceneButtonClick() {
    show(obstacleContainer.get(), false);
    show(obstacleView.get(), false);
    show(upgradeView.get(), true);
    if (ObstacleDebugController* debug = ObstacleDebugController::Singleton.get())
        debug->TurnDebugOff();
}

// Undoes the three visibility changes of UpdateSceneButtonClick but leaves the debug flag as it
// is.
void ObstacleTestingManager::BackButtonClick() {
    show(obstacleContainer.get(), true);
    show(obstacleView.get(), true);
    show(upgradeView.get(), false);
}

// The copies stay alive while hidden, so switching them on again needs no new spawn, and a rebuild
// in the meantime still fills the hidden parent.
void ObstacleTestingManager::NewObstacleToggleClick() {
    isNewObstacleOn = !isNewObstacleOn;
    if (NewObstaclesParent)
        NewObstaclesParent->gameObject()->setActive(isNewObstacleOn);
}

void ObstacleTestingManager::OriginalObstacleToggleClick() {
    isOriginalObstacleOn = !isOriginalObstacleOn;
    if (OriginalObstaclesParent)
        OriginalObstaclesParent->gameObject()->setActive(isOriginalObstacleOn);
}

void ObstacleTestingManager::stepRegistry(int step) {
    currentRegistryIndex = wrap(currentRegistryIndex + step, static_cast<int>(Catalog.size()));
    // The next registry may be shorter: index 7 of ten entries would be out of range in one of
    // three.
    currentObstacleIndex = 0;
    UpdateCurrentRegistry();
    UpdateCurrentObstacle();
}

void ObstacleTestingManager::stepObstacle(int step) {
    // Must come before the lookup below, because index 0 does not exist in an empty Catalog. An
    // empty registry is fine: n is 0 and wrap gives 0.
    if (Catalog.empty())
        return;
    const int n = static_cast<int>(Catalog[static_cast<size_t>(currentRegistryIndex)].Registry.size());
    currentObstacleIndex = wrap(currentObstacleIndex + step, n);
    UpdateCurrentObstacle();
}

// Labels count from one: index 0 of three registries reads "1/3", and an empty catalogue reads "-"
// and "0/0".
void ObstacleTestingManager::UpdateCurrentRegistry() {
    const bool any = currentRegistryIndex < static_cast<int>(Catalog.size());
    if (ObstacleRegistryNameText)
        ObstacleRegistryNameText->setText(any ? Catalog[static_cast<size_t>(currentRegistryIndex)].ModeName
                                              : "-");
    if (ObstacleRegistryIndexText)
        ObstacleRegistryIndexText->setText(std::to_string(any ? currentRegistryIndex + 1 : 0) + "/" +
                                           std::to_string(Catalog.size()));
}

void ObstacleTestingManager::UpdateCurrentObstacle() {
    const ObstacleEntry* entry = currentEntry();
    const size_t n = currentRegistryIndex < static_cast<int>(Catalog.size())
                         ? Catalog[static_cast<size_t>(currentRegistryIndex)].Registry.size()
                         : 0;
    if (ObstacleNameText)
        ObstacleNameText->setText(entry ? entry->name : "-");
    if (ObstacleIndexText)
        ObstacleIndexText->setText(std::to_string(entry ? currentObstacleIndex + 1 : 0) + "/" +
                                   std::to_string(n));
    // Clearing comes before the check for a missing entry, so an empty selection does not leave
    // the previous obstacle's copies on show.
    DestroyChildObjects(NewObstaclesParent.get());
    DestroyChildObjects(OriginalObstaclesParent.get());
    if (!entry)
        return;
    SpawnObstacles(entry->newObstacle.get(), NewObstaclesParent.get(), true);
    // Entries built from a catalogue have no original; SpawnObstacles then returns at once and
    // this side stays empty.
    SpawnObstacles(entry->originalObstacle.get(), OriginalObstaclesParent.get(), false);
}

void ObstacleTestingManager::DestroyChildObjects(engine::Transform* parent) {
    if (!parent)
        return;
    // A copy of the list, because destroying a child changes the parent's own list while the loop
    // is running.
    const std::vector<engine::Transform*> children = parent->children();
    for (engine::Transform* child : children)
        engine::destroyImmediate(child->gameObject());
}

void ObstacleTestingManager::SpawnObstacles(engine::GameObject* prefab, engine::Transform* parent,
                                            bool newObstacle) {
    if (!prefab || !parent)
        return;
    for (int i = 0; i < currentObstacleCount; ++i) {
        engine::GameObject* copy = engine::instantiate(prefab, parent);
        // All copies share the parent's origin, so 60 of them overlap exactly.
        copy->transform()->setLocalPosition({});
        // Only converted copies have their ObstacleParent groups recycled; the unconverted ones
        // stay as instantiated.
        if (newObstacle)
            for (ObstacleParent* group : copy->getComponentsInChildren<ObstacleParent>(true))
                group->Recycle();
    }
}
