#include "shell/SplashState.h"

#include "shell/MimbleRumpusApp.h"

#include "Korvo/Engine.h"
#include "Korvo/UpdateContext.h"
#include "KorvoShared/GenericScreen.h"
#include "KorvoShared/ScreenMgr.h"

SplashState::SplashState(MimbleRumpusApp* app)
    : MimbleRumpusAppState(app)
    , m_countdown(0.0f)
{
}

void SplashState::enter()
{
    m_countdown = 1.0f;
    m_app->getScreenMgr()->queueScreen(m_screens.getSplashScreen(), 0.0f);
}

void SplashState::exit()
{
}

void SplashState::onEvent(const std::string&)
{
}

void SplashState::update(engine::UpdateContext* context)
{
    m_countdown -= context->dt;
    if (m_app->getScreenMgr()->isBusy())
        return;
    if (!(m_countdown < 0.0f))
        return;
    if (!m_screens.makeNextPart(*m_app)) {
        engine::Engine::getInstance()->debugPrintf("Start-up complete.\n");
        m_app->showMainMenu();
    }
}
