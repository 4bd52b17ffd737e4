#pragma once

#include "KorvoShared/Score.h"

#include <cstdint>
#include <string>

// A record of player name, points and level, ordered by its points. The
// game's score classes derive from it.
class OnlineScore : public Score {
public:
    OnlineScore();
    OnlineScore(const std::string& player, int points, int level);
    ~OnlineScore() override;

    int getValue() const override { return m_points; }
    // "rank", then "player", "points" and "level".
    void write(engine::Params& fields) const override;
    void read(const engine::Params& fields) override;
    // "points" with thousands separators, "level" as "(%d)".
    void writeDisplay(engine::Params& fields) const override;
    void writeDefaults(engine::Params& fields) const override;

    virtual void setPlayer(const std::string& player) { m_player = player; }
    virtual const std::string& getPlayer() const { return m_player; }
    virtual void setPoints(int points) { m_points = points; }
    virtual int getPoints() const { return m_points; }
    virtual void setLevel(int level) { m_level = level; }
    virtual int getLevel() const { return m_level; }

private:
    std::string m_player;
    int32_t m_points;
    int32_t m_level;
};
