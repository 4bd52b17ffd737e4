#include "KorvoShared/ScoreboardMgr.h"

#include "KorvoShared/Score.h"
#include "KorvoShared/Scoreboard.h"

#include "Korvo/Engine.h"
#include "Korvo/Params.h"
#include "Korvo/Random.h"
#include "Korvo/StringUtil.h"
#include "Korvo/UrlConnection.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

std::string valueName(int index, const std::string& field)
{
    std::string name;
    engine::stringPrintf(name, "%03d%s", index, field.c_str());
    return name;
}

// The check value's mixing. The server applies the same steps, so they are
// fixed; the tests pin them with known vectors.
//
//   name code = FNV-1a (32-bit: basis 2166136261, prime 16777619) over the
//               bytes of the player's name followed by those of the game code
//   mix(salt, x, key): h = key XOR (salt * 0x9E3779B1); h = h + x;
//               then the 32-bit finaliser of MurmurHash3:
//               h ^= h >> 16; h *= 0x85EBCA6B; h ^= h >> 13;
//               h *= 0xC2B2AE35; h ^= h >> 16
//   first  = mix(salt, level,  name code)
//   second = mix(salt, points, name code XOR 0x5BD1E995)
// All arithmetic is modulo 2^32; first and second are printed as signed
// 32-bit numbers.
uint32_t nameCode(const std::string& player, const std::string& gameId)
{
    uint32_t h = 2166136261u;
    for (const std::string* text : { &player, &gameId }) {
        for (const unsigned char c : *text) {
            h ^= c;
            h *= 16777619u;
        }
    }
    return h;
}

uint32_t mix(uint32_t salt, uint32_t x, uint32_t key)
{
    uint32_t h = key ^ (salt * 0x9E3779B1u);
    h += x;
    h ^= h >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    h *= 0xC2B2AE35u;
    h ^= h >> 16;
    return h;
}

int toSigned(uint32_t value)
{
    return static_cast<int32_t>(value);
}

} // namespace

ScoreboardMgr* ScoreboardMgr::getInstance()
{
    static ScoreboardMgr* const s_instance = new ScoreboardMgr;
    return s_instance;
}

ScoreboardMgr::ScoreboardMgr() = default;

void ScoreboardMgr::setServerUrl(const std::string& url)
{
    m_serverUrl = url;
    if (!m_serverUrl.empty() && m_serverUrl.back() != '/')
        m_serverUrl += '/';
}

bool ScoreboardMgr::open(const std::string& base, const std::string& game)
{
    m_key = engine::Engine::getInstance()->openPersistKey(1, base + "\\" + game + "\\scoreboards");
    return m_key != nullptr;
}

bool ScoreboardMgr::close()
{
    if (!m_key)
        return false;
    const bool closed = m_key->close();
    m_key = nullptr;
    return closed;
}

bool ScoreboardMgr::save(Scoreboard* board)
{
    if (!m_key || !board || board->getStatus() == SB_LOADING)
        return false;
    RefPtr<engine::PersistKey> key
        = engine::Engine::getInstance()->openPersistSubKey(m_key, board->getName());
    if (!key)
        return false;
    // As one change: a table cut short half-way would pair one player's
    // name with another's points.
    std::vector<std::pair<std::string, std::string>> values;
    values.emplace_back("count", std::to_string(board->size()));
    for (int i = 0; i < board->size(); ++i) {
        engine::Params fields;
        board->getScore(i)->write(fields);
        for (const auto& field : fields)
            values.emplace_back(valueName(i, field.first), field.second);
    }
    const bool ok = key->setStrings(values);
    key->close();
    return ok;
}

bool ScoreboardMgr::load(Scoreboard* board)
{
    if (!m_key || !board || board->getStatus() == SB_LOADING)
        return false;
    RefPtr<engine::PersistKey> key
        = engine::Engine::getInstance()->openPersistSubKey(m_key, board->getName());
    if (!key)
        return false;
    // The count comes from a file: no more records than the board can hold.
    const int count = std::min(std::max(key->getInt("count", 0), 0), std::max(board->getMaxEntries(), 0));
    board->clear();
    for (int i = 0; i < count; ++i) {
        RefPtr<Score> score = board->createScore();
        engine::Params defaults;
        score->writeDefaults(defaults);
        engine::Params fields;
        for (const auto& field : defaults)
            fields.set(field.first, key->getString(valueName(i, field.first), field.second));
        score->read(fields);
        board->addScore(score);
    }
    board->clearHighlight();
    board->setStatus(SB_READY);
    key->close();
    return true;
}

bool ScoreboardMgr::download(Scoreboard* board)
{
    if (!board || board->getStatus() == SB_LOADING)
        return false;
    return startRequest(
        board, "globalhs.jsp?game=" + urlEncode(m_gameId) + "&mode=" + urlEncode(board->getName()));
}

bool ScoreboardMgr::upload(Scoreboard* board, Score* score)
{
    if (!board || !score || board->getStatus() == SB_LOADING)
        return false;
    engine::Params fields;
    score->write(fields);
    const std::string player = fields.getString("player", std::string());
    const int level = fields.getInt("level", 0);
    const int points = fields.getInt("points", 0);
    const std::string check = makeCheckValue(engine::randomInt(1, 999), player, m_gameId, level, points);

    std::string plainPoints;
    engine::stringPrintf(plainPoints, "%d", points);
    return startRequest(board,
        "addglobalhs.jsp?game=" + urlEncode(m_gameId) + "&mode=" + urlEncode(board->getName())
            + "&name=" + urlEncode(player) + "&score=" + urlEncode(check) + "&s=" + plainPoints);
}

bool ScoreboardMgr::startRequest(Scoreboard* board, const std::string& pathAndQuery)
{
    board->clear();
    board->clearHighlight();
    RefPtr<engine::UrlConnection> connection;
    if (!m_serverUrl.empty())
        connection = engine::Engine::getInstance()->openUrl(m_serverUrl + pathAndQuery);
    // Without a connection or a thread the board goes to SB_ERROR.
    return board->startDownload(connection);
}

std::string ScoreboardMgr::urlEncode(const std::string& text)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
            || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}

std::string ScoreboardMgr::makeCheckValue(
    int salt, const std::string& player, const std::string& gameId, int level, int points)
{
    const uint32_t code = nameCode(player, gameId);
    const uint32_t s = static_cast<uint32_t>(salt);
    std::string check;
    engine::stringPrintf(check, "%03dA%dA%d", salt, toSigned(mix(s, static_cast<uint32_t>(level), code)),
        toSigned(mix(s, static_cast<uint32_t>(points), code ^ 0x5BD1E995u)));
    return check;
}
