#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

// A flag that one thread raises and another waits for, with a bounded wait
// so that a broken test fails instead of hanging.
class WaitFlag {
public:
    void raise()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_raised = true;
        m_cond.notify_all();
    }

    bool isRaised()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_raised;
    }

    // True when the flag was raised within the limit.
    bool wait(std::chrono::milliseconds limit = std::chrono::seconds(10))
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_cond.wait_for(lock, limit, [this] { return m_raised; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cond;
    bool m_raised = false;
};
