#pragma once

#include "Korvo/PersistKey.h"
#include "Korvo/RefPtr.h"

#include <cstdint>
#include <string>

class Score;
class Scoreboard;

// Keeps score boards in the settings store and exchanges them with the
// online score server.
//
// In the store every board is a sub-key of base\game\scoreboards named by
// the board: "count" and, for record i and each of its fields, the value
// "%03d<field>" (000player, 000points, ..., 012rank). A record whose fields
// are all empty or missing is not there.
//
// Online, a board is fetched with "globalhs.jsp?game=&mode=" and a score is
// posted with "addglobalhs.jsp?game=&mode=&name=&score=&s=", both below the
// server's folder URL; the reply to either is the new list, which the
// board's download thread reads. Without a server URL nothing is sent and
// the board shows its error status.
class ScoreboardMgr {
public:
    // The process-wide manager, created on first use and never deleted.
    static ScoreboardMgr* getInstance();

    // The game uses the instance; a separate one is only for tests.
    ScoreboardMgr();
    ScoreboardMgr(const ScoreboardMgr&) = delete;
    ScoreboardMgr& operator=(const ScoreboardMgr&) = delete;

    // The game code sent to the server ("WBDO").
    void setGameId(const std::string& gameId) { m_gameId = gameId; }
    const std::string& getGameId() const { return m_gameId; }
    // The server's folder, such as "http://host/scores/" (the options value
    // "ScoreServerURL"); a missing final slash is added. Empty: no server.
    void setServerUrl(const std::string& url);
    const std::string& getServerUrl() const { return m_serverUrl; }

    // Opens base\game\scoreboards in the current user's part of the store.
    bool open(const std::string& base, const std::string& game);
    // False when no key was open.
    bool close();

    // Both refuse a board that is loading. save answers whether every value
    // was written; the records of an earlier, longer table are blanked.
    // load replaces the board's entries with the stored records among the
    // first board's length, whatever "count" says (a count that does not
    // match them is reported), ranked again by their values, and leaves it
    // SB_READY without a highlight.
    bool save(Scoreboard* board);
    bool load(Scoreboard* board);

    // Both empty the board and start its download of the server's list;
    // false when the board is loading (nothing changes then) or no request
    // could be made (the board is then SB_ERROR).
    bool download(Scoreboard* board);
    bool upload(Scoreboard* board, Score* score);

    // Percent-encodes every byte other than letters, digits and "-._~".
    static std::string urlEncode(const std::string& text);
    // The "score" value of a posting: "%03dA%dA%d" of the salt (1..999) and
    // two mixes over the level and the points, keyed by the player's name
    // (as typed) and the game code.
    static std::string makeCheckValue(
        int salt, const std::string& player, const std::string& gameId, int level, int points);

private:
    bool startRequest(Scoreboard* board, const std::string& pathAndQuery);

    RefPtr<engine::PersistKey> m_key;
    // The boards' key as the error output names it.
    std::string m_where;
    std::string m_gameId;
    std::string m_serverUrl;
};
