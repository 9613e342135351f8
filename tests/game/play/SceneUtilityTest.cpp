/*
 * Checks the helpers around scenes: the CSV reader, the date type, a 2x2 rotation matrix and
 * several small components. The value types are tested with plain calls, and the dates also go
 * through the field reader and writer used for saved data. The component tests use the engine
 * fixture: they set public fields, run frames at 60 a second and look at the objects. Where a
 * component acts on becoming active or on its first frame, its fields are set before that moment.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "framework/AppModel.h"
#include "framework/AttachToTaggedObject.h"
#include "framework/CSVReader.h"
#include "framework/ChildToggle.h"
#include "framework/DestroyFuse.h"
#include "framework/GameplayEvents.h"
#include "framework/Matrix2x2.h"
#include "framework/RotationFixer.h"
#include "framework/SandboxDisableOnly.h"
#include "framework/UDate.h"
#include "support/EngineTest.h"

namespace {

using engine::GameObject;
using engine::Vec3;

class SceneUtilityTest : public testsupport::EngineTest {};

// ---- CSV ----

TEST(CSVReaderTest, Tables) {
    struct Case {
        const char* what;
        const char* text;
        std::vector<CSVReader::Row> rows;
    };
    // The first line names the columns and each later line becomes a map from column name to text.
    // A column the line does not reach is missing from the map, not empty. A line whose first
    // field is empty is dropped whole. A line feed followed by a carriage return counts as one
    // break, like the usual pair. With two columns of the same name the later value overwrites the
    // earlier one.
    const std::vector<Case> cases = {
        {"a header alone gives nothing", "a,b,c", {}},
        {"nothing gives nothing", "", {}},
        {"a short line fills the columns it has", "a,b,c\n1,2", {{{"a", "1"}, {"b", "2"}}}},
        {"a line starting with a comma is skipped", "a,b\n,2\n3,4", {{{"a", "3"}, {"b", "4"}}}},
        {"an empty line is skipped", "a,b\n\n3,4\n", {{{"a", "3"}, {"b", "4"}}}},
        {"every line break form splits",
         "a\r\n1\n\r2\r3\n4",
         {{{"a", "1"}}, {{"a", "2"}}, {{"a", "3"}}, {{"a", "4"}}}},
        {"quotes keep commas and are stripped from the ends",
         "a,b\n\"x, y\",z",
         {{{"a", "x, y"}, {"b", "z"}}}},
        {"a quote inside a field stays",
         "a,b\nsay \"hi\" there,z",
         {{{"a", "say \"hi\" there"}, {"b", "z"}}}},
        {"backslashes are dropped", "a\nc:\\dir\\file", {{{"a", "c:dirfile"}}}},
        {"a later duplicate column wins", "a,a\n1,2", {{{"a", "2"}}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CSVReader::ReadText(c.text), c.rows) << c.what;
}

TEST(CSVReaderTest, ALineOfFiftyThousandSeparatorsIsReadInOnePass) {
    // The field split once recursed per separator and overflowed the stack here.
    const std::string text = "a,b\nx" + std::string(50000, ',') + "\n";
    // Fields beyond the two columns are ignored. Column b is present and empty here, because the
    // line does have a second field.
    const auto rows = CSVReader::ReadText(text);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], (CSVReader::Row{{"a", "x"}, {"b", ""}}));
}

// A missing table reads as an empty one, so a caller cannot tell the two apart from the result.
TEST_F(SceneUtilityTest, CSVReaderGivesNothingForAMissingResource) {
    engine::LogCapture quiet;
    EXPECT_TRUE(CSVReader::Read("data/no-such-table.csv").empty());
}

// ---- values ----

TEST(UDateTest, WritesTheDateAndReadsItBack) {
    using namespace std::chrono;
    // The time of day, 15:20, is there to be lost: the text holds month, day and year, and both
    // the value read back and the conversion give midnight.
    const UDate date(sys_days{year{2024} / March / 7} + hours{15} + minutes{20});
    const engine::Json text = engine::FieldTraits<UDate>::write(date);
    EXPECT_EQ(text, "03/07/2024");
    UDate back;
    engine::ReadContext ctx;
    ASSERT_TRUE(engine::FieldTraits<UDate>::read(text, back, ctx));
    EXPECT_EQ(back.dateTime, sys_days{year{2024} / March / 7});
    EXPECT_EQ(static_cast<UDate::DateTime>(date), sys_days{year{2024} / March / 7});
}

TEST(UDateTest, UnreadableTextGivesTheEarliestDate) {
    // Year 1 and 9999 lie outside the clock's range: converting them overflowed.
    for (const char* text :
         {"", "yesterday", "13/45/2020", "02/30/2021", "1/2/3x", "01/01/0001", "12/31/9999", "06/01/1500"}) {
        // The text is put straight into the stored field, then parsed. Some entries have the right
        // shape but name no real day, such as 30 February, and "1/2/3x" has a trailing character.
        // A failure returns false and also sets the date, so no old value stays behind.
        UDate date;
        date._dateTime = text;
        EXPECT_FALSE(date.onAfterDeserialize()) << text;
        EXPECT_EQ(date.dateTime, UDate::earliest()) << text;
    }
}

TEST(UDateTest, TheEarliestDateIsTheClocksFirstWholeDay) {
    using namespace std::chrono;
    // The clock's minimum can fall in the middle of a day, and that day's midnight would lie
    // before it. The earliest date is therefore the next midnight, less than one day later.
    const UDate::DateTime first = UDate::earliest();
    EXPECT_GE(first, UDate::DateTime::min());
    EXPECT_LT(first - UDate::DateTime::min(), days{1});
    EXPECT_EQ(floor<days>(first), first) << "midnight";
    // It writes as a real date and reads back as itself.
    const engine::Json text = engine::FieldTraits<UDate>::write(UDate(first));
    // Starts from a different date, so a read that changed nothing would fail the check.
    UDate back(sys_days{year{2000} / 1 / 1});
    engine::ReadContext ctx;
    ASSERT_TRUE(engine::FieldTraits<UDate>::read(text, back, ctx));
    EXPECT_EQ(back.dateTime, first) << text;
    // A moment within the clock's first (partial) day still has a date part.
    EXPECT_EQ(UDate(UDate::DateTime::min()).Date(), first);
}

// Reading still returns true for such a date: the value falls back to the earliest one and the
// loss shows up as a single log message.
TEST(UDateTest, ADateOutsideTheClockIsReportedWhenRead) {
    engine::LogCapture log;
    UDate date;
    engine::ReadContext ctx;
    ctx.document = "save.json";
    EXPECT_TRUE(engine::FieldTraits<UDate>::read(engine::Json("01/01/0001"), date, ctx));
    EXPECT_EQ(date.dateTime, UDate::earliest());
    EXPECT_EQ(log.countContaining("\"01/01/0001\" is no date the clock can hold"), 1);
}

// A quarter turn carries (1, 0) to (0, 1), which fixes the direction of rotation as
// counter-clockwise.
TEST(Matrix2x2Test, RotatesByAngle) {
    const engine::Vec2 v = Matrix2x2::fromAngle(engine::Mathf::PI / 2).mult({1.0f, 0.0f});
    EXPECT_NEAR(v.x, 0.0f, 1e-6f);
    EXPECT_NEAR(v.y, 1.0f, 1e-6f);
}

// ---- components ----

TEST_F(SceneUtilityTest, DestroyFuseRemovesItsObjectAfterTheFuse) {
    auto* go = GameObject::create("fused");
    auto* fuse = go->addComponent<DestroyFuse>();
    engine::Ref<GameObject> ref = go;
    frames(30); // 0.5 s
    ASSERT_TRUE(ref);
    // Half a second has passed, so the new stop time is 1.5 s, or frame 90. The object must still
    // be there at frame 75 and be gone by frame 95.
    fuse->playFor(1.0f); // the one running fuse reads the moved stop time too
    frames(45);
    EXPECT_TRUE(ref);
    frames(20);
    EXPECT_FALSE(ref);
}

TEST_F(SceneUtilityTest, ChildToggleFollowsItsMoments) {
    auto* parent = GameObject::create("toggle");
    // The parent stays inactive until the fields are filled in, so the toggle wakes with its final
    // settings.
    parent->setActive(false);
    auto* child = GameObject::create("child", parent->transform());
    auto* toggle = parent->addComponent<ChildToggle>();
    toggle->_child = child;
    toggle->_toggleOption = false;
    toggle->_toggleOnGameStart = true;
    toggle->_delay = 0.5f;
    toggle->_toggleOnDisable = true;
    parent->setActive(true);
    frames(1);
    ASSERT_TRUE(child->activeSelf());

    GameplayEvents::OnGameStart.raise();
    // The delay of 0.5 s is 30 frames, so nothing happens by frame 20 and the child is off by
    // frame 35.
    frames(20);
    EXPECT_TRUE(child->activeSelf()) << "the game-start toggle waits its delay";
    frames(15);
    EXPECT_FALSE(child->activeSelf());

    child->setActive(true);
    toggle->_toggleOption = true;
    // Disabling applies the option itself and turns the child on. The child is therefore switched
    // off by hand afterwards, and it would come back within the 40 frames if the game-start event
    // were still heard.
    toggle->setEnabled(false);
    GameplayEvents::OnGameStart.raise();
    child->setActive(false);
    frames(40);
    EXPECT_FALSE(child->activeSelf()) << "a disabled toggle no longer hears play events";
}

TEST_F(SceneUtilityTest, ChildToggleHearsSceneLoadsWhileEnabled) {
    engine::SceneManager::registerBuilder("toggle-next", [](engine::Scene&) {});
    auto* keeper = GameObject::create("keeper");
    // The object holding the toggle has to outlive the scene change, or there would be nothing
    // left to hear the load or to check.
    engine::dontDestroyOnLoad(keeper);
    auto* child = GameObject::create("child", keeper->transform());
    auto* toggle = keeper->addComponent<ChildToggle>();
    toggle->_child = child;
    toggle->_toggleOnSceneLoaded = true;
    frames(1);
    engine::SceneManager::loadScene("toggle-next");
    frames(1);
    EXPECT_FALSE(child->activeSelf());
}

// The parent's turn of 75 would carry the child along; the fixer has to bring its world angle back
// to 30 within the frame.
TEST_F(SceneUtilityTest, RotationFixerHoldsTheWorldRotation) {
    auto* parent = GameObject::create("spinning");
    auto* child = GameObject::create("fixed", parent->transform());
    child->addComponent<RotationFixer>()->globalAngles = Vec3(0, 0, 30);
    parent->transform()->setEulerAngles(Vec3(0, 0, 75));
    frames(1);
    EXPECT_NEAR(child->transform()->eulerAngles().z, 30.0f, 1e-3f);
}

// Without keepStartPosition the old position is taken as local to the new parent, so (1, 1) under
// a parent at (5, 0) lands at (6, 1). With it the world position stays at (1, 1).
TEST_F(SceneUtilityTest, AttachToTaggedObjectReparentsAtItsFirstFrame) {
    auto* target = GameObject::create("target");
    target->setTag("Holder");
    target->transform()->setPosition(Vec3(5, 0, 0));
    auto* keep = GameObject::create("keeps");
    keep->transform()->setPosition(Vec3(1, 1, 0));
    auto* keepAttach = keep->addComponent<AttachToTaggedObject>();
    keepAttach->targetTag = "Holder";
    keepAttach->keepStartPosition = true;
    auto* local = GameObject::create("local");
    local->transform()->setPosition(Vec3(1, 1, 0));
    local->addComponent<AttachToTaggedObject>()->targetTag = "Holder";
    frames(1);
    EXPECT_EQ(keep->transform()->parent(), target->transform());
    EXPECT_EQ(keep->transform()->position(), Vec3(1, 1, 0));
    EXPECT_EQ(local->transform()->parent(), target->transform());
    EXPECT_EQ(local->transform()->position(), Vec3(6, 1, 0));
}

// The component leaves its object active in the sandbox environment and hides it in production.
TEST_F(SceneUtilityTest, SandboxDisableOnlyHidesOutsideSandboxBuilds) {
    auto& data = AppModelData::Instance();
    // The environment belongs to a shared instance, so the old value is kept and put back at the
    // end for the tests that follow.
    const auto saved = data.getEnvironment();
    for (auto env : {AppModel::Environment::Sandbox, AppModel::Environment::Production}) {
        data.setEnvironment(env);
        auto* go = GameObject::create("dev-only");
        go->addComponent<SandboxDisableOnly>();
        frames(1);
        EXPECT_EQ(go->activeSelf(), env == AppModel::Environment::Sandbox);
    }
    data.setEnvironment(saved);
}

} // namespace
