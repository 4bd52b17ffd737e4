#include "screens/HighScoreScreen.h"

#include "screens/IScreenHost.h"

#include "Korvo/Component.h"
#include "Korvo/Engine.h"
#include "KorvoShared/ScoreboardMgr.h"
#include "KorvoShared/TextItem.h"
#include "KorvoShared/UserInfo.h"
#include "KorvoShared/UserMgr.h"
#include "progress/RetroModeScore.h"
#include "progress/StoryModeScore.h"

namespace {

const int kLocalEntries = 25;
const int kOnlineEntries = 201;

} // namespace

HighScoreScreen::HighScoreScreen(IScreenHost* host, ScoreboardMgr* scores)
    : m_host(host)
    , m_scores(scores ? scores : ScoreboardMgr::getInstance())
    , m_global(false)
    , m_mode(0)
{
    m_localStory = new StoryModeScoreboard("storyModeScores", kLocalEntries);
    m_onlineStory = new StoryModeScoreboard("S", kOnlineEntries);
    m_localRetro = new RetroModeScoreboard("retroModeScores", kLocalEntries);
    m_onlineRetro = new RetroModeScoreboard("R", kOnlineEntries);
    m_scores->load(m_localStory);
    m_scores->load(m_localRetro);
}

HighScoreScreen::~HighScoreScreen() = default;

void HighScoreScreen::init(const std::string& layoutPath)
{
    if (!load(layoutPath))
        engine::Engine::getInstance()->errorPrintf(
            "Unable to load the screen layout %s\n", layoutPath.c_str());
    m_title = dynamic_cast<TextItem*>(findItem("highScoreTitle"));
    m_onlineCaption = findItem("onlineScoreCaption");
    m_onlineStatus = dynamic_cast<TextItem*>(findItem("onlineStatusText"));
    addDefaultScores();
    showOnlineStatus();
}

std::string HighScoreScreen::onlineStatusKey() const
{
    if (!m_global)
        return std::string();
    if (m_scores->getServerUrl().empty())
        return "onlineStatusNoServer";
    Scoreboard* board = getBoard(m_mode, true);
    switch (board->getStatus()) {
    case SB_CREATED:
    case SB_LOADING:
        return "onlineStatusLoading";
    case SB_ERROR:
        return "onlineStatusError";
    default:
        return board->isEmpty() ? "onlineStatusEmpty" : std::string();
    }
}

void HighScoreScreen::showOnlineStatus()
{
    const std::string key = onlineStatusKey();
    // The line stands for the table while an online list has nothing to
    // show: the table would only say its board's status ("ERROR").
    if (engine::Component* table = findItem("scoreTable"))
        table->setVisible(key.empty());
    if (!m_onlineStatus)
        return;
    m_onlineStatus->setVisible(!key.empty());
    if (!key.empty() && m_host)
        m_onlineStatus->setString(m_host->getString(key));
}

void HighScoreScreen::onAction(const std::string&)
{
}

Scoreboard* HighScoreScreen::getBoard(int mode, bool global) const
{
    if (mode == 1)
        return global ? m_onlineRetro.get() : m_localRetro.get();
    return global ? m_onlineStory.get() : m_localStory.get();
}

void HighScoreScreen::showScores(int mode, bool global)
{
    m_mode = mode;
    m_global = global;
    Scoreboard* board = getBoard(mode, global);
    const char* titleKey = mode == 1 ? (global ? "highScoreTitleRetroGlobal" : "highScoreTitleRetro")
                                     : (global ? "highScoreTitleNormalGlobal" : "highScoreTitleNormal");
    // The status is read under the board's lock first: while a download
    // fills the entries, their count is the download thread's, and a second
    // download would clear a board that thread is writing.
    if (global && board->getStatus() != SB_LOADING && board->isEmpty())
        m_scores->download(board);
    if (m_onlineCaption)
        m_onlineCaption->setVisible(global);
    if (m_title) {
        m_title->setString(m_host ? m_host->getString(titleKey) : std::string(titleKey));
    }
    setScoreboard(board);
    showOnlineStatus();
}

void HighScoreScreen::setMode(int mode)
{
    showScores(mode, m_global);
}

void HighScoreScreen::setGlobal(bool global)
{
    showScores(m_mode, global);
}

void HighScoreScreen::addDefaultScores()
{
    if (m_localStory->isEmpty()) {
        for (int points = 500; points <= 10000; points += 500)
            m_localStory->addScore(RefPtr<Score>(new StoryModeScore("DOCTOR UBBRA", points, 5)));
    }
    m_scores->save(m_localStory);
    if (m_localRetro->isEmpty()) {
        for (int points = 500; points <= 10000; points += 500)
            m_localRetro->addScore(RefPtr<Score>(new RetroModeScore("DORID UBBRA", points, 5)));
    }
}

void HighScoreScreen::resetLocalScores()
{
    m_localStory->clear();
    m_localRetro->clear();
    m_scores->save(m_localStory);
    m_scores->save(m_localRetro);
    addDefaultScores();
}

std::string HighScoreScreen::activePlayer()
{
    UserInfo* user = UserMgr::getInstance()->getActiveUser();
    return user ? user->getName() : std::string();
}

Score* HighScoreScreen::makeScore(int mode, int points, int level) const
{
    if (mode == 0)
        return new StoryModeScore(activePlayer(), points, level);
    return new RetroModeScore(activePlayer(), points, level);
}

bool HighScoreScreen::addLocalScore(int mode, int points, int level)
{
    if (points <= 0 || (mode != 0 && mode != 1))
        return false;
    Scoreboard* board = getBoard(mode, false);
    RefPtr<Score> score = makeScore(mode, points, level);
    const int rank = board->getRankFor(score);
    if (rank == 0)
        return false;
    score->setRank(rank);
    if (!board->insert(score))
        return false;
    m_scores->save(board);
    return true;
}

void HighScoreScreen::uploadScore(int mode, int points, int level)
{
    if (points <= 0 || (mode != 0 && mode != 1))
        return;
    m_waitingUploads.emplace_back(
        RefPtr<Scoreboard>(getBoard(mode, true)), RefPtr<Score>(makeScore(mode, points, level)));
    sendWaitingUploads();
}

void HighScoreScreen::sendWaitingUploads()
{
    // One post a frame at most: the next one would find its board loading.
    if (m_waitingUploads.empty())
        return;
    auto& next = m_waitingUploads.front();
    if (next.first->getStatus() == SB_LOADING)
        return;
    m_scores->upload(next.first, next.second);
    m_waitingUploads.erase(m_waitingUploads.begin());
}

void HighScoreScreen::update(engine::UpdateContext* context)
{
    GenericHighScoreScreen::update(context);
    sendWaitingUploads();
    showOnlineStatus();
}
