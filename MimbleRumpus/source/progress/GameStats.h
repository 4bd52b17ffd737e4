#pragma once

#include "model/GameDefs.h"

#include "Korvo/Object.h"

#include <cstdint>
#include <string>

class UserGameData;

// The running record of one game: score, lives, the five bonus letters and
// what the current level has earned. The game manager owns it; the HUD and
// the end-of-level screens read it.
class GameStats : public engine::Object {
public:
    static constexpr int LETTER_COUNT = 5;
    static constexpr int START_LIVES = 3;
    // The greatest score a game holds; the score stops there.
    static constexpr int MAX_SCORE = 999999999;

    // score + points held within 0..MAX_SCORE, whatever either is.
    static int addPoints(int score, int points);

    GameStats();
    ~GameStats() override;

    // With levelPoints the points also count towards the level's medal.
    // Both scores saturate at 0 and MAX_SCORE.
    void addScore(int points, bool levelPoints);
    int getScore() const { return m_score; }
    int getLevelStartScore() const { return m_levelStartScore; }
    int getLevelScore() const { return m_levelScore; }

    // Never below 0.
    void loseLife();
    void addLives(int count) { m_lives += count; }
    int getLives() const { return m_lives; }

    // U, B, R, A in either case; the first B fills letter 1, the second
    // letter 2. Anything else is ignored.
    void addLetter(char letter);
    // False for an index outside 0..4.
    bool hasLetter(int index) const;
    bool hasAllLetters() const;
    void clearLetters();

    // Only a longer run replaces the best: an equal one keeps the earlier
    // colour.
    void recordRun(MimbleColor color, int length);
    int getBestRunLength() const { return m_bestRunLength; }
    MimbleColor getBestRunColor() const { return m_bestRunColor; }

    // A time that is not above 0 (or not a number) is stored as 0.
    void setLevelTime(float seconds);
    float getLevelTime() const { return m_levelTime; }

    void setMedal(Medal medal) { m_medal = medal; }
    Medal getMedal() const { return m_medal; }
    Medal getPreviousMedal() const { return m_previousMedal; }
    // Medals bronze to platinum; others are ignored.
    void setThreshold(Medal medal, int score);
    // 0 for a medal outside bronze..platinum.
    int getThreshold(Medal medal) const;

    void setUnlockedHero(const std::string& name) { m_unlockedHero = name; }
    const std::string& getUnlockedHero() const { return m_unlockedHero; }
    void setRetroUnlocked(bool on) { m_retroUnlocked = on; }
    bool isRetroUnlocked() const { return m_retroUnlocked; }

    // A new game: score 0, three lives, no letters, no level results. The
    // best run, unlocked hero, retro flag and thresholds stay.
    void resetForGame();
    // A level is about to be played: its results start afresh, and the
    // previous medal is the one the user already holds for it (as the
    // application reports it; none without an application).
    void resetForLevel();
    // A saved game resumed: a new game with the saved score (held within
    // 0..MAX_SCORE), lives and letters of that mode.
    void loadFromSave(const UserGameData& save, int mode);

private:
    int32_t m_score;
    int32_t m_levelStartScore;
    int32_t m_lives;
    int32_t m_levelScore;
    bool m_letters[LETTER_COUNT];
    int32_t m_bestRunLength;
    MimbleColor m_bestRunColor;
    Medal m_medal;
    Medal m_previousMedal;
    std::string m_unlockedHero;
    bool m_retroUnlocked;
    int32_t m_thresholds[4];
    float m_levelTime;
};
