#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// One reason for the home screen to open something by itself.
struct PopupEntry {
    using Action = std::function<void()>;

    std::string id;
    int32_t priority = 0;
    Action showAction;
    Action hideAction;

    PopupEntry(std::string id, int32_t priority, Action showAction, Action hideAction)
        : id(std::move(id)), priority(priority), showAction(std::move(showAction)),
          hideAction(std::move(hideAction)) {}
};

// The home screen's single popup queue: it gathers candidates while the screen starts, then presents
// exactly one, the highest priority (the first registered among equals).
class PopupManager {
public:
    static constexpr int32_t PriorityLegal = 1000;
    static constexpr int32_t PriorityPolicy = 800;
    static constexpr int32_t PriorityPromotion = 600;
    static constexpr int32_t PriorityHint = 400;
    static constexpr int32_t PriorityLowest = 0;

    static PopupManager& Instance();

    void reset();
    // A second candidate with an id already registered is ignored with a warning.
    void registerEntry(const std::string& id, int32_t pri, PopupEntry::Action showAction,
                       PopupEntry::Action hideAction = {});
    // False with no candidates; otherwise runs the chosen candidate's show action.
    bool show();
    void hide();

    const std::vector<PopupEntry>& getEntries() const { return entries; }
    const PopupEntry* getActiveEntry() const { return activeEntry ? &*activeEntry : nullptr; }

private:
    std::vector<PopupEntry> entries;
    std::optional<PopupEntry> activeEntry;
};
