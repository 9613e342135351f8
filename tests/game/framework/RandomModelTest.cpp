/*
 * Checks the numbers that seeded play depends on: a text hash, the generator, the ranges built on
 * its draws, and the shuffles and picks built on those. Tests that need exact results put a
 * ScriptedRandom in scope; RandomModel draws from it until it is destroyed, so its list must match
 * the calls in order. The others use a local RandomGenerator or the one RandomModel falls back on
 * without a script. That one is shared, so tests relying on it set a seed or start the engine
 * first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScriptedRandom.h"
#include "engine/core/Application.h"
#include "framework/Extensions.h"
#include "framework/RandomModel.h"
#include "framework/StableStringHash.h"

namespace {

TEST(StableStringHashTest, GivesTheSameValuesEverywhere) {
    struct Case {
        std::string text;
        int32_t expected;
    };
    // The first four are the worked values every device must agree on; the rest pin the UTF-16
    // reading of non-ASCII text (one unit, and a surrogate pair).
    const std::vector<Case> cases = {
        {"", 371857150},         {"a", 372029373},        {"ab", 1093630535},
        {"abc", 1099313834},     {"\xC3\xA9", 372029253}, {"\xF0\x9F\x98\x80x", 1131360249},
        {"Prismhop", 649660202},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StableStringHash(c.text), c.expected) << c.text;
    EXPECT_EQ(StableStringHash(std::u16string_view(u"abc")), 1099313834);
}

TEST(StableStringHashTest, AZeroUnitEndsTheText) {
    using namespace std::string_literals;
    // The s suffix keeps the full length of the text; a plain literal would be cut at its first
    // zero on conversion to std::string, and the hash would not see what follows.
    EXPECT_EQ(StableStringHash("ab\0cd"s), StableStringHash("ab"s));
    EXPECT_EQ(StableStringHash("a\0x"s), StableStringHash("a\0y"s));
    EXPECT_EQ(StableStringHash(u"ab\0cd"s), 1093630535);
}

TEST(RandomModelTest, UnseededRangesNeverReachTheirUpperBound) {
    struct Case {
        const char* what;
        float draw;
        int min, max;
        int expected;
    };
    // The expected values follow from scaling the draw by 0.999999, multiplying by max - min and
    // truncating that offset before min is added. Range(3, 0) at draw 1 has the offset -2.999997,
    // cut to -2, so 1; truncating the sum instead would give 0. Range(-2, 2) at 0.3 has about 1.2,
    // cut to 1, so -1.
    const std::vector<Case> cases = {
        {"Range(0, 1) at the top draw", 1.0f, 0, 1, 0},
        {"Range(5, 5)", 0.7f, 5, 5, 5},
        {"Range(0, 10) for a draw of exactly 1", 1.0f, 0, 10, 9},
        {"Range(0, 10) at 0", 0.0f, 0, 10, 0},
        {"Range(3, 0) truncates toward zero: top draw", 1.0f, 3, 0, 1},
        {"Range(3, 0) at 0 gives 3", 0.0f, 3, 0, 3},
        {"Range(3, 0) in the middle", 0.5f, 3, 0, 2},
        {"Range(-2, 2)", 0.3f, -2, 2, -1},
    };
    for (const auto& c : cases) {
        // Each pass destroys its script, and so uninstalls it, before the next is built. Two live
        // scripts would clash, since the first one destroyed clears the source for both.
        ScriptedRandom r({c.draw});
        EXPECT_EQ(RandomModel::Range(c.min, c.max), c.expected) << c.what;
    }
    ScriptedRandom r({1.0f, 0.5f});
    EXPECT_EQ(RandomModel::Range(10), 9);
    EXPECT_EQ(RandomModel::Range(10), 4);
}

TEST(RandomModelTest, UnitValuesAndBoolUseTheScaledDraw) {
    // Scaling takes about 0.0000005 off a draw near one half: 0.5000006 stays just above 0.5 and
    // gives true, 0.5000004 drops below it and gives false.
    ScriptedRandom r({1.0f, 0.5f, 0.5000006f, 0.5000004f, 1.0f});
    EXPECT_EQ(RandomModel::Value(), 0.999999f);
    EXPECT_FALSE(RandomModel::Bool()) << "a draw of exactly 0.5 is not above 0.5 once scaled";
    EXPECT_TRUE(RandomModel::Bool());
    EXPECT_FALSE(RandomModel::Bool()) << "scaled below 0.5";
    EXPECT_FLOAT_EQ(RandomModel::Range(2.0f, 4.0f), 2.0f + 2.0f * 0.999999f);
}

TEST(RandomModelTest, SeededOperationsUseTheUnscaledDraw) {
    // Unscaled, a draw of 1 reaches the upper bound, so SeededRange(0, 10) can return 10, and 0.25
    // gives 2.5, cut to 2. Despite their name these calls take the next scripted draw like the
    // others.
    ScriptedRandom r({1.0f, 1.0f, 0.25f, 1.0f});
    EXPECT_EQ(RandomModel::SeededValue(), 1.0f);
    EXPECT_EQ(RandomModel::SeededRange(0, 10), 10);
    EXPECT_EQ(RandomModel::SeededRange(0, 10), 2);
    EXPECT_EQ(RandomModel::SeededRange(1.0f, 3.0f), 3.0f);
}

TEST(RandomModelTest, TheGeneratorRepeatsItsSequenceOnEveryMachine) {
    // Pinned from an independent model of the generator: saved states and seeded picks must not
    // change between builds.
    RandomGenerator gen(12345);
    // The first word of the state is the seed itself.
    EXPECT_EQ(gen.getState(), (RandomState{12345u, 2003863422u, 2690739229u, 1915043646u}));
    const std::vector<uint32_t> words = {1940211899u, 2149415622u, 733474652u, 1882257883u, 696879094u};
    for (uint32_t w : words)
        EXPECT_EQ(gen.next(), w);

    RandomGenerator neg(-7);
    EXPECT_FLOAT_EQ(neg.draw(), 0.8060909509658813f);
    EXPECT_FLOAT_EQ(neg.draw(), 0.8207699060440063f);
}

TEST(RandomModelTest, SameSeedSameResultsAndRestoredStateResumesTheSequence) {
    auto sample = [] {
        std::vector<float> out;
        for (int i = 0; i < 5; ++i)
            out.push_back(RandomModel::Value());
        out.push_back(static_cast<float>(RandomModel::Range(0, 1000)));
        out.push_back(RandomModel::SeededValue());
        return out;
    };
    RandomModel::SetSeed(99);
    const auto first = sample();
    // A run on another seed moves the generator away, so the match below has to come from setting
    // 99 again.
    RandomModel::SetSeed(5);
    sample();
    RandomModel::SetSeed(99);
    EXPECT_EQ(sample(), first);

    // A reproducible pick saves the state, re-seeds and restores: the play sequence goes on as if
    // nothing had happened.
    RandomModel::SetSeed(7);
    const float a = RandomModel::Value();
    const RandomState saved = RandomModel::GetState();
    const float expectedNext = RandomModel::Value();
    RandomModel::RestoreState(saved);
    RandomModel::SetSeed(1234);
    RandomModel::Value();
    RandomModel::RestoreState(saved);
    // Were both draws equal, the last check could pass without a restore.
    EXPECT_NE(a, expectedNext);
    EXPECT_EQ(RandomModel::Value(), expectedNext);
}

TEST(RandomModelTest, EachRunOfTheEngineStartsFromTheRunSeed) {
    auto firstDraws = [] {
        engine::Application::init({});
        std::vector<float> out;
        for (int i = 0; i < 4; ++i)
            out.push_back(RandomModel::Value());
        engine::Application::shutdown();
        return out;
    };
    // Whatever the run before drew, the next one plays the same numbers: one script, one game.
    const auto first = firstDraws();
    EXPECT_EQ(firstDraws(), first);
    RandomModel::setRunSeed(41);
    const auto other = firstDraws();
    // Back to 0 before the checks, so the run seed does not leak into later tests; the last line
    // shows that 0 gives the first sequence again.
    RandomModel::setRunSeed(0);
    EXPECT_NE(other, first);
    EXPECT_EQ(firstDraws(), first);
}

TEST(RandomModelTest, GeneratorIntegerRangeStaysWithinItsBounds) {
    RandomGenerator gen(3);
    for (int i = 0; i < 2000; ++i) {
        const int v = gen.range(-3, 4);
        ASSERT_GE(v, -3);
        ASSERT_LT(v, 4);
    }
    EXPECT_EQ(gen.range(6, 6), 6);
}

TEST(ShuffleTest, ForwardFisherYatesDrawsInOrder) {
    // n = 4: draws for i = 0, 1, 2 with ranges 4, 3, 2.
    ScriptedRandom r({0.5f, 0.0f, 0.99f});
    std::vector<char> list = {'a', 'b', 'c', 'd'};
    Extensions::ShuffleList(list);
    // i0: a = trunc(0.5*0.999999*4) = 1 -> swap 0,1: b a c d; i1: 0 -> stays; i2: trunc(0.99*2) = 1 -> swap
    // 2,3.
    EXPECT_EQ(list, (std::vector<char>{'b', 'a', 'd', 'c'}));
    // A list of n takes n - 1 draws, as the last place has nothing left to swap with; a fourth
    // draw would throw.
    EXPECT_EQ(r.taken(), 3);
}

TEST(ShuffleTest, ShortListsDrawNothing) {
    // The script is empty, so a single draw would throw before the count is even compared.
    ScriptedRandom r;
    std::vector<int> empty;
    std::vector<int> one = {7};
    Extensions::ShuffleList(empty);
    Extensions::ShuffleList(one);
    Extensions::ShuffleListSeeded(one);
    EXPECT_EQ(r.taken(), 0);
    EXPECT_EQ(one, std::vector<int>{7});
}

TEST(ShuffleTest, SeededShuffleStaysInsideTheListOnADrawOfExactlyOne) {
    // The seeded range can return its upper bound; as a swap offset that would be one past the end.
    ScriptedRandom r({1.0f, 1.0f, 1.0f});
    std::vector<int> list = {1, 2, 3, 4};
    Extensions::ShuffleListSeeded(list);
    // Each pick is held to the last element: swapping 0 and 3 gives 4 2 3 1, then 1 and 3 gives 4
    // 1 3 2, then 2 and 3 gives 4 1 2 3.
    EXPECT_EQ(list, (std::vector<int>{4, 1, 2, 3}));
}

TEST(ShuffleTest, SeededShuffleRepeatsAfterTheSameSeed) {
    std::vector<int> a = {1, 2, 3, 4, 5, 6, 7, 8}, b = a;
    RandomModel::SetSeed(2024);
    Extensions::ShuffleListSeeded(a);
    RandomModel::SetSeed(2024);
    Extensions::ShuffleListSeeded(b);
    EXPECT_EQ(a, b);
}

TEST(ChoiceTest, PicksTheScaledIndexAndAnEmptyListGivesTheDefault) {
    ScriptedRandom r({1.0f});
    // 0.999999 * 3 is 2.999997, so index 2. This uses up the script, so the empty list below has
    // to return its default without drawing.
    EXPECT_EQ(Extensions::Choice(std::vector<int>{4, 5, 6}), 6);
    EXPECT_EQ(Extensions::Choice(std::vector<int>{}), 0);
}

} // namespace
