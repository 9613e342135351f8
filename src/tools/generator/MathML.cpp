/*
 * Computes means, spreads, distances and centroids over plain float vectors and hands out random
 * integers from one shared generator. GetMean holds the division and its guard for empty lists,
 * and GetVariance goes through it twice. The distance and cosine functions share a length check
 * that refuses only pairs they would read out of range. GetVaryingPositions and Pick work as a
 * pair: the first finds the dimensions that differ across a data set, the second cuts a vector
 * down to them.
 */
#include "tools/generator/MathML.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/RunScoped.h"

namespace ProceduralGeneration::Math {

namespace {
// Vectors of unequal length are read over p1's length; p2 must be at least as long.
bool checkLengths(const std::vector<float>& p1, const std::vector<float>& p2) {
    if (p1.size() == p2.size())
        return true;
    engine::Log::error("Input vectors must be of equal length");
    // A longer p2 is logged but still used, its tail ignored; a shorter one makes the caller
    // return 0.
    return p2.size() >= p1.size();
}
} // namespace

std::mt19937& MathML::randomGenerator() {
    static engine::RunScoped<std::mt19937> generator;
    return generator.get();
}

int MathML::GetRandom(int minInclusive, int maxExclusive) {
    // An empty or reversed range gives its lower bound without a draw, so the random sequence does
    // not advance.
    if (maxExclusive <= minInclusive)
        return minInclusive;
    // The distribution includes its upper bound, hence the minus one: (0, 3) draws 0, 1 or 2.
    return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(randomGenerator());
}

float MathML::GetMean(const std::vector<float>& data) {
    if (data.empty())
        return 0.0f;
    float sum = 0.0f;
    for (float v : data)
        sum += v;
    return sum / static_cast<float>(data.size());
}

float MathML::GetVariance(const std::vector<float>& data) {
    // For 1, 3 and 8 the mean is 4, the deviations are 3, 1 and 4, and the result is 8/3.
    const float mean = GetMean(data);
    std::vector<float> deviations;
    deviations.reserve(data.size());
    for (float v : data)
        deviations.push_back(std::fabs(v - mean));
    return GetMean(deviations);
}

float MathML::GetDistance(const std::vector<float>& p1, const std::vector<float>& p2) {
    if (!checkLengths(p1, p2))
        return 0.0f;
    float sum = 0.0f;
    for (size_t i = 0; i < p1.size(); ++i)
        sum += (p1[i] - p2[i]) * (p1[i] - p2[i]);
    return sum;
}

float MathML::GetCosineSimilarity(const std::vector<float>& p1, const std::vector<float>& p2) {
    if (!checkLengths(p1, p2))
        return 0.0f;
    float dot = 0.0f, a = 0.0f, b = 0.0f;
    for (size_t i = 0; i < p1.size(); ++i) {
        dot += p1[i] * p2[i];
        a += p1[i] * p1[i];
        b += p2[i] * p2[i];
    }
    return dot / (std::sqrt(a) * std::sqrt(b));
}

float MathML::GetCosineDissimilarity(const std::vector<float>& p1, const std::vector<float>& p2) {
    // A pair refused for its lengths has similarity 0 and therefore comes out here as 1.
    return 1.0f - GetCosineSimilarity(p1, p2);
}

std::vector<float> MathML::GetCentroid(const std::vector<std::vector<float>>& data) {
    if (data.empty())
        return {};
    size_t total = 0;
    for (const auto& v : data)
        total += v.size();
    const size_t length = data.front().size();
    if (total / data.size() != length)
        engine::Log::error("Input vectors must be of equal length");
    std::vector<float> centroid(length, 0.0f);
    for (size_t j = 0; j < length; ++j) {
        float sum = 0.0f;
        // A vector shorter than the first adds 0 in the dimensions it lacks but still counts in
        // the divisor: {2, 4} and {6} give {4, 2}.
        for (const auto& v : data)
            sum += j < v.size() ? v[j] : 0.0f;
        centroid[j] = sum / static_cast<float>(data.size());
    }
    return centroid;
}

std::vector<size_t> MathML::GetVaryingPositions(const std::vector<std::vector<float>>& data) {
    std::vector<size_t> out;
    if (data.empty())
        return out;
    size_t length = data.front().size();
    // Bounding the scan by the shortest vector keeps v[i] below in range for every vector.
    for (const auto& v : data)
        length = std::min(length, v.size());
    for (size_t i = 0; i < length; ++i)
        for (const auto& v : data)
            if (v[i] != data.front()[i]) {
                // One differing vector settles the position; the break keeps it from being listed
                // twice.
                out.push_back(i);
                break;
            }
    return out;
}

std::vector<float> MathML::Pick(const std::vector<float>& vector, const std::vector<size_t>& positions) {
    std::vector<float> out;
    out.reserve(positions.size());
    for (size_t i : positions)
        if (i < vector.size())
            out.push_back(vector[i]);
    return out;
}

} // namespace ProceduralGeneration::Math
