#pragma once

#include "Korvo/Object.h"

// A timed power of some kind: its duration and what is left of it.
class PowerTimer : public engine::Object {
public:
    PowerTimer(int kind, float duration)
        : m_kind(kind)
        , m_duration(duration)
        , m_remaining(duration)
    {
    }

    int getKind() const { return m_kind; }
    float getDuration() const { return m_duration; }
    float getRemaining() const { return m_remaining; }

private:
    int m_kind;
    float m_duration;
    float m_remaining;
};
