/*
 * Collects popup candidates in registration order and, on request, runs the show action of the one
 * with the highest priority. The chosen entry is kept as a copy, so hide can later run its
 * matching hide action. Showing leaves the candidates in place; reset drops both them and the
 * selection.
 */
#include "screens/PopupManager.h"

#include "engine/core/Log.h"
#include "engine/core/RunScoped.h"

PopupManager& PopupManager::Instance() {
    static engine::RunScoped<PopupManager> instance;
    return instance.get();
}

void PopupManager::reset() {
    entries.clear();
    activeEntry.reset();
}

void PopupManager::registerEntry(const std::string& id, int32_t pri, PopupEntry::Action showAction,
                                 PopupEntry::Action hideAction) {
    for (const PopupEntry& e : entries) {
        if (e.id == id) {
            engine::Log::warning("Duplicate popup registration: " + id);
            return;
        }
    }
    entries.emplace_back(id, pri, std::move(showAction), std::move(hideAction));
}

bool PopupManager::show() {
    if (entries.empty())
        return false;
    const PopupEntry* best = &entries.front();
    // The strict comparison keeps the earlier entry on a tie: priorities 400, 800, 800 select the
    // second.
    for (const PopupEntry& e : entries)
        if (e.priority > best->priority)
            best = &e;
    activeEntry = *best;
    engine::Log::info("Selected popup entry " + activeEntry->id + " for presentation");
    // A copy: the action may register or reset while it runs.
    PopupEntry::Action action = activeEntry->showAction;
    if (action)
        action();
    return true;
}

void PopupManager::hide() {
    if (!activeEntry)
        return;
    PopupEntry::Action action = activeEntry->hideAction;
    // Cleared before the action runs, so a hide called from inside it finds nothing active.
    activeEntry.reset();
    if (action)
        action();
}
