#pragma once
#include <filesystem>
#include <optional>
#include <string_view>

namespace engine {

// The folder where saves, preferences and service files live. Names joined to it are outside input
// (a save-file name may come from a cloud document), so a join that would leave the folder is refused.
class DataFolder {
public:
    // $PRISMHOP_DATA_DIR, else $XDG_DATA_HOME/prismhop, else ~/.local/share/prismhop, or the override;
    // read afresh on every call, so a test that points the variable elsewhere is followed.
    static std::filesystem::path location();
    // location(), created when missing (a failure is logged and the path still returned: the first
    // write into it reports the failure).
    static std::filesystem::path path();

    // `relative` inside the data folder, with its parent folders created; none when it would escape.
    static std::optional<std::filesystem::path> file(std::string_view relative);

    // `relative` inside `base`; none when empty, absolute, naming the base itself or climbing out with "..".
    static std::optional<std::filesystem::path> join(const std::filesystem::path& base,
                                                     std::string_view relative);

    // Points the data folder elsewhere (tests use a fresh temporary folder) until cleared.
    static void setOverride(const std::filesystem::path& folder);
    static void clearOverride();

    // The rule behind location(), from the three variables' values (null or empty when unset) and the
    // home folder. A relative XDG_DATA_HOME is ignored, as the XDG rules say.
    static std::filesystem::path resolve(const char* dataDir, const char* xdgDataHome, const char* home);
};

} // namespace engine
