/*
 * Clears the editor object's children and writes them out as a level file. The child order is the
 * level order, so saving first lets the organizer on the same object lay everything out again,
 * then turns each item into one entry. `currentLevelFile` ties the operations together: a
 * successful save sets it, the next plain save writes over it, and clearing the layout empties it
 * so that a later save takes a new numbered file.
 */
#include "tools/editor/LevelEditorController.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "levels/Collectible.h"
#include "levels/LevelItem.h"
#include "levels/LevelLayoutLoader.h"
#include "tools/editor/LevelEditorOrganizer.h"

ENGINE_REGISTER_COMPONENT(LevelEditorController);

namespace {

void reportMissingItem(const engine::GameObject* child) {
    engine::Log::error("Error, unable to find level item in object " + child->name());
}

} // namespace

void LevelEditorController::start() {
    updateMode();
}

void LevelEditorController::updateMode() {
    AppModel::ActiveMode(targetMode);
}

void LevelEditorController::clearLayout(bool clearStartEnd) {
    // Filled first and destroyed after the walk, so the child list does not change while the loop
    // runs over it.
    std::vector<engine::GameObject*> doomed;
    for (engine::Transform* child : transform()->children()) {
        LevelItem* item = child->gameObject()->getComponent<LevelItem>();
        if (!item) {
            reportMissingItem(child->gameObject());
            // A child without a level item is reported but stays in the scene, even when the start
            // and end are cleared.
            continue;
        }
        if (clearStartEnd || (!item->isStart() && !item->isEnd()))
            doomed.push_back(child->gameObject());
    }
    for (engine::GameObject* go : doomed)
        engine::destroyImmediate(go);
    // Forgetting the file keeps the next plain save from writing the new layout over the level
    // that was just cleared.
    currentLevelFile.clear();
}

std::vector<LevelItem*> LevelEditorController::collectLevelItems() const {
    std::vector<LevelItem*> items;
    for (engine::Transform* child : transform()->children()) {
        if (LevelItem* item = child->gameObject()->getComponent<LevelItem>())
            items.push_back(item);
        else
            reportMissingItem(child->gameObject());
    }
    return items;
}

bool LevelEditorController::saveLevelLayout(bool isNew) {
    LevelEditorOrganizer* organizer = gameObject()->getComponent<LevelEditorOrganizer>();
    // Lay out once more, so that the file holds the level as it is shown.
    if (organizer)
        organizer->reflowLevel();
    // Asked after the reflow, because the organizer has no strategy to answer with until it has
    // been laid out once.
    const bool savePositions = organizer && organizer->forceSavePos();

    std::vector<LevelLayoutLoader::CustomObstacleEntry> entries;
    for (LevelItem* item : collectLevelItems()) {
        LevelLayoutLoader::CustomObstacleEntry e;
        // Items are named after their catalogue entry when placed.
        e.name = item->gameObject()->name();
        // For the start, the end and collectibles the entry's difficulty is left untouched.
        if (!item->isStart() && !item->isEnd() && !dynamic_cast<Collectible*>(item))
            e.difficulty = static_cast<int32_t>(item->difficulty);
        // The position written is the item's `startPos`, not where its transform stands at the
        // moment of saving.
        if (savePositions)
            e.pos = LevelLayoutLoader::CustomVector3{item->startPos.x, item->startPos.y, item->startPos.z};
        entries.push_back(std::move(e));
    }

    std::string path = currentLevelFile;
    std::error_code ec;
    if (isNew || path.empty()) {
        // A folder that cannot be created is not reported here; opening the file below then fails
        // and the save returns false.
        std::filesystem::create_directories(saveFolder, ec);
        // The first free number, so that a new save never replaces an earlier level.
        for (int n = 0;; ++n) {
            char name[32];
            // The number is padded to at least three digits: 7 gives "level-007.json" and 1000
            // gives "level-1000.json". Even the largest int fits the 32 bytes.
            std::snprintf(name, sizeof name, "level-%03d.json", n);
            path = (std::filesystem::path(saveFolder) / name).string();
            if (!std::filesystem::exists(path, ec))
                break;
        }
    }
    std::ofstream out(path, std::ios::trunc);
    out << LevelLayoutLoader::writeObstacles(entries) << "\n";
    // Closed before the check, so that an error while flushing the last buffered text also counts
    // as a failed save.
    out.close();
    if (!out) {
        engine::Log::error("Level editor: could not write " + path);
        return false;
    }
    // Set only once the write has succeeded; after a failure the controller still refers to the
    // file it had before.
    currentLevelFile = path;
    engine::Log::info("Level editor: saved " + currentLevelFile);
    return true;
}
