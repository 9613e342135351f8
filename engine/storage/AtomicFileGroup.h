#pragma once
#include <filesystem>
#include <string_view>
#include <vector>

namespace engine {

// Several save files that must land together: after a crash either every one is old or every one is
// new. While a group is open on a thread, each AtomicFile::write of that thread stops with its
// flushed temporary file beside the target. commit() then writes the list of those files
// ("save-group" in the folder), renames each over its target and removes the list.
//
// A crash before the list is whole leaves every old file; the temporaries are tidied at the next
// start-up. A crash after it leaves the list, and the next start-up (recover) finishes the renames.
class AtomicFileGroup {
public:
    static constexpr std::string_view kListName = "save-group";

    // Files outside `folder` cannot join the group: their writes fail. Opening a group waits for the
    // saves queued on the SaveWriter, so that none of them lands over the group's files later.
    explicit AtomicFileGroup(std::filesystem::path folder);
    // Whatever was not committed is dropped: the old files stay.
    ~AtomicFileGroup();
    AtomicFileGroup(const AtomicFileGroup&) = delete;
    AtomicFileGroup& operator=(const AtomicFileGroup&) = delete;

    // Puts every written file in place. False when the list could not be written (every old file
    // stays) or a rename failed (the list stays, and the next write in the folder or the next
    // start-up finishes the renames). The group is closed afterwards either way.
    bool commit();
    // Drops the written files; the old ones stay.
    void abandon();

    // The group open on this thread, if any.
    static AtomicFileGroup* active();
    // Takes a flushed temporary file that is to replace `target`; false when the target is outside
    // the group's folder. A second write of the same target replaces the first.
    bool stage(const std::filesystem::path& temp, const std::filesystem::path& target);

    // Finishes a group whose list is in `folder`: renames what still waits and removes the list. A
    // list that does not read is kept aside and nothing is renamed, so every old file stays. Returns
    // whether a list was found.
    static bool recover(const std::filesystem::path& folder);
    // Finishes a group of this run whose renames failed, before any other write in its folder could
    // be undone by it at the next start-up.
    static void finishInterrupted();

private:
    struct Entry {
        std::filesystem::path temp;
        std::filesystem::path target;
    };
    void close();

    std::filesystem::path mFolder;
    std::vector<Entry> mEntries;
    AtomicFileGroup* mOuter = nullptr;
    bool mOpen = true;
};

} // namespace engine
