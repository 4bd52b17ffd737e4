#include "KorvoShared/ScoreboardMgr.h"

#include "KorvoShared/Score.h"
#include "KorvoShared/Scoreboard.h"

#include "Korvo/Engine.h"
#include "Korvo/Params.h"
#include "Korvo/Random.h"
#include "Korvo/StringUtil.h"
#include "Korvo/UrlConnection.h"

#include <algorithm>
#include <set>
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

// A stored count as the store writes it: decimal digits, nothing else.
bool readCount(const std::string& text, int& count)
{
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    count = std::stoi(text);
    return true;
}

// A stored text as it can be shown in one line of the error output.
std::string printable(const std::string& text)
{
    std::string out;
    for (const unsigned char c : text.substr(0, 32))
        out += c >= 0x20 && c < 0x7f ? static_cast<char>(c) : '?';
    return text.size() > 32 ? out + "..." : out;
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
    m_where = base + "/" + game + "/scoreboards";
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
    // The records of an earlier, longer table are blanked: load reads every
    // record it finds, whatever the count says, so a shorter table (an
    // emptied one above all) must not bring old entries back.
    std::vector<std::string> stored;
    key->getValueNames(stored);
    const std::set<std::string> storedNames(stored.begin(), stored.end());
    RefPtr<Score> blank = board->createScore();
    engine::Params fields;
    blank->writeDefaults(fields);
    for (int i = board->size(); i < board->getMaxEntries(); ++i) {
        for (const auto& field : fields) {
            const std::string name = valueName(i, field.first);
            if (storedNames.count(name))
                values.emplace_back(name, std::string());
        }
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
    board->clear();
    // Every record that is there, up to the board's length, is read whatever
    // the count says: a damaged count must not cost the player the table. A
    // record is there when any of its fields holds a value; a field that is
    // missing takes its default.
    int found = 0;
    for (int i = 0; i < board->getMaxEntries(); ++i) {
        RefPtr<Score> score = board->createScore();
        engine::Params defaults;
        score->writeDefaults(defaults);
        engine::Params fields;
        bool there = false;
        for (const auto& field : defaults) {
            const std::string value = key->getString(valueName(i, field.first), std::string());
            there = there || !value.empty();
            fields.set(field.first, value.empty() ? field.second : value);
        }
        if (!there)
            continue;
        ++found;
        score->read(fields);
        board->addScore(score);
    }
    const char* const kMissing = "\x01";
    const std::string countText = key->getString("count", kMissing);
    const bool missing = countText == kMissing;
    int count = -1;
    if ((missing && found > 0) || (!missing && (!readCount(countText, count) || count != found))) {
        std::string why;
        if (missing)
            why = "its count is missing";
        else
            engine::stringPrintf(why, "its count \"%s\" is damaged", printable(countText).c_str());
        engine::Engine::getInstance()->errorPrintf("Score table %s/%s: %s; the %d %s stored %s read\n",
            m_where.c_str(), board->getName().c_str(), why.c_str(), found, found == 1 ? "entry" : "entries",
            found == 1 ? "is" : "are");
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
