#pragma once
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "framework/AppModel.h"

class LevelItem;

// The editor scene's level: the direct children of this object are the level's items, in level
// order. It sets the mode being edited, clears the layout and writes the items as a level file.
class LevelEditorController : public engine::Behaviour {
public:
    AppModel::Mode targetMode = AppModel::Mode::ClassicChallenge;
    // The level file being edited; empty until the first save.
    std::string currentLevelFile;
    // Where new level files go, relative to the working folder.
    std::string saveFolder = "levels/editor/";

    template <class F> static void fields(F& f) {
        f("targetMode", &LevelEditorController::targetMode);
        f("saveFolder", &LevelEditorController::saveFolder);
    }

    void start() override;

    void updateMode();
    // Removes the placed items; the start and end items too when clearStartEnd is set.
    void clearLayout(bool clearStartEnd);
    bool canSaveExistingLayout() const { return !currentLevelFile.empty(); }
    // The item of each direct child in child order; a child without one is logged.
    std::vector<LevelItem*> collectLevelItems() const;
    // Writes the items as a level file: a new file in saveFolder when isNew or nothing was saved
    // yet, else over currentLevelFile. False (logged) when the file could not be written.
    bool saveLevelLayout(bool isNew);
};
