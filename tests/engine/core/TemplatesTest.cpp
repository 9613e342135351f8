/*
 * Checks how JSON documents become objects: templates, their instances, scenes, and templates
 * built on demand. The test components list their fields in a static fields() function, which ties
 * JSON keys to members, and the tests compare those members with what a document says or with the
 * defaults. Templates named in a test come from the fixture assets that SetUp selects, while
 * Templates::fromJson takes a document written in the test itself. Faulty documents are judged by
 * the error lines a LogCapture collects and by the object that is still returned.
 */
#include <gtest/gtest.h>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Document.h"
#include "engine/core/LazyTemplate.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

enum class Kind { Small = 0, Big = 1 };

// A plain struct can be a list element once it has its own fields(). Errors inside it are reported
// with the path of both names, such as "entries.count".
struct Entry {
    std::string label;
    int count = 0;
    Ref<GameObject> target;
    template <class F> static void fields(F& f) {
        f("label", &Entry::label);
        f("count", &Entry::count);
        f("target", &Entry::target);
    }
};

// Holds one field for each kind of value the tests read: numbers, an enum, vectors, colours,
// references, a template, a list and an asset. The initial values matter, because a field that
// cannot be read must keep them.
class Linker : public Behaviour {
public:
    float speed = 1.0f;
    bool flag = false;
    Kind kind = Kind::Small;
    Vec3 offset;
    Color tint = Color::white();
    Ref<GameObject> other;
    Ref<Transform> otherTransform;
    Ref<Linker> peer;
    Ref<GameObject> prefab;
    std::vector<Entry> entries;
    std::shared_ptr<TextAsset> text;
    // This count and positionAtAwake are not listed in fields(), so a document cannot set them;
    // awake alone does.
    int awakeCount = 0;
    Vec3 positionAtAwake;

    // The text is the key in the document. A key that is not listed here is reported as an unknown
    // field, as "sped" is in a test below.
    template <class F> static void fields(F& f) {
        f("speed", &Linker::speed);
        f("flag", &Linker::flag);
        f("kind", &Linker::kind);
        f("offset", &Linker::offset);
        f("tint", &Linker::tint);
        f("other", &Linker::other);
        f("otherTransform", &Linker::otherTransform);
        f("peer", &Linker::peer);
        f("prefab", &Linker::prefab);
        f("entries", &Linker::entries);
        f("text", &Linker::text);
    }
    void awake() override {
        ++awakeCount;
        // Taken inside awake, so it tells whether an instance got its pose before or after waking.
        positionAtAwake = transform()->position();
    }
};
ENGINE_REGISTER_COMPONENT(Linker);

// Names templates to build only when one is picked.
class Picker : public Component {
public:
    std::vector<LazyTemplate> choices;
    template <class F> static void fields(F& f) { f("choices", &Picker::choices); }
};
ENGINE_REGISTER_COMPONENT(Picker);

class TemplatesTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Makes Templates::get("leaf") and the scene "sample" read the test's own documents.
        Assets::setRoot(testsupport::fixturePath("assets"));
    }
};

TEST_F(TemplatesTest, DocumentReadsFieldsRefsTemplatesAndAssets) {
    GameObject* t = Templates::get("linked");
    ASSERT_NE(t, nullptr);
    // A template is kept inactive, which is why its components can be looked at without awake
    // having run.
    EXPECT_FALSE(t->activeInHierarchy());
    auto* l = t->getComponent<Linker>();
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->awakeCount, 0); // templates never wake
    EXPECT_FLOAT_EQ(l->speed, 2.5f);
    EXPECT_TRUE(l->flag);
    EXPECT_EQ(l->kind, Kind::Big);
    EXPECT_EQ(l->offset, Vec3(1, 2, 0));
    EXPECT_EQ(l->tint, Color::from32(255, 0, 128));
    // References are compared with objects looked up by path in the same tree, so a reference
    // wired to some other object of the same name would fail.
    EXPECT_EQ(l->other.get(), t->transform()->find("arm/hand")->gameObject());
    EXPECT_EQ(l->otherTransform.get(), t->transform()->find("arm"));
    EXPECT_EQ(l->peer.get(), t->transform()->find("arm")->gameObject()->getComponent<Linker>());
    ASSERT_TRUE(l->prefab);
    // Unlike the references above, this one points to another template and not to an object inside
    // this tree.
    EXPECT_EQ(l->prefab->name(), "leaf");
    ASSERT_EQ(l->entries.size(), 2u);
    EXPECT_EQ(l->entries[1].label, "second");
    EXPECT_EQ(l->entries[1].target.get(), l->other.get());
    ASSERT_TRUE(l->text);
    EXPECT_EQ(l->text->text(), "hello\n");
    // A nested template instance with an override.
    Transform* nested = t->transform()->find("nested");
    ASSERT_NE(nested, nullptr);
    EXPECT_FLOAT_EQ(nested->gameObject()->getComponent<Linker>()->speed, 9.0f);
    EXPECT_EQ(nested->localPosition(), Vec3(0, 5, 0));
}

TEST_F(TemplatesTest, InstantiateRemapsReferencesInsideTheCopy) {
    GameObject* t = Templates::get("linked");
    GameObject* outside = GameObject::create("outside");
    // Changes the template itself, giving it one reference that leads out of its tree; the copy
    // below has to keep it as it is.
    t->getComponent<Linker>()->entries[0].target = outside;
    GameObject* copy = instantiate(t, nullptr);
    ASSERT_NE(copy, t);
    auto* l = copy->getComponent<Linker>();
    // The copy is active, so its component woke during instantiate, once.
    EXPECT_EQ(l->awakeCount, 1);
    // Looked up from the copy: a reference still pointing into the template would be a different
    // object and fail.
    EXPECT_EQ(l->other.get(), copy->transform()->find("arm/hand")->gameObject());
    EXPECT_EQ(l->otherTransform.get(), copy->transform()->find("arm"));
    EXPECT_EQ(l->peer.get(), copy->transform()->find("arm")->gameObject()->getComponent<Linker>());
    EXPECT_EQ(l->entries[1].target.get(), l->other.get());
    EXPECT_EQ(l->entries[0].target.get(), outside);                      // outside the tree: kept
    EXPECT_EQ(l->prefab.get(), t->getComponent<Linker>()->prefab.get()); // templates are shared
    EXPECT_FLOAT_EQ(l->speed, 2.5f);
}

TEST_F(TemplatesTest, InstantiateAtAPoseWakesThere) {
    GameObject* parent = GameObject::create("parent");
    parent->transform()->setPosition({10, 0, 0});
    // The position given is a world position. With the parent at x = 10, world x = 3 becomes local
    // x = 3 - 10 = -7. The pose must be set before the copy wakes, or awake would record another
    // position.
    GameObject* copy =
        instantiate(Templates::get("leaf"), Vec3(3, 4, 0), Quat::identity(), parent->transform());
    EXPECT_EQ(copy->getComponent<Linker>()->positionAtAwake, Vec3(3, 4, 0));
    EXPECT_EQ(copy->transform()->localPosition(), Vec3(-7, 4, 0));
}

TEST_F(TemplatesTest, BadDocumentsAreReportedAndLoadWithDefaults) {
    struct Case {
        const char* json;
        const char* expected; // text of the one error line
    };
    const Case cases[] = {
        {R"({"name":"a","components":[{"type":"Nope"}]})", "doc.json: a: unknown component type \"Nope\""},
        {R"({"name":"a","components":[{"type":"Linker","sped":3}]})",
         "doc.json: a (Linker): unknown field \"sped\""},
        {R"({"name":"a","components":[{"type":"Linker","speed":"fast"}]})",
         "doc.json: a (Linker): field \"speed\": expects a number"},
        {R"({"name":"a","components":[{"type":"Linker","other":{"ref":"ghost"}}]})",
         "doc.json: a (Linker): field \"other\": dangling reference \"ghost\""},
        {R"({"name":"a","children":[{"template":"missing-one"}]})",
         "doc.json: a/missing-one: missing template"},
        {R"({"name":"a","children":[{"name":"b","layer":40}]})", "doc.json: a/b: \"layer\" must be"},
        // Found by the fuzzer: a name that is not text threw out of the reader.
        {R"({"name":[{"path":""}],"components":[]})", "doc.json: GameObject: \"name\" must be text"},
        {R"({"name":"a","components":[{"type":"Linker","entries":[{"count":true}]}]})",
         "doc.json: a (Linker): field \"entries.count\": expects a number"},
    };
    for (auto& c : cases) {
        LogCapture log;
        // The second argument only labels the error lines; no file of that name is read.
        GameObject* go = Templates::fromJson(Json::parse(c.json), "doc.json");
        ASSERT_NE(go, nullptr) << c.json;
        ASSERT_GE(log.count(LogLevel::Error), 1) << c.json;
        // The first error line is searched for the expected text, so a different error coming
        // ahead of it would fail the case.
        EXPECT_NE(log.entries()[0].message.find(c.expected), std::string::npos)
            << c.json << "\n  got: " << log.entries()[0].message;
        // The cases with an unknown type or without components have no Linker to look at.
        if (auto* l = go->getComponent<Linker>()) {
            EXPECT_FLOAT_EQ(l->speed, 1.0f);
        }
    }
}

TEST_F(TemplatesTest, MissingAndCorruptTemplatesAnswerNull) {
    LogCapture log;
    EXPECT_EQ(Templates::get("does-not-exist"), nullptr);
    EXPECT_EQ(Templates::get("corrupt"), nullptr);
    EXPECT_EQ(Templates::get("self-loop")->transform()->childCount(), 1); // the loop is cut, not followed
    // At least one error for each of the three: missing, corrupt and looping.
    EXPECT_GE(log.count(LogLevel::Error), 3);
}

TEST_F(TemplatesTest, SceneLoadsReplaceTheSceneAndKeepDontDestroyOnLoad) {
    GameObject* keep = GameObject::create("keeper");
    dontDestroyOnLoad(keep);
    // An ordinary object of the current scene, to contrast with the keeper: the load must remove
    // the one and spare the other.
    Ref<GameObject> lost(GameObject::create("lost"));
    SceneManager::loadScene("sample");
    EXPECT_TRUE(lost); // scene changes happen at the end of the frame
    frames(1);
    EXPECT_FALSE(lost);
    EXPECT_TRUE(keep);
    EXPECT_EQ(SceneManager::activeScene()->name(), "sample");
    GameObject* a = GameObject::find("a");
    ASSERT_NE(a, nullptr);
    // References across roots of one scene resolve.
    EXPECT_EQ(a->getComponent<Linker>()->other.get(), GameObject::find("b"));
    EXPECT_EQ(a->getComponent<Linker>()->awakeCount, 1);
    // The scene came in at the end of the frame just run, so no time has passed for it yet.
    EXPECT_FLOAT_EQ(Time::timeSinceLevelLoad(), 0.0f);
}

TEST_F(TemplatesTest, AsyncLoadWaitsForActivation) {
    auto op = SceneManager::loadSceneAsync("sample");
    // Holds the finished load back: progress stops at 0.9 and the scene's objects do not appear
    // until this is set to true again.
    op->allowSceneActivation = false;
    bool done = false;
    op->completed = [&] { done = true; };
    // The limit of 50 frames makes a load that hangs fail the check below instead of looping for
    // ever.
    for (int i = 0; i < 50 && op->progress() < 0.9f; ++i)
        frames(1);
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_EQ(GameObject::find("a"), nullptr);
    op->allowSceneActivation = true;
    // One frame is enough to bring the waiting scene in and to call completed.
    frames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(done);
    EXPECT_NE(GameObject::find("a"), nullptr);
}

TEST_F(TemplatesTest, ATemplateBuiltOnDemandWaitsUntilItIsAskedFor) {
    GameObject* go = Templates::fromJson(
        Json::parse(R"({"name":"p","components":[{"type":"Picker","choices":[{"template":"leaf"},null]}]})"),
        "doc.json");
    auto* picker = go->getComponent<Picker>();
    // The null in the list counts as a choice: it stays in its place as an empty one, so the
    // indexes match the document.
    ASSERT_EQ(picker->choices.size(), 2u);
    const LazyTemplate& leaf = picker->choices[0];
    EXPECT_EQ(leaf.name(), "leaf");
    EXPECT_FALSE(leaf.isBuilt());
    EXPECT_FALSE(Templates::isBuilt("leaf")) << "reading the name builds nothing";
    EXPECT_EQ(leaf.document().value("name", ""), "leaf") << "its document is read without building it";
    EXPECT_FALSE(Templates::isBuilt("leaf"));
    // The first call that builds anything. It goes through the same cache as Templates::get, so
    // both give the same object.
    GameObject* built = leaf.get();
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built, Templates::get("leaf")) << "built once, through the template cache";
    EXPECT_TRUE(leaf.isBuilt());
    EXPECT_FALSE(picker->choices[1]);
    EXPECT_EQ(picker->choices[1].get(), nullptr);
    // Writing gives back the form it was read from, the name alone, even though the template has
    // been built by now.
    EXPECT_EQ(FieldTraits<LazyTemplate>::write(leaf), Json::parse(R"({"template":"leaf"})"));

    // An object made in code stands in for a document.
    GameObject* made = GameObject::create("made");
    // Converts from the object itself: there is nothing left to build, and without a document the
    // document() call answers with a discarded value.
    const LazyTemplate fromCode = made;
    EXPECT_TRUE(fromCode.isBuilt());
    EXPECT_EQ(fromCode.get(), made);
    EXPECT_TRUE(fromCode.document().is_discarded());
}

TEST_F(TemplatesTest, ATemplateBuiltOnDemandIsCheckedWhereItIsNamed) {
    struct Case {
        const char* choice;
        const char* expected;
    };
    const Case cases[] = {
        {R"({"template":"missing-one"})", "field \"choices\": missing template \"missing-one\""},
        {R"({"template":"leaf","overrides":{"":{"active":false}}})", "takes only its name"},
        {R"({"ref":"p"})", "expects {\"template\": \"name\"}"},
        {R"("leaf")", "expects {\"template\": \"name\"}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        LogCapture log;
        const std::string doc =
            std::string(R"({"name":"p","components":[{"type":"Picker","choices":[)") + c.choice + "]}]}";
        GameObject* go = Templates::fromJson(Json::parse(doc), "doc.json");
        auto* picker = go->getComponent<Picker>();
        // A choice that cannot be read is not dropped from the list but stays as an empty one, and
        // the mistake is reported once, while the document is read and not when the choice is
        // used.
        ASSERT_EQ(picker->choices.size(), 1u);
        EXPECT_FALSE(picker->choices[0]) << "left empty";
        ASSERT_EQ(log.count(LogLevel::Error), 1);
        EXPECT_NE(log.entries()[0].message.find(c.expected), std::string::npos) << log.entries()[0].message;
    }
}

TEST_F(TemplatesTest, BuilderScenesAndUnknownScenes) {
    // The builder is code run in place of a scene document; what it creates belongs to the loaded
    // scene.
    SceneManager::registerBuilder("built", [](Scene&) { GameObject::create("from-code"); });
    SceneManager::loadScene("built");
    frames(1);
    EXPECT_NE(GameObject::find("from-code"), nullptr);
    LogCapture log;
    // Asking for an unknown scene is not an error at once; it is reported when the load is carried
    // out in the next frame.
    SceneManager::loadScene("nowhere");
    frames(1);
    EXPECT_EQ(log.countContaining("scene \"nowhere\" does not exist"), 1);
    EXPECT_NE(GameObject::find("from-code"), nullptr); // the current scene stays
}

} // namespace

// ---- documents as an attacker or a careless designer writes them ----

TEST_F(TemplatesTest, AnOverrideNamingOneComponentTwiceReReadsItsListsSafely) {
    // "Linker" and "Linker#1" both pick the first component: the second read of "entries" frees the
    // list the first read's {"ref"} fix-ups were to write into.
    const char* doc = R"({"name":"top","id":"top","children":[{"template":"leaf","overrides":{"":{
        "Linker":{"entries":[{"label":"old","target":{"ref":"top"}},{"target":{"ref":"top"}}]},
        "Linker#1":{"entries":[{"label":"new"}]}}}}]})";
    GameObject* go = Templates::fromJson(Json::parse(doc), "doc.json");
    auto* l = go->transform()->find("leaf")->gameObject()->getComponent<Linker>();
    // The second read replaces the list and does not add to it: two entries from the first read
    // become one.
    ASSERT_EQ(l->entries.size(), 1u);
    EXPECT_EQ(l->entries[0].label, "new");
    EXPECT_EQ(l->entries[0].target.get(), nullptr) << "the later read holds";
    // A reference inside the read that stays is still wired.
    const char* kept = R"({"name":"top","id":"top","children":[{"template":"leaf","overrides":{"":{
        "Linker":{"entries":[{"label":"gone"}]},
        "Linker#1":{"entries":[{"label":"kept","target":{"ref":"top"}}]}}}}]})";
    GameObject* go2 = Templates::fromJson(Json::parse(kept), "doc.json");
    auto* l2 = go2->transform()->find("leaf")->gameObject()->getComponent<Linker>();
    ASSERT_EQ(l2->entries.size(), 1u);
    // The id "top" is the root's, so the reference leads from the nested leaf back up to the
    // object fromJson returned.
    EXPECT_EQ(l2->entries[0].target.get(), go2);
}

TEST_F(TemplatesTest, NumbersBeyondAFieldsTypeKeepTheDefaultAndAreReported) {
    struct Case {
        const char* components;
        const char* expected;
    };
    // The values lie just outside what the member can hold: a float ends near 3.4e38, so 1e39 is
    // too large, and -2147483649 is one below the smallest 32-bit int. One bad number in "offset"
    // makes the whole vector keep its default.
    const Case cases[] = {
        {R"({"type":"Linker","kind":1e10})", "field \"kind\": the number 10000000000.0 is out of"},
        {R"({"type":"Linker","speed":1e39})", "field \"speed\": the number"},
        {R"({"type":"Linker","speed":-1e39})", "field \"speed\": the number"},
        {R"({"type":"Linker","entries":[{"count":1e10}]})", "field \"entries.count\": the number"},
        {R"({"type":"Linker","entries":[{"count":-2147483649}]})", "field \"entries.count\": the number"},
        {R"({"type":"Linker","offset":[1e39,0,0]})", "field \"offset\": expects numbers"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        const std::string doc = std::string(R"({"name":"a","components":[)") + c.components + "]}";
        GameObject* go = Templates::fromJson(Json::parse(doc), "doc.json");
        auto* l = go->getComponent<Linker>();
        ASSERT_NE(l, nullptr) << doc;
        EXPECT_EQ(log.countContaining(c.expected), 1) << doc;
        EXPECT_FLOAT_EQ(l->speed, 1.0f);
        EXPECT_EQ(l->kind, Kind::Small);
        EXPECT_EQ(l->offset, Vec3());
        // The list element itself is kept; only its count falls back to 0. The loop does nothing
        // in the cases without entries.
        for (const Entry& e : l->entries)
            EXPECT_EQ(e.count, 0) << doc;
    }
    // The limits themselves still read.
    GameObject* edge = Templates::fromJson(
        Json::parse(
            R"({"name":"a","components":[{"type":"Linker","entries":[{"count":2147483647},{"count":-2147483648}]}]})"),
        "doc.json");
    auto* l = edge->getComponent<Linker>();
    ASSERT_EQ(l->entries.size(), 2u);
    EXPECT_EQ(l->entries[0].count, 2147483647);
    // Written as a subtraction because 2147483648 does not fit an int, so its negative is no int
    // literal.
    EXPECT_EQ(l->entries[1].count, -2147483647 - 1);
}

TEST_F(TemplatesTest, OverrideKeysWithAnyComponentNumberAreSafe) {
    struct Case {
        const char* key;
        bool found; // the leaf has one Linker
    };
    // The number after # counts from 1. Anything below 1, or no number at all, picks the first
    // component, while 2 and above finds nothing on a leaf with one Linker. The 20-digit numbers
    // exceed 64 bits and must act as very large or very small, not wrap round to a valid one.
    const Case cases[] = {{"Linker#-2147483648", true},
                          {"Linker#0", true},
                          {"Linker#1", true},
                          {"Linker#x", true},
                          {"Linker#2", false},
                          {"Linker#2147483647", false},
                          {"Linker#99999999999999999999", false},
                          {"Linker#-99999999999999999999", true}};
    for (const Case& c : cases) {
        LogCapture log;
        const std::string doc =
            std::string(R"({"template":"leaf","overrides":{"":{")") + c.key + R"(":{"speed":7}}}})";
        GameObject* go = Templates::fromJson(Json::parse(doc), "doc.json");
        // An override that finds no component changes nothing, so speed stays at the leaf's 1.0,
        // and the miss is reported once.
        EXPECT_FLOAT_EQ(go->getComponent<Linker>()->speed, c.found ? 7.0f : 1.0f) << c.key;
        EXPECT_EQ(log.countContaining("override names no component"), c.found ? 0 : 1) << c.key;
    }
}

TEST_F(TemplatesTest, DocumentsNestedTooDeeplyAreRefusedWithOneLimit) {
    // 20,000 levels once overflowed the stack, both in the parser's readers and in the object builder.
    std::string text;
    // Each round opens an object and its child list, and the loop after the innermost {} closes
    // them again, so the text is well formed and depth is the only reason to refuse it.
    for (int i = 0; i < 20000; ++i)
        text += R"({"name":"n","children":[)";
    text += "{}";
    for (int i = 0; i < 20000; ++i)
        text += "]}";
    {
        LogCapture log;
        EXPECT_TRUE(parseDocument(text, "templates/deep.json").is_discarded());
        EXPECT_EQ(log.countContaining("templates/deep.json: nested deeper than 256 levels"), 1);
    }
    // The same tree held in memory (a tool, a test) stops at the limit too.
    Json deep = Json::object();
    // Points at the innermost object. Each round gives it a child list and steps into that list's
    // one element, so the tree grows downwards without recursion.
    Json* at = &deep;
    for (int i = 0; i < 20000; ++i) {
        (*at)["name"] = "n";
        (*at)["children"] = Json::array({Json::object()});
        at = &(*at)["children"][0];
    }
    LogCapture log;
    GameObject* root = Templates::fromJson(deep, "doc.json");
    ASSERT_NE(root, nullptr);
    // Reported once for the whole tree, not once for each level beyond the limit, and the root is
    // still returned.
    EXPECT_EQ(log.countContaining("objects nest deeper than 256 levels"), 1);
    // Within the limit, nesting reads whole.
    std::string fine;
    // 100 rounds of an object and a list, plus the innermost object, make 201 nested brackets,
    // which is under 256.
    for (int i = 0; i < 100; ++i)
        fine += R"({"name":"n","children":[)";
    fine += "{}";
    for (int i = 0; i < 100; ++i)
        fine += "]}";
    EXPECT_FALSE(parseDocument(fine, "fine.json").is_discarded());
}
