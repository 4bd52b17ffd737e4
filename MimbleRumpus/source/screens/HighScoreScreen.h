#pragma once

#include "KorvoShared/GenericHighScoreScreen.h"
#include "KorvoShared/TypedScoreboard.h"

#include "Korvo/RefPtr.h"

#include <string>
#include <utility>
#include <vector>

class IScreenHost;
class RetroModeScore;
class Score;
class ScoreboardMgr;
class StoryModeScore;
class TextItem;

namespace engine {
class Component;
} // namespace engine

using StoryModeScoreboard = TypedScoreboard<StoryModeScore, RankScoresDescendingOrder>;
using RetroModeScoreboard = TypedScoreboard<RetroModeScore, RankScoresDescendingOrder>;

// The four high-score lists: the local tables of the story and retro modes,
// kept in the settings store, and the online list of each mode, downloaded
// when first shown. It is also where a finished game's score is recorded
// locally and posted online.
class HighScoreScreen : public GenericHighScoreScreen {
public:
    // Loads the two local tables from the scoreboard manager's store (the
    // process-wide one unless given). The host answers the titles; without
    // one a title shows its key.
    explicit HighScoreScreen(IScreenHost* host, ScoreboardMgr* scores = nullptr);
    ~HighScoreScreen() override;

    // Loads the layout, finds the title and the online caption and fills
    // empty local tables with the default entries.
    virtual void init(const std::string& layoutPath);
    virtual void onAction(const std::string& action);

    // Mode 1 is retro, any other the story mode.
    void showScores(int mode, bool global);
    void setMode(int mode);
    void setGlobal(bool global);
    void addDefaultScores();
    void resetLocalScores();
    // True when the score entered the mode's local table, which is then
    // written to the store.
    bool addLocalScore(int mode, int points, int level);
    // Posts the score to the mode's online list. While a download of that
    // list is still running the post waits for it and goes out once it ends.
    void uploadScore(int mode, int points, int level);
    // Sends the posts that waited for a download; runs every frame.
    void sendWaitingUploads();

    void update(engine::UpdateContext* context) override;

    int getMode() const { return m_mode; }
    bool isGlobal() const { return m_global; }
    Scoreboard* getBoard(int mode, bool global) const;
    int getWaitingUploadCount() const { return static_cast<int>(m_waitingUploads.size()); }
    // The string key of the line under an online list that says what it
    // waits for: no server set, the download, a failed one, or an empty
    // list; empty for a local list or an online one with scores.
    std::string onlineStatusKey() const;

private:
    static std::string activePlayer();
    Score* makeScore(int mode, int points, int level) const;
    void showOnlineStatus();

    IScreenHost* m_host; // the application; it outlives the screen
    ScoreboardMgr* m_scores; // the process-wide manager or a test's; it outlives the screen
    RefPtr<Scoreboard> m_localStory;
    RefPtr<Scoreboard> m_onlineStory;
    RefPtr<Scoreboard> m_localRetro;
    RefPtr<Scoreboard> m_onlineRetro;
    bool m_global;
    int m_mode;
    RefPtr<TextItem> m_title;
    RefPtr<engine::Component> m_onlineCaption;
    RefPtr<TextItem> m_onlineStatus;
    // Posts held back until their list's download has ended, oldest first.
    std::vector<std::pair<RefPtr<Scoreboard>, RefPtr<Score>>> m_waitingUploads;
};
