#include "KorvoShared/Particle.h"

#include "KorvoShared/ParticleStream.h"

#include "Korvo/DrawContext.h"
#include "Korvo/UpdateContext.h"

#include <algorithm>

Particle::Particle(ParticleStream* stream)
    : m_stream(stream)
    , m_velocity(0.0f, 0.0f)
    , m_accelRate(0.0f)
    , m_startScale(1.0f)
    , m_endScale(1.0f)
    , m_startOpacity(1.0f)
    , m_endOpacity(1.0f)
    , m_force(0.0f, 0.0f)
    , m_blackHole(false)
    , m_lifeTime(1.0f)
    , m_lifeLeft(1.0f)
    , m_relative(false)
{
    setFlags(engine::COMPONENT_MODIFIERS);
}

Particle::~Particle() = default;

std::string Particle::getClassName() const
{
    return "Particle";
}

void Particle::setPosition(float x, float y)
{
    m_position.set(x, y);
}

void Particle::applyDrawState(engine::DrawContext* dc)
{
    engine::Container::applyDrawState(dc);
    if (m_relative)
        return;
    engine::Vector2<float> at = m_position;
    if (engine::Component* parent = getParentComponent())
        at += parent->getAbsolutePosition();
    dc->setPosition(at.x, at.y);
}

void Particle::update(engine::UpdateContext* context)
{
    const float dt = context->dt;
    m_lifeLeft -= dt;

    engine::Vector2<float> v = m_velocity;
    engine::Vector2<float> p = m_position;
    engine::Vector2<float> thrust = v;
    thrust.normalize();
    thrust *= m_accelRate * dt;
    v += thrust;
    v += engine::Vector2<float>(m_force.x * dt, m_force.y * dt);

    if (m_blackHole && m_stream) {
        engine::Vector2<float> pull = m_stream->getBlackHolePos();
        if (!m_relative)
            pull += m_stream->getAbsolutePosition();
        pull -= p;
        // A particle exactly on the hole has no direction to fall in.
        pull.normalize();
        pull *= m_stream->getBlackHoleAccel() * dt;
        v += pull;
    }

    m_velocity = v;
    p += engine::Vector2<float>(v.x * dt, v.y * dt);
    setPosition(p.x, p.y);

    // A life of 0 cannot come from a valid definition; count it as over.
    const float t = m_lifeTime > 0.0f ? (m_lifeTime - m_lifeLeft) / m_lifeTime : 1.0f;
    const float scale = std::max(0.0f, m_startScale + (m_endScale - m_startScale) * t);
    // Set directly: particles keep no bounds, so nothing is marked dirty.
    m_scale.set(scale, scale);
    setAlpha(std::clamp(m_startOpacity + (m_endOpacity - m_startOpacity) * t, 0.0f, 1.0f));

    engine::Container::update(context);
}
