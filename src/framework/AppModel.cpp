/*
 * Holds the app-wide state for the active mode and consent, and answers questions about modes,
 * scenes, build data and outside links. One table of modes feeds the name lookups and the choice
 * of game scene, and its enum names supply the pairing of challenge and endless modes. The mode
 * lists, the pairing maps and the links are each built on first use and stay constant afterwards,
 * while the active mode and consent go back to their starting values for each run. Link builders
 * combine the configured addresses with percent-escaped text.
 */
#include "framework/AppModel.h"

#include <algorithm>
#include <array>

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/Assets.h"
#include "engine/core/Document.h"
#include "engine/core/Log.h"
#include "engine/core/RunScoped.h"
#include "engine/storage/Preferences.h"
#include "framework/DeviceInfo.h"
#include "framework/GameplayEvents.h"
#include "framework/debug/CustomDebug.h"

using Mode = AppModel::Mode;

namespace {

// One row of the mode table. enumName is the exact identifier used for lookup and pairing, while
// displayName is shared by both modes of a pair and so does not identify one of them alone.
struct ModeRow {
    Mode mode;
    const char* enumName;
    const char* displayName;
    int scene;
};

// Every named mode in ascending order, with the display name shown for both modes of a pair and the
// number of the game scene that plays them.
constexpr std::array<ModeRow, 82> kModes = {{
    {Mode::ClassicEndless, "ClassicEndless", "CLASSIC", 1},
    {Mode::ClassicChallenge, "ClassicChallenge", "CLASSIC", 1},
    {Mode::None, "None", "", 1},
    {Mode::Tavora, "Tavora", "TAVORA", 4},
    {Mode::TavoraEndless, "TavoraEndless", "TAVORA", 4},
    {Mode::Launch, "Launch", "LAUNCH", 3},
    {Mode::LaunchEndless, "LaunchEndless", "LAUNCH", 3},
    {Mode::Brick, "Brick", "BLOCK", 1},
    {Mode::BrickEndless, "BrickEndless", "BLOCK", 1},
    {Mode::Rebound, "Rebound", "REBOUND", 4},
    {Mode::ReboundEndless, "ReboundEndless", "REBOUND", 4},
    {Mode::Gravity, "Gravity", "COMPASS", 2},
    {Mode::GravityEndless, "GravityEndless", "COMPASS", 2},
    {Mode::Retro, "Retro", "RETRO", 4},
    {Mode::RetroEndless, "RetroEndless", "RETRO", 4},
    {Mode::Spring, "Spring", "SPRING", 5},
    {Mode::SpringEndless, "SpringEndless", "SPRING", 5},
    {Mode::Star, "Star", "STAR", 5},
    {Mode::StarEndless, "StarEndless", "STAR", 5},
    {Mode::LiteBrite, "LiteBrite", "LED", 3},
    {Mode::LiteBriteEndless, "LiteBriteEndless", "LED", 3},
    {Mode::Summer, "Summer", "OCEAN", 5},
    {Mode::SummerEndless, "SummerEndless", "OCEAN", 5},
    {Mode::Paper, "Paper", "PAPER", 4},
    {Mode::PaperEndless, "PaperEndless", "PAPER", 4},
    {Mode::WorldCup, "WorldCup", "GOAL", 6},
    {Mode::WorldCupEndless, "WorldCupEndless", "GOAL", 6},
    {Mode::Lava, "Lava", "MAGMA", 3},
    {Mode::LavaEndless, "LavaEndless", "MAGMA", 3},
    {Mode::Fireworks, "Fireworks", "FIREWORKS", 2},
    {Mode::FireworksEndless, "FireworksEndless", "FIREWORKS", 2},
    {Mode::Tower, "Tower", "CASTLE", 6},
    {Mode::TowerEndless, "TowerEndless", "CASTLE", 6},
    {Mode::BlackWhite, "BlackWhite", "BEE", 1},
    {Mode::BlackWhiteEndless, "BlackWhiteEndless", "BEE", 1},
    {Mode::Line, "Line", "TRACK", 3},
    {Mode::LineEndless, "LineEndless", "TRACK", 3},
    {Mode::Control, "Control", "CLOCK", 1},
    {Mode::ControlEndless, "ControlEndless", "CLOCK", 1},
    {Mode::Escape, "Escape", "ESCAPE", 2},
    {Mode::EscapeEndless, "EscapeEndless", "ESCAPE", 2},
    {Mode::Halloween, "Halloween", "HALLOWEEN", 2},
    {Mode::HalloweenEndless, "HalloweenEndless", "HALLOWEEN", 2},
    {Mode::Autumn, "Autumn", "KITE", 6},
    {Mode::AutumnEndless, "AutumnEndless", "KITE", 6},
    {Mode::Ice, "Ice", "SLED", 6},
    {Mode::IceEndless, "IceEndless", "SLED", 6},
    {Mode::Holiday, "Holiday", "HOLIDAY", 6},
    {Mode::HolidayEndless, "HolidayEndless", "HOLIDAY", 6},
    {Mode::Ricochet, "Ricochet", "RICOCHET", 5},
    {Mode::RicochetEndless, "RicochetEndless", "RICOCHET", 5},
    {Mode::Brick2, "Brick2", "BLOCK 2", 5},
    {Mode::Brick2Endless, "Brick2Endless", "BLOCK 2", 5},
    {Mode::UpDown, "UpDown", "FLIP FLOP", 1},
    {Mode::UpDownEndless, "UpDownEndless", "FLIP FLOP", 1},
    {Mode::Cave, "Cave", "TUNNEL", 4},
    {Mode::CaveEndless, "CaveEndless", "TUNNEL", 4},
    {Mode::Valentines, "Valentines", "INVADER", 4},
    {Mode::ValentinesEndless, "ValentinesEndless", "INVADER", 4},
    {Mode::Lucky, "Lucky", "LUCKY", 5},
    {Mode::LuckyEndless, "LuckyEndless", "LUCKY", 5},
    {Mode::DeepOcean, "DeepOcean", "DEEP OCEAN", 5},
    {Mode::DeepOceanEndless, "DeepOceanEndless", "DEEP OCEAN", 5},
    {Mode::Freedom, "Freedom", "FREEDOM", 3},
    {Mode::FreedomEndless, "FreedomEndless", "FREEDOM", 3},
    {Mode::Easter, "Easter", "RUN", 2},
    {Mode::EasterEndless, "EasterEndless", "RUN", 2},
    {Mode::Dungeon, "Dungeon", "DUNGEON", 6},
    {Mode::DungeonEndless, "DungeonEndless", "DUNGEON", 6},
    {Mode::Firefly, "Firefly", "FIREFLY", 1},
    {Mode::FireflyEndless, "FireflyEndless", "FIREFLY", 1},
    {Mode::Ghost, "Ghost", "GHOST", 1},
    {Mode::GhostEndless, "GhostEndless", "GHOST", 1},
    {Mode::MiniGolf, "MiniGolf", "MINI GOLF", 4},
    {Mode::MiniGolfEndless, "MiniGolfEndless", "MINI GOLF", 4},
    {Mode::Ski, "Ski", "SKI", 6},
    {Mode::SkiEndless, "SkiEndless", "SKI", 6},
    {Mode::Defender, "Defender", "GALAXY", 2},
    {Mode::DefenderEndless, "DefenderEndless", "GALAXY", 2},
    {Mode::Flux, "Flux", "Flux", 7},
    {Mode::FluxEndless, "FluxEndless", "Flux", 7},
    {Mode::Empty, "Empty", "", 1},
}};

// The enum value doubles as the index into the table, so the rows must stay in enum order with no
// gaps: value 3 is Tavora, in the fourth row. Empty lies outside 0..80 and sits in the last row;
// other values have no row and give null.
const ModeRow* rowOf(Mode mode) {
    const auto v = static_cast<int32_t>(mode);
    if (v >= 0 && v <= 80)
        return &kModes[static_cast<size_t>(v)];
    if (mode == Mode::Empty)
        return &kModes.back();
    return nullptr;
}

// Converts ASCII letters only and leaves other bytes alone, so the result does not depend on the
// locale.
std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// Two maps, as the directions are not mirror images: the first has an entry for every listed mode,
// many of them Empty, while the second has only endless modes and Empty as keys.
struct SiblingTables {
    std::map<Mode, Mode> challengeToEndless;
    std::map<Mode, Mode> endlessToChallenge;
};

// Built on the first sibling lookup.
const SiblingTables& siblingTables() {
    static const SiblingTables tables = [] {
        SiblingTables t;
        // Empty is its own sibling both ways. The loop below does not visit it, so these entries
        // stay.
        t.challengeToEndless[Mode::Empty] = Mode::Empty;
        t.endlessToChallenge[Mode::Empty] = Mode::Empty;
        // The classic pair is entered by hand because its names do not follow the rule of adding
        // "Endless" to the challenge name.
        t.challengeToEndless[Mode::ClassicChallenge] = Mode::ClassicEndless;
        t.endlessToChallenge[Mode::ClassicEndless] = Mode::ClassicChallenge;
        for (Mode mode : AppModel::allModes()) {
            // Without this skip the next line would replace the pair entered above with Empty, as
            // there is no "ClassicChallengeEndless".
            if (mode == Mode::ClassicChallenge)
                continue;
            // Empty is the answer unless a twin is found. Tavora finds "TavoraEndless";
            // TavoraEndless looks for "TavoraEndlessEndless", finds nothing and keeps Empty.
            t.challengeToEndless[mode] = Mode::Empty;
            if (auto twin = AppModel::ModeFromEnumName(AppModel::ModeEnumName(mode) + "Endless")) {
                t.challengeToEndless[mode] = *twin;
                t.endlessToChallenge[*twin] = mode;
            }
        }
        return t;
    }();
    return tables;
}

// Each member has a built-in value, so the configuration may replace some and leave out the rest.
// The {0} in merchCouponUrl marks where the coupon code goes.
struct Links {
    std::string storeUrl = "https://play.google.com/store/apps/details?id=com.prismhop.game";
    std::string facebookPageId = "100000000000001";
    std::string facebookPageName = "prismhopgame";
    std::string instagramAccount = "prismhopgame";
    std::string twitterUserId = "1000000001";
    std::string twitterAccount = "prismhopgame";
    std::string youtubeChannelUrl = "https://www.youtube.com/@prismhopgame";
    std::string merchUrl = "https://shop.prismhop.example/";
    std::string merchCouponUrl = "https://shop.prismhop.example/discount/{0}";
    std::string supportEmail = "support@prismhop.example";
    std::string debugEmail = "debug@prismhop.example";
};

// The outside addresses are configuration: "data/app-links.json" over the built-in values.
const Links& links() {
    // Read once, at the first use of a link; later changes to the document have no effect until
    // the process starts again.
    static const Links l = [] {
        Links out;
        const char* path = "data/app-links.json";
        auto text = engine::Assets::readText(path);
        // A document that cannot be read is no error here: the built-in links apply and nothing is
        // logged.
        if (!text)
            return out;
        auto j = engine::parseDocument(*text, path);
        if (j.is_discarded() || !j.is_object()) {
            engine::Log::error(std::string("AppModel: ") + path +
                               ": not a JSON object; using the built-in links");
            return out;
        }
        // Each key stands alone. A missing one keeps its built-in value silently, one of the wrong
        // type keeps it and logs an error, and the remaining keys are still read.
        auto read = [&](const char* key, std::string& field) {
            auto it = j.find(key);
            if (it == j.end())
                return;
            if (it->is_string())
                field = it->get<std::string>();
            else
                engine::Log::error(std::string("AppModel: ") + path + ": \"" + key +
                                   "\" is not a text; kept the built-in link");
        };
        read("storeUrl", out.storeUrl);
        read("facebookPageId", out.facebookPageId);
        read("facebookPageName", out.facebookPageName);
        read("instagramAccount", out.instagramAccount);
        read("twitterUserId", out.twitterUserId);
        read("twitterAccount", out.twitterAccount);
        read("youtubeChannelUrl", out.youtubeChannelUrl);
        read("merchUrl", out.merchUrl);
        read("merchCouponUrl", out.merchCouponUrl);
        read("supportEmail", out.supportEmail);
        read("debugEmail", out.debugEmail);
        return out;
    }();
    return l;
}

// The address goes through the escape that keeps ':' and '@', so "mailto:" stays intact. Subject
// and body use the stricter one, since a bare '&' in them would end the field early; it becomes
// %26, and a line break becomes %0A.
std::string mailLink(const std::string& address, const std::string& subject, const std::string& body) {
    return AppModel::EscapeUriString("mailto:" + address) +
           "?subject=" + AppModel::EscapeQueryComponent(subject) +
           "&body=" + AppModel::EscapeQueryComponent(body);
}

} // namespace

// Setting the mode that is already active raises no event, so listeners hear only of real changes.
void AppModel::ActiveMode(Mode mode) {
    if (mode == _activeMode)
        return;
    // Listeners still read the old mode while they hear the new one.
    GameplayEvents::OnModeChange.raise(mode);
    _activeMode = mode;
}

AppModel::Environment AppModel::ActiveEnv() {
    return AppModelData::Instance().activeEnv;
}
bool AppModel::isSandbox() {
    return ActiveEnv() == Environment::Sandbox;
}
bool AppModel::isProduction() {
    return ActiveEnv() == Environment::Production;
}
AppVersion AppModel::BuildVersion() {
    return AppModelData::Instance().Version();
}
std::string AppModel::Branch() {
    return AppModelData::Instance().branch;
}

// None means that the preference has not been read yet. The first call turns it into Granted for a
// stored value other than 0, else NotRequested, and later calls answer from memory.
AppModel::ConsentState AppModel::consentState() {
    if (_consentState == ConsentState::None)
        _consentState = engine::Preferences::getInt("consentState", 0) != 0 ? ConsentState::Granted
                                                                            : ConsentState::NotRequested;
    return _consentState;
}

void AppModel::consentState(ConsentState state) {
    // Only a granted consent outlives the process.
    if (state == ConsentState::Granted)
        engine::Preferences::setInt("consentState", 1);
    _consentState = state;
}

// Values 0 to 80 in enum order, so None is included and Empty is not. The list lives as long as
// the process, so callers may hold on to the reference.
const std::vector<Mode>& AppModel::allModes() {
    static const std::vector<Mode> modes = [] {
        std::vector<Mode> v;
        for (int i = 0; i <= 80; ++i)
            v.push_back(static_cast<Mode>(i));
        return v;
    }();
    return modes;
}

// Together with allEndlessModes this splits the listed modes other than None into two halves of
// 40, both in enum order.
const std::vector<Mode>& AppModel::allChallengeModes() {
    static const std::vector<Mode> modes = [] {
        std::vector<Mode> v;
        for (Mode m : allModes())
            if (m != Mode::None && !isEndlessMode(m))
                v.push_back(m);
        return v;
    }();
    return modes;
}

const std::vector<Mode>& AppModel::allEndlessModes() {
    static const std::vector<Mode> modes = [] {
        std::vector<Mode> v;
        for (Mode m : allModes())
            if (m != Mode::None && isEndlessMode(m))
                v.push_back(m);
        return v;
    }();
    return modes;
}

// Classic endless is 0; from 3 on, challenge modes are odd and each endless twin is the even value
// after it. None is 2, even but not endless, hence the lower bound of 4. New pairs must keep this
// pattern, and the limit of 80 must then rise here, in rowOf, in allModes and in GameSceneForMode,
// along with the size of the table.
bool AppModel::isEndlessMode(Mode mode) {
    const auto v = static_cast<int32_t>(mode);
    return v == 0 || (v >= 4 && v <= 80 && v % 2 == 0);
}

// Builds a new list on each call, with 79 modes: BrickEndless is left out although its challenge
// twin Brick stays in.
std::vector<Mode> AppModel::getActiveModes() {
    std::vector<Mode> v;
    for (Mode m : allModes())
        if (m != Mode::None && m != Mode::BrickEndless)
            v.push_back(m);
    return v;
}

std::string AppModel::ModeName(Mode mode) {
    const ModeRow* row = rowOf(mode);
    return row ? row->displayName : "";
}

// A value without a row gives its number as text, such as "-1", which ModeFromEnumName cannot turn
// back into a mode.
std::string AppModel::ModeEnumName(Mode mode) {
    const ModeRow* row = rowOf(mode);
    return row ? row->enumName : std::to_string(static_cast<int32_t>(mode));
}

// The match is exact, including case, and covers None and Empty as well. To look up the name shown
// to players, use EndlessModeFromName or ModeFromName.
std::optional<Mode> AppModel::ModeFromEnumName(std::string_view name) {
    for (const auto& row : kModes)
        if (name == row.enumName)
            return row.mode;
    return std::nullopt;
}

// On failure out is left untouched, so a default that the caller put there survives.
bool enumFromName(std::string_view name, AppModel::Mode& out) {
    if (auto mode = AppModel::ModeFromEnumName(name)) {
        out = *mode;
        return true;
    }
    return false;
}

// Looks up a display name without regard to case. "ocean" first meets the row of Summer, which is
// a challenge mode, and so gives SummerEndless. Unknown or empty text gives ClassicEndless.
Mode AppModel::EndlessModeFromName(std::string_view text) {
    const std::string wanted = upper(text);
    for (const auto& row : kModes) {
        // Rows with no display name are passed over, otherwise empty text would match None. Both
        // sides are put in capitals because not every display name in the table is.
        if (row.displayName[0] == '\0' || upper(row.displayName) != wanted)
            continue;
        // The endless mode of the row's pair.
        return row.mode == Mode::ClassicChallenge ? Mode::ClassicEndless
               : isEndlessMode(row.mode)          ? row.mode
                                                  : static_cast<Mode>(static_cast<int32_t>(row.mode) + 1);
    }
    return Mode::ClassicEndless;
}

// Goes by way of the endless mode: "ocean" gives SummerEndless and then Summer. Unknown text ends
// at ClassicChallenge.
Mode AppModel::ModeFromName(std::string_view text) {
    return GetSiblingChallengeMode(EndlessModeFromName(text));
}

// Gives Empty for a mode that is endless already, for None and for values outside the table.
Mode AppModel::GetSiblingEndlessMode(Mode mode) {
    const auto& table = siblingTables().challengeToEndless;
    auto it = table.find(mode);
    return it == table.end() ? Mode::Empty : it->second;
}

// Challenge modes are not keys of this map, so asking for the sibling of Tavora gives Empty and
// not Tavora itself.
Mode AppModel::GetSiblingChallengeMode(Mode mode) {
    const auto& table = siblingTables().endlessToChallenge;
    auto it = table.find(mode);
    return it == table.end() ? Mode::Empty : it->second;
}

// Gravity has the value 11 and scene 2 in its row, which gives "Scenes/hopGameScene2". Values
// below 3, Empty and unknown values use scene 1, so the scene numbers in the first three rows and
// the last are not read here.
std::string AppModel::GameSceneForMode(Mode mode) {
    const auto v = static_cast<int32_t>(mode);
    const int scene = v >= 3 && v <= 80 ? kModes[static_cast<size_t>(v)].scene : 1;
    return "Scenes/hopGameScene" + std::to_string(scene);
}

// A value without a case of its own leads to the home scene, so the caller gets a scene name in
// any case.
std::string AppModel::GameScene(MainScene scene) {
    switch (scene) {
    case MainScene::Splash:
        return SplashScene();
    case MainScene::Home:
        return HomeScene();
    case MainScene::Store:
        return StoreScene();
    case MainScene::ModeSelect:
        return ModeSelectScene();
    case MainScene::EndlessModeSelect:
        return EndlessModeSelectScene();
    case MainScene::PhysicsTest:
        return PhysicsTestScene();
    case MainScene::Challenge:
        return ChallengeScene();
    case MainScene::PrizeWheel:
        return PrizeWheelScene();
    case MainScene::Stats:
        return StatsScene();
    default:
        return HomeScene();
    }
}

std::string AppModel::AppTrackingLink() {
    return links().storeUrl;
}
std::string AppModel::ReviewUrl() {
    return links().storeUrl;
}
// The app's own scheme finds the page by its id, the web address by its name, so the two
// configured values must belong to the same page.
std::string AppModel::FacebookNativeUrl() {
    return "fb://page/" + links().facebookPageId;
}
std::string AppModel::FacebookHttpUrl() {
    return "https://www.facebook.com/" + links().facebookPageName;
}
std::string AppModel::InstagramNativeUrl() {
    return "instagram://user?username=" + links().instagramAccount;
}
std::string AppModel::InstagramUrl() {
    return "https://www.instagram.com/" + links().instagramAccount;
}
// As with the page links, this form needs the account's id while the web form takes its name.
std::string AppModel::TwitterNativeUrl() {
    return "twitter://user?id=" + links().twitterUserId;
}
std::string AppModel::TwitterUrl() {
    return "https://twitter.com/" + links().twitterAccount;
}
std::string AppModel::YoutubeUrl() {
    return links().youtubeChannelUrl;
}

// Without a code this is the plain shop address. With one, the code is escaped and put in place of
// {0}: "A&B" in a template ending in "discount/{0}" gives "discount/A%26B".
std::string AppModel::MerchUrl(std::string_view code) {
    if (code.empty())
        return links().merchUrl;
    std::string url = links().merchCouponUrl;
    const auto at = url.find("{0}");
    const std::string escaped = EscapeQueryComponent(code);
    // A configured template may lack the placeholder; the code then goes at its end.
    if (at == std::string::npos)
        return url + escaped;
    return url.replace(at, 3, escaped);
}

std::string AppModel::Platform() {
    return engine::Application::platform();
}

std::string AppModel::SupportUrl(const std::string& userID) {
    const std::string subject = "Prismhop Feedback " + BuildVersion().ToString() + " " + Platform();
    // A player without an account is known to support by the device's id.
    const std::string body = "Tell us what you think! What can we do to improve Prismhop?\n user ID: " +
                             (userID.empty() ? DeviceInfo::uniqueIdentifier() : userID);
    return mailLink(links().supportEmail, subject, body);
}

// The whole console text travels inside the link, and each escaped byte takes three characters, so
// the link grows with the log.
std::string AppModel::DebugUrl() {
    const std::string subject = "Prismhop Debug Log " + BuildVersion().ToString() + " " + Platform();
    const std::string body = "Device signature: " + DeviceInfo::uniqueIdentifier() +
                             "\n\nDebug console contents:\n" + CustomDebug::GetEntireContents();
    return mailLink(links().debugEmail, subject, body);
}

namespace {
// Works byte by byte: ASCII letters, digits and the characters in allowed pass through, and every
// other byte becomes % and two hex digits. A space gives %20, and a UTF-8 character of two bytes
// gives two such groups.
std::string percentEscape(std::string_view text, std::string_view allowed) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        // char may be signed; without this cast a byte above 0x7F could be negative and the shift
        // below would index outside hex.
        const auto c = static_cast<unsigned char>(ch);
        const bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (alnum) {
            out += ch;
        } else if (allowed.find(ch) != std::string_view::npos) {
            out += ch;
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0x0F];
        }
    }
    return out;
}
} // namespace

// Keeps the characters that give a URI its structure, so it suits a whole address. '%' is not
// among them, so text that is already escaped would be escaped again: %20 becomes %2520.
std::string AppModel::EscapeUriString(std::string_view text) {
    return percentEscape(text, "-._~:/?#[]@!$&'()*+,;=");
}

// For a single value inside a query. It leaves out '&', '=', '+', '#', '?' and '/', which could
// otherwise be read as part of the link's structure.
std::string AppModel::EscapeQueryComponent(std::string_view text) {
    return percentEscape(text, "-._~:@!$'()*,;");
}

// Clears the selection left by the previous run. The mode lists, pairing maps and links are not
// touched, as they do not depend on the run.
ENGINE_RESET_EACH_RUN(AppModel) {
    AppModel::ActiveDifficulty = GameModeModelTypes::LevelDifficulty::Easy;
    AppModel::ActiveLevel = 0;
    AppModel::ActiveDisplayLevel = 0;
    AppModel::DirectFromChallenge = false;
    AppModel::ResetRunState();
}

void AppModel::ResetRunState() {
    // Read from the preferences again on first use, since each run has its own data.
    _consentState = ConsentState::None;
    // Assigned directly and not through ActiveMode, so a reset raises no mode change event.
    _activeMode = Mode::HolidayEndless;
}
