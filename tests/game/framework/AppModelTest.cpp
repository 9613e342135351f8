/*
 * Pins down AppModel's mode lookups, scene names, version text, build data parsing, mail and shop
 * links, and consent storage. The mode tests go from enum values to enum names, display names,
 * scenes and twins, and also cover the fallback for values and texts that match nothing. The link
 * tests look for escaped fragments inside the finished address. Most tests need no engine; only
 * the consent test uses the engine fixture, because it touches the preference store.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/storage/Preferences.h"
#include "framework/AppModel.h"
#include "framework/AppModelData.h"
#include "framework/DeviceInfo.h"
#include "framework/Extensions.h"
#include "framework/debug/CustomDebug.h"
#include "playerdata/GameModeModel.h"
#include "support/EngineTest.h"

namespace {

using Mode = AppModel::Mode;

TEST(AppModelTest, ModeTableRowsRoundTripByValue) {
    // The values 0 to 80 are checked without a gap, so a new mode value needs this bound raised
    // together with the counts in ModeSets.
    for (int v = 0; v <= 80; ++v) {
        const auto mode = static_cast<Mode>(v);
        const auto name = AppModel::ModeEnumName(mode);
        ASSERT_EQ(AppModel::ModeFromEnumName(name), mode) << v;
        // The endless twin of a pair carries the level mode's name followed by "Endless".
        if (GameModeModel::isEndless(mode) && mode != Mode::ClassicEndless) {
            // Depends on an endless mode's value being one above its level mode's, so v - 1 is the
            // twin. ClassicEndless is exempt because its twin is called ClassicChallenge, not
            // Classic.
            EXPECT_EQ(name, AppModel::ModeEnumName(static_cast<Mode>(v - 1)) + "Endless");
        }
    }
    EXPECT_EQ(AppModel::ModeEnumName(Mode::Empty), "Empty");
    // A value past the end of the table prints as its decimal number instead of failing.
    EXPECT_EQ(AppModel::ModeEnumName(static_cast<Mode>(81)), "81");
    Mode parsed = Mode::None;
    EXPECT_TRUE(Extensions::TryParse("Brick2Endless", parsed));
    EXPECT_EQ(parsed, Mode::Brick2Endless);
    // Enum names are matched with case, unlike the display names that ModeFromName accepts. The
    // failed parse also overwrites the Brick2Endless left in parsed by the call before.
    EXPECT_FALSE(Extensions::TryParse("brick2endless", parsed));
    EXPECT_EQ(parsed, Mode::ClassicEndless) << "a failed parse gives the type's default";
}

TEST(AppModelTest, NamesScenesAndTwins) {
    struct Case {
        const char* text;
        Mode expected;
    };
    // ModeFromName matches the display name without regard to case, so Brick2 is found as "block
    // 2". Empty and unknown texts fall back to ClassicChallenge.
    for (const Case& c : std::vector<Case>{{"Flux", Mode::Flux},
                                           {"fLuX", Mode::Flux},
                                           {"block 2", Mode::Brick2},
                                           {"CLASSIC", Mode::ClassicChallenge},
                                           {"", Mode::ClassicChallenge},
                                           {"no such mode", Mode::ClassicChallenge},
                                           {"deep ocean", Mode::DeepOcean}})
        EXPECT_EQ(AppModel::ModeFromName(c.text), c.expected) << c.text;
    // The endless lookup takes the same display name but returns the twin, and its fallback is
    // ClassicEndless.
    EXPECT_EQ(AppModel::EndlessModeFromName("flux"), Mode::FluxEndless);
    EXPECT_EQ(AppModel::EndlessModeFromName("nothing"), Mode::ClassicEndless);

    EXPECT_EQ(AppModel::GetSiblingEndlessMode(Mode::ClassicChallenge), Mode::ClassicEndless);
    EXPECT_EQ(AppModel::GetSiblingEndlessMode(Mode::Lava), Mode::LavaEndless);
    // Asking an endless mode for its endless twin gives Empty rather than the mode itself, so
    // callers must be ready for Empty.
    EXPECT_EQ(AppModel::GetSiblingEndlessMode(Mode::TavoraEndless), Mode::Empty);
    EXPECT_EQ(AppModel::GetSiblingEndlessMode(Mode::None), Mode::Empty);
    EXPECT_EQ(AppModel::GetSiblingEndlessMode(Mode::Empty), Mode::Empty);
    EXPECT_EQ(AppModel::GetSiblingChallengeMode(Mode::ClassicEndless), Mode::ClassicChallenge);
    EXPECT_EQ(AppModel::GetSiblingChallengeMode(Mode::DefenderEndless), Mode::Defender);
    EXPECT_EQ(AppModel::GetSiblingChallengeMode(Mode::Empty), Mode::Empty);

    EXPECT_EQ(AppModel::ModeName(Mode::Brick2Endless), "BLOCK 2");
    EXPECT_EQ(AppModel::ModeName(Mode::None), "");
    EXPECT_EQ(AppModel::ModeName(static_cast<Mode>(500)), "");
    EXPECT_EQ(AppModel::GameSceneForMode(Mode::FluxEndless), "Scenes/hopGameScene7");
    EXPECT_EQ(AppModel::GameSceneForMode(Mode::Launch), "Scenes/hopGameScene3");
    EXPECT_EQ(AppModel::GameSceneForMode(Mode::ClassicChallenge), "Scenes/hopGameScene1");
    // Empty has no scene of its own and gets the classic one.
    EXPECT_EQ(AppModel::GameSceneForMode(Mode::Empty), "Scenes/hopGameScene1");
    EXPECT_EQ(AppModel::GameScene(AppModel::MainScene::PrizeWheel), "hopWheelScene");
    EXPECT_EQ(AppModel::GameScene(AppModel::MainScene::Credentials), "hopHomeScene");
    // A MainScene value outside the enum leads to the home scene.
    EXPECT_EQ(AppModel::GameScene(static_cast<AppModel::MainScene>(42)), "hopHomeScene");
}

TEST(AppModelTest, ModeSets) {
    const auto active = AppModel::getActiveModes();
    // 79 is the 81 of allModes less None and BrickEndless, the two modes checked for absence
    // below.
    EXPECT_EQ(active.size(), 79u);
    EXPECT_EQ(std::count(active.begin(), active.end(), Mode::None), 0);
    EXPECT_EQ(std::count(active.begin(), active.end(), Mode::BrickEndless), 0);
    EXPECT_EQ(AppModel::allModes().size(), 81u);
    EXPECT_EQ(AppModel::allModes()[2], Mode::None);
    const auto& challenge = AppModel::allChallengeModes();
    const auto& endless = AppModel::allEndlessModes();
    EXPECT_EQ(challenge.size(), 40u);
    EXPECT_EQ(endless.size(), 40u);
    EXPECT_EQ(challenge.front(), Mode::ClassicChallenge);
    EXPECT_EQ(endless.front(), Mode::ClassicEndless);
    EXPECT_EQ(endless.back(), Mode::FluxEndless);
    // The enum compares by its underlying value, so the level modes must be listed in ascending
    // numeric order.
    EXPECT_TRUE(std::is_sorted(challenge.begin(), challenge.end()));
}

TEST(AppModelTest, VersionsPrintWithTwoMinorDigits) {
    // The minor number is padded to at least two digits and never cut: 5 becomes 05, while 123
    // stays whole.
    EXPECT_EQ(AppVersion(2, 5, 100).ToString(), "2.05(100)");
    EXPECT_EQ(AppVersion(2, 123, 7).ToString(), "2.123(7)");
    EXPECT_EQ(AppVersion(3, 5, 12).ToString(), "3.05(12)");
}

TEST(AppModelTest, BuildDataDocumentsAreReadFieldByField) {
    AppModelData d;
    std::string error;
    // A field of the wrong type does not fail the parse. The call still returns true, fills in the
    // other fields and names the bad one in error.
    ASSERT_TRUE(AppModelData::parse(R"({"majorVersion": 3, "activeEnv": "Sandbox", "branch": 7})", d, error));
    EXPECT_EQ(d.majorVersion, 3);
    EXPECT_EQ(d.activeEnv, AppModelData::Environment::Sandbox);
    EXPECT_EQ(d.branch, "master") << "a field of the wrong type keeps its built-in value";
    EXPECT_NE(error.find("branch"), std::string::npos);

    AppModelData untouched;
    // Text that is not valid JSON returns false and leaves the object with its built-in values, as
    // the version below shows.
    EXPECT_FALSE(AppModelData::parse("[1, 2", untouched, error));
    EXPECT_EQ(untouched.Version().ToString(), "2.14(931)");
    AppModelData big;
    EXPECT_TRUE(AppModelData::parse(R"({"buildNumber": 99999999999, "activeEnv": 5})", big, error));
    // 99999999999 does not fit a 32-bit int, so the field keeps its built-in 931 instead of a
    // truncated number. The number given for activeEnv is likewise ignored and Production stays.
    EXPECT_EQ(big.buildNumber, 931);
    EXPECT_EQ(big.activeEnv, AppModelData::Environment::Production);
}

TEST(AppModelTest, LinksAreEscapedMailAddresses) {
    // The mail names this platform and the player: the account's id, or without one the device's.
    const std::string support = AppModel::SupportUrl("");
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // test.
    EXPECT_EQ(support.rfind("mailto:", 0), 0u);
    EXPECT_NE(support.find("?subject=Prismhop%20Feedback%202.14(931)%20" + engine::Application::platform() +
                           "&body=Tell%20us"),
              std::string::npos)
        << support;
    // With an empty identifier the search below would match the bare label and prove nothing.
    ASSERT_FALSE(DeviceInfo::uniqueIdentifier().empty());
    EXPECT_NE(
        support.find("%0A%20user%20ID:%20" + AppModel::EscapeQueryComponent(DeviceInfo::uniqueIdentifier())),
        std::string::npos)
        << support;
    EXPECT_NE(AppModel::SupportUrl("player-7").find("user%20ID:%20player-7"), std::string::npos);
    EXPECT_EQ(support.find(' '), std::string::npos);
    // Escaping works byte by byte on UTF-8: the two bytes of the accented letter become %C3%A9,
    // and the percent sign itself becomes %25.
    EXPECT_EQ(AppModel::EscapeUriString("a b\n\xC3\xA9%"), "a%20b%0A%C3%A9%25");
    EXPECT_EQ(AppModel::MerchUrl(), AppModel::MerchUrl(""));
    EXPECT_NE(AppModel::MerchUrl("CODE 1").find("CODE%201"), std::string::npos);
}

TEST(AppModelTest, QueryValuesCannotAddParametersOrCutTheLink) {
    // A coupon code (or debug text) with a link's own separators once added parameters or cut it short.
    EXPECT_EQ(AppModel::EscapeQueryComponent("a&b=c?d#e+f/g h%"), "a%26b%3Dc%3Fd%23e%2Bf%2Fg%20h%25");
    const std::string merch = AppModel::MerchUrl("X&discount=100#");
    EXPECT_NE(merch.find("X%26discount%3D100%23"), std::string::npos) << merch;
    EXPECT_EQ(merch.find('#'), std::string::npos) << merch;
    // Debug lines end up in the body of the debug mail, so this one carries a question mark, an
    // ampersand, an equals sign and a hash.
    CustomDebug::AddLine("loaded a.json?x=1&body=forged#end", DebugView::LogPriority::Notify);
    const std::string debug = AppModel::DebugUrl();
    // The debug lines are shared state. They are cleared before the checks, so a failing ASSERT
    // cannot leave this line behind for another test.
    CustomDebug::Clear();
    EXPECT_NE(debug.find("a.json%3Fx%3D1%26body%3Dforged%23end"), std::string::npos) << debug;
    const auto query = debug.find('?');
    ASSERT_NE(query, std::string::npos) << debug;
    // One question mark is allowed, the one that opens the query, so the search starts just after
    // it.
    EXPECT_EQ(debug.find('?', query + 1), std::string::npos) << debug;
    EXPECT_EQ(debug.find('#'), std::string::npos) << debug;
    EXPECT_NE(debug.find("&body="), std::string::npos) << debug;
}

// Closes the preference store before the engine fixture tears down, so a consent written by one
// test is not still held open in the next.
class AppModelConsentTest : public testsupport::EngineTest {
protected:
    void TearDown() override {
        engine::Preferences::close();
        EngineTest::TearDown();
    }
};

TEST_F(AppModelConsentTest, OnlyAGrantedConsentIsStored) {
    AppModel::consentState(AppModel::ConsentState::Rejected);
    // The rejection is visible through the getter during this run, yet no key is written for it.
    EXPECT_EQ(AppModel::consentState(), AppModel::ConsentState::Rejected);
    EXPECT_FALSE(engine::Preferences::hasKey("consentState"));
    AppModel::consentState(AppModel::ConsentState::Granted);
    EXPECT_EQ(engine::Preferences::getInt("consentState"), 1);
}

} // namespace
