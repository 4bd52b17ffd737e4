#include "level/BonusLetters.h"

#include "Korvo/Random.h"
#include "model/GameGrid.h"
#include "objects/pickups/LetterPickup.h"
#include "progress/GameStats.h"
#include "world/Level.h"

#include <string>

BonusLetters::BonusLetters(Level& level, const GameStats& stats)
    : m_level(level)
    , m_stats(stats)
    , m_countdown(0.0f)
    , m_spawned(0)
{
}

void BonusLetters::restart()
{
    m_spawned = 0;
    m_countdown = m_level.getLetterDelayRange().random();
}

void BonusLetters::update(float dt)
{
    if (m_level.getType() == "bonus" || m_spawned >= m_level.getMaxLetterCount())
        return;
    m_countdown -= dt;
    if (m_countdown >= 0.0f)
        return;
    m_spawned++;
    std::string candidates;
    const char* const letters = "UBBRA";
    for (int i = 0; i < 5; ++i)
        if (!m_stats.hasLetter(i))
            candidates += letters[i];
    // With every letter held (only a saved game can bring that: a full set
    // is cashed in at once) or no free cell left, no bubble is placed.
    engine::Vector2<int> cell(0, 0);
    if (!candidates.empty()) {
        const int pick = engine::randomInt(0, static_cast<int>(candidates.size()) - 1);
        GameGrid* grid = m_level.getGrid();
        if (grid && grid->findRandomFreeCell(cell)) {
            RefPtr<LetterPickup> bubble = new LetterPickup(&m_level);
            bubble->setLetter(candidates[static_cast<size_t>(pick)]);
            m_level.addObject(bubble.get());
            bubble->setGameMgr(&m_level);
            bubble->spawnAt(cell);
            bubble->setPosition(grid->getCellCenter(cell));
        }
    }
    m_countdown = m_level.getLetterDelayRange().random();
}
