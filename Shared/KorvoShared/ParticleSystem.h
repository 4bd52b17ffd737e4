#pragma once

#include "Korvo/Container.h"

#include <string>

class ParticleStream;
class ParticleStreamDef;
class ParticleSystemDef;

// A particle effect in the scene: one stream per emitter of its definition,
// started, stopped and polled by the game, optionally stopping itself after
// a time and removing itself from its container once finished.
class ParticleSystem : public engine::Container {
public:
    ParticleSystem();
    ~ParticleSystem() override;

    std::string getClassName() const override;
    void update(engine::UpdateContext* context) override;
    // Empty bounds: systems are never hit by the mouse.
    void updateBounds() override;

    // Names the system after the path and builds it from the file. False,
    // with the reason on the error output, for a file that does not parse,
    // has no "particleSystem" element, a stream without frame 0 or values
    // beyond what a stream can run.
    bool load(const std::string& path);
    // Builds the streams. A definition that cannot run is refused with the
    // reason on the error output, and the system is left as it was.
    bool init(ParticleSystemDef* def);

    void start();
    void stop();
    bool isFinished() const;
    // One update of the streams and their particles by that many seconds;
    // nothing for a negative or non-finite time.
    void advance(float seconds);
    void setAutoStop(float seconds) { m_autoStop = seconds; }
    void setAutoRemove(bool on) { m_autoRemove = on; }
    void setParentComponent(engine::Component* component);

    bool isRunning() const { return m_running; }
    float getAutoStop() const { return m_autoStop; }
    float getWarmup() const { return m_warmup; }
    // The streams in definition order.
    ParticleStream* getStream(size_t index) const;
    size_t getStreamCount() const;

private:
    bool createStream(const ParticleStreamDef* def);
    // One container update with that time step from the origin (0, 0).
    void step(float seconds);

    bool m_running;
    bool m_autoRemove;
    float m_autoStop;
    float m_autoStopLeft;
    float m_warmup;
};
