#include "support/RecordingLevel.h"

#include "model/GameGrid.h"
#include "objects/hero/HeroMimble.h"
#include "view/GameScreen.h"

#include <algorithm>
#include <cstdio>

namespace testsupport {

RecordingLevel::RecordingLevel() = default;

RecordingLevel::~RecordingLevel()
{
    clearLevel();
}

void RecordingLevel::setGrid(GameGrid* grid)
{
    m_grid = grid;
}

HeroMimble* RecordingLevel::createHero()
{
    m_hero = new HeroMimble(this);
    addObject(m_hero.get());
    return m_hero.get();
}

void RecordingLevel::setSpeedFactor(float factor)
{
    m_speedFactor = std::max(1.0f, factor);
}

void RecordingLevel::clearLevel()
{
    // The hero's tail would otherwise keep the hero and its links alive.
    if (m_hero)
        m_hero->setChild(nullptr);
    m_hero = nullptr;
    TestGameMgr::clearLevel();
}

void RecordingLevel::addToLayer(int layer, engine::Component* component)
{
    if (m_screen && component)
        m_screen->addToLayer(layer, component);
}

void RecordingLevel::recageFollower(MimbleBase* link)
{
    calls.push_back("recageFollower");
    recaged.push_back(link);
}

void RecordingLevel::onSecretRevealed(const engine::Vector2<float>& position)
{
    calls.push_back("onSecretRevealed");
    secretPositions.push_back(position);
}

void RecordingLevel::shakeScreen(float duration, float amplitude)
{
    char text[64];
    std::snprintf(text, sizeof text, "shakeScreen %.1f %.1f", static_cast<double>(duration),
        static_cast<double>(amplitude));
    calls.push_back(text);
}

bool RecordingLevel::startFallIn()
{
    calls.push_back("startFallIn");
    return phasesStart;
}

bool RecordingLevel::startAutoSort(AutoSort*)
{
    calls.push_back("startAutoSort");
    return phasesStart;
}

bool RecordingLevel::startMimblePop(int color)
{
    calls.push_back("startMimblePop " + std::to_string(color));
    return phasesStart;
}

void RecordingLevel::onJewelCollected(int points, const engine::Vector2<float>&)
{
    calls.push_back("onJewelCollected " + std::to_string(points));
}

void RecordingLevel::showChainCounterProgress(int count, int needed, const engine::Vector2<float>&)
{
    calls.push_back("showChainCounterProgress " + std::to_string(count) + "/" + std::to_string(needed));
}

void RecordingLevel::awardChainBonus(int mimbleCount, int color, const engine::Vector2<int>& cell)
{
    calls.push_back("awardChainBonus " + std::to_string(mimbleCount) + " " + std::to_string(color) + " "
        + std::to_string(cell.x) + "," + std::to_string(cell.y));
}

int RecordingLevel::count(const std::string& call) const
{
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

} // namespace testsupport
