#include "KorvoShared/StateMgr.h"

#include "Korvo/Engine.h"

#include <cstdio>

namespace {

void reportRefused(const char* why)
{
    if (engine::Engine* e = engine::Engine::getInstance())
        e->errorPrintf("StateMgr: state change refused: %s\n", why);
    else
        std::fprintf(stderr, "StateMgr: state change refused: %s\n", why);
}

// Clears the flag again however exit leaves.
class ExitingScope {
public:
    explicit ExitingScope(bool& flag)
        : m_flag(flag)
    {
        m_flag = true;
    }
    ~ExitingScope() { m_flag = false; }
    ExitingScope(const ExitingScope&) = delete;
    ExitingScope& operator=(const ExitingScope&) = delete;

private:
    bool& m_flag;
};

} // namespace

StateMgr::StateMgr()
    : m_exiting(false)
{
}

StateMgr::~StateMgr() = default;

bool StateMgr::changeState(State* state)
{
    return switchTo(state);
}

bool StateMgr::setState(State* state)
{
    return changeState(state);
}

void StateMgr::update(engine::UpdateContext* context)
{
    // Held while it runs: it may change the state and so drop the manager's
    // reference.
    if (const RefPtr<State> state = m_currentState)
        state->update(context);
}

void StateMgr::onEvent(const std::string& name)
{
    if (const RefPtr<State> state = m_currentState)
        state->onEvent(name);
}

bool StateMgr::refuse(State* state, const char* why)
{
    // Freed here when the caller handed over a new state.
    const RefPtr<State> hold(state);
    reportRefused(why);
    return false;
}

bool StateMgr::switchTo(State* state)
{
    if (!state)
        return refuse(state, "no state given");
    // Keeps the new state alive whatever the old state does on its way out.
    const RefPtr<State> hold(state);
    if (m_exiting)
        return refuse(state, "requested from inside a state's exit");
    if (State* old = m_currentState.get()) {
        {
            ExitingScope scope(m_exiting);
            old->exit();
        }
        // Destroys it unless someone else, such as a running update, holds it.
        m_currentState = nullptr;
    }
    m_currentState = state;
    state->enter();
    return true;
}
