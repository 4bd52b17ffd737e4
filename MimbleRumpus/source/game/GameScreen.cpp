#include "game/GameScreen.h"

#include <algorithm>

GameScreen::GameScreen()
{
    setName("GameScreen");
}

GameScreen::~GameScreen() = default;

void GameScreen::addDebugDraw(IGameScreenDebugDraw* drawer)
{
    m_debugDraws.push_back(drawer);
}

void GameScreen::removeDebugDraw(IGameScreenDebugDraw* drawer)
{
    m_debugDraws.erase(std::remove(m_debugDraws.begin(), m_debugDraws.end(), drawer), m_debugDraws.end());
}

void GameScreen::addToLayer(int, engine::Component* component)
{
    if (component)
        addChild(component);
}

void GameScreen::resortChild(engine::Component*)
{
}
