#include "KorvoShared/FadeContainer.h"

#include "Korvo/UpdateContext.h"

FadeContainer::FadeContainer()
    : m_fadeTimer(0.0f)
    , m_fadeTime(1.0f)
    , m_fadeIn(false)
    , m_callback(nullptr)
    , m_callbackArg(nullptr)
    , m_targetAlpha(1.0f)
    , m_removeWhenDone(false)
{
    setFlags(engine::COMPONENT_MODIFIERS);
}

FadeContainer::~FadeContainer() = default;

std::string FadeContainer::getClassName() const
{
    return "FadeContainer";
}

void FadeContainer::startFade(bool fadeIn, float duration, float target, bool removeWhenDone)
{
    const bool running = m_fadeTimer > 0.0f;
    if (running && m_fadeIn == fadeIn)
        return;
    if (fadeIn) {
        if (getAlpha() == target && isShown() && !running)
            return;
        setVisible(true);
        m_removeWhenDone = false;
    } else {
        if (getAlpha() == 1.0f - target && !isShown() && !running)
            return;
        m_removeWhenDone = removeWhenDone;
    }
    // A negative or NaN duration would never run out.
    if (!(duration > 0.0f))
        duration = 0.0f;
    m_targetAlpha = target;
    setFlags(engine::COMPONENT_MODIFIERS);
    m_fadeIn = fadeIn;
    m_fadeTime = m_fadeTimer = duration;
    if (duration == 0.0f) {
        if (fadeIn) {
            setAlpha(target);
        } else {
            setVisible(false);
            setAlpha(1.0f - target);
            // Removal was asked for as for a timed fade; hiding alone would
            // leave the container in its parent for good.
            if (target == 1.0f && m_removeWhenDone)
                setFlags(engine::COMPONENT_NEEDS_UPDATE);
        }
    }
}

void FadeContainer::setCallback(Callback callback, void* argument)
{
    m_callback = callback;
    m_callbackArg = argument;
}

void FadeContainer::clearCallback()
{
    m_callback = nullptr;
    m_callbackArg = nullptr;
}

void FadeContainer::finishFadeOut()
{
    if (m_fadeIn || m_targetAlpha != 1.0f)
        return;
    setVisible(false);
    if (m_removeWhenDone)
        setFlags(engine::COMPONENT_NEEDS_UPDATE);
}

void FadeContainer::update(engine::UpdateContext* context)
{
    engine::Container::update(context);
    if (!(m_fadeTimer > 0.0f && m_fadeTime > 0.0f))
        return;
    m_fadeTimer -= context->dt;
    const bool done = m_fadeTimer <= 0.0f;
    if (done)
        m_fadeTimer = 0.0f;
    const float progress = 1.0f - m_fadeTimer / m_fadeTime;
    setAlpha(m_fadeIn ? progress * m_targetAlpha : 1.0f - progress * m_targetAlpha);
    if (!done)
        return;
    clearFlags(engine::COMPONENT_MODIFIERS);
    finishFadeOut();
    // Last, so that a callback that starts the next fade is not undone by
    // the end of this one.
    if (m_callback)
        m_callback(m_callbackArg);
}
