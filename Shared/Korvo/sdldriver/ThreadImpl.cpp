#include "Korvo/sdldriver/ThreadImpl.h"

#include <SDL_thread.h>

#include <mutex>
#include <vector>

namespace sdldriver {

namespace {

// The object whose body runs on the calling thread, if any.
thread_local ThreadImpl* t_running = nullptr;

// Threads whose object was destroyed by the thread itself. SDL 1.2 cannot
// detach a thread and a thread cannot wait for its own end, so their handles
// are kept here and waited for by the next start(). The list is never freed:
// a thread may add to it while the process is shutting down.
struct FinishedThreads {
    std::mutex mutex;
    std::vector<SDL_Thread*> threads;
};

FinishedThreads& finishedThreads()
{
    static FinishedThreads* s_finished = new FinishedThreads;
    return *s_finished;
}

void waitForFinishedThreads()
{
    std::vector<SDL_Thread*> threads;
    {
        FinishedThreads& finished = finishedThreads();
        std::lock_guard<std::mutex> lock(finished.mutex);
        threads.swap(finished.threads);
    }
    // Their bodies are over; each is at most returning from its entry.
    for (SDL_Thread* thread : threads)
        SDL_WaitThread(thread, nullptr);
}

} // namespace

ThreadImpl::ThreadImpl(engine::Runnable* runnable)
    : engine::Thread(runnable)
{
}

ThreadImpl::~ThreadImpl()
{
    if (m_thread) {
        if (t_running == this) {
            t_running = nullptr;
            FinishedThreads& finished = finishedThreads();
            std::lock_guard<std::mutex> lock(finished.mutex);
            finished.threads.push_back(m_thread);
        } else {
            SDL_WaitThread(m_thread, nullptr);
        }
    }
    if (m_cond)
        SDL_DestroyCond(m_cond);
    if (m_mutex)
        SDL_DestroyMutex(m_mutex);
}

bool ThreadImpl::start()
{
    if (!m_mutex)
        m_mutex = SDL_CreateMutex();
    if (!m_cond)
        m_cond = SDL_CreateCond();
    if (m_thread)
        return false;
    if (!m_mutex || !m_cond)
        return false;

    waitForFinishedThreads();

    SDL_mutexP(m_mutex);
    m_thread = SDL_CreateThread(&ThreadImpl::entry, this);
    if (m_thread) {
        // The new thread's own reference, dropped at the end of run().
        addRef();
        // The new thread cannot signal before this wait releases the mutex,
        // so the signal is never lost; the flag guards against wake-ups
        // that nobody signalled.
        while (!m_running)
            SDL_CondWait(m_cond, m_mutex);
    }
    const bool started = m_thread != nullptr;
    SDL_mutexV(m_mutex);
    return started;
}

void ThreadImpl::join()
{
    if (!m_thread || t_running == this)
        return;
    SDL_WaitThread(m_thread, nullptr);
    m_thread = nullptr;
}

int ThreadImpl::entry(void* data)
{
    ThreadImpl* self = static_cast<ThreadImpl*>(data);
    t_running = self;
    SDL_mutexP(self->m_mutex);
    self->m_running = true;
    SDL_CondSignal(self->m_cond);
    SDL_mutexV(self->m_mutex);
    return self->run();
}

int32_t ThreadImpl::run()
{
    m_result = m_runnable ? m_runnable->run() : 0;
    const int32_t result = m_result;
    // May destroy this object; nothing of it is touched afterwards.
    release();
    return result;
}

} // namespace sdldriver
