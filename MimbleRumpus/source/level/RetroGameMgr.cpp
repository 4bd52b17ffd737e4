#include "level/RetroGameMgr.h"

#include "Korvo/Engine.h"
#include "Korvo/UpdateContext.h"
#include "KorvoShared/Splat.h"
#include "level/LevelStates.h"
#include "model/CollisionObj.h"
#include "model/IGameApp.h"
#include "objects/board/CageSpawner.h"
#include "objects/hero/HeroMimble.h"
#include "objects/tail/FollowMimble.h"
#include "progress/GameStats.h"
#include "view/Theme.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

const float kComboSeconds = 8.5f;
const float kSpeedCap = 1.55f;
const int kComboPointStep = 10;
const int kComboPointCap = 120;

} // namespace

RetroGameMgr::RetroGameMgr(GameScreen* screen)
    : GameMgr(screen)
    , m_lastColor(MC_NONE)
    , m_comboPoints(0)
    , m_combo(0)
    , m_comboTimer(0.0f)
{
    setMaxLetterCount(2);
    setLetterDelayRange(10.0f, 25.0f);
}

int RetroGameMgr::comboPoints(int combo)
{
    return std::min(kComboPointStep * combo, kComboPointCap);
}

float RetroGameMgr::comboWindow() const
{
    return kComboSeconds / getBaseSpeedFactor();
}

float RetroGameMgr::getSpeedFactor() const
{
    IGameApp* app = IGameApp::getInstance();
    // A level tried from the editor plays at the first level's pace.
    const int level = app && app->getLevelNumber() != IGameApp::kTriedLevel ? app->getLevelNumber() : 1;
    const float step = 1.0f + 0.05f * static_cast<float>(level / 5);
    return std::min(kSpeedCap, step * getBaseSpeedFactor());
}

void RetroGameMgr::startLevel()
{
    // No theme effects, no shrink sounds: the retro board stays plain.
    m_combo = 0;
    m_comboTimer = comboWindow();
    m_letters.restart();
    m_stateMgr.changeState(makeSetupState());
}

GameMgr::GameState* RetroGameMgr::makeSetupState()
{
    return new LevelStates::SetupRetroState(this);
}

void RetroGameMgr::onFollowerTouched(FollowMimble* follower)
{
    if (!follower)
        return;
    const int color = follower->getColor();
    const int candidate = color == m_lastColor ? m_combo + 1 : 1;
    if (!follower->retroFree(candidate))
        return;
    m_combo = candidate;
    m_comboPoints = comboPoints(m_combo);
    if (Theme* creatures = getMimbleTheme())
        creatures->playSound("jewelPickup", 0.5f,
            1.0f + static_cast<float>(m_comboPoints) / static_cast<float>(kComboPointCap));
    m_comboTimer = comboWindow();
    m_stats->recordRun(static_cast<MimbleColor>(m_lastColor), m_combo);
    m_lastColor = color;
    const CollisionObj* shape = m_hero ? m_hero->getCollisionObj() : nullptr;
    showScoreSplat(m_comboPoints, shape ? shape->getPosition() : engine::Vector2<float>(0.0f, 0.0f), color);
}

void RetroGameMgr::changeHeroColor(int)
{
}

void RetroGameMgr::onPlayUpdate(engine::UpdateContext* context)
{
    m_comboTimer -= context ? context->dt : 0.0f;
    if (m_comboTimer < 0.0f) {
        m_combo = 0;
        m_comboTimer = comboWindow();
    }
}

float RetroGameMgr::getTailSpacing() const
{
    return 35.0f;
}

int RetroGameMgr::getChainBonusPerMimble() const
{
    return 100;
}

FollowMimble* RetroGameMgr::spawnFromDescriptor(CageSpawner* spawner)
{
    auto* follower = new FollowMimble(this);
    RefPtr<FollowMimble> hold(follower);
    follower->setSpawner(spawner);
    addObject(follower);
    follower->spawnAt(this, 0.5f, 0.0f);
    return follower;
}

void RetroGameMgr::onHeroAtHome(MimbleHome*)
{
}

void RetroGameMgr::showScoreSplat(int points, const engine::Vector2<float>& position, int color)
{
    Splat* splat = m_banners.spawnScoreSplat("retroScoreSplat", points, position, std::to_string(points));
    m_stats->addScore(points, true);
    if (splat) {
        const engine::Color& tint = mimbleColorTint(static_cast<MimbleColor>(color));
        splat->setColorMode(2);
        splat->setColor(tint.red, tint.green, tint.blue);
    }
}

int RetroGameMgr::computeRating()
{
    if (getType() == "bonus")
        return MEDAL_GOLD;
    // Par: each colour's mimbles collected in one combo.
    int counts[4] = { 0, 0, 0, 0 };
    for (const RefPtr<CageSpawner>& cage : m_lists.getCageSpawners()) {
        const MimbleColor color = cage->getColor();
        if (color >= MC_GREEN && color <= MC_YELLOW)
            ++counts[color];
    }
    int par = 0;
    for (int n : counts)
        for (int k = 1; k <= n; ++k)
            par += comboPoints(k);
    return rateAgainstPar(par);
}
