#include "KorvoShared/TimeDriver.h"

TimeDriver::TimeDriver()
    : m_duration(0)
    , m_rate(0)
    , m_time(0)
    , m_running(true)
    , m_forward(true)
{
    set(0, 0);
}

void TimeDriver::set(float duration, float endValue)
{
    m_duration = duration;
    m_rate = duration == 0 ? 0 : endValue / duration;
    reset();
}

void TimeDriver::reset()
{
    m_time = 0;
    m_running = true;
    m_forward = true;
}

void TimeDriver::update(float dt)
{
    if (!m_running)
        return;
    m_time = m_forward ? m_time + dt : m_time - dt;
    if (m_time > m_duration)
        m_time = m_duration;
    if (m_time < 0)
        m_time = 0;
}

float TimeDriver::getValue()
{
    return m_time * m_rate;
}

bool TimeDriver::isDone()
{
    return m_time >= m_duration;
}

void TimeDriver::setTime(float time)
{
    m_time = time;
}

void TimeDriver::resume()
{
    m_running = true;
}

void TimeDriver::stop()
{
    m_running = false;
}

void TimeDriver::setForward(bool forward)
{
    m_forward = forward;
}
