#pragma once

struct SDL_mutex;

namespace engine {

// A plain lock over the platform's mutex. If the mutex cannot be created the
// handle stays null and lock/unlock do nothing.
class Mutex {
public:
    Mutex();
    ~Mutex();
    // The handle is owned: a copy would free it twice.
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    void lock();
    void unlock();

private:
    SDL_mutex* m_mutex;
};

} // namespace engine
