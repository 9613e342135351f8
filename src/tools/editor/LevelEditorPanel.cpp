/*
 * Lets the designer build a level through buttons: the handlers change the organizer's children or
 * call the controller, then bring the texts and the camera up to date. Actions that change the
 * level go through `relayout()`, because `refresh()` reads the order and positions that the reflow
 * produces. The templates are gathered once in `start()`, and `mPicked` stays a valid index into
 * them as long as there are any.
 */
#include "tools/editor/LevelEditorPanel.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Transform.h"
#include "levels/LevelItem.h"
#include "levels/ObstacleCatalog.h"
#include "tools/editor/LevelEditorController.h"
#include "tools/editor/LevelEditorOrganizer.h"

ENGINE_REGISTER_COMPONENT(LevelEditorPanel);

void LevelEditorPanel::start() {
    // A name found in several catalogues is listed once, with the entry of the first catalogue
    // that has it. Entries without a prefab are left out because `addItem()` has to instantiate
    // what is picked.
    if (organizer)
        for (const auto& catalog : organizer->catalogs) {
            if (!catalog)
                continue;
            // The start and the end stand in the level once; the designer places the rest.
            for (CatalogEntry& e : catalog->enumerateCatalogEntries())
                if (e.prefab && e.name != catalog->entryStart.name && e.name != catalog->entryEnd.name &&
                    std::none_of(mEntries.begin(), mEntries.end(),
                                 [&e](const CatalogEntry& k) { return k.name == e.name; }))
                    mEntries.push_back(std::move(e));
        }
    // A button that is not assigned is skipped, so a panel may leave some of them out.
    auto wire = [](engine::Button* b, auto&& handler) {
        if (b)
            b->onClick.addListener(handler);
    };
    wire(prevTemplateButton.get(), [this] { pickTemplate(-1); });
    wire(nextTemplateButton.get(), [this] { pickTemplate(1); });
    wire(addButton.get(), [this] { addItem(); });
    wire(removeButton.get(), [this] { removeLastItem(); });
    wire(clearButton.get(), [this] { clearItems(); });
    wire(saveButton.get(), [this] { save(false); });
    wire(saveNewButton.get(), [this] { save(true); });
    // Places the items already in the scene and fills the texts before the first click.
    relayout();
}

void LevelEditorPanel::pickTemplate(int step) {
    if (mEntries.empty())
        return;
    const int n = static_cast<int>(mEntries.size());
    // The remainder of a negative number is negative in C++, hence the added n. With five
    // templates, stepping back from 0 gives -1, then 4; stepping on from 4 gives 5, then 0.
    mPicked = ((mPicked + step) % n + n) % n;
    refresh();
}

void LevelEditorPanel::addItem() {
    if (!organizer || mEntries.empty())
        return;
    const CatalogEntry& entry = mEntries[static_cast<size_t>(mPicked)];
    engine::GameObject* go = engine::instantiate(entry.prefab.get(), organizer->transform());
    // The controller writes the object's name into the level file as the entry name, so this must
    // be the catalogue name.
    go->setName(entry.name);
    // The reflow moves the end item behind it.
    relayout();
}

void LevelEditorPanel::removeLastItem() {
    if (!organizer)
        return;
    // Searched from the back, where the reflow has put the end item; that one is passed over and
    // the item before it goes.
    const auto& children = organizer->transform()->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        LevelItem* item = (*it)->gameObject()->getComponent<LevelItem>();
        if (item && !item->isStart() && !item->isEnd()) {
            engine::destroyImmediate((*it)->gameObject());
            // The loop must stop right after the destruction, as the iterators run over the list
            // that has just lost a child.
            break;
        }
    }
    relayout();
}

void LevelEditorPanel::clearItems() {
    // False keeps the start and the end. The controller also forgets its file, so the panel shows
    // "NOT SAVED YET" afterwards.
    if (controller)
        controller->clearLayout(false);
    mLastSave.clear();
    relayout();
}

void LevelEditorPanel::save(bool isNew) {
    if (!controller)
        return;
    // The message stays in the status text until the next save or clear. No reflow is needed here
    // because the controller does one before it writes.
    mLastSave = controller->saveLevelLayout(isNew) ? "SAVED" : "COULD NOT SAVE";
    refresh();
}

void LevelEditorPanel::relayout() {
    if (organizer)
        organizer->reflowLevel();
    refresh();
}

void LevelEditorPanel::refresh() {
    if (templateText)
        templateText->setText(mEntries.empty() ? "-" : mEntries[static_cast<size_t>(mPicked)].name);
    // The count includes the start and the end, while `newest` skips the end: start, A, end gives
    // 3 and A. With only a start and an end, the camera follows the start.
    int count = 0;
    LevelItem* newest = nullptr;
    if (organizer)
        for (engine::Transform* child : organizer->transform()->children())
            if (LevelItem* item = child->gameObject()->getComponent<LevelItem>()) {
                ++count;
                if (!item->isEnd())
                    newest = item;
            }
    // Reads "1 ITEM" or "3 ITEMS", and "3 ITEMS  -  SAVED" once a save has been tried.
    if (statusText)
        statusText->setText(std::to_string(count) + (count == 1 ? " ITEM" : " ITEMS") +
                            (mLastSave.empty() ? "" : "  -  " + mLastSave));
    if (fileText)
        fileText->setText(controller && controller->canSaveExistingLayout() ? controller->currentLevelFile
                                                                            : "NOT SAVED YET");
    if (cameraRig && newest) {
        engine::Vec3 p = cameraRig->position();
        // Only the height changes: with a lead of 2, an item at height 7.5 puts the camera at 9.5,
        // and x and z stay as they are.
        p.y = newest->transform()->position().y + cameraLead;
        cameraRig->setPosition(p);
    }
}
