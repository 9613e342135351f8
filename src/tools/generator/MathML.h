#pragma once
#include <cstddef>
#include <random>
#include <vector>

// Vector statistics of the generator's learning data.
namespace ProceduralGeneration::Math {

class MathML {
public:
    // The shared random source, fresh (default seed) for each run of the engine.
    static std::mt19937& randomGenerator();
    // In [minInclusive, maxExclusive).
    static int GetRandom(int minInclusive, int maxExclusive);
    // 0 for no values, as every mean of an empty list here.
    static float GetMean(const std::vector<float>& data);
    // The mean absolute difference from the mean.
    static float GetVariance(const std::vector<float>& data);
    // The squared Euclidean distance over p1's length.
    static float GetDistance(const std::vector<float>& p1, const std::vector<float>& p2);
    static float GetCosineSimilarity(const std::vector<float>& p1, const std::vector<float>& p2);
    static float GetCosineDissimilarity(const std::vector<float>& p1, const std::vector<float>& p2);
    // The per-dimension mean, as long as the first vector; empty for no vectors.
    static std::vector<float> GetCentroid(const std::vector<std::vector<float>>& data);
    // The positions, within the shortest vector, at which the vectors do not all agree: the only
    // ones that can tell them apart.
    static std::vector<size_t> GetVaryingPositions(const std::vector<std::vector<float>>& data);
    // The vector's values at those positions (positions past its end are left out).
    static std::vector<float> Pick(const std::vector<float>& vector, const std::vector<size_t>& positions);
};

} // namespace ProceduralGeneration::Math
