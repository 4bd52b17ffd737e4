#include "Korvo/Mutex.h"

#include "Korvo/Engine.h"

#include <SDL_error.h>
#include <SDL_mutex.h>

#include <cstdio>

namespace engine {

namespace {

Mutex::CreateFunction s_create = nullptr;

} // namespace

Mutex::Mutex()
    : m_mutex(s_create ? s_create() : SDL_CreateMutex())
{
    if (m_mutex)
        return;
    if (Engine* engine = Engine::getInstance())
        engine->errorPrintf("Unable to create a mutex: %s\n", SDL_GetError());
    else
        std::fprintf(stderr, "Unable to create a mutex: %s\n", SDL_GetError());
}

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

void Mutex::setCreateFunctionForTesting(CreateFunction create)
{
    s_create = create;
}

} // namespace engine
