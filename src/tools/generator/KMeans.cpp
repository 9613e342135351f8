/*
 * Clusters float vectors by k-means: GetCentroids picks one of two seedings, then runs Train on
 * that same centroid list, which is moved in place at each step. The methods keep no state between
 * calls, so everything travels through the arguments. There is no test for convergence; the step
 * count alone ends the work. Chance enters only through the first centre of the farthest-point
 * seeding.
 */
#include "tools/generator/KMeans.h"

#include <string>

#include "engine/core/Log.h"
#include "tools/generator/MathML.h"
#include "tools/generator/MathPCG.h"

namespace ProceduralGeneration::ML {

using Math::MathML;
using Math::MathPCG;

KMeans::Data KMeans::GetCentroids(const Data& data, int numOfClusters, int numOfIterations,
                                  const std::optional<std::vector<float>>& classLabels,
                                  const Data& expectedOutput) const {
    // With labels given, the number of centres is the number of labels, whatever numOfClusters
    // says, and expectedOutput is read only on this branch.
    Data centroids = classLabels ? ClassLabelInitialization(data, numOfClusters, *classLabels, expectedOutput)
                                 : KMeansPlusPlusInitialization(data, numOfClusters);
    for (int i = 0; i < numOfIterations; ++i)
        Train(data, numOfClusters, centroids);
    return centroids;
}

KMeans::Data KMeans::KMeansPlusPlusInitialization(const Data& data, int numOfClusters) const {
    Data centroids;
    if (data.empty() || numOfClusters <= 0)
        return centroids;
    // The cap guarantees that each later pass still finds an unchosen vector; without it best
    // would stay -1 and index chosen out of range.
    if (numOfClusters > static_cast<int>(data.size())) {
        engine::Log::warning("k-means: " + std::to_string(numOfClusters) + " clusters asked of " +
                             std::to_string(data.size()) + " vectors; one cluster per vector");
        numOfClusters = static_cast<int>(data.size());
    }
    std::vector<bool> chosen(data.size(), false);
    const int first = MathML::GetRandom(0, static_cast<int>(data.size()));
    chosen[first] = true;
    centroids.push_back(data[first]);
    for (int c = 1; c < numOfClusters; ++c) {
        int best = -1;
        // Starting below zero lets a duplicate of a chosen centre, at distance 0, still be picked
        // when nothing farther is left.
        float bestDistance = -1.0f;
        for (size_t i = 0; i < data.size(); ++i) {
            if (chosen[i])
                continue;
            // A candidate is judged by its closest centre. For the one-dimensional vectors 0, 4,
            // 10 and 12 with 0 chosen first, 12 comes next, then 4 (4 from its nearest centre)
            // before 10 (only 2 away).
            float nearest = -1.0f;
            for (const auto& centroid : centroids) {
                const float d = MathPCG::GetDistance(data[i], centroid);
                if (nearest < 0.0f || d < nearest)
                    nearest = d;
            }
            if (nearest > bestDistance) {
                bestDistance = nearest;
                best = static_cast<int>(i);
            }
        }
        chosen[best] = true;
        centroids.push_back(data[best]);
    }
    return centroids;
}

KMeans::Data KMeans::ClassLabelInitialization(const Data& inputs, int, const std::vector<float>& classLabels,
                                              const Data& expectedOutput) const {
    // Only the length of classLabels matters; a label's value is the index of its group.
    std::vector<Data> groups(classLabels.size());
    for (size_t i = 0; i < inputs.size() && i < expectedOutput.size(); ++i) {
        if (expectedOutput[i].empty())
            continue;
        // The cast drops the fraction, so an expected output of 1.9 counts as label 1.
        const int label = static_cast<int>(expectedOutput[i][0]);
        if (label >= 0 && label < static_cast<int>(groups.size()))
            groups[label].push_back(inputs[i]);
        else
            engine::Log::error("k-means: input " + std::to_string(i) + " has label " + std::to_string(label) +
                               ", outside the " + std::to_string(groups.size()) + " labels");
    }
    const size_t length = inputs.empty() ? 0 : inputs.front().size();
    Data centroids;
    // An empty group still yields a centre of the inputs' length, which keeps centre c matched to
    // label c.
    for (const auto& group : groups)
        centroids.push_back(group.empty() ? std::vector<float>(length, 0.0f) : MathML::GetCentroid(group));
    return centroids;
}

KMeans::Data& KMeans::Train(const Data& data, int, Data& centroids) const {
    // Every vector is assigned before any centre moves, so the whole step measures against the
    // same positions.
    std::vector<Data> groups(centroids.size());
    for (const auto& vector : data) {
        int best = -1;
        float bestDistance = 0.0f;
        for (size_t c = 0; c < centroids.size(); ++c) {
            const float d = MathPCG::GetDistance(vector, centroids[c]);
            if (best < 0 || d < bestDistance) {
                best = static_cast<int>(c);
                bestDistance = d;
            }
        }
        if (best >= 0)
            groups[best].push_back(vector);
    }
    for (size_t c = 0; c < centroids.size(); ++c)
        if (!groups[c].empty())
            centroids[c] = MathML::GetCentroid(groups[c]);
    return centroids;
}

} // namespace ProceduralGeneration::ML
