#include "KorvoShared/ScreenMgr.h"

#include "Korvo/Scene.h"

ScreenMgr::ScreenMgr()
    : m_swapping(false)
{
    setFlags(engine::COMPONENT_DRAWABLE | engine::COMPONENT_MODIFIERS);
}

ScreenMgr::~ScreenMgr()
{
    m_queue.clear();
    m_nextScreen = nullptr;
    m_currentScreen = nullptr;
}

std::string ScreenMgr::getClassName() const
{
    return "ScreenMgr";
}

void ScreenMgr::enableInput()
{
    clearMask(engine::COMPONENT_MASK_MOUSE);
    // The screens keep their own input state: a dialog closed over them
    // gives the resting pointer back to whatever of theirs lies under it.
    if (engine::Scene* scene = engine::Scene::of(this))
        scene->refreshHover();
}

void ScreenMgr::disableInput()
{
    setMask(engine::COMPONENT_MASK_MOUSE);
}

void ScreenMgr::queueScreen(GenericScreen* screen, float delay)
{
    if (screen)
        screen->setTransitionDelay(delay);
    m_queue.push_back(screen);
}

void ScreenMgr::clear()
{
    m_queue.clear();
    m_swapping = false;
    m_nextScreen = nullptr;
    m_currentScreen = nullptr;
    removeAllChildren();
}

void ScreenMgr::update(engine::UpdateContext* context)
{
    if (m_swapping) {
        finishSwap();
    } else if (!m_queue.empty()) {
        m_nextScreen = m_queue.front();
        m_queue.pop_front();
        if (m_nextScreen.get() == m_currentScreen.get()) {
            m_nextScreen = nullptr;
        } else {
            if (m_currentScreen) {
                // The outgoing screen leaves at once; only the entrance waits.
                m_currentScreen->setTransitionDelay(0.0f);
                m_currentScreen->hide();
            }
            if (m_nextScreen) {
                addChild(m_nextScreen);
                m_nextScreen->show();
            }
            m_swapping = true;
        }
    }
    engine::Container::update(context);
}

void ScreenMgr::finishSwap()
{
    if ((m_nextScreen && !m_nextScreen->isIdle()) || (m_currentScreen && !m_currentScreen->isIdle()))
        return;
    if (m_currentScreen)
        removeChild(m_currentScreen);
    m_currentScreen = std::move(m_nextScreen);
    m_nextScreen = nullptr;
    m_swapping = false;
}
