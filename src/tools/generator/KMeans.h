#pragma once
#include <optional>
#include <vector>

// Groups the generator's feature vectors around k centres.
namespace ProceduralGeneration::ML {

class KMeans {
public:
    using Data = std::vector<std::vector<float>>;

    // The initial centres (from the class labels when given, else spread by farthest points), then
    // exactly numOfIterations training steps.
    Data GetCentroids(const Data& data, int numOfClusters, int numOfIterations,
                      const std::optional<std::vector<float>>& classLabels = std::nullopt,
                      const Data& expectedOutput = {}) const;
    // The first centre is a random vector; each next one the vector farthest from the centres chosen,
    // the lowest index winning ties. Never more centres than vectors.
    Data KMeansPlusPlusInitialization(const Data& data, int numOfClusters) const;
    // The mean of each label's inputs, in label order; a label no input has keeps the origin.
    Data ClassLabelInitialization(const Data& inputs, int numOfClusters,
                                  const std::vector<float>& classLabels, const Data& expectedOutput) const;
    // One step: each vector joins its nearest centre (ties to the lower index); a centre that gains
    // vectors moves to their mean, one that gains none stays.
    Data& Train(const Data& data, int numOfClusters, Data& centroids) const;
};

} // namespace ProceduralGeneration::ML
