#pragma once

#include "Korvo/BltFx.h"
#include "Korvo/MathConst.h"

namespace engine {

// Pushes horizontal bands of an image sideways by a sine of the band's height.
// The amplitude is in target pixels, the frequency in radians per target pixel.
class WaveFx : public BltFx {
public:
    enum { TYPE = 1 };

    explicit WaveFx(float phase = 0.0f, float amplitude = 5.0f, float frequency = PI / 50.0f)
        : BltFx(TYPE)
        , m_phase(phase)
        , m_amplitude(amplitude)
        , m_frequency(frequency)
    {
    }

    float getPhase() const { return m_phase; }
    float getAmplitude() const { return m_amplitude; }
    float getFrequency() const { return m_frequency; }

private:
    float m_phase;
    float m_amplitude;
    float m_frequency;
};

} // namespace engine
