#pragma once
#include <string>

namespace ProceduralGeneration::Level {

// How alike two levels are, by their obstacle code strings: the mean of their shared characters,
// longest shared run and longest shared subsequence, each as a share of the longer string.
class LevelComparer {
public:
    // 1 for equal strings (two empty ones too), 0 for an empty and a non-empty one.
    float GetSimilarityScore(const std::u16string& a, const std::u16string& b) const;
    int numberOfCommonCharacters(const std::u16string& a, const std::u16string& b) const;
    int longestCommonSubstring(const std::u16string& a, const std::u16string& b) const;
    int LongestCommonSubsequence(const std::u16string& a, const std::u16string& b) const;
    static int MAX(int a, int b) { return a > b ? a : b; }
};

} // namespace ProceduralGeneration::Level
