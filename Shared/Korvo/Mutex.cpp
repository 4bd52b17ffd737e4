#include "Korvo/Mutex.h"

#include <SDL_mutex.h>

namespace engine {

Mutex::Mutex() : m_mutex(SDL_CreateMutex()) {}

Mutex::~Mutex()
{
    if (m_mutex)
        SDL_DestroyMutex(m_mutex);
}

void Mutex::lock()
{
    if (m_mutex)
        SDL_mutexP(m_mutex);
}

void Mutex::unlock()
{
    if (m_mutex)
        SDL_mutexV(m_mutex);
}

} // namespace engine
