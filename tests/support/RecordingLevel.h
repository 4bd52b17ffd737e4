#pragma once

#include "support/TestGameMgr.h"
#include "world/IRunningLevel.h"

#include "Korvo/RefPtr.h"

#include <string>
#include <vector>

class GameGrid;

namespace testsupport {

// A level being played, as its objects see it, without the game manager:
// a level holder with its own grid that answers the objects' questions from
// values a test sets and records their reports, in order, doing nothing
// else.
class RecordingLevel : public TestGameMgr, public IRunningLevel {
public:
    RecordingLevel();
    ~RecordingLevel() override;

    IRunningLevel* getRunningLevel() override { return this; }
    // The level holds the grid.
    void setGrid(GameGrid* grid);
    // A new hero of the level, kept as its hero and added to the level.
    HeroMimble* createHero();
    // Replaces the held directions, oldest first.
    void hold(const std::vector<int>& directions) { m_directions = directions; }
    // Never below 1.0, as the game's.
    void setSpeedFactor(float factor);
    void setScreen(GameScreen* screen) { m_screen = screen; }
    void clearLevel() override;

    float getSpeedFactor() const override { return m_speedFactor; }
    float getTailSpacing() const override { return tailSpacing; }
    HeroMimble* getHero() const override { return m_hero.get(); }
    const std::vector<int>& getDirectionQueue() const override { return m_directions; }
    IChaseTargets* getChaseTargets() override { return nullptr; }
    GameScreen* getScreen() const override { return m_screen; }
    GameHudNormal* getHud() const override { return nullptr; }
    void addToLayer(int layer, engine::Component* component) override;

    void updateHeroColours() override { calls.push_back("updateHeroColours"); }
    void rebuildBoard() override { calls.push_back("rebuildBoard"); }
    void onSecretRevealed(const engine::Vector2<float>& position) override;
    void onHeroChargeEnded() override { calls.push_back("onHeroChargeEnded"); }
    void onHeroTrapped() override { calls.push_back("onHeroTrapped"); }
    void onZoogZapped(GenericZoog*) override { calls.push_back("onZoogZapped"); }
    void onZoogBombed(GenericZoog*) override { calls.push_back("onZoogBombed"); }
    void onBombExploded(ZoogBomb*) override { calls.push_back("onBombExploded"); }
    void shakeScreen(float duration, float amplitude) override;
    void onBombFreed() override { calls.push_back("onBombFreed"); }
    void recageFollower(MimbleBase* link) override;
    void chargeHero() override { calls.push_back("chargeHero"); }
    void freezeMonsters() override { calls.push_back("freezeMonsters"); }
    void changeHeroColor(int color) override { calls.push_back("changeHeroColor " + std::to_string(color)); }
    bool startFallIn() override;
    bool startAutoSort(AutoSort* pickup) override;
    bool startMimblePop(int color) override;
    void giveOneUp(const engine::Vector2<float>&) override { calls.push_back("giveOneUp"); }
    void onJewelCollected(int points, const engine::Vector2<float>&) override;
    void onLetterCollected(LetterPickup*) override { calls.push_back("onLetterCollected"); }
    void showChainCounterProgress(int count, int needed, const engine::Vector2<float>&) override;
    void awardChainBonus(int mimbleCount, int color, const engine::Vector2<int>& cell) override;

    // Number of calls of that name ("onHeroTrapped", ...).
    int count(const std::string& call) const;

    // The names of the reports in order; the revealed secrets' positions.
    std::vector<std::string> calls;
    std::vector<engine::Vector2<float>> secretPositions;
    // The links sent back into a cage, in order.
    std::vector<MimbleBase*> recaged;
    // What the pickup phases answer.
    bool phasesStart = true;
    float tailSpacing = 23.0f;

private:
    RefPtr<HeroMimble> m_hero;
    std::vector<int> m_directions;
    float m_speedFactor = 1.0f;
    GameScreen* m_screen = nullptr;
};

} // namespace testsupport
