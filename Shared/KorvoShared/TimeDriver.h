#pragma once

#include "Korvo/Object.h"

// Supplies the running time of an effect, forwards or backwards, kept
// between 0 and the duration.
class TimeDriver : public engine::Object {
public:
    // As after set(0, 0).
    TimeDriver();

    // The value runs from 0 to endValue over duration seconds (it stays 0
    // for a duration of 0); then as reset.
    virtual void set(float duration, float endValue);
    // Time 0, running, forward.
    virtual void reset();
    // Advances the time by dt in the current direction, clamped to 0..duration.
    // Nothing while stopped.
    virtual void update(float dt);
    virtual float getValue();
    // Only the forward end counts.
    virtual bool isDone();
    // Not clamped.
    virtual void setTime(float time);
    virtual void resume();
    virtual void stop();
    virtual void setForward(bool forward);

private:
    float m_duration;
    float m_rate;
    float m_time;
    bool m_running;
    bool m_forward;
};
