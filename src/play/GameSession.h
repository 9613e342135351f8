#pragma once
#include <cstdint>
#include <memory>

// The score record of the run in play. One record lives for the whole engine run and is reused by
// every level and scene; resetScore clears it when a level starts, and a new engine run starts
// without one.
class GameSession {
public:
    enum class EndGameReason : int32_t { Unknown = 0, Timeout = 1, NoMoves = 2, Manual = 3, Complete = 4 };

    virtual ~GameSession() = default;

    // The active record, or null. Setting one replaces (and frees) the previous record.
    static GameSession* ActiveGame() { return sActive.get(); }
    static void ActiveGame(std::unique_ptr<GameSession> session) { sActive = std::move(session); }

    // The application is in the foreground; the game controller moves it.
    static inline bool appInForeground = true;

    virtual void resetScore() { score = 0.0f; }
    void undoScore(float prevScore) { score = prevScore; }
    virtual void finishGame() {}

    float score = 0.0f;
    float roundTime = 300.0f;
    float roundTimeDefault = 300.0f;

private:
    static inline std::unique_ptr<GameSession> sActive;
};
