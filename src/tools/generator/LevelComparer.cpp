/*
 * Compares two strings by three dynamic-programming or counting measures and averages them as
 * shares of the longer length. "abcd" and "abxd" share 3 characters, a run of 2 and a subsequence
 * of 3, giving (0.75 + 0.5 + 0.75) / 3, about 0.67.
 */
#include "tools/generator/LevelComparer.h"

#include <algorithm>
#include <map>
#include <vector>

namespace ProceduralGeneration::Level {

float LevelComparer::GetSimilarityScore(const std::u16string& a, const std::u16string& b) const {
    const int la = static_cast<int>(a.size()), lb = static_cast<int>(b.size());
    auto ratio = [&](int c) {
        // Two empty strings must leave here, as the division below would be 0 by 0.
        if (c == la && c == lb)
            return 1.0f;
        return static_cast<float>(c) / static_cast<float>(MAX(la, lb));
    };
    return (ratio(numberOfCommonCharacters(a, b)) + ratio(longestCommonSubstring(a, b)) +
            ratio(LongestCommonSubsequence(a, b))) /
           3.0f;
}

// Repeats count as often as both strings have them: "aab" and "abb" share one a and one b, so 2.
int LevelComparer::numberOfCommonCharacters(const std::u16string& a, const std::u16string& b) const {
    std::map<char16_t, int> inA, inB;
    for (char16_t c : a)
        ++inA[c];
    for (char16_t c : b)
        ++inB[c];
    int common = 0;
    for (const auto& [c, n] : inA)
        if (auto it = inB.find(c); it != inB.end())
            common += std::min(n, it->second);
    return common;
}

int LevelComparer::longestCommonSubstring(const std::u16string& a, const std::u16string& b) const {
    if (a.empty() || b.empty())
        return 0;
    // Each row depends only on the one above, so two suffice. Index 0 stays 0 as the border, and
    // stale values after the swap are overwritten.
    std::vector<int> previous(b.size() + 1, 0), current(b.size() + 1, 0);
    int longest = 0;
    for (size_t i = 1; i <= a.size(); ++i) {
        for (size_t j = 1; j <= b.size(); ++j) {
            current[j] = a[i - 1] == b[j - 1] ? previous[j - 1] + 1 : 0;
            longest = MAX(longest, current[j]);
        }
        std::swap(previous, current);
    }
    return longest;
}

int LevelComparer::LongestCommonSubsequence(const std::u16string& a, const std::u16string& b) const {
    // Row and column 0 stand for empty prefixes and stay 0.
    std::vector<std::vector<int>> table(a.size() + 1, std::vector<int>(b.size() + 1, 0));
    for (size_t i = 1; i <= a.size(); ++i)
        for (size_t j = 1; j <= b.size(); ++j)
            table[i][j] =
                a[i - 1] == b[j - 1] ? table[i - 1][j - 1] + 1 : MAX(table[i - 1][j], table[i][j - 1]);
    return table[a.size()][b.size()];
}

} // namespace ProceduralGeneration::Level
