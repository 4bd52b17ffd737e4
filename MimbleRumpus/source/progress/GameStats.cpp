#include "progress/GameStats.h"

#include "model/IGameApp.h"
#include "progress/UserGameData.h"

#include <algorithm>

GameStats::GameStats()
    : m_score(0)
    , m_levelStartScore(0)
    , m_lives(START_LIVES)
    , m_levelScore(0)
    , m_letters {}
    , m_bestRunLength(0)
    , m_bestRunColor(MC_GREEN)
    , m_medal(MEDAL_NONE)
    , m_previousMedal(MEDAL_NONE)
    , m_retroUnlocked(false)
    , m_thresholds {}
    , m_levelTime(0.0f)
{
}

GameStats::~GameStats() = default;

int GameStats::addPoints(int score, int points)
{
    const int64_t sum = static_cast<int64_t>(score) + points;
    return static_cast<int>(std::min<int64_t>(std::max<int64_t>(sum, 0), MAX_SCORE));
}

void GameStats::addScore(int points, bool levelPoints)
{
    m_score = addPoints(m_score, points);
    if (levelPoints)
        m_levelScore = addPoints(m_levelScore, points);
}

void GameStats::loseLife()
{
    if (m_lives > 0)
        --m_lives;
}

void GameStats::addLetter(char letter)
{
    switch (letter) {
    case 'U':
    case 'u':
        m_letters[0] = true;
        break;
    case 'B':
    case 'b':
        // The word has two Bs: the second one fills the second slot.
        if (m_letters[1])
            m_letters[2] = true;
        else
            m_letters[1] = true;
        break;
    case 'R':
    case 'r':
        m_letters[3] = true;
        break;
    case 'A':
    case 'a':
        m_letters[4] = true;
        break;
    default:
        break;
    }
}

bool GameStats::hasLetter(int index) const
{
    return index >= 0 && index < LETTER_COUNT && m_letters[index];
}

bool GameStats::hasAllLetters() const
{
    for (bool held : m_letters)
        if (!held)
            return false;
    return true;
}

void GameStats::clearLetters()
{
    for (bool& held : m_letters)
        held = false;
}

void GameStats::recordRun(MimbleColor color, int length)
{
    if (length > m_bestRunLength) {
        m_bestRunLength = length;
        m_bestRunColor = color;
    }
}

void GameStats::setLevelTime(float seconds)
{
    // Written so that NaN also ends up as 0.
    m_levelTime = seconds > 0.0f ? seconds : 0.0f;
}

void GameStats::setThreshold(Medal medal, int score)
{
    if (medal >= MEDAL_BRONZE && medal <= MEDAL_PLATINUM)
        m_thresholds[medal - MEDAL_BRONZE] = score;
}

int GameStats::getThreshold(Medal medal) const
{
    return medal >= MEDAL_BRONZE && medal <= MEDAL_PLATINUM ? m_thresholds[medal - MEDAL_BRONZE] : 0;
}

void GameStats::resetForGame()
{
    m_score = 0;
    m_lives = START_LIVES;
    m_levelTime = 0.0f;
    m_levelStartScore = 0;
    m_medal = MEDAL_NONE;
    m_previousMedal = MEDAL_NONE;
    m_levelScore = 0;
    clearLetters();
}

void GameStats::resetForLevel()
{
    const IGameApp* app = IGameApp::getInstance();
    m_bestRunLength = 0;
    m_levelStartScore = m_score;
    m_medal = MEDAL_NONE;
    m_unlockedHero.clear();
    m_retroUnlocked = false;
    m_previousMedal = app ? app->getLevelMedal() : MEDAL_NONE;
    m_levelScore = 0;
}

void GameStats::loadFromSave(const UserGameData& save, int mode)
{
    resetForGame();
    m_score = addPoints(save.getLastScore(mode), 0);
    m_lives = save.getLastLifeCount(mode);
    m_levelStartScore = m_score;
    for (int i = 0; i < LETTER_COUNT; ++i)
        m_letters[i] = save.hasLetter(mode, i);
}
