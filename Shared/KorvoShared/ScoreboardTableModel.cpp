#include "KorvoShared/ScoreboardTableModel.h"

#include "Korvo/StringUtil.h"

ScoreboardTableModel::ScoreboardTableModel(Scoreboard* board)
    : m_board(board)
    , m_cachedRow(-1)
    , m_cachedRevision(0)
{
}

ScoreboardTableModel::~ScoreboardTableModel() = default;

int ScoreboardTableModel::getRowCount()
{
    return isReady() ? m_board->size() : 0;
}

std::string ScoreboardTableModel::getCellText(int row, const std::string& column)
{
    if (!isReady())
        return "O_o";
    if (row != m_cachedRow || m_board->getRevision() != m_cachedRevision) {
        m_rowFields.clear();
        if (Score* score = m_board->getScore(row)) {
            score->writeDisplay(m_rowFields);
            std::string rank;
            engine::stringPrintf(rank, "%d. ", score->getRank());
            m_rowFields.set("rank", rank);
        }
        m_cachedRow = row;
        m_cachedRevision = m_board->getRevision();
    }
    return m_rowFields.getString(column, "O_o");
}

bool ScoreboardTableModel::isReady()
{
    return m_board && m_board->getStatus() == SB_READY;
}

std::string ScoreboardTableModel::getStatusText()
{
    if (!m_board)
        return ">_<";
    switch (m_board->getStatus()) {
    case SB_CREATED:
        return "CREATED";
    case SB_LOADING:
        return "LOADING";
    case SB_READY:
        return "READY";
    case SB_ERROR:
        return "ERROR";
    default:
        return ">_<";
    }
}

int ScoreboardTableModel::getHighlightRow()
{
    return isReady() ? m_board->getHighlightIndex() : -1;
}
