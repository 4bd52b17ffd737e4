#include "objects/pickups/ChainCounter.h"

#include "Korvo/Image.h"
#include "Korvo/Params.h"
#include "Korvo/StringUtil.h"
#include "Korvo/UpdateContext.h"
#include "KorvoShared/TextItem.h"
#include "KorvoShared/XMLWriter.h"
#include "model/CollisionSquare.h"
#include "model/GameGrid.h"
#include "objects/hero/HeroMimble.h"
#include "objects/pickups/JewelPickup.h"
#include "view/GameTheme.h"
#include "world/IRunningLevel.h"

#include <algorithm>

ChainCounter::ChainCounter(Level* owner)
    : Powerup(owner)
    , m_mimbleCount(5)
    , m_jewelPointRange(3, 5)
    , m_jewelCountRange(5, 5)
    , m_jewelLifeTimeRange(12.0f, 12.5f)
    , m_counted(0)
    , m_tailLength(0)
{
    m_collisionObj = new CollisionSquare(kCollisionSide);
}

ChainCounter::~ChainCounter() = default;

int ChainCounter::getNeededCount() const
{
    return std::max(1, m_mimbleCount);
}

void ChainCounter::update(engine::UpdateContext* context)
{
    m_stateMgr.update(context);
}

void ChainCounter::buildDisplay(GameScreen* screen, bool)
{
    GameTheme* theme = m_owner->getTheme();
    m_display = new engine::Container();
    RefPtr<engine::Image> base = new engine::Image(theme ? theme->getImage("chainCounterBase") : nullptr);
    m_display->addChild(base.get());
    showDisplay(screen, 4);
    m_label = new TextItem();
    m_label->setFont(theme ? theme->getFont("splatFont") : nullptr);
    m_label->setXAlign(engine::ALIGN_CENTER);
    m_label->setYAlign(ALIGN_MIDDLE);
    m_label->setNumber(m_mimbleCount, "");
    m_label->setStyle(static_cast<uint8_t>(m_label->getStyle() | TEXT_SHADOW));
    m_label->setShadow(0.8f, engine::Vector2<float>(1.0f, 1.0f));
    m_display->addChild(m_label.get());
}

void ChainCounter::writeXml(XMLWriter* writer)
{
    std::string points;
    std::string jewels;
    std::string life;
    engine::stringPrintf(points, "(%d,%d)", m_jewelPointRange.min, m_jewelPointRange.max);
    engine::stringPrintf(jewels, "(%d,%d)", m_jewelCountRange.min, m_jewelCountRange.max);
    engine::stringPrintf(life, "(%f,%f)", m_jewelLifeTimeRange.min, m_jewelLifeTimeRange.max);
    writer->openTag("chainCounter");
    writer->writeIntPairAttr("cellLoc", m_cellLoc);
    writer->writeIntAttr("mimbleCount", m_mimbleCount);
    writer->writeStringAttr("jewelPointRange", points);
    writer->writeStringAttr("numJewelRange", jewels);
    writer->writeStringAttr("jewelLifeTime", life);
    writer->closeTag();
}

engine::Params* ChainCounter::getParams()
{
    auto* params = new engine::Params();
    std::string text;
    engine::stringPrintf(text, "(%d,%d)", m_jewelPointRange.min, m_jewelPointRange.max);
    params->set("jewelPointRange", text);
    engine::stringPrintf(text, "(%d,%d)", m_jewelCountRange.min, m_jewelCountRange.max);
    params->set("numJewelRange", text);
    engine::stringPrintf(text, "(%f,%f)", m_jewelLifeTimeRange.min, m_jewelLifeTimeRange.max);
    params->set("jewelLifeTime", text);
    params->setInt("mimbleCount", m_mimbleCount);
    return params;
}

void ChainCounter::setParams(const engine::Params& params)
{
    m_mimbleCount = params.getInt("mimbleCount", m_mimbleCount);
    const engine::Vector2<int> points = params.getVector2i(
        "jewelPointRange", engine::Vector2<int>(m_jewelPointRange.min, m_jewelPointRange.max));
    m_jewelPointRange = engine::Range<int>(points.x, points.y);
    const engine::Vector2<int> jewels = params.getVector2i(
        "numJewelRange", engine::Vector2<int>(m_jewelCountRange.min, m_jewelCountRange.max));
    m_jewelCountRange = engine::Range<int>(jewels.x, jewels.y);
    const engine::Vector2<float> life = params.getVector2f(
        "jewelLifeTime", engine::Vector2<float>(m_jewelLifeTimeRange.min, m_jewelLifeTimeRange.max));
    m_jewelLifeTimeRange = engine::Range<float>(life.x, life.y);
    if (m_label)
        m_label->setNumber(m_mimbleCount, "");
}

void ChainCounter::setGameMgr(Level* gameMgr)
{
    GameObj::setGameMgr(gameMgr);
    m_stateMgr.changeState(new Active(this));
}

void ChainCounter::onPickup(HeroMimble* hero)
{
    RefPtr<ChainCounterState> state = m_stateMgr.getCurrentState();
    if (state)
        state->onPickup(hero);
}

void ChainCounter::refreshLabel()
{
    if (m_label)
        m_label->setNumber(getNeededCount() - m_counted, "");
}

void ChainCounter::playSound(const char* name, float pitch)
{
    Level* mgr = m_gameMgr ? m_gameMgr : m_owner;
    if (Theme* creatures = mgr ? mgr->getMimbleTheme() : nullptr)
        creatures->playSound(name, 1.0f, pitch);
}

void ChainCounter::DisabledState::enter()
{
    if (engine::Container* root = m_counter->getDisplay())
        root->setVisible(false);
}

void ChainCounter::Active::enter()
{
    if (engine::Container* root = m_counter->getDisplay())
        root->setVisible(true);
    m_counter->refreshLabel();
}

void ChainCounter::Active::onPickup(HeroMimble* hero)
{
    m_counter->m_counted = 0;
    int length = 0;
    for (MimbleBase* link = hero ? hero->getChild() : nullptr; link; link = link->getChild())
        ++length;
    m_counter->m_tailLength = length;
    if (length > 0)
        m_counter->m_stateMgr.changeState(new Counting(m_counter));
}

void ChainCounter::Counting::enter()
{
    m_tickTimer = kFirstTick;
}

void ChainCounter::Counting::update(engine::UpdateContext* context)
{
    m_tickTimer -= context ? context->dt : 0.0f;
    if (m_tickTimer > 0.0f)
        return;
    ChainCounter* counter = m_counter;
    const int needed = counter->getNeededCount();
    ++counter->m_counted;
    counter->refreshLabel();
    if (counter->m_counted > counter->m_tailLength) {
        counter->m_stateMgr.changeState(new Rejected(counter));
        return;
    }
    counter->playSound("counterCount", 1.1f + static_cast<float>(counter->m_counted) / needed);
    if (IRunningLevel* mgr = counter->playMgr())
        mgr->showChainCounterProgress(counter->m_counted, needed, counter->cellCentre(counter->m_cellLoc));
    if (counter->m_counted < needed) {
        m_tickTimer = kNextTick;
        return;
    }
    counter->playSound("countAccept", 1.0f);
    counter->m_stateMgr.changeState(new Accepted(counter));
}

void ChainCounter::Rejected::enter()
{
    m_counter->playSound("countReject", 1.0f);
    m_counter->m_counted = 0;
    m_counter->refreshLabel();
}

void ChainCounter::Rejected::update(engine::UpdateContext*)
{
    IRunningLevel* mgr = m_counter->playMgr();
    HeroMimble* hero = mgr ? mgr->getHero() : nullptr;
    if (!hero || !hero->collidesWith(m_counter))
        m_counter->m_stateMgr.changeState(new Active(m_counter));
}

void ChainCounter::Accepted::enter()
{
    m_bonusTimer = kBonusDelay;
    ChainCounter* counter = m_counter;
    Level* mgr = counter->getGameMgr();
    if (!mgr || !counter->playMgr())
        return;
    const int count = std::max(1, counter->m_jewelCountRange.random());
    for (int i = 0; i < count; ++i) {
        // A board with no free cell left gets fewer jewels.
        engine::Vector2<int> target(0, 0);
        GameGrid* grid = mgr->getGrid();
        if (!grid || !grid->findRandomFreeCell(target))
            break;
        RefPtr<JewelPickup> jewel = new JewelPickup(mgr);
        mgr->addObject(jewel.get());
        jewel->setLifeTime(counter->m_jewelLifeTimeRange.random());
        jewel->setPoints(counter->m_jewelPointRange.random() * 100);
        jewel->setGameMgr(mgr);
        jewel->launch(counter->m_cellLoc, target);
    }
}

void ChainCounter::Accepted::update(engine::UpdateContext* context)
{
    if (m_bonusTimer <= 0.0f)
        return;
    m_bonusTimer -= context ? context->dt : 0.0f;
    if (m_bonusTimer > 0.0f)
        return;
    if (IRunningLevel* mgr = m_counter->playMgr())
        mgr->awardChainBonus(m_counter->m_mimbleCount, 0, m_counter->m_cellLoc);
    if (engine::Container* root = m_counter->getDisplay())
        root->setVisible(false);
}
