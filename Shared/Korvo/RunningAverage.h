#pragma once

#include <cassert>
#include <cstddef>
#include <vector>

// The mean of the last N samples. It always divides by N, so it starts near 0
// and is the true mean once N samples have been added.
template <class T> class RunningAverage {
public:
    explicit RunningAverage(size_t count)
        : m_samples(count, T(0))
        , m_cursor(0)
        , m_sum(0)
    {
        assert(count > 0);
    }

    void addSample(T value)
    {
        m_sum = m_sum - m_samples[m_cursor] + value;
        m_samples[m_cursor] = value;
        if (++m_cursor == m_samples.size())
            m_cursor = 0;
    }

    T average() const { return m_sum / static_cast<T>(m_samples.size()); }

private:
    std::vector<T> m_samples;
    size_t m_cursor; // the oldest sample, overwritten next
    T m_sum;
};
