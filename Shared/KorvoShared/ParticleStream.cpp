#include "KorvoShared/ParticleStream.h"

#include "KorvoShared/AnimImage.h"
#include "KorvoShared/Particle.h"
#include "KorvoShared/ParticleStreamDef.h"
#include "KorvoShared/WaveModifier.h"

#include "Korvo/Engine.h"
#include "Korvo/Image.h"
#include "Korvo/Random.h"
#include "Korvo/UpdateContext.h"

#include <algorithm>
#include <cmath>

namespace {

// Picks tried for a free particle before a spawn is given up.
constexpr int FREE_PICKS = 25;

} // namespace

ParticleStream::ParticleStream()
{
    // Streams emit from their update, live particles or not.
    setFlags(engine::COMPONENT_MODIFIERS);
}

ParticleStream::~ParticleStream()
{
    // A particle someone else still holds must not reach back into a
    // stream that is gone.
    for (const RefPtr<Particle>& particle : m_pool)
        particle->m_stream = nullptr;
}

std::string ParticleStream::getClassName() const
{
    return "ParticleStream";
}

void ParticleStream::updateBounds()
{
    setBounds(engine::Rect<float>());
    lowerFlags(engine::COMPONENT_BOUNDS_DIRTY);
}

void ParticleStream::setValues(const ParticleStreamDef* def)
{
    m_emitRate = def->emitRate;
    m_maxParticles = def->maxParticles;
    m_velocityX = def->velocityX;
    m_velocityY = def->velocityY;
    m_accelRate = def->accelRate;
    m_positionX = def->positionX;
    m_positionY = def->positionY;
    m_startScale = def->startScale;
    m_endScale = def->endScale;
    m_rotation = def->rotation;
    m_jitterPeriodX = def->jitterPeriodX;
    m_jitterAmplitudeX = def->jitterAmplitudeX;
    m_jitterPeriodY = def->jitterPeriodY;
    m_jitterAmplitudeY = def->jitterAmplitudeY;
    m_scaleConstant = def->scaleConstant;
    m_opacityConstant = def->opacityConstant;
    m_blackHole = def->blackHole;
    m_blackHoleAccel = def->blackHoleAccel;
    m_blackHolePos = def->blackHolePos;
    m_lifeTime = def->lifeTime;
    m_startOpacity = def->startOpacity;
    m_endOpacity = def->endOpacity;
    m_force = def->force;
    m_framePath = def->framePath;
    m_filter = def->filter;
    m_sequence = def->sequence;
    m_animRate = def->animRate;
    m_relative = def->relative != 0;
    m_autoStop = def->autoStop;
    m_startDelay = def->startDelay;
}

bool ParticleStream::createParticles(const ParticleStreamDef* def)
{
    const size_t frameCount = def->frames.size();
    if (frameCount == 0)
        return false;
    const size_t count = static_cast<size_t>(def->getPoolSize());
    size_t frame = 0;
    while (m_pool.size() < count) {
        RefPtr<Particle> particle = new Particle(this);
        if (def->sequence == ParticleStreamDef::SEQUENCE_ANIM) {
            RefPtr<AnimImage> anim = new AnimImage;
            anim->load(def->framePath.c_str(), nullptr, 0);
            anim->setLoop(true);
            anim->setFrameRate(def->animRate);
            anim->play();
            particle->addChild(anim);
        } else {
            particle->addChild(RefPtr<engine::Image>(new engine::Image(def->frames[frame])));
        }
        particle->setSmoothing(def->filter);
        // Once, so that the pooled particle carries no dirty bounds upward.
        particle->updateBounds();
        m_pool.push_back(particle);
        frame = (frame + 1) % frameCount;
    }
    return true;
}

void ParticleStream::start()
{
    if (m_autoStop > 0.0f)
        m_emitTimeLeft = m_autoStop;
    if (m_startDelay > 0.0f)
        m_delayTimeLeft = m_startDelay;
    else
        m_emitting = true;
}

void ParticleStream::stop()
{
    m_emitting = false;
}

void ParticleStream::reset()
{
    removeAllChildren();
    for (const RefPtr<Particle>& particle : m_pool)
        particle->setVisible(false);
}

bool ParticleStream::isFinished() const
{
    return !m_emitting && !(m_delayTimeLeft > 0.0f) && m_children.empty();
}

void ParticleStream::setParent(const std::string& name)
{
    engine::Engine* eng = engine::Engine::getInstance();
    setParentComponent(eng ? eng->findComponent(name) : nullptr);
}

void ParticleStream::setParentComponent(engine::Component* component)
{
    m_parentComponent = component ? new ComponentLink(component) : nullptr;
}

void ParticleStream::update(engine::UpdateContext* context)
{
    const float dt = context->dt;

    for (const RefPtr<Particle>& particle : m_pool) {
        if (particle->getParent() == this && particle->m_lifeLeft < 0.0f)
            removeChild(particle);
    }

    // At exactly 0 the delay is over too; otherwise a delay that runs out on
    // a frame boundary would never start the emission.
    if (m_startDelay > 0.0f && m_delayTimeLeft > 0.0f) {
        m_delayTimeLeft -= dt;
        if (m_delayTimeLeft <= 0.0f)
            m_emitting = true;
    }

    if (m_emitting) {
        if (m_autoStop > 0.0f) {
            m_emitTimeLeft -= dt;
            if (m_emitTimeLeft < 0.0f)
                m_emitting = false;
        }
        float acc = dt * m_emitRate + m_accumulator;
        const engine::Vector2<float> origin
            = m_relative ? engine::Vector2<float>(0.0f, 0.0f) : context->toScene(m_position);
        // No update can place more particles than the pool holds; the whole
        // particles owed beyond that are dropped, so a long warm-up or a
        // huge step ends.
        const size_t attempts = m_pool.size();
        size_t tried = 0;
        while (acc >= 1.0f) {
            if (m_maxParticles != 0 && getLiveCount() >= m_maxParticles)
                break;
            if (tried == attempts) {
                acc -= std::floor(acc);
                break;
            }
            spawnParticle(origin);
            ++tried;
            acc -= 1.0f;
        }
        m_accumulator = std::min(acc, ACCUMULATOR_CAP);
    }

    engine::Container::update(context);
}

void ParticleStream::spawnParticle(const engine::Vector2<float>& origin)
{
    if (m_pool.empty())
        return;
    Particle* particle = nullptr;
    const int last = static_cast<int>(m_pool.size()) - 1;
    for (int i = 0; i < FREE_PICKS; ++i) {
        Particle* candidate = m_pool[static_cast<size_t>(engine::randomInt(0, last))];
        if (candidate->isFree()) {
            particle = candidate;
            break;
        }
    }
    if (!particle)
        return;

    particle->m_stream = this;
    particle->m_blackHole = m_blackHole;
    particle->m_accelRate = m_accelRate.random();

    float x = m_positionX.random();
    float y = m_positionY.random();
    particle->m_parentComponent = nullptr;
    if (!m_relative) {
        x += origin.x;
        y += origin.y;
        if (engine::Component* parent = getParentComponent()) {
            const engine::Vector2<float>& at = parent->getAbsolutePosition();
            x -= at.x;
            y -= at.y;
            particle->m_parentComponent = m_parentComponent;
        }
    }
    particle->m_relative = m_relative;
    particle->setPosition(x, y);

    particle->m_startScale = m_startScale.random();
    particle->m_endScale = m_scaleConstant ? particle->m_startScale : m_endScale.random();

    particle->m_lifeTime = m_lifeTime.random();
    particle->m_lifeLeft = particle->m_lifeTime;

    engine::Vector2<float> velocity(m_velocityX.random(), m_velocityY.random());
    velocity.rotate(m_rotation.random());
    particle->m_velocity = velocity;

    particle->m_startOpacity = m_startOpacity.random();
    particle->m_endOpacity = m_opacityConstant ? particle->m_startOpacity : m_endOpacity.random();

    const float amplitudeX = m_jitterAmplitudeX.random();
    const float amplitudeY = m_jitterAmplitudeY.random();
    if (amplitudeX != 0.0f || amplitudeY != 0.0f) {
        particle->clearModifiers();
        const float periodX = m_jitterPeriodX.random();
        const float periodY = m_jitterPeriodY.random();
        particle->addModifier(
            RefPtr<WaveModifier>(new WaveModifier(periodX, periodY, amplitudeX, amplitudeY, 0.0f)));
    }

    particle->setVisible(true);
    particle->m_force = m_force;
    addChild(particle);
}
