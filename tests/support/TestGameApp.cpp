#include "TestGameApp.h"

#include "progress/GameStats.h"

namespace testsupport {

TestGameApp::TestGameApp()
    : m_previous(IGameApp::getInstance())
{
    IGameApp::setInstance(this);
}

TestGameApp::~TestGameApp()
{
    IGameApp::setInstance(m_previous);
}

void TestGameApp::onLevelComplete(GameStats* stats)
{
    completions.push_back(Completion { stats ? stats->getScore() : 0, stats ? stats->getLives() : 0 });
}

void TestGameApp::onGameContinued(GameStats* stats)
{
    continuations.push_back(Completion { stats ? stats->getScore() : 0, stats ? stats->getLives() : 0 });
}

void TestGameApp::logGameEvent(int, int, const std::string& event, int, const std::string& monster)
{
    gameLog.push_back(event + "/" + monster);
}

} // namespace testsupport
