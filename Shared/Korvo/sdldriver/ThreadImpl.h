#pragma once

#include "Korvo/Thread.h"

#include <cstdint>

struct SDL_Thread;
struct SDL_mutex;
struct SDL_cond;

namespace sdldriver {

// The engine's thread on SDL threads. start() returns once the new thread
// is running; from then on the thread holds a reference to its own object
// until the body has finished, so the owner may release it right away.
class ThreadImpl : public engine::Thread {
public:
    explicit ThreadImpl(engine::Runnable* runnable);
    ThreadImpl(const ThreadImpl&) = delete;
    ThreadImpl& operator=(const ThreadImpl&) = delete;
    ~ThreadImpl() override;

    // Starts the thread once; false when it was started before or SDL could
    // not create it (a later call then tries again).
    bool start() override;
    // The body, on the new thread: runs the runnable and drops the
    // reference that start() took for the thread.
    int32_t run() override;
    // Waits until a started thread has ended; returns at once when it was
    // never started or already joined, or when called from the thread itself.
    void join();

private:
    static int entry(void* data);

    SDL_Thread* m_thread = nullptr;
    SDL_mutex* m_mutex = nullptr;
    SDL_cond* m_cond = nullptr;
    int32_t m_result = 0;
    // Set by the new thread under m_mutex when it has started.
    bool m_running = false;
};

} // namespace sdldriver
