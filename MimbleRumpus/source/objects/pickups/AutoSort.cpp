#include "objects/pickups/AutoSort.h"

#include "Korvo/Image.h"
#include "Korvo/UpdateContext.h"
#include "KorvoShared/ParticleSystem.h"
#include "KorvoShared/XMLWriter.h"
#include "model/CollisionCircle.h"
#include "model/CollisionObj.h"
#include "model/GameGrid.h"
#include "objects/hero/HeroMimble.h"
#include "objects/tail/FollowMimble.h"
#include "view/GameScreen.h"
#include "view/GameTheme.h"
#include "world/IRunningLevel.h"

#include <algorithm>

namespace {

engine::Vector2<float> shapePosition(GameObj* obj)
{
    CollisionObj* shape = obj ? obj->getCollisionObj() : nullptr;
    return shape ? shape->getPosition() : engine::Vector2<float>(0.0f, 0.0f);
}

} // namespace

AutoSort::AutoSort(Level* owner)
    : Powerup(owner)
    , m_done(false)
{
    m_collisionObj = new CollisionCircle(kCollisionRadius);
}

AutoSort::~AutoSort() = default;

void AutoSort::update(engine::UpdateContext* context)
{
    m_stateMgr.update(context);
}

void AutoSort::buildDisplay(GameScreen* screen, bool game)
{
    GameTheme* theme = m_owner->getTheme();
    m_display = new engine::Container();
    if (game)
        m_display->setName("backgroundCharacter");
    RefPtr<engine::Image> image = new engine::Image(theme ? theme->getImage("autoSort") : nullptr);
    m_display->addChild(image.get());
    showDisplay(screen, 15);
}

void AutoSort::writeXml(XMLWriter* writer)
{
    writer->openTag("autoSort");
    writer->writeIntPairAttr("cellLoc", m_cellLoc);
    writer->closeTag();
}

void AutoSort::setGameMgr(Level* gameMgr)
{
    GameObj::setGameMgr(gameMgr);
    m_stateMgr.changeState(new WaitingState(this));
}

void AutoSort::onPickup(HeroMimble* hero)
{
    // Held for the call: the state may change state.
    RefPtr<AutoSortState> state = m_stateMgr.getCurrentState();
    if (state)
        state->onPickup(hero);
}

bool AutoSort::isDone()
{
    return m_done;
}

void AutoSort::WaitingState::onPickup(HeroMimble* hero)
{
    IRunningLevel* mgr = m_owner->playMgr();
    if (!mgr || !mgr->startAutoSort(m_owner))
        return;
    m_owner->m_stateMgr.changeState(new SortState(m_owner, hero));
}

AutoSort::SortState::SortState(AutoSort* owner, HeroMimble* hero)
    : AutoSortState(owner)
    , m_hero(hero)
    , m_doneCount(0)
    , m_totalCount(0)
{
}

void AutoSort::SortState::enter()
{
    IRunningLevel* mgr = m_owner->playMgr();
    GameTheme* theme = mgr ? m_owner->getGameMgr()->getTheme() : nullptr;
    RefPtr<ParticleSystem> base = theme ? theme->createParticleEffect("autoSortBaseFx") : nullptr;
    m_sortFx = new engine::Container();
    if (base) {
        base->start();
        m_sortFx->addChild(base.get());
    }
    m_sortFx->setPosition(shapePosition(m_hero));
    if (mgr)
        mgr->addToLayer(8, m_sortFx.get());

    m_doneCount = 0;
    m_totalCount = 0;
    m_colors.clear();
    for (MimbleBase* link = m_hero ? m_hero->getChild() : nullptr; link; link = link->getChild()) {
        m_colors.push_back(link->getColor());
        ++m_totalCount;
    }
    std::sort(m_colors.begin(), m_colors.end());
    m_currentLink = m_hero;
    nextHop();
}

void AutoSort::SortState::nextHop()
{
    m_currentLink = m_currentLink ? m_currentLink->getChild() : nullptr;
    if (!m_currentLink)
        return;
    m_hop.clear();
    m_hop.addKey(0.0f, m_sortFx->getPosition());
    m_hop.addKey(kHopTime, shapePosition(m_currentLink.get()));
    m_hop.reset();
}

void AutoSort::SortState::update(engine::UpdateContext* context)
{
    if (!m_currentLink) {
        if (m_sortFx) {
            m_sortFx->setFlags(engine::COMPONENT_NEEDS_UPDATE);
            m_sortFx = nullptr;
        }
        m_owner->m_done = true;
        m_owner->m_finished = true;
        return;
    }
    m_hop.advance(context ? context->dt : 0.0f);
    m_sortFx->setPosition(m_hop.getValue());
    if (!m_hop.isDone())
        return;

    // The highest values go nearest the hero. A link that joined after the
    // colours were counted keeps its own.
    if (!m_colors.empty()) {
        if (auto* follower = dynamic_cast<FollowMimble*>(m_currentLink.get()))
            follower->setColor(m_colors.back());
        m_colors.pop_back();
    }
    ++m_doneCount;
    GameTheme* theme = m_owner->playMgr() ? m_owner->getGameMgr()->getTheme() : nullptr;
    if (theme) {
        const float share = m_totalCount > 0 ? static_cast<float>(m_doneCount) / m_totalCount : 1.0f;
        theme->playSound("sortCount", 1.0f, 0.5f + 1.5f * share);
        RefPtr<ParticleSystem> splash = theme->createParticleEffect("autoSortSplashFx");
        if (splash) {
            splash->setPosition(m_hop.getValue());
            splash->setAutoRemove(true);
            splash->start();
            addToLayer(m_owner->getGameScreen(), 8, splash.get());
        }
    }
    nextHop();
}
