#include "KorvoShared/OnlineScore.h"

#include "Korvo/Params.h"
#include "Korvo/StringUtil.h"

OnlineScore::OnlineScore()
    : m_points(0)
    , m_level(0)
{
}

OnlineScore::OnlineScore(const std::string& player, int points, int level)
    : m_player(player)
    , m_points(points)
    , m_level(level)
{
}

OnlineScore::~OnlineScore() = default;

void OnlineScore::write(engine::Params& fields) const
{
    Score::write(fields);
    fields.set("player", m_player);
    fields.setInt("points", m_points);
    fields.setInt("level", m_level);
}

void OnlineScore::read(const engine::Params& fields)
{
    Score::read(fields);
    m_player = fields.getString("player", m_player);
    m_points = fields.getInt("points", m_points);
    m_level = fields.getInt("level", m_level);
}

void OnlineScore::writeDisplay(engine::Params& fields) const
{
    Score::writeDisplay(fields);
    fields.set("player", m_player);
    std::string text;
    engine::intToString(text, m_points);
    fields.set("points", text);
    text.clear();
    engine::stringPrintf(text, "(%d)", m_level);
    fields.set("level", text);
}

void OnlineScore::writeDefaults(engine::Params& fields) const
{
    Score::writeDefaults(fields);
    fields.set("player", std::string());
    fields.setInt("points", 0);
    fields.setInt("level", 0);
}
