#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Whole-file reads and writes for save files. A write goes to a temporary file in the same folder,
// is flushed to the disk and renamed over the target, so a crash or a full disk mid-write leaves the
// previous save as it was. Failures are logged with the path and reported, never passed off as success.
class AtomicFile {
public:
    static constexpr std::size_t kNoLimit = static_cast<std::size_t>(-1);

    static bool write(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
    static bool writeText(const std::filesystem::path& path, std::string_view text);

    // Why a read gave nothing: only TooLarge says something about the content; the others may pass
    // (a permission, too many open files, a device error) or are no save at all (a FIFO, a folder).
    enum class ReadStatus { Ok, Missing, NotAFile, TooLarge, Failed };

    // None when the file is missing, not a regular file, unreadable or larger than maxBytes. Never
    // blocks on a FIFO or device put where a save should be.
    static std::optional<std::vector<std::uint8_t>>
    read(const std::filesystem::path& path, std::size_t maxBytes = kNoLimit, ReadStatus* status = nullptr);
    static std::optional<std::string> readText(const std::filesystem::path& path,
                                               std::size_t maxBytes = kNoLimit, ReadStatus* status = nullptr);

    // Removes the temporary files that writes interrupted by a crash or a kill left in `folder` and
    // below (those of processes that no longer run). Returns how many went.
    static int removeStaleTemporaries(const std::filesystem::path& folder);

    // Renames a file that failed to read to "<name>.<suffix>" (then "<name>.<suffix>-2", ...), so it is
    // kept for inspection and the next save does not replace it. Never deletes. Returns the new path.
    // A snapshot of the file still queued on the SaveWriter lands first: what is kept is what was read.
    static std::optional<std::filesystem::path> moveAside(const std::filesystem::path& path,
                                                          std::string_view suffix = "corrupt");

    // The steps of a write; tests make the next write fail at one of them, as a full disk or a
    // failing device would, to check that the previous file survives.
    enum class Step { CreateTemp, Write, Sync, Rename };
    static void failNextWriteAt(Step step);

    // Called after each step of a save lands on disk ("written" or, inside an AtomicFileGroup,
    // "staged" for a file, then the group's own steps), so that a test can kill the process there.
    using StepHook = std::function<void(std::string_view step, const std::filesystem::path& path)>;
    static void setStepHook(StepHook hook);
    static void passStep(std::string_view step, const std::filesystem::path& path);
};

} // namespace engine
