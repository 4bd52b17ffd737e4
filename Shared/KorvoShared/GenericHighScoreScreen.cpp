#include "KorvoShared/GenericHighScoreScreen.h"

#include "Korvo/UpdateContext.h"

namespace {

const float kFirstRepeat = 0.4f;
const float kRepeat = 0.1f;

} // namespace

GenericHighScoreScreen::GenericHighScoreScreen()
    : m_scrollDir(0)
    , m_scrollDelay(0.0f)
{
}

GenericHighScoreScreen::~GenericHighScoreScreen() = default;

void GenericHighScoreScreen::setScoreboard(Scoreboard* board)
{
    m_board = board;
    m_model = board ? new ScoreboardTableModel(board) : nullptr;
    m_table = dynamic_cast<engine::Table*>(findItem("scoreTable"));
    if (m_table)
        m_table->setModel(m_model);
}

void GenericHighScoreScreen::scrollStep()
{
    if (!m_table)
        return;
    const int top = m_table->getTopRow() + m_scrollDir;
    if (top >= 0 && top <= m_table->getRowCount() - m_table->getVisibleRowCount())
        m_table->setTopRow(top);
}

void GenericHighScoreScreen::onButtonPressed(std::string action)
{
    GenericScreen::onButtonPressed(action);
    if (action == "scoreScrollUp")
        m_scrollDir = -1;
    else if (action == "scoreScrollDown")
        m_scrollDir = 1;
    else
        return;
    scrollStep();
    m_scrollDelay = kFirstRepeat;
}

void GenericHighScoreScreen::onButtonReleased(std::string action)
{
    GenericScreen::onButtonReleased(action);
    if (action == "scoreScrollUp" || action == "scoreScrollDown")
        m_scrollDir = 0;
}

void GenericHighScoreScreen::update(engine::UpdateContext* context)
{
    if (m_scrollDir != 0) {
        m_scrollDelay -= context->dt;
        // Adding the interval (rather than setting it) keeps the average
        // rate when frames are long.
        if (m_scrollDelay <= 0.0f) {
            scrollStep();
            m_scrollDelay += kRepeat;
        }
    }
    GenericScreen::update(context);
}
