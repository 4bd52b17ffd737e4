#pragma once

#include "KorvoShared/Score.h"

#include "Korvo/Mutex.h"
#include "Korvo/Object.h"
#include "Korvo/RefPtr.h"
#include "Korvo/Runnable.h"
#include "Korvo/UrlConnection.h"

#include <cstdint>
#include <string>
#include <vector>

enum ScoreboardStatus : int32_t {
    SB_CREATED = 0, // nothing loaded yet
    SB_LOADING = 1, // a download thread is filling the board
    SB_READY = 2, // loaded from the store or from the server
    SB_ERROR = 3, // the last download failed
};

// A named, ranked list of records, best first, with a maximum length: a
// local high-score table or an online list filled by a download thread.
//
// Threads: the board belongs to the main thread, except while a download
// runs. The status is read and written under the board's mutex; it becomes
// SB_LOADING before the download thread starts and leaves it only at the
// thread's last step. While it says SB_LOADING the thread fills the entries
// and the highlight without locking, so the main thread looks at them only
// after getStatus() answered something else (that read also makes the
// thread's writes visible), and never clears, refills or downloads a board
// that is loading.
class Scoreboard : public engine::Object, public engine::Runnable {
public:
    Scoreboard(const std::string& name, int maxEntries);
    ~Scoreboard() override;
    Scoreboard(const Scoreboard&) = delete;
    Scoreboard& operator=(const Scoreboard&) = delete;

    // A new, empty record of the board's kind, without a reference.
    virtual Score* createScore() = 0;
    // Where the record would go in the board's order: an index, or size()
    // when it goes after every entry.
    virtual int findPosition(Score* score) = 0;
    // The download thread's body.
    int32_t run() override;

    const std::string& getName() const { return m_name; }
    void setExtraText(const std::string& text) { m_extraText = text; }
    const std::string& getExtraText() const { return m_extraText; }

    ScoreboardStatus getStatus();
    // A plain store, for the main thread while no download runs.
    void setStatus(ScoreboardStatus status);

    int getMaxEntries() const { return m_maxEntries; }
    int size() const { return static_cast<int>(m_scores.size()); }
    bool isEmpty() const { return m_scores.empty(); }
    // Null outside 0 .. size() - 1.
    Score* getScore(int index) const;
    // Counts every change of the entries, so that a view can tell that what
    // it cached is stale.
    uint32_t getRevision() const { return m_revision; }

    // Releases every entry; status and highlight stay.
    void clear();
    // The rank the record would get, 0 when it would not enter.
    int getRankFor(Score* score);
    // Puts a record that has its rank before the first entry of that rank or
    // more and renumbers the entries after it. False, changing nothing, when
    // its place would be beyond the board's length; the caller keeps it.
    bool insert(Score* score);
    // Ranks the record by its value and inserts it.
    bool addScore(Score* score);

    // An index into the entries, -1 for none.
    int getHighlightIndex() const { return m_highlight; }
    void clearHighlight() { m_highlight = -1; }
    // Highlights the first entry of that rank, or none.
    void setHighlightRank(int rank);

    // Starts filling the board from the connection on a thread of its own
    // and answers whether that thread started. A board that is loading
    // ignores the call (false); a null connection, or a thread that cannot
    // be started, ends in SB_ERROR.
    bool startDownload(engine::UrlConnection* connection);

protected:
    std::vector<RefPtr<Score>> m_scores;

private:
    ScoreboardStatus runDownload(engine::UrlConnection* connection);

    std::string m_name;
    std::string m_extraText;
    ScoreboardStatus m_status;
    int32_t m_maxEntries;
    int32_t m_highlight;
    uint32_t m_revision;
    engine::Mutex m_mutex;
    RefPtr<engine::UrlConnection> m_connection;
};
