#pragma once

#include <cstdint>

namespace sdldriver {

// A microsecond stopwatch. The time field is 0 when reset, negative when
// stopped (minus the accumulated microseconds) and positive while running
// (the start instant minus the time accumulated before it).
class PerfTimer {
public:
    // Microseconds of a clock that never goes back; tests install their own.
    using Clock = int64_t (*)();

    static const int64_t UNITS_PER_SECOND = 1000000;

    PerfTimer()
        : m_time(0)
    {
    }
    PerfTimer(const PerfTimer& other);
    PerfTimer& operator=(const PerfTimer& other);
    virtual ~PerfTimer();

    // Hooks around the timer's own updates; they do nothing here.
    virtual void enter() { }
    virtual void leave() { }

    void start();
    void stop();
    void reset();

    int64_t getTime() const { return m_time; }
    bool isRunning() const { return m_time > 0; }
    // Stops a running timer like stop, without calling the hooks.
    void stopQuietly();

    // A null clock restores the monotonic system clock.
    static void setClock(Clock clock);
    static int64_t now();

protected:
    int64_t m_time;
};

// A stopwatch that also counts the pixels drawn while it was in use.
class BltTimer : public PerfTimer {
public:
    BltTimer()
        : m_pixels(0)
    {
    }
    ~BltTimer() override;

    void reset();
    void addPixels(int64_t count) { m_pixels += count; }
    int64_t getPixels() const { return m_pixels; }

private:
    int64_t m_pixels;
};

} // namespace sdldriver
