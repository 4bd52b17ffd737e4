#include "KorvoShared/Scoreboard.h"

#include "KorvoShared/OnlineScoreboardDocHandler.h"

#include "Korvo/Engine.h"
#include "Korvo/Exception.h"
#include "Korvo/InputStream.h"
#include "Korvo/InputStreamReader.h"
#include "Korvo/QDParser.h"
#include "Korvo/Thread.h"

#include <climits>

namespace {

class Lock {
public:
    explicit Lock(engine::Mutex& mutex)
        : m_mutex(mutex)
    {
        m_mutex.lock();
    }
    ~Lock() { m_mutex.unlock(); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

private:
    engine::Mutex& m_mutex;
};

} // namespace

Scoreboard::Scoreboard(const std::string& name, int maxEntries)
    : m_name(name)
    , m_status(SB_CREATED)
    , m_maxEntries(maxEntries)
    , m_highlight(-1)
    , m_revision(0)
{
}

Scoreboard::~Scoreboard() = default;

ScoreboardStatus Scoreboard::getStatus()
{
    Lock lock(m_mutex);
    return m_status;
}

void Scoreboard::setStatus(ScoreboardStatus status)
{
    m_status = status;
}

Score* Scoreboard::getScore(int index) const
{
    if (index < 0 || index >= size())
        return nullptr;
    return m_scores[static_cast<size_t>(index)].get();
}

void Scoreboard::clear()
{
    m_scores.clear();
    ++m_revision;
}

int Scoreboard::getRankFor(Score* score)
{
    const int p = findPosition(score);
    if (p >= 0 && p < size())
        return m_scores[static_cast<size_t>(p)]->getRank();
    if (size() < m_maxEntries)
        return size() + 1;
    return 0;
}

bool Scoreboard::insert(Score* score)
{
    const int rank = score->getRank();
    // The first entry whose rank is the new one's or more.
    size_t lo = 0;
    size_t hi = m_scores.size();
    while (lo < hi) {
        const size_t mid = lo + (hi - lo) / 2;
        if (m_scores[mid]->getRank() < rank)
            lo = mid + 1;
        else
            hi = mid;
    }
    const size_t index = lo;
    if (m_maxEntries <= 0 || index >= static_cast<size_t>(m_maxEntries))
        return false;

    m_highlight = static_cast<int32_t>(index);
    m_scores.insert(m_scores.begin() + static_cast<std::ptrdiff_t>(index), RefPtr<Score>(score));
    // Ranks come from the server too; a huge one must not overflow here.
    long long next = rank;
    for (size_t i = index; i < m_scores.size(); ++i, ++next)
        m_scores[i]->setRank(next > INT_MAX ? INT_MAX : static_cast<int>(next));
    while (m_scores.size() > static_cast<size_t>(m_maxEntries))
        m_scores.pop_back();
    ++m_revision;
    return true;
}

bool Scoreboard::addScore(Score* score)
{
    const int rank = getRankFor(score);
    if (rank < 1)
        return false;
    score->setRank(rank);
    return insert(score);
}

void Scoreboard::setHighlightRank(int rank)
{
    m_highlight = -1;
    for (size_t i = 0; i < m_scores.size(); ++i) {
        if (m_scores[i]->getRank() == rank) {
            m_highlight = static_cast<int32_t>(i);
            return;
        }
    }
}

bool Scoreboard::startDownload(engine::UrlConnection* connection)
{
    if (getStatus() == SB_LOADING)
        return false;
    // Without its lock the board cannot share its entries with a download thread.
    if (!connection || !m_mutex.isValid()) {
        Lock lock(m_mutex);
        m_status = SB_ERROR;
        return false;
    }
    {
        Lock lock(m_mutex);
        m_connection = connection;
        m_status = SB_LOADING;
    }
    RefPtr<engine::Thread> thread = engine::Engine::getInstance()->createThread(this);
    if (!thread || !thread->start()) {
        Lock lock(m_mutex);
        m_connection = nullptr;
        m_status = SB_ERROR;
        return false;
    }
    return true;
}

int32_t Scoreboard::run()
{
    // The thread object holds the board while this runs.
    RefPtr<engine::UrlConnection> connection;
    {
        Lock lock(m_mutex);
        connection = m_connection;
    }
    const ScoreboardStatus result = connection ? runDownload(connection) : SB_ERROR;
    connection = nullptr;

    Lock lock(m_mutex);
    m_connection = nullptr;
    m_status = result;
    return 0;
}

ScoreboardStatus Scoreboard::runDownload(engine::UrlConnection* connection)
{
    if (!connection->connect())
        return SB_ERROR;
    engine::InputStream* stream = connection->getInputStream();
    if (!stream)
        return SB_ERROR;
    RefPtr<engine::InputStream> streamHolder(stream);
    RefPtr<engine::InputStreamReader> reader = new engine::InputStreamReader(stream);
    RefPtr<OnlineScoreboardDocHandler> handler = new OnlineScoreboardDocHandler(this);
    try {
        engine::QDParser::parse(handler.get(), reader.get());
    } catch (const engine::Exception&) {
        reader->close();
        return SB_ERROR;
    }
    // A reply cut short, refused with a non-2xx status or cancelled ends its
    // body early: only a clean close makes the list complete.
    if (!reader->close())
        return SB_ERROR;
    return handler->hasList() ? SB_READY : SB_ERROR;
}
