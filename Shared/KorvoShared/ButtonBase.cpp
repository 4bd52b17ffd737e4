#include "KorvoShared/ButtonBase.h"

#include "Korvo/Engine.h"
#include "Korvo/Scene.h"
#include "Korvo/UpdateContext.h"
#include "SimpleSound/SimpleSound.h"
#include "SimpleSound/SoundHandle.h"

#include <algorithm>

ButtonBase::ButtonBase()
    : m_overSound(nullptr)
    , m_activeSound(nullptr)
    , m_state(BUTTON_UP)
    , m_scaleEnabled(false)
    , m_upScale(1.0f, 1.0f)
    , m_overScale(1.0f, 1.0f)
    , m_baseScale(1.0f, 1.0f)
    , m_scaleTimer(0.0f)
    , m_scaleTime(0.5f)
    , m_scalePhase(SCALE_AT_UP)
    , m_flashTimer(0.0f)
    , m_flashTime(0.0f)
    , m_flashFadingOut(true)
    , m_flashing(false)
    , m_pivot(0)
{
}

ButtonBase::~ButtonBase()
{
    m_listeners.clear();
    if (m_activeSound)
        m_activeSound->destroy();
    if (m_overSound)
        m_overSound->destroy();
}

void ButtonBase::enableInput()
{
    clearMask(engine::COMPONENT_MASK_MOUSE);
    // A pointer already resting on the button (its screen shown again under
    // it) hovers it without having to move.
    if (engine::Scene* scene = engine::Scene::of(this))
        scene->refreshHover();
}

void ButtonBase::disableInput()
{
    // Hover and press end here, and the scene must agree: were it still to
    // hold the button as hovered, the pointer resting on it when the input
    // comes back would send no enter, and the first click would be lost.
    if (engine::Scene* scene = engine::Scene::of(this))
        scene->forgetPointer(this);
    if (m_state != BUTTON_UP) {
        m_state = BUTTON_UP;
        updateVisualState();
    }
    // The up size at once too: a screen that goes while a button is grown
    // would otherwise come back with it grown, the pointer elsewhere.
    m_scalePhase = SCALE_AT_UP;
    m_scaleTimer = 0.0f;
    if (m_scaleEnabled)
        setScale(m_upScale.x * m_baseScale.x, m_upScale.y * m_baseScale.y);
    setMask(engine::COMPONENT_MASK_MOUSE);
}

void ButtonBase::setBaseScale(const engine::Vector2<float>& scale)
{
    m_baseScale = scale;
    setScale(scale.x, scale.y);
}

void ButtonBase::setUpScale(const engine::Vector2<float>& scale)
{
    m_upScale = scale;
    enableScaling();
}

void ButtonBase::setOverScale(const engine::Vector2<float>& scale)
{
    m_overScale = scale;
    enableScaling();
}

void ButtonBase::enableScaling()
{
    m_scaleEnabled = m_upScale != m_overScale;
    // Drawn at another size than its own as it grows and shrinks: filtered,
    // or the software renderer draws it jagged.
    if (m_scaleEnabled)
        setSmoothing(1);
}

void ButtonBase::setScaleTime(float seconds)
{
    m_scaleTime = seconds;
}

void ButtonBase::addListener(IButtonListener* listener, const std::string& action)
{
    m_listeners.push_back(ListenerRecord { listener, action });
}

void ButtonBase::removeListener(IButtonListener* listener)
{
    m_listeners.erase(std::remove_if(m_listeners.begin(), m_listeners.end(),
                          [listener](const ListenerRecord& r) { return r.listener == listener; }),
        m_listeners.end());
}

bool ButtonBase::sendsAction(const IButtonListener* listener, const std::string& action) const
{
    return std::any_of(m_listeners.begin(), m_listeners.end(),
        [&](const ListenerRecord& r) { return r.listener == listener && r.action == action; });
}

void ButtonBase::setSounds(const std::string& overSound, const std::string& activeSound)
{
    engine::Engine* engine = engine::Engine::getInstance();
    if (!engine)
        return;
    auto make = [engine](const std::string& name, simplesound::SoundHandle*& handle) {
        if (name.empty())
            return;
        if (handle) {
            handle->destroy();
            handle = nullptr;
        }
        if (engine->loadSound(name, name))
            handle = engine->createSound(name, true, simplesound::SOUND_GROUP_EFFECTS);
    };
    make(overSound, m_overSound);
    make(activeSound, m_activeSound);
}

void ButtonBase::setFlashTime(float seconds)
{
    if (seconds == m_flashTime)
        return;
    m_flashTimer = m_flashTime = seconds;
    m_flashFadingOut = true;
    m_flashing = seconds > 0.0f;
}

void ButtonBase::setPivot(int pivot)
{
    m_pivot = pivot;
}

void ButtonBase::stopFlash()
{
    if (m_flashTime > 0.0f) {
        m_flashing = false;
        setAlpha(1.0f);
    }
}

void ButtonBase::restartFlash()
{
    if (m_flashTime > 0.0f) {
        m_flashTimer = m_flashTime;
        m_flashFadingOut = true;
        m_flashing = true;
    }
}

void ButtonBase::notifyAll(Notification notification)
{
    // A listener may add listeners; each call takes its record's action by
    // value before anything can change the list.
    for (size_t i = 0; i < m_listeners.size(); ++i) {
        const ListenerRecord record = m_listeners[i];
        (record.listener->*notification)(record.action);
    }
}

void ButtonBase::notifyOver()
{
    notifyAll(&IButtonListener::onButtonOver);
}

void ButtonBase::notifyOut()
{
    notifyAll(&IButtonListener::onButtonOut);
}

void ButtonBase::notifyPressed()
{
    notifyAll(&IButtonListener::onButtonPressed);
}

void ButtonBase::notifyReleased()
{
    notifyAll(&IButtonListener::onButtonReleased);
}

void ButtonBase::notifyClicked()
{
    notifyAll(&IButtonListener::onButtonClicked);
}

void ButtonBase::startScale(ScalePhase phase)
{
    m_scalePhase = phase;
    m_scaleTimer = m_scaleTimer > 0.0f ? m_scaleTime - m_scaleTimer : m_scaleTime;
}

void ButtonBase::onMouseEnter(const engine::MouseEvent&)
{
    if (m_state == BUTTON_PRESSED_OUTSIDE) {
        m_state = BUTTON_PRESSED;
        updateVisualState();
        notifyPressed();
    } else if (m_state == BUTTON_UP) {
        m_state = BUTTON_OVER;
        updateVisualState();
        notifyOver();
        if (m_overSound)
            m_overSound->play();
    }
    startScale(SCALE_GROWING);
}

void ButtonBase::onMouseExit(const engine::MouseEvent&)
{
    if (m_state == BUTTON_PRESSED) {
        m_state = BUTTON_PRESSED_OUTSIDE;
        updateVisualState();
        notifyReleased();
    } else if (m_state == BUTTON_OVER) {
        m_state = BUTTON_UP;
        updateVisualState();
        restartFlash();
        notifyOut();
    }
    startScale(SCALE_SHRINKING);
}

void ButtonBase::onMouseMove(const engine::MouseEvent&)
{
}

void ButtonBase::onLeftDown(const engine::MouseEvent& event)
{
    if (m_state != BUTTON_OVER)
        return;
    m_state = BUTTON_PRESSED;
    updateVisualState();
    notifyPressed();
    if (event.scene)
        event.scene->setCapture(this);
    if (m_activeSound)
        m_activeSound->play();
}

void ButtonBase::onLeftUp(const engine::MouseEvent& event)
{
    if (m_state == BUTTON_PRESSED) {
        m_state = BUTTON_OVER;
        updateVisualState();
        notifyReleased();
        notifyClicked();
    } else if (m_state == BUTTON_PRESSED_OUTSIDE) {
        m_state = BUTTON_UP;
        updateVisualState();
        restartFlash();
        notifyOut();
    }
    if (event.scene)
        event.scene->releaseCapture();
}

void ButtonBase::update(engine::UpdateContext* context)
{
    const float dt = context->dt;
    if (m_scaleEnabled) {
        engine::Vector2<float> scale = m_upScale;
        auto between = [this](float f) {
            return engine::Vector2<float>(m_upScale.x + (m_overScale.x - m_upScale.x) * f,
                m_upScale.y + (m_overScale.y - m_upScale.y) * f);
        };
        switch (m_scalePhase) {
        case SCALE_GROWING: {
            m_scaleTimer = std::max(0.0f, m_scaleTimer - dt);
            // No time at all is an immediate change.
            const float f = m_scaleTime > 0.0f ? 1.0f - m_scaleTimer / m_scaleTime : 1.0f;
            scale = between(f);
            if (f >= 1.0f)
                m_scalePhase = SCALE_AT_OVER;
            break;
        }
        case SCALE_AT_OVER:
            scale = m_overScale;
            break;
        case SCALE_SHRINKING: {
            m_scaleTimer = std::max(0.0f, m_scaleTimer - dt);
            const float f = m_scaleTime > 0.0f ? m_scaleTimer / m_scaleTime : 0.0f;
            scale = between(f);
            if (f <= 0.0f)
                m_scalePhase = SCALE_AT_UP;
            break;
        }
        default:
            break;
        }
        setScale(scale.x * m_baseScale.x, scale.y * m_baseScale.y);
    }
    if (m_flashing) {
        m_flashTimer = std::max(0.0f, m_flashTimer - dt);
        const float f = m_flashTimer / m_flashTime;
        setAlpha(m_flashFadingOut ? f : 1.0f - f);
        if (m_flashTimer <= 0.0f) {
            m_flashFadingOut = !m_flashFadingOut;
            m_flashTimer = m_flashTime;
        }
    }
    engine::Container::update(context);
}
