#include "KorvoShared/GenericScreen.h"

#include "Korvo/Engine.h"
#include "Korvo/UpdateContext.h"

namespace {

// A screen driven without its transitions is a caller's mistake with a safe
// answer in every build: the call is ignored and reported.
void reportMissingTransitions(const char* what)
{
    if (engine::Engine* e = engine::Engine::getInstance())
        e->errorPrintf("GenericScreen: %s without transitions ignored\n", what);
}

} // namespace

GenericScreen::GenericScreen()
    : m_transState(SCREEN_NEW)
    , m_transDelay(0.0f)
    , m_delayTimer(0.0f)
{
    setListener(this);
    setFlags(engine::COMPONENT_DRAWABLE | engine::COMPONENT_MODIFIERS);
}

GenericScreen::~GenericScreen()
{
    m_inTrans = nullptr;
    m_outTrans = nullptr;
    m_actionSignal.disconnectAll();
}

void GenericScreen::update(engine::UpdateContext* context)
{
    switch (m_transState) {
    case SCREEN_SHOW_DELAY:
        m_delayTimer -= context->dt;
        if (m_delayTimer < 0.0f) {
            m_transState = SCREEN_SHOWING;
            m_inTrans->start(TRANSITION_FORWARD);
        }
        break;
    case SCREEN_SHOWING:
        if (m_inTrans->isDone()) {
            m_transState = SCREEN_SHOWN;
            removeModifier(m_inTrans);
            enableInput();
        }
        break;
    case SCREEN_HIDE_DELAY:
        m_delayTimer -= context->dt;
        if (m_delayTimer < 0.0f) {
            m_transState = SCREEN_HIDING;
            m_outTrans->start(TRANSITION_BACKWARD);
        }
        break;
    case SCREEN_HIDING:
        if (m_outTrans->isDone()) {
            removeModifier(m_outTrans);
            m_transState = SCREEN_HIDDEN;
        }
        break;
    default:
        break;
    }
    ScreenLayout::update(context);
}

void GenericScreen::setTransitions(Transition* in, Transition* out)
{
    if (!in || !out) {
        reportMissingTransitions("setTransitions");
        return;
    }
    for (Transition* old : { m_inTrans.get(), m_outTrans.get() }) {
        if (old) {
            old->setTarget(nullptr);
            removeModifier(old);
        }
    }
    m_inTrans = in;
    m_inTrans->setTarget(this);
    m_outTrans = out;
    m_outTrans->setTarget(this);
    beginIn();
}

void GenericScreen::setTransitionDelay(float seconds)
{
    m_transDelay = seconds;
}

void GenericScreen::beginIn()
{
    if (!m_inTrans) {
        reportMissingTransitions("beginIn");
        return;
    }
    if (m_outTrans)
        removeModifier(m_outTrans);
    addModifier(m_inTrans);
    m_inTrans->setProgress(0.0f);
    disableInput();
}

void GenericScreen::show()
{
    if (!m_inTrans) {
        reportMissingTransitions("show");
        return;
    }
    beginIn();
    m_delayTimer = m_transDelay;
    m_transState = SCREEN_SHOW_DELAY;
    setFlags(engine::COMPONENT_DRAWABLE | engine::COMPONENT_MODIFIERS);
}

void GenericScreen::hide()
{
    if (!m_outTrans) {
        reportMissingTransitions("hide");
        return;
    }
    if (m_transState == SCREEN_HIDDEN)
        return;
    if (m_inTrans)
        removeModifier(m_inTrans);
    addModifier(m_outTrans);
    m_outTrans->setProgress(1.0f);
    m_delayTimer = m_transDelay;
    m_transState = SCREEN_HIDE_DELAY;
    setFlags(engine::COMPONENT_DRAWABLE | engine::COMPONENT_MODIFIERS);
    disableInput();
}

bool GenericScreen::isIdle()
{
    return m_transState == SCREEN_NEW || m_transState == SCREEN_HIDDEN || m_transState == SCREEN_SHOWN;
}

void GenericScreen::onLayoutAction(std::string action)
{
    m_actionSignal.emit(action);
}
