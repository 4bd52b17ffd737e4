#include "KorvoShared/Splat.h"

#include "KorvoShared/TextItem.h"

#include "Korvo/Engine.h"
#include "Korvo/Exception.h"
#include "Korvo/RefPtr.h"
#include "Korvo/UpdateContext.h"

#include <algorithm>

Splat::Splat()
    : m_velocity(0.0f, 0.0f)
    , m_accel(0.0f)
    , m_startScale(1.0f)
    , m_endScale(1.0f)
    , m_scaleStart(0.0f)
    , m_scaleEnd(0.0f)
    , m_startOpacity(1.0f)
    , m_endOpacity(1.0f)
    , m_force(0.0f, 0.0f)
    , m_startPosition(0.0f, 0.0f)
    , m_destination(0.0f, 0.0f)
    , m_textColor(1.0f, 1.0f, 1.0f, 1.0f)
    , m_lifeTime(1.0f)
    , m_lifeLeft(1.0f)
    , m_hasDestination(false)
    , m_callback(nullptr)
    , m_callbackArgument(nullptr)
    , m_value(0)
    , m_textShadow(false)
    , m_textShadowOpacity(1.0f)
    , m_textShadowOffset(1.0f, 1.0f)
    , m_died(false)
{
    setFlags(engine::COMPONENT_MODIFIERS);
}

Splat::~Splat() = default;

std::string Splat::getClassName() const
{
    return "Splat";
}

void Splat::setPosition(float x, float y)
{
    m_position.set(x, y);
}

void Splat::setStartPosition(float x, float y)
{
    m_startPosition.set(x, y);
    setPosition(x, y);
}

void Splat::setDestination(float x, float y)
{
    m_destination.set(x, y);
    m_hasDestination = true;
}

void Splat::setCallback(Callback callback, void* argument)
{
    m_callback = callback;
    m_callbackArgument = argument;
}

void Splat::setTextShadow(bool on, float opacity, const engine::Vector2<float>& offset)
{
    m_textShadow = on;
    m_textShadowOpacity = opacity;
    m_textShadowOffset = offset;
}

void Splat::setScaleRange(float startScale, float endScale, float scaleStart, float scaleEnd)
{
    m_startScale = startScale;
    m_endScale = endScale;
    m_scaleStart = scaleStart;
    m_scaleEnd = scaleEnd;
    // Drawn at another size than its own: filtered, or the software
    // renderer draws it jagged.
    if (startScale != 1.0f || endScale != 1.0f)
        setSmoothing(1);
}

void Splat::setOpacityRange(float startOpacity, float endOpacity)
{
    m_startOpacity = startOpacity;
    m_endOpacity = endOpacity;
}

void Splat::setLifeTime(float seconds)
{
    m_lifeTime = seconds;
    m_lifeLeft = seconds;
}

void Splat::setContent(engine::Component* content)
{
    const RefPtr<engine::Component> hold = content;
    removeAllChildren();
    if (content)
        addChild(content);
}

void Splat::die()
{
    if (m_died)
        return;
    m_died = true;
    if (m_callback)
        m_callback(m_callbackArgument);
    m_deathSignal.emit(m_value);
}

void Splat::setText(const std::string& text)
{
    if (text.empty())
        return;
    RefPtr<TextItem> item = new TextItem;
    try {
        item->setFont(m_font);
    } catch (const engine::Exception& e) {
        // A missing font leaves the text invisible; the game goes on.
        if (engine::Engine* eng = engine::Engine::getInstance())
            eng->errorPrintf("ERROR: splat font %s: %s\n", m_font.c_str(), e.what());
    }
    item->setXAlign(ALIGN_CENTER);
    item->setYAlign(ALIGN_MIDDLE);
    item->setString(text);
    if (m_textShadow) {
        item->setStyle(item->getStyle() | TEXT_SHADOW);
        item->setShadow(m_textShadowOpacity, m_textShadowOffset);
    }
    if (m_textColor.red != 1.0f || m_textColor.green != 1.0f || m_textColor.blue != 1.0f) {
        item->setColorMode(engine::COLORMODE_ADD);
        item->setColor(m_textColor);
    }
    setContent(item);
    updateBounds();

    const float halfWidth = getBounds().getWidth() / 2.0f;
    engine::Engine* eng = engine::Engine::getInstance();
    const float width = eng ? static_cast<float>(eng->getWidth()) : 0.0f;
    float x = m_position.x;
    if (x - halfWidth < 0.0f)
        x = halfWidth;
    else if (x + halfWidth > width)
        x = width - halfWidth;
    setPosition(x, m_position.y);
}

void Splat::update(engine::UpdateContext* context)
{
    const float dt = context->dt;
    m_lifeLeft -= dt;
    if (m_lifeLeft < 0.0f)
        return;

    // A life of 0 cannot last; count it as over rather than divide by it.
    const float t = m_lifeTime > 0.0f ? (m_lifeTime - m_lifeLeft) / m_lifeTime : 1.0f;

    float s;
    if (t < m_scaleStart)
        s = 0.0f;
    else if (t > m_scaleEnd)
        s = 1.0f;
    else if (m_scaleEnd > m_scaleStart)
        s = (t - m_scaleStart) / (m_scaleEnd - m_scaleStart);
    else
        s = 1.0f; // an empty window: the change happens at once, never 0 / 0
    const float scale = std::max(0.0f, m_startScale + (m_endScale - m_startScale) * s);
    setScale(scale, scale);

    setAlpha(std::clamp(m_startOpacity + (m_endOpacity - m_startOpacity) * t, 0.0f, 1.0f));

    if (m_hasDestination) {
        setPosition(m_startPosition.x + (m_destination.x - m_startPosition.x) * t,
            m_startPosition.y + (m_destination.y - m_startPosition.y) * t);
    } else {
        engine::Vector2<float> v = m_velocity;
        engine::Vector2<float> a = v;
        a.normalize();
        a *= dt * m_accel;
        if (m_accel < 0.0f) {
            const engine::Vector2<float> before = v;
            v += a;
            // Deceleration stops a splat; it never turns it round.
            if ((before.x > 0.0f && v.x < 0.0f) || (before.x < 0.0f && v.x > 0.0f))
                v.x = 0.0f;
            if ((before.y > 0.0f && v.y < 0.0f) || (before.y < 0.0f && v.y > 0.0f))
                v.y = 0.0f;
        } else {
            v += a;
        }
        v += engine::Vector2<float>(m_force.x * dt, m_force.y * dt);
        m_velocity = v;
        setPosition(m_position.x + v.x * dt, m_position.y + v.y * dt);
    }

    engine::Container::update(context);
}
