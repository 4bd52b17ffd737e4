#include "KorvoShared/OnlineScoreboardDocHandler.h"

#include "KorvoShared/Score.h"
#include "KorvoShared/Scoreboard.h"

#include "Korvo/Exception.h"
#include "Korvo/RefPtr.h"
#include "Korvo/StringUtil.h"

OnlineScoreboardDocHandler::OnlineScoreboardDocHandler(Scoreboard* board)
    : m_board(board)
    , m_highlightRank(0)
    , m_depth(0)
    , m_listEnded(false)
{
}

OnlineScoreboardDocHandler::~OnlineScoreboardDocHandler() = default;

void OnlineScoreboardDocHandler::text(const std::string& text)
{
    m_text += text;
}

void OnlineScoreboardDocHandler::startElement(const std::string& tag, engine::Params&)
{
    if (m_depth++ == 0 && tag != "highscores")
        throw engine::Exception("Score list expected, got <" + tag + ">");
    if (tag == "highscores")
        m_highlightRank = 0;
    else if (tag == "entry")
        m_fields.clear();
    m_text.clear();
}

void OnlineScoreboardDocHandler::endElement(const std::string& tag)
{
    --m_depth;
    if (tag == "highscores") {
        m_board->setHighlightRank(m_highlightRank);
        if (m_depth == 0)
            m_listEnded = true;
    } else if (tag == "entry") {
        RefPtr<Score> score = m_board->createScore();
        score->read(m_fields);
        // A refused record goes with our reference.
        if (score->hasRank())
            m_board->insert(score);
        else
            m_board->addScore(score);
    } else if (tag == "name") {
        m_fields.set("player", m_text);
    } else if (tag == "score") {
        m_fields.set("points", m_text);
    } else if (tag == "level") {
        m_fields.set("level", m_text);
    } else if (tag == "rank") {
        m_fields.set("rank", m_text);
    } else if (tag == "highlight") {
        m_highlightRank = engine::toInt(m_text);
    }
}
