#include "KorvoShared/GenericScreen.h"

#include "Korvo/UpdateContext.h"

#include <cassert>

GenericScreen::GenericScreen()
    : m_transState(SCREEN_NEW),
      m_transDelay(0.0f),
      m_delayTimer(0.0f)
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
    assert(in && out);
    if (!in || !out)
        return;
    for (Transition* old : {m_inTrans.get(), m_outTrans.get()}) {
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
    assert(m_inTrans);
    if (!m_inTrans)
        return;
    if (m_outTrans)
        removeModifier(m_outTrans);
    addModifier(m_inTrans);
    m_inTrans->setProgress(0.0f);
    disableInput();
}

void GenericScreen::show()
{
    assert(m_inTrans);
    if (!m_inTrans)
        return;
    beginIn();
    m_delayTimer = m_transDelay;
    m_transState = SCREEN_SHOW_DELAY;
    setFlags(engine::COMPONENT_DRAWABLE | engine::COMPONENT_MODIFIERS);
}

void GenericScreen::hide()
{
    assert(m_outTrans);
    if (!m_outTrans || m_transState == SCREEN_HIDDEN)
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
