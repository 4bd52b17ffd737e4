#include "level/LevelFlow.h"

#include "model/GameObj.h"
#include "model/IGameApp.h"
#include "objects/hero/HeroMimble.h"
#include "objects/monsters/GenericZoog.h"
#include "objects/tail/BombMimble.h"
#include "objects/tail/FollowMimble.h"
#include "objects/tail/OneUpMimble.h"
#include "progress/GameStats.h"
#include "view/GameScreen.h"
#include "view/GameTheme.h"

#include <utility>

LevelFlow::LevelFlow(GameScreen* screen, LevelBanners::HudLoader loadHud)
    : m_screen(screen)
    , m_stats(new GameStats())
    , m_bonusCountdown(0.0f)
    , m_levelTime(0.0f)
    , m_letters(*this, *m_stats)
    , m_banners(*this, screen, std::move(loadHud))
{
}

LevelFlow::~LevelFlow() = default;

void LevelFlow::unfileObject(GameObj* obj)
{
    if (!obj)
        return;
    RefPtr<GameObj> keep(obj);
    if (m_playerSpawner.get() == obj)
        m_playerSpawner = nullptr;
    m_lists.unfile(obj);
}

void LevelFlow::updateObjects(engine::UpdateContext* context)
{
    // Objects added during the pass are first updated in the next frame.
    const std::vector<RefPtr<GameObj>> pass = m_objects;
    for (const RefPtr<GameObj>& obj : pass)
        obj->update(context);
    removeFinishedObjects();
}

void LevelFlow::removeFinishedObjects()
{
    const std::vector<RefPtr<GameObj>> hold = m_objects;
    for (auto it = m_objects.begin(); it != m_objects.end();) {
        GameObj* obj = it->get();
        if (obj->isFinished()) {
            unfileObject(obj);
            obj->detachEditorDisplay();
            obj->detachGameDisplay();
            it = m_objects.erase(it);
        } else {
            ++it;
        }
    }
}

void LevelFlow::updateFollowers(engine::UpdateContext* context)
{
    const std::vector<RefPtr<FollowMimble>> pass = m_lists.getFollowers();
    for (const RefPtr<FollowMimble>& follower : pass)
        follower->update(context);
}

void LevelFlow::pauseMonsters()
{
    for (const RefPtr<GenericZoog>& monster : m_lists.getMonsters())
        monster->pause();
}

void LevelFlow::resumeMonsters()
{
    for (const RefPtr<GenericZoog>& monster : m_lists.getMonsters())
        monster->resume();
}

void LevelFlow::stopShrinkEffects()
{
    m_fallIn.stop();
    if (HeroMimble* hero = getHero())
        hero->stopShrinkFx();
}

void LevelFlow::heroLevelFinished()
{
    if (HeroMimble* hero = getHero())
        hero->levelFinished();
}

void LevelFlow::useHeroAbility()
{
    IGameApp* app = IGameApp::getInstance();
    HeroMimble* hero = getHero();
    if (hero && app && app->isGameplayActive())
        hero->useAbility();
}

bool LevelFlow::setOffSpecialFollower(FollowMimble* special)
{
    if (auto* bomb = dynamic_cast<BombMimble*>(special)) {
        if (bomb->isIgnited())
            return false;
        bomb->ignite();
        return true;
    }
    if (auto* oneUp = dynamic_cast<OneUpMimble*>(special)) {
        if (oneUp->isReleased())
            return false;
        oneUp->letGo();
        return true;
    }
    return false;
}

void LevelFlow::updateFallIn(float dt)
{
    if (!m_fallIn.isRunning()) {
        m_fallIn.stopLoops();
        return;
    }
    if (!m_fallIn.countDown(dt))
        return;
    playLevelSound("shrinkOver");
    if (HeroMimble* hero = getHero())
        hero->stopShrinkFx();
    m_fallIn.finish();
}

void LevelFlow::playLevelSound(const std::string& name)
{
    if (GameTheme* theme = getTheme())
        theme->playSound(name, 1.0f, 1.0f);
}

void LevelFlow::sendAppEvent(const std::string& event)
{
    if (IGameApp* app = IGameApp::getInstance())
        app->onScreenEvent(event);
}

void LevelFlow::showScore()
{
    m_banners.showScore(m_stats->getScore());
}
