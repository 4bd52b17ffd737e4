#include "progress/UserGameData.h"

#include "progress/Base64.h"
#include "progress/GameStats.h"
#include "progress/SaveSignature.h"

#include "KorvoShared/UserMgr.h"

#include "Korvo/Engine.h"
#include "Korvo/SeededDigest.h"

#include <algorithm>
#include <cstring>

namespace {

std::string key(int mode, const char* name)
{
    return "mode" + std::to_string(mode) + name;
}

uint8_t clampMedal(int medal)
{
    return static_cast<uint8_t>(std::min(std::max(medal, 0), UserGameData::MAX_MEDAL));
}

} // namespace

UserGameData::UserGameData(UserMgr* users)
    : m_users(users)
    , m_following(false)
{
    setDefaults();
}

UserGameData::~UserGameData() = default;

UserMgr* UserGameData::users() const
{
    return m_users ? m_users : UserMgr::getInstance();
}

void UserGameData::setDefaults()
{
    for (int mode = 0; mode < MODE_COUNT; ++mode) {
        m_modes[mode] = ModeProgress();
        m_modes[mode].mode = mode;
    }
}

void UserGameData::init()
{
    setDefaults();
    if (!m_following) {
        users()->m_changedSignal.connect(this, &UserGameData::reload);
        m_following = true;
    }
    load();
}

void UserGameData::reload()
{
    load();
}

void UserGameData::signature(const ModeProgress& progress, unsigned char digest[16])
{
    SeededDigest md;
    md.init(savesignature::kSeed);
    md.addInt(progress.lastLevel);
    md.addInt(progress.lastScore);
    md.addInt(progress.lastLifeCount);
    md.addInt(progress.lastLetterState);
    md.final(digest);
}

void UserGameData::resetSavedGame(ModeProgress& progress)
{
    progress.lastLevel = -1;
    progress.lastScore = -1;
    progress.lastLetterState = 0;
    progress.lastLifeCount = 0;
}

bool UserGameData::load()
{
    UserInfo* user = users()->getActiveUser();
    if (!user) {
        // The previous user's progress must not show under nobody's name.
        m_userName.clear();
        setDefaults();
        return false;
    }
    // A reset saved game reaches the store at once, with the other mode as
    // it was read.
    if (readFrom(*user))
        save();
    return true;
}

bool UserGameData::readFrom(UserInfo& user)
{
    m_userName = user.getName();
    const engine::Params& values = user.getValues();
    engine::Engine* engine = engine::Engine::getInstance();
    bool reset = false;
    for (int mode = 0; mode < MODE_COUNT; ++mode) {
        ModeProgress& p = m_modes[mode];
        p.mode = mode;
        p.maxLevel = values.getInt(key(mode, "MaxLevel"), 0);
        p.lastLevel = values.getInt(key(mode, "LastLevel"), -1);
        p.lastScore = values.getInt(key(mode, "LastScore"), -1);
        p.lastHero = values.getInt(key(mode, "LastHero"), 0);
        p.lastLifeCount = values.getInt(key(mode, "LastLifeCount"), 0);
        p.lastLetterState = values.getInt(key(mode, "LastLetterState"), 0);
        p.lastSpeed = values.getFloat(key(mode, "LastSpeed"), 1.0f);
        p.medals = decodeMedals(values.getString(key(mode, "Medals"), std::string()));
        const std::string stored = values.getString(key(mode, "Sign"), std::string());

        // Every saved game that the menus would offer is checked.
        if (!hasSavedGame(mode))
            continue;
        unsigned char expected[16];
        signature(p, expected);
        std::vector<unsigned char> decoded;
        const bool valid = base64Decode(stored, decoded) && decoded.size() == sizeof expected
            && std::memcmp(decoded.data(), expected, sizeof expected) == 0;
        if (valid)
            continue;
        if (!m_signatureOverride.empty() && stored == m_signatureOverride) {
            engine->errorPrintf(
                "Progress of %s, mode %d: SaveGame hash didn't match, but cheat workaround allows it\n",
                m_userName.c_str(), mode);
            continue;
        }
        engine->errorPrintf("Progress of %s, mode %d: SaveGame hash didn't match - delete save game\n",
            m_userName.c_str(), mode);
        resetSavedGame(p);
        reset = true;
    }
    // A score no game reaches (a record forged with its signature) would
    // overflow the running score: it is held at the greatest one.
    for (int mode = 0; mode < MODE_COUNT; ++mode) {
        ModeProgress& p = m_modes[mode];
        if (p.lastScore <= GameStats::MAX_SCORE)
            continue;
        engine->errorPrintf("Progress of %s, mode %d: the saved score %d is above %d; %d is used\n",
            m_userName.c_str(), mode, p.lastScore, GameStats::MAX_SCORE, GameStats::MAX_SCORE);
        p.lastScore = GameStats::MAX_SCORE;
    }
    return reset;
}

bool UserGameData::save()
{
    engine::Engine* engine = engine::Engine::getInstance();
    UserInfo* user = users()->getActiveUser();
    if (!user) {
        engine->errorPrintf("Progress not saved: no active user\n");
        return false;
    }
    writeTo(*user);
    // Said once, when the user could not be stored.
    if (user->isUnsaved())
        return false;
    if (!users()->saveUser(user)) {
        engine->errorPrintf("Progress of user %s could not be saved\n", user->getName().c_str());
        return false;
    }
    return true;
}

void UserGameData::writeTo(UserInfo& user) const
{
    engine::Params& values = user.getValues();
    for (int mode = 0; mode < MODE_COUNT; ++mode) {
        const ModeProgress& p = m_modes[mode];
        values.setInt(key(mode, "MaxLevel"), p.maxLevel);
        values.setInt(key(mode, "LastLevel"), p.lastLevel);
        values.setInt(key(mode, "LastScore"), p.lastScore);
        values.setInt(key(mode, "LastHero"), p.lastHero);
        values.setInt(key(mode, "LastLifeCount"), p.lastLifeCount);
        values.setInt(key(mode, "LastLetterState"), p.lastLetterState);
        values.setFloat(key(mode, "LastSpeed"), p.lastSpeed);
        values.set(key(mode, "Medals"), encodeMedals(p.medals));
        unsigned char digest[16];
        signature(p, digest);
        values.set(key(mode, "Sign"), base64Encode(digest, sizeof digest));
    }
}

UserGameData::ModeProgress* UserGameData::progressOf(int mode)
{
    return mode >= 0 && mode < MODE_COUNT ? &m_modes[mode] : nullptr;
}

const UserGameData::ModeProgress* UserGameData::progressOf(int mode) const
{
    return mode >= 0 && mode < MODE_COUNT ? &m_modes[mode] : nullptr;
}

int UserGameData::getMaxLevel(int mode) const
{
    const ModeProgress* p = progressOf(mode);
    return p ? p->maxLevel : 0;
}

void UserGameData::raiseMaxLevel(int mode, int level)
{
    if (ModeProgress* p = progressOf(mode))
        p->maxLevel = std::max(p->maxLevel, level);
}

int UserGameData::getLastLevel(int mode) const
{
    const ModeProgress* p = progressOf(mode);
    return p ? p->lastLevel : -1;
}

void UserGameData::setLastLevel(int mode, int level)
{
    if (ModeProgress* p = progressOf(mode))
        p->lastLevel = level;
}

int UserGameData::getLastScore(int mode) const
{
    const ModeProgress* p = progressOf(mode);
    return p ? p->lastScore : -1;
}

void UserGameData::setLastScore(int mode, int score)
{
    if (ModeProgress* p = progressOf(mode))
        p->lastScore = score;
}

int UserGameData::getLastLifeCount(int mode) const
{
    const ModeProgress* p = progressOf(mode);
    return p ? p->lastLifeCount : 0;
}

void UserGameData::setLastLifeCount(int mode, int lives)
{
    if (ModeProgress* p = progressOf(mode))
        p->lastLifeCount = lives;
}

float UserGameData::getLastSpeed(int mode) const
{
    const ModeProgress* p = progressOf(mode);
    return p ? p->lastSpeed : 1.0f;
}

void UserGameData::setLastSpeed(int mode, float speed)
{
    if (ModeProgress* p = progressOf(mode))
        p->lastSpeed = speed;
}

int UserGameData::getLastHero(int mode) const
{
    const ModeProgress* p = progressOf(mode);
    return p ? p->lastHero : 0;
}

void UserGameData::setLastHero(int mode, int hero)
{
    if (ModeProgress* p = progressOf(mode))
        p->lastHero = hero;
}

bool UserGameData::hasSavedGame(int mode) const
{
    const ModeProgress* p = progressOf(mode);
    return p && p->lastLevel >= 0 && p->lastScore >= 0;
}

void UserGameData::setLetterState(int mode, const GameStats& stats)
{
    ModeProgress* p = progressOf(mode);
    if (!p)
        return;
    p->lastLetterState = 0;
    for (int i = 0; i < GameStats::LETTER_COUNT; ++i)
        if (stats.hasLetter(i))
            p->lastLetterState |= 1 << i;
}

bool UserGameData::hasLetter(int mode, int index) const
{
    const ModeProgress* p = progressOf(mode);
    return p && index >= 0 && index < GameStats::LETTER_COUNT && (p->lastLetterState >> index & 1) != 0;
}

int UserGameData::getMedal(int mode, int index) const
{
    const ModeProgress* p = progressOf(mode);
    if (!p || index < 0 || index >= static_cast<int>(p->medals.size()))
        return 0;
    return p->medals[index];
}

void UserGameData::setMedal(int mode, int index, int medal)
{
    ModeProgress* p = progressOf(mode);
    if (!p || index < 0)
        return;
    if (index >= static_cast<int>(p->medals.size()))
        p->medals.resize(static_cast<size_t>(index) + 1, 0);
    p->medals[index] = clampMedal(medal);
}

int UserGameData::countMedals(int mode, int medal) const
{
    const ModeProgress* p = progressOf(mode);
    if (!p)
        return 0;
    return static_cast<int>(std::count(p->medals.begin(), p->medals.end(), medal));
}

bool UserGameData::clearSavedGame(int mode)
{
    if (ModeProgress* p = progressOf(mode))
        resetSavedGame(*p);
    return save();
}

std::string UserGameData::encodeMedals(const std::vector<uint8_t>& medals)
{
    std::string text;
    size_t i = 0;
    for (; i + 1 < medals.size(); i += 2)
        text += static_cast<char>(32 + clampMedal(medals[i]) + 8 * clampMedal(medals[i + 1]));
    if (i < medals.size() && medals[i] != 0)
        text += static_cast<char>(32 + clampMedal(medals[i]));
    return text;
}

std::vector<uint8_t> UserGameData::decodeMedals(const std::string& text)
{
    std::vector<uint8_t> medals;
    medals.reserve(text.size() * 2);
    for (unsigned char c : text) {
        const unsigned v = static_cast<unsigned>(c) - 32u;
        medals.push_back(clampMedal(static_cast<int>(v & 7u)));
        medals.push_back(clampMedal(static_cast<int>((v & 56u) >> 3)));
    }
    return medals;
}
