#pragma once
#include <array>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "tools/generator/GeneratorData.h"

namespace ProceduralGeneration {

// What a generated level must be before it is written: the shape of the mode's shipped levels of its
// tier (how many obstacles, how many different ones), a level file the game's reader takes whole, and
// entries the game's level validator finds in the mode's catalogues. It also grades the obstacle
// entries' difficulty and speed over a tier as the shipped levels of the tier do.
class GeneratedLevelGate {
public:
    struct TierShape {
        int minObstacles = 0;
        int maxObstacles = 0;
        // The fewest different obstacles a shipped level of the tier holds.
        int minDistinct = 0;
        // The entry difficulty and speed of the tier's shipped levels in file order.
        std::vector<std::optional<int32_t>> difficulties;
        std::vector<std::optional<float>> speeds;
        bool known() const { return maxObstacles > 0; }
    };

    // Learns the tiers from the shipped levels. A tier past the hardest shipped one takes that tier's
    // shape with room for twice its obstacles, graded as its last level.
    void learn(const std::vector<Data::Level>& shipped);
    const TierShape& shape(Difficulty tier) const;

    // A catalogue obstacle the shipped levels use only to frame a level, never to fill it: one that
    // every shipped level opens with (right after the start), or one they hold only as their last
    // entry (a second kind of finish). Neither is drawn into a level's middle.
    bool isFrameEntry(const std::string& key) const;
    // The obstacle every shipped level opens with, written after a generated level's start too.
    const std::optional<std::string>& opener() const { return mOpener; }

    // Why the level's obstacles break the tier's shape; empty when they do not.
    std::string obstacleRefusal(const Data::Level& level) const;
    // Why the entries would not load whole or would not validate in the mode; empty when they would.
    std::string entryRefusal(const std::vector<Level::CustomObstacleEntry>& entries, const std::string& file,
                             const engine::GameObject* modeTemplate) const;
    // The difficulty and speed of the obstacle entries of a level at this fraction of its tier.
    void grade(Data::Level& level, float percent) const;

private:
    void learnFrame(const std::vector<const Data::Level*>& shipped);

    std::array<TierShape, kDifficultyCount> mTiers{};
    std::set<std::string> mEndings;
    std::optional<std::string> mOpener;
};

} // namespace ProceduralGeneration
