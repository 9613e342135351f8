#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/AppModelData.h"
#include "framework/LevelDifficulty.h"

// The application's process-wide model: game-mode identifiers and their names and twins, which mode,
// tier and level are being played, scene names, the build identity, consent and outside links.
class AppModel {
public:
    // Every themed mode has a level mode at an odd value and its endless twin at the next even value;
    // the classic pair is the exception (its endless mode is 0).
    enum class Mode : int32_t {
        ClassicEndless = 0,
        ClassicChallenge = 1,
        None = 2,
        Tavora = 3,
        TavoraEndless = 4,
        Launch = 5,
        LaunchEndless = 6,
        Brick = 7,
        BrickEndless = 8,
        Rebound = 9,
        ReboundEndless = 10,
        Gravity = 11,
        GravityEndless = 12,
        Retro = 13,
        RetroEndless = 14,
        Spring = 15,
        SpringEndless = 16,
        Star = 17,
        StarEndless = 18,
        LiteBrite = 19,
        LiteBriteEndless = 20,
        Summer = 21,
        SummerEndless = 22,
        Paper = 23,
        PaperEndless = 24,
        WorldCup = 25,
        WorldCupEndless = 26,
        Lava = 27,
        LavaEndless = 28,
        Fireworks = 29,
        FireworksEndless = 30,
        Tower = 31,
        TowerEndless = 32,
        BlackWhite = 33,
        BlackWhiteEndless = 34,
        Line = 35,
        LineEndless = 36,
        Control = 37,
        ControlEndless = 38,
        Escape = 39,
        EscapeEndless = 40,
        Halloween = 41,
        HalloweenEndless = 42,
        Autumn = 43,
        AutumnEndless = 44,
        Ice = 45,
        IceEndless = 46,
        Holiday = 47,
        HolidayEndless = 48,
        Ricochet = 49,
        RicochetEndless = 50,
        Brick2 = 51,
        Brick2Endless = 52,
        UpDown = 53,
        UpDownEndless = 54,
        Cave = 55,
        CaveEndless = 56,
        Valentines = 57,
        ValentinesEndless = 58,
        Lucky = 59,
        LuckyEndless = 60,
        DeepOcean = 61,
        DeepOceanEndless = 62,
        Freedom = 63,
        FreedomEndless = 64,
        Easter = 65,
        EasterEndless = 66,
        Dungeon = 67,
        DungeonEndless = 68,
        Firefly = 69,
        FireflyEndless = 70,
        Ghost = 71,
        GhostEndless = 72,
        MiniGolf = 73,
        MiniGolfEndless = 74,
        Ski = 75,
        SkiEndless = 76,
        Defender = 77,
        DefenderEndless = 78,
        Flux = 79,
        FluxEndless = 80,
        Empty = 10000,
    };

    enum class ConsentState : int32_t { None = 0, NotRequested = 1, Granted = 2, Rejected = 3 };
    using Environment = AppModelData::Environment;
    using App = AppModelData::App;
    enum class MainScene : int32_t {
        None = 0,
        Splash = 1,
        Home = 2,
        Store = 3,
        ModeSelect = 4,
        EndlessModeSelect = 5,
        PhysicsTest = 6,
        Challenge = 7,
        PrizeWheel = 8,
        Stats = 9,
        Credentials = 10,
    };

    // The mode being played or about to be played. Setting a different value raises
    // GameplayEvents::OnModeChange with the new value before it is stored.
    static Mode ActiveMode() { return _activeMode; }
    static void ActiveMode(Mode mode);

    static inline GameModeModelTypes::LevelDifficulty ActiveDifficulty =
        GameModeModelTypes::LevelDifficulty::Easy;
    static inline int ActiveLevel = 0;
    static inline int ActiveDisplayLevel = 0;
    // Play was started from the challenge screen.
    static inline bool DirectFromChallenge = false;
    static inline App ActiveApp = App::Prismhop;

    static Environment ActiveEnv();
    static bool isSandbox();
    static bool isProduction();
    static AppVersion BuildVersion();
    static std::string Branch();

    // Reads the stored consent on first use; only a granted consent is stored.
    static ConsentState consentState();
    static void consentState(ConsentState state);

    // Mode sets, in ascending order.
    static const std::vector<Mode>& allModes();
    static const std::vector<Mode>& allChallengeModes();
    static const std::vector<Mode>& allEndlessModes();
    // Every mode but None and BrickEndless; a new array on every call.
    static std::vector<Mode> getActiveModes();
    // ClassicEndless and every even mode value from 4 to 80.
    static bool isEndlessMode(Mode mode);

    // Display name shown for both modes of a pair; empty for a value without a row.
    static std::string ModeName(Mode mode);
    // The enumerator's own name ("TavoraEndless"), or the number for a value without a name.
    static std::string ModeEnumName(Mode mode);
    // The mode whose enumerator name is exactly the text.
    static std::optional<Mode> ModeFromEnumName(std::string_view name);
    // Endless mode of a display name in any case; ClassicEndless when the text is no display name.
    static Mode EndlessModeFromName(std::string_view text);
    // Level mode of a display name; ClassicChallenge when the text is no display name.
    static Mode ModeFromName(std::string_view text);
    static Mode GetSiblingEndlessMode(Mode mode);
    // Defined for endless modes and Empty only.
    static Mode GetSiblingChallengeMode(Mode mode);

    static std::string GameSceneForMode(Mode mode);
    static std::string GameScene(MainScene scene);
    static std::string SplashScene() { return "hopSplashScene"; }
    static std::string HomeScene() { return "hopHomeScene"; }
    static std::string StoreScene() { return "hopStoreScene"; }
    static std::string ModeSelectScene() { return "hopModeSelectScene"; }
    static std::string EndlessModeSelectScene() { return "hopEndlessModeSelectScene"; }
    static std::string PhysicsTestScene() { return "hopPhysicsTestScene"; }
    static std::string ChallengeScene() { return "hopChallengeScene"; }
    static std::string PrizeWheelScene() { return "hopWheelScene"; }
    static std::string StatsScene() { return "hopStatsScene"; }
    static std::string LoadingScene() { return "LoadingScene"; }
    static std::string ObstacleOptimizationScene() { return "ObstacleOptimizationScene"; }

    // The platform the game runs on, as the engine names it.
    static std::string Platform();
    static std::string shortPlatform() { return Platform(); }

    // Outside links, from the configuration document "data/app-links.json".
    static std::string AppTrackingLink();
    static std::string ReviewUrl();
    static std::string FacebookNativeUrl();
    static std::string FacebookHttpUrl();
    static std::string InstagramNativeUrl();
    static std::string InstagramUrl();
    static std::string TwitterNativeUrl();
    static std::string TwitterUrl();
    static std::string YoutubeUrl();
    // The shop, or its coupon page for a prize-wheel coupon code.
    static std::string MerchUrl(std::string_view code = {});
    // The feedback mail with the signed-in player's id, which the caller gives.
    static std::string SupportUrl(const std::string& userID);
    static std::string DebugUrl();

    // Every character that may not stand in a URI written as a percent escape of its UTF-8 bytes.
    static std::string EscapeUriString(std::string_view text);
    // One value inside a link's query: also escapes what would end it or start another parameter
    // ("&", "=", "+", "?", "#", "/"), so a code or a debug text cannot add parameters or cut the link.
    static std::string EscapeQueryComponent(std::string_view text);

    // The active mode and the consent go back to their first values; called as each run starts.
    static void ResetRunState();

private:
    static inline ConsentState _consentState = ConsentState::None;
    static inline Mode _activeMode = Mode::HolidayEndless;
};

// Extensions::TryParse of a mode's enumerator name.
bool enumFromName(std::string_view name, AppModel::Mode& out);
