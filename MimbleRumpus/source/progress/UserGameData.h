#pragma once

#include "model/GameDefs.h"

#include "Korvo/Object.h"
#include "Korvo/sigslot.h"

#include <cstdint>
#include <string>
#include <vector>

class GameStats;
class UserInfo;
class UserMgr;

enum GameMode { GAME_MODE_NORMAL = 0, GAME_MODE_RETRO = 1 };

// The active user's progress in both game modes: the highest level reached,
// the saved game to continue from and the medal of every level. It lives in
// the user's values in the user list; each mode's saved game carries a
// signature, so a saved game edited in the store is found and discarded.
class UserGameData : public engine::Object, public sigslot::HasSlots {
public:
    static constexpr int MODE_COUNT = 2;
    static constexpr int MAX_MEDAL = MEDAL_PLATINUM;

    struct ModeProgress {
        int32_t mode = 0;
        int32_t lastLevel = -1;
        int32_t lastScore = -1;
        int32_t lastHero = 0;
        int32_t maxLevel = 0;
        int32_t lastLetterState = 0;
        int32_t lastLifeCount = 0;
        float lastSpeed = 1.0f;
        std::vector<uint8_t> medals;
    };

    // The users are the process-wide list unless a test gives its own.
    explicit UserGameData(UserMgr* users = nullptr);
    ~UserGameData() override;

    // Defaults, then follows the user list: every change of it reloads.
    // Calling it again connects nothing more.
    void init();
    void reload();
    // Reads the active user's progress. Without an active user every value
    // goes back to its default and the answer is false.
    bool load();
    // Writes both modes with their signatures. False, with the reason on the
    // error output, without an active user or when the store refuses.
    bool save();
    // The two halves of load and save on one user's values, without the
    // store. readFrom answers true when it reset a saved game whose
    // signature did not match, which the caller must write back.
    bool readFrom(UserInfo& user);
    void writeTo(UserInfo& user) const;

    // A stored signature equal to this text is accepted in place of a valid
    // one (a setting for testers); empty, the default, accepts nothing else.
    void setSignatureOverride(const std::string& text) { m_signatureOverride = text; }

    std::string getUserName() const { return m_userName; }

    // Modes outside 0..1 read as defaults and are not changed.
    int getMaxLevel(int mode) const;
    void raiseMaxLevel(int mode, int level);
    int getLastLevel(int mode) const;
    void setLastLevel(int mode, int level);
    int getLastScore(int mode) const;
    void setLastScore(int mode, int score);
    int getLastLifeCount(int mode) const;
    void setLastLifeCount(int mode, int lives);
    float getLastSpeed(int mode) const;
    void setLastSpeed(int mode, float speed);
    int getLastHero(int mode) const;
    void setLastHero(int mode, int hero);
    bool hasSavedGame(int mode) const;
    void setLetterState(int mode, const GameStats& stats);
    bool hasLetter(int mode, int index) const;

    // 0 outside the list.
    int getMedal(int mode, int index) const;
    // Grows the list with zeros as needed; the medal is held in 0..4. The
    // caller keeps the better of the old and the new medal.
    void setMedal(int mode, int index, int medal);
    int countMedals(int mode, int medal) const;
    // Forgets the mode's saved game and saves.
    bool clearSavedGame(int mode);

    // Two medals per character (32 + first + 8 x second); an odd last medal
    // alone, left out when it is 0.
    static std::string encodeMedals(const std::vector<uint8_t>& medals);
    // Two medals per character, each held in 0..4.
    static std::vector<uint8_t> decodeMedals(const std::string& text);

private:
    UserMgr* users() const;
    static void resetSavedGame(ModeProgress& progress);
    static void signature(const ModeProgress& progress, unsigned char digest[16]);
    ModeProgress* progressOf(int mode);
    const ModeProgress* progressOf(int mode) const;
    void setDefaults();

    UserMgr* m_users; // the list this record follows; it outlives the record
    std::string m_userName;
    ModeProgress m_modes[MODE_COUNT];
    std::string m_signatureOverride;
    bool m_following;
};
