#pragma once

#include "Korvo/Vector2.h"
#include "KorvoShared/KeyInterpolator.h"

#include <algorithm>

// A key curve with its own clock, for animations of game objects: add keys,
// advance by the frame's step, read the value. The clock never runs past the
// last key, so the value holds there once the animation is over.
// T is float or engine::Vector2<float>.
template <class T> class TimedInterpolator {
public:
    using Key = typename KeyInterpolator<T>::Key;

    TimedInterpolator()
        : m_time(0.0f)
    {
    }

    // A linear segment towards this key.
    void addKey(float time, const T& value) { m_curve.addKey(Key { time, value, 0.0f, 1.0f, 0.0f, 1.0f }); }
    void addKey(const Key& key) { m_curve.addKey(key); }
    // The time stays.
    void clear() { m_curve.clear(); }
    void reset() { m_time = 0.0f; }
    // No lower bound: a negative time reads the first key's value.
    void setTime(float time) { m_time = std::min(time, getDuration()); }
    void advance(float dt) { m_time = std::min(m_time + dt, getDuration()); }
    float getTime() const { return m_time; }
    bool isDone() { return m_time >= getDuration(); }
    T getValue() { return m_curve.evaluate(m_time); }
    // The last key's time; 0 without keys.
    float getDuration() { return m_curve.getEndTime(); }

private:
    KeyInterpolator<T> m_curve;
    float m_time;
};
