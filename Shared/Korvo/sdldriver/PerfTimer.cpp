#include "Korvo/sdldriver/PerfTimer.h"

#include <chrono>

namespace sdldriver {

namespace {

int64_t systemClock()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

PerfTimer::Clock s_clock = systemClock;

} // namespace

PerfTimer::PerfTimer(const PerfTimer& other)
    : m_time(0)
{
    *this = other;
}

PerfTimer& PerfTimer::operator=(const PerfTimer& other)
{
    PerfTimer& from = const_cast<PerfTimer&>(other);
    from.enter();
    m_time = other.m_time;
    from.leave();
    return *this;
}

PerfTimer::~PerfTimer() = default;

void PerfTimer::setClock(Clock clock)
{
    s_clock = clock ? clock : systemClock;
}

int64_t PerfTimer::now()
{
    return s_clock();
}

void PerfTimer::start()
{
    const int64_t t = now();
    if (m_time < 0)
        m_time += t;
    else
        m_time = t;
}

void PerfTimer::stopQuietly()
{
    if (m_time > 0) {
        m_time -= now();
        // The clock went back: forget the measurement.
        if (m_time >= 0)
            m_time = 0;
    }
}

void PerfTimer::stop()
{
    if (m_time > 0)
        stopQuietly();
    else
        leave();
}

void PerfTimer::reset()
{
    enter();
    m_time = 0;
    leave();
}

BltTimer::~BltTimer() = default;

void BltTimer::reset()
{
    PerfTimer::reset();
    m_pixels = 0;
}

} // namespace sdldriver
