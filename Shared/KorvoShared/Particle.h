#pragma once

#include "KorvoShared/ComponentLink.h"

#include "Korvo/Container.h"
#include "Korvo/RefPtr.h"
#include "Korvo/Vector2.h"

class ParticleStream;

// One pooled particle of a stream. Its one child is its image or animated
// image. It moves under its velocity, acceleration, the external force and
// the stream's black hole, and scales and fades over its life. Particles
// never keep their bounds up to date: nothing hit-tests them.
class Particle : public engine::Container {
public:
    explicit Particle(ParticleStream* stream);
    ~Particle() override;

    std::string getClassName() const override;
    using engine::Container::setPosition;
    // Stores the position without marking the bounds dirty.
    void setPosition(float x, float y) override;
    // Independent particles draw at their own scene position (plus their
    // parent component's while it lives), wherever the stream has moved.
    void applyDrawState(engine::DrawContext* dc) override;
    void update(engine::UpdateContext* context) override;

    // Not a child of its stream: free for the next spawn.
    bool isFree() const { return getParent() == nullptr; }
    const engine::Vector2<float>& getVelocity() const { return m_velocity; }
    float getLifeTime() const { return m_lifeTime; }
    float getLifeLeft() const { return m_lifeLeft; }
    float getStartScale() const { return m_startScale; }
    float getEndScale() const { return m_endScale; }
    float getStartOpacity() const { return m_startOpacity; }
    float getEndOpacity() const { return m_endOpacity; }
    float getAccelRate() const { return m_accelRate; }
    bool isRelative() const { return m_relative; }
    // The component it is placed against, or null (none, or gone).
    engine::Component* getParentComponent() const
    {
        return m_parentComponent ? m_parentComponent->get() : nullptr;
    }

private:
    friend class ParticleStream;

    ParticleStream* m_stream; // the stream that pools it; cleared when the stream goes
    engine::Vector2<float> m_velocity;
    float m_accelRate;
    float m_startScale;
    float m_endScale;
    float m_startOpacity;
    float m_endOpacity;
    engine::Vector2<float> m_force;
    bool m_blackHole;
    float m_lifeTime;
    float m_lifeLeft;
    RefPtr<ComponentLink> m_parentComponent;
    bool m_relative;
};
