#include "objects/hero/HeroSpeedBurst.h"

#include "Korvo/UpdateContext.h"
#include "model/GameDefs.h"
#include "objects/hero/HeroMimble.h"

HeroSpeedBurst::HeroSpeedBurst(HeroMimble* hero)
    : HeroAbility(hero)
    , m_charges(0)
    , m_stateMgr(new AbstractStateMgr<SpeedBurstState>())
{
    reset();
}

HeroSpeedBurst::~HeroSpeedBurst() = default;

void HeroSpeedBurst::reset()
{
    m_stateMgr->changeState(new Inactive(this));
    m_charges = kMaxCharges;
}

bool HeroSpeedBurst::canActivate()
{
    SpeedBurstState* state = getState();
    return state && state->canActivate();
}

bool HeroSpeedBurst::activate()
{
    SpeedBurstState* state = getState();
    return state && state->activate();
}

bool HeroSpeedBurst::isActive()
{
    SpeedBurstState* state = getState();
    return state && state->isActive();
}

int HeroSpeedBurst::getCharges()
{
    return m_charges;
}

void HeroSpeedBurst::update(engine::UpdateContext* context)
{
    m_stateMgr->update(context);
}

void HeroSpeedBurst::cancel()
{
    if (SpeedBurstState* state = getState())
        state->cancel();
}

void HeroSpeedBurst::setSpeedMult(float mult)
{
    if (m_hero)
        m_hero->setSpeedMult(mult);
}

void HeroSpeedBurst::Inactive::enter()
{
    m_timer = kRechargeSeconds;
}

void HeroSpeedBurst::Inactive::update(engine::UpdateContext* context)
{
    // Full charges hold the clock: the next charge after a burst from full
    // comes a whole period after the burst.
    if (m_burst->m_charges >= kMaxCharges)
        return;
    m_timer -= context->dt;
    if (m_timer < 0.0f) {
        ++m_burst->m_charges;
        m_timer = kRechargeSeconds;
    }
}

bool HeroSpeedBurst::Inactive::canActivate()
{
    return m_burst->m_charges > 0;
}

bool HeroSpeedBurst::Inactive::activate()
{
    if (!m_burst->canActivate())
        return false;
    m_burst->m_stateMgr->changeState(new Active(m_burst));
    return true;
}

void HeroSpeedBurst::Active::enter()
{
    m_burst->setSpeedMult(kSpeedMult);
    --m_burst->m_charges;
    m_timer = g_speedBurstDuration;
}

void HeroSpeedBurst::Active::exit()
{
    m_burst->setSpeedMult(1.0f);
}

void HeroSpeedBurst::Active::update(engine::UpdateContext* context)
{
    m_timer -= context->dt;
    if (m_timer < 0.0f)
        m_burst->m_stateMgr->changeState(new Inactive(m_burst));
}

void HeroSpeedBurst::Active::cancel()
{
    m_burst->setSpeedMult(1.0f);
    m_burst->m_stateMgr->changeState(new Inactive(m_burst));
}
