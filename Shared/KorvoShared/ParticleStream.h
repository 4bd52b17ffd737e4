#pragma once

#include "KorvoShared/ComponentLink.h"

#include "Korvo/Container.h"
#include "Korvo/Range.h"
#include "Korvo/RefPtr.h"
#include "Korvo/Vector2.h"

#include <string>
#include <vector>

class Particle;
class ParticleStreamDef;

// One emitter: a fixed pool of particles made up front, emitted at a rate
// with random values from its ranges, taken back when they die. Its
// children are its live particles.
class ParticleStream : public engine::Container {
public:
    // Particles owed by the emission clock beyond this are not counted: a
    // stream held back by maxParticles for hours must not lose float
    // precision in its count.
    static constexpr float ACCUMULATOR_CAP = 1.0e6f;

    ParticleStream();
    ~ParticleStream() override;

    std::string getClassName() const override;
    void update(engine::UpdateContext* context) override;
    // Empty bounds: streams are never hit by the mouse.
    void updateBounds() override;

    // Copies the definition's values (not its frames).
    void setValues(const ParticleStreamDef* def);
    // Fills the pool: about one and a half times the particles that live at
    // once. False, making nothing, for a definition without frames.
    bool createParticles(const ParticleStreamDef* def);

    void start();
    void stop();
    // Every live particle goes back to the pool; pooled ones are hidden.
    void reset();
    // Not emitting, no start delay pending and no live particle.
    bool isFinished() const;
    void spawnParticle(const engine::Vector2<float>& origin);

    using engine::Container::setParent;
    // The registered component of that name, or none.
    void setParent(const std::string& name);
    // Independent particles are placed against this component while it
    // lives; the stream does not keep it alive.
    void setParentComponent(engine::Component* component);
    engine::Component* getParentComponent() const
    {
        return m_parentComponent ? m_parentComponent->get() : nullptr;
    }

    const std::vector<RefPtr<Particle>>& getPool() const { return m_pool; }
    int getLiveCount() const { return static_cast<int>(m_children.size()); }
    float getAccumulator() const { return m_accumulator; }
    bool isEmitting() const { return m_emitting; }
    bool isRelative() const { return m_relative; }
    const engine::Vector2<float>& getBlackHolePos() const { return m_blackHolePos; }
    float getBlackHoleAccel() const { return m_blackHoleAccel; }

private:
    float m_emitRate = 5.0f;
    int m_maxParticles = 0;
    engine::Range<float> m_velocityX;
    engine::Range<float> m_velocityY;
    engine::Range<float> m_accelRate;
    engine::Range<float> m_positionX;
    engine::Range<float> m_positionY;
    engine::Range<float> m_startScale { 1.0f, 1.0f };
    engine::Range<float> m_endScale { 1.0f, 1.0f };
    engine::Range<float> m_rotation;
    engine::Range<float> m_jitterPeriodX { 1.0f, 1.0f };
    engine::Range<float> m_jitterAmplitudeX;
    engine::Range<float> m_jitterPeriodY { 1.0f, 1.0f };
    engine::Range<float> m_jitterAmplitudeY;
    bool m_scaleConstant = false;
    bool m_opacityConstant = true;
    bool m_blackHole = false;
    float m_blackHoleAccel = 0.0f;
    engine::Vector2<float> m_blackHolePos { 0.0f, 0.0f };
    engine::Range<float> m_lifeTime { 1.0f, 1.0f };
    engine::Range<float> m_startOpacity { 1.0f, 1.0f };
    engine::Range<float> m_endOpacity { 1.0f, 1.0f };
    engine::Vector2<float> m_force { 0.0f, 0.0f };
    std::string m_framePath;
    int m_filter = 0;
    int m_sequence = 0;
    float m_animRate = 15.0f;
    std::vector<RefPtr<Particle>> m_pool;
    float m_accumulator = 1.0f;
    bool m_emitting = false;
    bool m_relative = false;
    float m_autoStop = -1.0f;
    float m_emitTimeLeft = 0.0f;
    float m_startDelay = -1.0f;
    float m_delayTimeLeft = 0.0f;
    RefPtr<ComponentLink> m_parentComponent;
};
