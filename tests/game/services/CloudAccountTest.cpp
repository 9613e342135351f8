/*
 * Checks the account document as text and as a value, then the controllers that carry it to and
 * from the server. The CloudDocument tests need no server: they compare what Load and Save of
 * NimboCloudData make of given strings and work through one inventory merge. The CloudAccountTest
 * cases drive the fixture's auth and cloud controllers, and their helpers turn a callback into a
 * return value by waiting in until() for a flag. Order counts there, because an upload or fetch
 * needs a signed-in account and the later steps build on what the earlier ones left on the server.
 */
#include <gtest/gtest.h>

#include <string>

#include "OnlineServicesTest.h"
#include "engine/backend/Services.h"
#include "engine/backend/WebBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "framework/GameplayEvents.h"
#include "playerdata/NimboCloudData.h"
#include "playerdata/NimboCloudSaveController.h"
#include "playerdata/ProgressModel.h"
#include "playerdata/ProgressSaveData.h"
#include "services/AuthenticationController.h"
#include "support/BackendServerProcess.h"

namespace {

// Every member of the account document, with keys as the records hold them ("HighScore" keeps its
// capital letter).
const std::string kGolden =
    R"({"version":1,"metaData":{"status":5,"saveId":"device-7","timeStamp":"Tue, 01 Jan 2019 00:00:00 GMT",)"
    R"("progress":"3/120 levels, 2 balls, 9 stars"},"progressCommonData":{"data":{"LastMode":"Classic"}},)"
    R"("chunks":{},"progressData":{"mode.Classic":{"data":{"Level_1":3,"currentLevel":2},"markers":{"m1":1}},)"
    R"("mode.Lava":{"data":{},"markers":{}}},"achieveRaw":{"dataDic":{"HighScore":42.5,"TimePlayed":3725.0}},)"
    R"("achieveBool":{"dataDic":{"FirstJump":true,"Rated":false}},"inventoryData":{"inventoryData":)"
    R"({"stars":9,"coins":120,"gems":3},"items":["ball.red","trail.fire"]},)"
    R"("summaryString":"3/120 levels, 2 balls, 9 stars"})";

} // namespace

// Save must give the text back byte for byte, so the order of the keys, the missing spaces and
// number forms such as 3725.0 are part of the format under test. Moving a member in the writer
// fails here even if the result still loads.
TEST(CloudDocument, GoldenDocumentRoundTrips) {
    const auto doc = NimboCloudData::Load(kGolden);
    ASSERT_TRUE(doc);
    EXPECT_EQ(NimboCloudData::Save(*doc), kGolden);
    ASSERT_TRUE(doc->GetProgressData("mode.Classic"));
    EXPECT_EQ(doc->GetProgressData("mode.Classic")->data.at("Level_1"), 3);
    // A mode without an entry gives a null pointer, not an empty record, so callers test the
    // result before they read from it, as Phone::addLevel does.
    EXPECT_EQ(doc->GetProgressData("mode.Ice"), nullptr);
    EXPECT_FLOAT_EQ(doc->achieveRaw->dataDic->at("HighScore"), 42.5f);

    // Null members read as absent and are left out when written.
    const auto sparse =
        NimboCloudData::Load(R"({"version":1,"metaData":null,"achieveRaw":null,)"
                             R"("inventoryData":{"inventoryData":null,"items":["a"]},"chunks":{}})");
    ASSERT_TRUE(sparse);
    // Leaving out works one level down too: the inner inventoryData is null and goes, while items
    // beside it stays. progressData and summaryString were not in the input but are written with
    // their empty values.
    EXPECT_EQ(
        NimboCloudData::Save(*sparse),
        R"({"version":1,"chunks":{},"progressData":{},"inventoryData":{"items":["a"]},"summaryString":""})");
    EXPECT_EQ(NimboCloudData::Save(NimboCloudData{}),
              R"({"version":1,"chunks":{},"progressData":{},"summaryString":""})");
}

// A document is read by its layout only: anything else is refused whole, never merged in part.
TEST(CloudDocument, DamagedDocumentsAreRefused) {
    const std::string manyItems = [] {
        std::string t = R"({"inventoryData":{"items":[)";
        // The bound is inclusive, so the array holds one item more than kMaxEntries: a limit of 3
        // would give 4 items. The comma goes before each item but the first, which keeps the text
        // valid JSON, so that the count is what gets it refused.
        for (size_t i = 0; i <= NimboCloudData::kMaxEntries; ++i)
            t += (i ? ",\"x\"" : "\"x\"");
        return t + "]}}";
    }();
    // The cases run from text that is no JSON object, through members of the wrong type, to sizes
    // past a limit. 99999999999 is above 2147483647 and does not fit a 32-bit int, and 1.5 is not
    // a whole number of stars. The summary alone has kMaxTextBytes characters, so the key and
    // quotes around it push the whole text over that size.
    const std::string cases[] = {
        "",
        "{not json",
        "[1,2]",
        R"({"progressData":[]})",
        R"({"progressData":{"mode.Classic":{"data":{"Level_1":"three"}}}})",
        R"({"progressData":{"mode.Classic":{"data":{"Level_1":99999999999}}}})",
        R"({"achieveBool":{"dataDic":{"Rated":1}}})",
        R"({"inventoryData":{"inventoryData":{"stars":1.5}}})",
        R"({"metaData":{"timeStamp":7}})",
        R"({"$type":"Tavora.ProgressModel","summaryString":5})",
        R"({"summaryString":")" + std::string(NimboCloudData::kMaxTextBytes, 'x') + "\"}",
        manyItems,
    };
    for (const std::string& text : cases) {
        // A fresh string for each case, so that a reason left by an earlier one can't pass the
        // check that why was filled in.
        std::string why;
        // Only the first 80 characters go into the failure message, since the last two cases are
        // very long.
        EXPECT_FALSE(NimboCloudData::Load(text, &why)) << text.substr(0, 80);
        EXPECT_FALSE(why.empty());
    }
}

// Cloud balances of 25 stars, 5 coins and 1 gem are merged into local ones of 10, 7 and 2. Coins
// and gems add up in both cases, 7 + 5 = 12 and 2 + 1 = 3. Stars depend on the flag: with it the
// result is 25, the larger of the two, and without it 10 + 25 = 35.
TEST(CloudDocument, InventoryMergeTable) {
    struct Case {
        bool maxStarMerge;
        int stars;
    } cases[] = {{true, 25}, {false, 35}};
    for (const Case& c : cases) {
        InventoryNimboSaveData cloud;
        cloud.copyFrom({25, 5, 1}, {"ball.red", "ball.blue"});
        // mergeTo changes both local and owned in place, so they are built anew for each case;
        // kept across the loop, the second case would start from the first one's sums.
        Inventory::CurrencyData local{10, 7, 2};
        std::vector<std::string> owned{"ball.red"};
        cloud.mergeTo(local, owned, c.maxStarMerge);
        EXPECT_EQ(local.stars, c.stars);
        EXPECT_EQ(local.coins, 12);
        EXPECT_EQ(local.gems, 3);
        EXPECT_EQ(owned, (std::vector<std::string>{"ball.red", "ball.blue"}))
            << "an item owned on both sides is held once";
    }
}

// The account controller and the cloud save controller against the backend server program.
class CloudAccountTest : public testsupport::OnlineServicesTest {
protected:
    // Returns the callback's two strings, a header and a body; an empty header stands for success.
    // The lambda writes to locals by reference, so the method has to wait for done before it
    // returns. The password is fixed, and a later signIn for the same account must use it.
    std::pair<std::string, std::string> signUp(const std::string& email) {
        std::pair<std::string, std::string> said;
        bool done = false;
        auth->CreateUser(email, "password1", [&](const std::string& h, const std::string& b) {
            said = {h, b};
            done = true;
        });
        until([&] { return done; });
        return said;
    }
    // Waits in the same way as signUp, but takes the password from the caller so that a wrong one
    // can be tried too.
    std::pair<std::string, std::string> signIn(const std::string& email, const std::string& password) {
        std::pair<std::string, std::string> said;
        bool done = false;
        auth->SighIn(email, password, [&](const std::string& h, const std::string& b) {
            said = {h, b};
            done = true;
        });
        until([&] { return done; });
        return said;
    }
    // The flag done is set last, after the result and the message are stored, so whoever sees it
    // set can read both. The message is handed out only if the caller passes a pointer for it.
    bool upload(const NimboCloudData& doc, std::string* message = nullptr) {
        bool done = false, ok = false;
        cloud->UploadToCloud(doc, [&](bool success, const std::string& m) {
            ok = success;
            if (message)
                *message = m;
            done = true;
        });
        until([&] { return done; });
        return ok;
    }
};

// Follows one account from sign-up to deletion, with a second account in between to show who may
// read what. The id from the first sign-up is kept, since it serves both for the foreign read and
// to recognise the account when it signs in again.
TEST_F(CloudAccountTest, SignUpUploadFetchSignOutAndDelete) {
    int stateChanges = 0;
    // The event outlives this test while the lambda refers to a local counter, so the handle is
    // removed at the end.
    const auto handle = GameplayEvents::OnAuthStateChange.add([&] { ++stateChanges; });
    // Nobody signed in: nothing is asked of the backend, and both waiting callbacks are answered.
    EXPECT_EQ(cloudCopy(), "!IsFaulted :: no account is signed in");
    EXPECT_FALSE(upload(NimboCloudData{}));

    EXPECT_EQ(signUp("not an address"),
              (std::pair<std::string, std::string>{"Failed", "Registration failed due to an error: \n"
                                                             "the e-mail address is badly formatted"}));
    EXPECT_EQ(signUp("ada@example.org"), (std::pair<std::string, std::string>{"", "Registered"}));
    EXPECT_TRUE(auth->authenticated);
    const std::string adaId = auth->userID;
    EXPECT_FALSE(adaId.empty());
    EXPECT_EQ(auth->emailAddress, "ada@example.org");
    EXPECT_GT(stateChanges, 0);

    EXPECT_EQ(cloudCopy(), "(no value)") << "an account without a document completes without a value";
    const auto golden = NimboCloudData::Load(kGolden);
    ASSERT_TRUE(golden);
    ASSERT_TRUE(upload(*golden));
    // Comparing with the original text shows that load, save, upload and fetch together change
    // nothing in the document.
    EXPECT_EQ(cloudCopy(), kGolden);
    EXPECT_EQ(cloud->fetchStatus(), "Is Completed");

    auth->SignOut(nullptr);
    EXPECT_FALSE(auth->authenticated);
    EXPECT_TRUE(auth->userID.empty());
    // The account exists at this point, so it is the password that makes this sign-in fail, and
    // the failure must leave nobody signed in.
    EXPECT_EQ(signIn("ada@example.org", "wrong").first, "Failed");
    EXPECT_FALSE(auth->authenticated);

    EXPECT_EQ(signUp("bob@example.org").second, "Registered");
    // Bob reads Ada's document by her id: refused by the server.
    EXPECT_EQ(cloudCopy(adaId).rfind("!IsFaulted :: an account reads only its own", 0), 0u);
    EXPECT_EQ(cloudCopy(), "(no value)") << "the next fetch reads the signed-in account again";

    // Bob is still signed in here: a sign-in replaces the current account without a SignOut in
    // between.
    EXPECT_EQ(signIn("ada@example.org", "password1"),
              (std::pair<std::string, std::string>{"", "Authenticated!"}));
    EXPECT_TRUE(auth->authenticated);
    EXPECT_EQ(auth->userID, adaId);
    EXPECT_EQ(cloudCopy(), kGolden);

    // The deletion backups are served to no client: the developer's restore logs the refusal.
    {
        // The event carries no callback, so the log line is the only sign that the request was
        // answered. The capture has to start before the raise, and it also shows that the player's
        // e-mail address stays out of the log.
        engine::LogCapture log;
        GameplayEvents::OnUserRestoreAccount.raise(auth->userID);
        until([&] { return log.countContaining("Failed to fetch backup data:: IsFaulted :: ") > 0; });
        EXPECT_EQ(log.countContaining("ada@example.org"), 0);
    }

    bool deleted = false;
    // The deletion is asked for by event, with the address and the id of the account, and its
    // outcome arrives as a task. The checks on the signed-out state wait for that callback.
    GameplayEvents::OnUserAccountDelete.raise(auth->emailAddress, auth->userID,
                                              [&](const BackgroundTask& task) {
                                                  EXPECT_TRUE(task.isCompletedSuccessfully()) << task.error;
                                                  deleted = true;
                                              });
    until([&] { return deleted; });
    EXPECT_FALSE(auth->authenticated) << "the service's sign-out follows the deletion";
    EXPECT_EQ(cloud->lastSnapshot(), nullptr) << "the deleted account's document is not kept in memory";
    EXPECT_TRUE(auth->userID.empty());
    // The right password fails now, which shows that the account is gone from the server and not
    // just signed out on this device.
    EXPECT_EQ(signIn("ada@example.org", "password1").first, "Failed");
    GameplayEvents::OnAuthStateChange.remove(handle);
}

// A session kept from an earlier run signs the player in once the backend is ready.
TEST_F(CloudAccountTest, KeptSessionSignsInOnStart) {
    ASSERT_EQ(signUp("ada@example.org").second, "Registered");
    const std::string id = auth->userID;
    // The next run's engine starts with the same data folder and its preferences.
    engine::Application::shutdown();
    // After the restart the web backend is pointed at the server again and a new controller is
    // made. The checks from here on go through next and no longer through the fixture's auth.
    engine::Application::init({});
    engine::backend::Services::webBackend().setBaseUrl(mServer->url());
    auto* next = engine::GameObject::create("online-services")->addComponent<AuthenticationController>();
    EXPECT_FALSE(next->authenticated);
    bool changed = false;
    const auto handle = GameplayEvents::OnAuthStateChange.add([&] { changed = true; });
    // Creating the controller signs nobody in; this event does. No until() follows, so the sign-in
    // and its state change have to happen within the raise itself.
    GameplayEvents::OnBackendCheckComplete.raise();
    EXPECT_TRUE(changed);
    EXPECT_TRUE(next->authenticated);
    EXPECT_EQ(next->userID, id);
    GameplayEvents::OnAuthStateChange.remove(handle);
}

// The player's phone, the same account on another device: it reads the copy, adds a level of its
// own and writes it back, as a client that keeps to the versions does.
class Phone {
public:
    // Reads, changes and writes in one go, waiting for each reply through the function passed in,
    // because this class stands outside the fixture and has no until() of its own. The backend
    // must already have a signed-in user.
    template <class Until> void addLevel(int level, Until until) {
        std::optional<engine::backend::DocumentResult> read, written;
        const std::string id = backend.currentUser()->id;
        backend.readDocument(id, [&](const auto& r) { read = r; });
        until([&] { return read.has_value(); });
        // With no stored copy the phone starts from an empty document. Otherwise it edits the copy
        // it read, so the members it doesn't touch go back as they were.
        NimboCloudData copy = read->hasValue ? *NimboCloudData::Load(read->value) : NimboCloudData{};
        copy.GetMetadata("phone").saveId = "phone";
        const std::string key = ProgressModel::KeyForMode(AppModel::Mode::ClassicChallenge);
        Tavora::ProgressSaveData levels;
        if (const Tavora::ProgressSaveData* kept = copy.GetProgressData(key))
            levels = *kept;
        // Setting the two lowest bits keeps higher ones, so 4 becomes 7. The value under emax is
        // one past the highest level: adding level 1 makes it at least 2, and the maximum keeps it
        // from going down.
        levels.data["e" + std::to_string(level)] |= 3;
        levels.data["emax"] = std::max(levels.data["emax"], level + 1);
        copy.AddProgressData(key, levels);
        backend.writeDocument(id, NimboCloudData::Save(copy), [&](const auto& r) { written = r; });
        until([&] { return written.has_value(); });
        ASSERT_EQ(written->outcome, engine::backend::RequestOutcome::Completed) << written->message;
    }

    engine::backend::WebBackend backend;
};

// This device and the phone upload in turns, each over a copy the other has changed since it read
// it: this device's upload merges the phone's copy first, so the levels of both are kept, here and
// in the cloud.
TEST_F(CloudAccountTest, AnUploadOverAnotherDevicesCopyMergesItFirst) {
    using Mode = AppModel::Mode;
    using Tier = ProgressModel::Tier;
    ASSERT_EQ(signUp("ada@example.org").second, "Registered");
    Phone phone;
    auto wait = [this](auto done) { until(done); };
    // The phone signs in to the same account through its own backend object, so its reads and
    // writes go past this device's controller, which isn't told of them.
    signInElsewhere(phone.backend, "ada@example.org");
    ProgressModel& progress = ProgressModel::Instance();

    progress.setLevelDone(Mode::ClassicChallenge, Tier::Easy, 0);
    // This fetch fixes what the device knows: no document yet. The phone's write that follows
    // therefore makes that knowledge stale before the first upload.
    EXPECT_EQ(cloudCopy(), "(no value)");
    phone.addLevel(1, wait);
    ASSERT_TRUE(upload(progress.buildNimboDocument())) << "the phone's copy is merged, then written over";
    EXPECT_TRUE(progress.getLevelDone(Mode::ClassicChallenge, Tier::Easy, 1)) << "the phone's level is here";

    // The second round starts from a copy that both sides have written. The phone adds level 2 to
    // it and this device level 3, so neither side holds all four levels before the merge.
    phone.addLevel(2, wait);
    progress.setLevelDone(Mode::ClassicChallenge, Tier::Easy, 3);
    ASSERT_TRUE(upload(progress.buildNimboDocument()));

    const auto kept = NimboCloudData::Load(cloudCopy());
    ASSERT_TRUE(kept);
    const Tavora::ProgressSaveData* levels =
        kept->GetProgressData(ProgressModel::KeyForMode(Mode::ClassicChallenge));
    ASSERT_TRUE(levels);
    // Levels 0 and 3 were finished here, 1 and 2 on the phone. Each must be found in both places;
    // in the cloud it is the bit of value 2 that counts, which the phone's 3 includes.
    for (int level = 0; level < 4; ++level) {
        EXPECT_TRUE(progress.getLevelDone(Mode::ClassicChallenge, Tier::Easy, level)) << level;
        const auto bits = levels->data.find("e" + std::to_string(level));
        EXPECT_TRUE(bits != levels->data.end() && (bits->second & 2))
            << "level " << level << " is in the cloud";
    }
}
