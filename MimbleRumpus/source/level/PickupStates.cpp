#include "level/PickupStates.h"

#include "Korvo/UpdateContext.h"
#include "KorvoShared/ParticleSystem.h"
#include "KorvoShared/SplatFactory.h"
#include "KorvoShared/TextItem.h"
#include "SimpleSound/SoundHandle.h"
#include "fx/InOutFx.h"
#include "level/LevelFlow.h"
#include "model/CollisionObj.h"
#include "model/GameGrid.h"
#include "objects/hero/HeroMimble.h"
#include "objects/pickups/AutoSort.h"
#include "objects/tail/FollowMimble.h"
#include "view/Theme.h"

#include <cstdlib>

namespace PickupStates {

// The titles of the pickup states: the colour's "Wobba doo!" and the shadowed
// titles of the fall-in and the auto-sort, all over the board's centre.
namespace {

engine::Vector2<float> boardCentre(LevelFlow* mgr)
{
    GameGrid* grid = mgr->getGrid();
    return grid ? grid->getHalfBoardSize() : engine::Vector2<float>(0.0f, 0.0f);
}

TextItem* titleText(InOutFx* title)
{
    for (engine::Component* child : title->getChildren())
        if (auto* text = dynamic_cast<TextItem*>(child))
            return text;
    return nullptr;
}

void shadowTitle(InOutFx* title)
{
    if (TextItem* text = titleText(title)) {
        text->setColorMode(engine::COLORMODE_ADD);
        text->setStyle(static_cast<uint8_t>(text->getStyle() | TEXT_SHADOW));
        text->setShadow(1.0f, engine::Vector2<float>(1.0f, 1.0f));
    }
}

// Play goes on; the title flies off and removes itself.
void endPickupState(LevelFlow* mgr, RefPtr<InOutFx>& title)
{
    if (title)
        title->playOut();
    mgr->getStateMgr().changeState(mgr->getPlayState());
}

} // namespace

MimblePopState::MimblePopState(LevelFlow* mgr, MimbleColor color)
    : GameState(mgr)
    , m_color(color)
    , m_popTimer(0.2f)
{
}

MimblePopState::~MimblePopState()
{
    // Left early (the level cleared under it): the title still goes.
    if (m_title)
        m_title->playOut();
}

void MimblePopState::enter()
{
    m_popTimer = 0.2f;
    if (Theme* creatures = m_mgr->getMimbleTheme())
        creatures->playSound("mimbleFreeChime", 1.0f, 1.0f);
    m_title = m_mgr->getBanners().makePickupTitle("Wobba\\ndoo!", "levelClearFont", boardCentre(m_mgr));
    if (TextItem* text = titleText(m_title.get())) {
        text->setColor(mimbleColorTint(m_color));
        text->setColorMode(engine::COLORMODE_ADD);
    }
    m_title->playIn();
}

void MimblePopState::update(engine::UpdateContext* context)
{
    const float dt = context ? context->dt : 0.0f;
    RefPtr<GameState> self(this);
    m_mgr->removeFinishedObjects();
    HeroMimble* hero = m_mgr->getHero();
    if (m_popTimer < 0.0f) {
        // The farthest from the hero first; of equal distances, the one
        // added to the level last.
        FollowMimble* farthest = nullptr;
        int farthestDistance = -1;
        const engine::Vector2<int> heroCell = hero ? hero->getCellLoc() : engine::Vector2<int>(0, 0);
        for (const RefPtr<FollowMimble>& candidate : m_mgr->getLists().getFollowers()) {
            FollowMimble* follower = candidate.get();
            if (follower->getColor() != m_color || !follower->isCaged() || !follower->canReachTailEnd())
                continue;
            const engine::Vector2<int> cell = follower->getCellLoc();
            const int distance = std::abs(cell.x - heroCell.x) + std::abs(cell.y - heroCell.y);
            if (distance >= farthestDistance) {
                farthest = follower;
                farthestDistance = distance;
            }
        }
        if (farthest) {
            RefPtr<FollowMimble> popped(farthest);
            CollisionObj* shape = popped->getCollisionObj();
            const engine::Vector2<float> at
                = shape ? shape->getPosition() : engine::Vector2<float>(0.0f, 0.0f);
            if (Theme* creatures = m_mgr->getMimbleTheme()) {
                RefPtr<ParticleSystem> pop = creatures->createParticleEffect("bubblePop");
                if (pop) {
                    pop->setPosition(at);
                    pop->setAutoRemove(true);
                    m_mgr->addToLayer(8, pop.get());
                    pop->start();
                }
                creatures->playSound("bubblePop", 1.0f, 1.0f);
            }
            if (SplatFactory* splats = m_mgr->getBanners().getSplatFactory())
                splats->spawn("popSplat", at.x, at.y, nullptr, nullptr);
            popped->touchedByOther(hero);
            m_popTimer = 0.2f;
        }
    }
    bool done = true;
    const std::vector<RefPtr<FollowMimble>> followers = m_mgr->getLists().getFollowers();
    for (const RefPtr<FollowMimble>& follower : followers) {
        follower->update(context);
        if (follower->getColor() == m_color && (follower->isCaged() || follower->isBreakingFree())
            && follower->canReachTailEnd())
            done = false;
    }
    m_popTimer -= dt;
    if (done)
        endPickupState(m_mgr, m_title);
}

FallInState::FallInState(LevelFlow* mgr)
    : GameState(mgr)
    , m_timeLeft(1.0f)
{
}

FallInState::~FallInState()
{
    if (m_title)
        m_title->playOut();
}

void FallInState::enter()
{
    m_timeLeft = 1.0f;
    m_mgr->playLevelSound("shrinkPickup");
    if (simplesound::SoundHandle* loop = m_mgr->getFallIn().getLoop())
        loop->play();
    if (simplesound::SoundHandle* warning = m_mgr->getFallIn().getWarningLoop())
        warning->stop();
    m_title = m_mgr->getBanners().makePickupTitle("Chain\\nShrink!", "levelClearFont", boardCentre(m_mgr));
    shadowTitle(m_title.get());
    m_title->playIn();
}

void FallInState::update(engine::UpdateContext* context)
{
    RefPtr<GameState> self(this);
    m_mgr->updateFollowers(context);
    m_timeLeft -= context ? context->dt : 0.0f;
    if (m_timeLeft < 0.0f)
        endPickupState(m_mgr, m_title);
}

AutoSortState::AutoSortState(LevelFlow* mgr, AutoSort* pickup)
    : GameState(mgr)
    , m_pickup(pickup)
{
}

AutoSortState::~AutoSortState()
{
    if (m_title)
        m_title->playOut();
}

void AutoSortState::enter()
{
    if (Theme* creatures = m_mgr->getMimbleTheme())
        creatures->playSound("mimbleFreeChime", 1.0f, 1.0f);
    m_title = m_mgr->getBanners().makePickupTitle("Auto\\nSort!", "levelClearFont", boardCentre(m_mgr));
    shadowTitle(m_title.get());
    m_title->playIn();
}

void AutoSortState::update(engine::UpdateContext* context)
{
    RefPtr<GameState> self(this);
    m_mgr->updateFollowers(context);
    if (m_pickup)
        m_pickup->update(context);
    if (!m_pickup || m_pickup->isDone())
        endPickupState(m_mgr, m_title);
}

} // namespace PickupStates
