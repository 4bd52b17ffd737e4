#pragma once

struct SDL_mutex;

namespace engine {

// A plain lock over the platform's mutex. If the mutex cannot be created
// the failure is reported through the engine's error output, isValid()
// answers false and lock/unlock do nothing: whoever needs the lock must
// check and refuse to start the work it guards.
class Mutex {
public:
    Mutex();
    ~Mutex();
    // The handle is owned: a copy would free it twice.
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    bool isValid() const { return m_mutex != nullptr; }
    void lock();
    void unlock();

    // Replaces SDL_CreateMutex (null restores it), so tests can make the
    // creation fail.
    using CreateFunction = SDL_mutex* (*)();
    static void setCreateFunctionForTesting(CreateFunction create);

private:
    SDL_mutex* m_mutex;
};

} // namespace engine
