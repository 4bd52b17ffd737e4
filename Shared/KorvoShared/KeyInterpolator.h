#pragma once

#include "Korvo/Vector2.h"
#include "KorvoShared/EaseCurve.h"
#include "KorvoShared/Interpolator.h"

#include <cstddef>
#include <vector>

namespace keyinterpolator_detail {

inline float zero(float*)
{
    return 0.0f;
}

inline engine::Vector2<float> zero(engine::Vector2<float>*)
{
    return engine::Vector2<float>(0.0f, 0.0f);
}

inline float lerp(float a, float b, float f)
{
    return a + (b - a) * f;
}

inline engine::Vector2<float> lerp(const engine::Vector2<float>& a, const engine::Vector2<float>& b, float f)
{
    return engine::Vector2<float>(lerp(a.x, b.x, f), lerp(a.y, b.y, f));
}

} // namespace keyinterpolator_detail

// Interpolates between keys along an ease curve per segment. A cursor
// remembers the segment in use, so sweeping through increasing or decreasing
// times costs one step per frame and the segment's curve is made only once.
// T is float or engine::Vector2<float>.
template <class T> class KeyInterpolator : public Interpolator<T> {
public:
    using Key = typename Interpolator<T>::Key;

    // A key at a time that exists already is ignored; either way the cursor
    // moves to the key of that time.
    void addKey(const Key& key) override
    {
        size_t i = 0;
        while (i < m_keys.size() && m_keys[i].time < key.time)
            ++i;
        if (i == m_keys.size() || m_keys[i].time != key.time)
            m_keys.insert(m_keys.begin() + static_cast<std::ptrdiff_t>(i), key);
        m_cursor = i;
        m_curveValid = false;
    }

    void clear() override
    {
        m_keys.clear();
        m_cursor = 0;
        m_curveValid = false;
    }

    // Before the first key the first key's value, after the last key the last
    // key's value; without keys zero.
    T evaluate(float time) override
    {
        if (m_keys.empty())
            return keyinterpolator_detail::zero(static_cast<T*>(nullptr));
        const size_t start = m_cursor;
        while (m_cursor + 1 < m_keys.size() && time > m_keys[m_cursor + 1].time)
            ++m_cursor;
        while (m_cursor > 0 && m_keys[m_cursor].time > time)
            --m_cursor;
        if (m_cursor != start)
            m_curveValid = false;

        const Key& k0 = m_keys[m_cursor];
        if (m_cursor + 1 == m_keys.size() || k0.time > time)
            return k0.value;
        const Key& k1 = m_keys[m_cursor + 1];
        const float d = k1.time - k0.time;
        if (!m_curveValid) {
            const float a = k0.outTime / d;
            const float b = 1 - k1.inTime / d;
            m_curve.set(k0.outSpeed, k1.inSpeed, a, b > a ? b : a);
            m_curveValid = true;
        }
        const float s = (time - k0.time) / d;
        return keyinterpolator_detail::lerp(k0.value, k1.value, m_curve.evaluate(s));
    }

    float getStartTime() override { return m_keys.empty() ? 0.0f : m_keys.front().time; }
    float getEndTime() override { return m_keys.empty() ? 0.0f : m_keys.back().time; }

private:
    std::vector<Key> m_keys;
    // The key at which the segment in use starts (meaningless without keys).
    size_t m_cursor = 0;
    // The curve of the segment starting at the cursor, while m_curveValid.
    EaseCurve m_curve;
    bool m_curveValid = false;
};
