#pragma once

class GameStats;
class Level;

// The bonus-letter bubbles of a normal level: one is placed on a free cell
// each time a countdown drawn from the level's letter delay range runs out,
// with a letter the player does not hold yet, up to the level's maximum.
class BonusLetters {
public:
    // The letters go into the level and skip those the statistics hold;
    // the manager owns both and the letters, and outlives them.
    BonusLetters(Level& level, const GameStats& stats);

    // At a level's start: none placed, the first countdown drawn.
    void restart();
    // One play frame.
    void update(float dt);

    float getCountdown() const { return m_countdown; }
    int getSpawned() const { return m_spawned; }

private:
    Level& m_level;
    const GameStats& m_stats;
    float m_countdown;
    int m_spawned;
};
