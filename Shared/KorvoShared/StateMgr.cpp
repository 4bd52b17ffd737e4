#include "KorvoShared/StateMgr.h"

#include "Korvo/Engine.h"
#include "Korvo/RefPtr.h"
#include "KorvoShared/State.h"

#include <cassert>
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
    explicit ExitingScope(bool& flag) : m_flag(flag) { m_flag = true; }
    ~ExitingScope() { m_flag = false; }
    ExitingScope(const ExitingScope&) = delete;
    ExitingScope& operator=(const ExitingScope&) = delete;

private:
    bool& m_flag;
};

} // namespace

StateMgr::StateMgr() : m_currentState(nullptr), m_exiting(false) {}

StateMgr::~StateMgr()
{
    State* state = m_currentState;
    m_currentState = nullptr;
    if (state)
        state->release();
}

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
    if (m_currentState)
        m_currentState->update(context);
}

void StateMgr::onEvent(const std::string& name)
{
    if (m_currentState)
        m_currentState->onEvent(name);
}

bool StateMgr::switchTo(State* state)
{
    assert(state);
    if (!state) {
        reportRefused("no state given");
        return false;
    }
    // Keeps the new state alive whatever the old state does on its way out.
    RefPtr<State> hold(state);
    if (m_exiting) {
        reportRefused("requested from inside a state's exit");
        return false;
    }
    if (State* old = m_currentState) {
        {
            ExitingScope scope(m_exiting);
            old->exit();
        }
        m_currentState = nullptr;
        old->release();
    }
    m_currentState = state;
    state->addRef();
    state->enter();
    return true;
}
