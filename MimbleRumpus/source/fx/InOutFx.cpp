#include "fx/InOutFx.h"

#include "Korvo/UpdateContext.h"

#include <algorithm>

InOutFx::InOutFx()
    : m_keyed(0)
    , m_holdTime(0.0f)
    , m_hold(false)
    , m_state(STATE_READY)
    , m_done(false)
{
}

InOutFx::~InOutFx() = default;

void InOutFx::addInScaleKey(const FloatKey& key)
{
    m_inScale.addKey(key);
    m_keyed |= IN_SCALE;
}

void InOutFx::addOutScaleKey(const FloatKey& key)
{
    m_outScale.addKey(key);
    m_keyed |= OUT_SCALE;
}

void InOutFx::addInOpacityKey(const FloatKey& key)
{
    m_inOpacity.addKey(key);
    m_keyed |= IN_OPACITY;
}

void InOutFx::addOutOpacityKey(const FloatKey& key)
{
    m_outOpacity.addKey(key);
    m_keyed |= OUT_OPACITY;
}

void InOutFx::addInPositionKey(const VectorKey& key)
{
    m_inPosition.addKey(key);
    m_keyed |= IN_POSITION;
}

void InOutFx::addOutPositionKey(const VectorKey& key)
{
    m_outPosition.addKey(key);
    m_keyed |= OUT_POSITION;
}

void InOutFx::beginIn()
{
    // The driver's value is the phase time in seconds.
    const float length
        = std::max(m_inScale.getEndTime(), std::max(m_inOpacity.getEndTime(), m_inPosition.getEndTime()));
    m_driver.set(length, length);
}

void InOutFx::beginOut()
{
    const float length
        = std::max(m_outScale.getEndTime(), std::max(m_outOpacity.getEndTime(), m_outPosition.getEndTime()));
    m_driver.set(length, length);
}

void InOutFx::applyIn()
{
    const float t = m_driver.getValue();
    if (m_keyed & IN_SCALE)
        m_inScale.modify(t, this);
    if (m_keyed & IN_OPACITY)
        m_inOpacity.modify(t, this);
    if (m_keyed & IN_POSITION)
        m_inPosition.modify(t, this);
}

void InOutFx::applyOut()
{
    const float t = m_driver.getValue();
    if (m_keyed & OUT_SCALE)
        m_outScale.modify(t, this);
    if (m_keyed & OUT_OPACITY)
        m_outOpacity.modify(t, this);
    if (m_keyed & OUT_POSITION)
        m_outPosition.modify(t, this);
}

void InOutFx::reset()
{
    beginIn();
    applyIn();
    m_state = STATE_READY;
}

void InOutFx::resetWithDoneFlag(bool done)
{
    m_done = done;
    reset();
}

void InOutFx::startIn()
{
    setFlags(engine::COMPONENT_MODIFIERS);
    switch (m_state) {
    case STATE_READY:
    case STATE_IN:
    case STATE_IN_THEN_OUT:
        // The in phase goes on from where it stands; an out request is dropped.
        break;
    default:
        beginIn();
        break;
    }
    m_state = STATE_IN;
}

void InOutFx::playIn()
{
    startIn();
}

void InOutFx::playInHoldOut(float holdTime)
{
    m_holdTime = holdTime;
    m_hold = true;
    startIn();
}

void InOutFx::playOut()
{
    switch (m_state) {
    case STATE_IN:
        m_state = STATE_IN_THEN_OUT;
        break;
    case STATE_SHOWN:
    case STATE_HOLDING:
        m_state = STATE_OUT;
        beginOut();
        break;
    default:
        break;
    }
}

void InOutFx::update(engine::UpdateContext* context)
{
    switch (m_state) {
    case STATE_IN:
    case STATE_IN_THEN_OUT:
        m_driver.update(context->dt);
        applyIn();
        if (m_driver.isDone()) {
            if (m_state == STATE_IN_THEN_OUT) {
                m_state = STATE_OUT;
                beginOut();
            } else {
                m_state = m_hold ? STATE_HOLDING : STATE_SHOWN;
            }
        }
        break;
    case STATE_HOLDING:
        m_holdTime -= context->dt;
        if (m_holdTime < 0.0f) {
            // The out values apply from the next update.
            m_state = STATE_OUT;
            beginOut();
        }
        break;
    case STATE_OUT:
        m_driver.update(context->dt);
        applyOut();
        if (m_driver.isDone()) {
            if (m_done)
                setFlags(engine::COMPONENT_NEEDS_UPDATE);
            m_state = STATE_FINISHED;
        }
        break;
    default:
        break;
    }
    engine::Container::update(context);
}
