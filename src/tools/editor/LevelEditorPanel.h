#pragma once
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "levels/CatalogEntry.h"

class LevelEditorController;
class LevelEditorOrganizer;

// The editor scene's panel: pick a template of the organiser's catalogues, add it to the level
// (before the end item), take the last one out again, clear the level, save it as a level file.
// The camera follows the item added last.
class LevelEditorPanel : public engine::Behaviour {
public:
    engine::Ref<LevelEditorOrganizer> organizer;
    engine::Ref<LevelEditorController> controller;
    engine::Ref<engine::Transform> cameraRig;
    engine::Ref<engine::Text> templateText, statusText, fileText;
    engine::Ref<engine::Button> prevTemplateButton, nextTemplateButton, addButton, removeButton, clearButton,
        saveButton, saveNewButton;
    // How far the camera looks above the followed item.
    float cameraLead = 2.0f;

    template <class F> static void fields(F& f) {
        f("organizer", &LevelEditorPanel::organizer);
        f("controller", &LevelEditorPanel::controller);
        f("cameraRig", &LevelEditorPanel::cameraRig);
        f("templateText", &LevelEditorPanel::templateText);
        f("statusText", &LevelEditorPanel::statusText);
        f("fileText", &LevelEditorPanel::fileText);
        f("prevTemplateButton", &LevelEditorPanel::prevTemplateButton);
        f("nextTemplateButton", &LevelEditorPanel::nextTemplateButton);
        f("addButton", &LevelEditorPanel::addButton);
        f("removeButton", &LevelEditorPanel::removeButton);
        f("clearButton", &LevelEditorPanel::clearButton);
        f("saveButton", &LevelEditorPanel::saveButton);
        f("saveNewButton", &LevelEditorPanel::saveNewButton);
        f("cameraLead", &LevelEditorPanel::cameraLead);
    }

    void start() override;

    void pickTemplate(int step);
    // Instantiates the picked template as the level's last item before the end, named after its entry.
    void addItem();
    // Takes out the last item that is neither the start nor the end.
    void removeLastItem();
    void clearItems();
    void save(bool isNew);

    const std::vector<CatalogEntry>& entries() const { return mEntries; }
    int pickedIndex() const { return mPicked; }

private:
    void relayout();
    void refresh();

    std::vector<CatalogEntry> mEntries;
    int mPicked = 0;
    std::string mLastSave;
};
