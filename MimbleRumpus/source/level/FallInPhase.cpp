#include "level/FallInPhase.h"

#include "SimpleSound/SoundHandle.h"
#include "view/Theme.h"

FallInPhase::FallInPhase()
    : m_running(false)
    , m_timeLeft(0.0f)
    , m_loop(nullptr)
    , m_warningLoop(nullptr)
{
}

FallInPhase::~FallInPhase() = default;

void FallInPhase::takeSounds(Theme* theme)
{
    dropSounds();
    if (!theme)
        return;
    m_theme = theme;
    m_warningLoop = theme->playSound("shrinkWarningLoop");
    if (m_warningLoop)
        m_warningLoop->setLooping(true);
    m_loop = theme->playSound("shrinkLoop");
    if (m_loop)
        m_loop->setLooping(true);
}

void FallInPhase::dropSounds()
{
    stopLoops();
    m_loop = nullptr;
    m_warningLoop = nullptr;
    m_theme = nullptr;
}

void FallInPhase::start()
{
    m_timeLeft = 25.0f;
    m_running = true;
}

bool FallInPhase::countDown(float dt)
{
    m_timeLeft -= dt;
    if (m_timeLeft < 3.0f && m_warningLoop && !m_warningLoop->isPlaying())
        m_warningLoop->play();
    return m_timeLeft < 0.0f;
}

void FallInPhase::finish()
{
    if (m_warningLoop)
        m_warningLoop->stop();
    if (m_loop)
        m_loop->stop();
    m_running = false;
}

void FallInPhase::stop()
{
    stopLoops();
    m_running = false;
}

void FallInPhase::stopLoops()
{
    if (m_loop)
        m_loop->stop();
    if (m_warningLoop)
        m_warningLoop->stop();
}
