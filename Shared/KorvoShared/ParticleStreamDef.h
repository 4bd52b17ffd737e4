#pragma once

#include "Korvo/Object.h"
#include "Korvo/Range.h"
#include "Korvo/RefPtr.h"
#include "Korvo/Surface.h"
#include "Korvo/Vector2.h"

#include <string>
#include <vector>

// Everything one emitter of a particle system does. The values here are the
// ones a stream has when its file does not set them; the reader's defaults
// for an element present without the attribute differ for a few fields.
class ParticleStreamDef : public engine::Object {
public:
    enum Sequence { SEQUENCE_RANDOM = 0, SEQUENCE_SEQUENTIAL = 1, SEQUENCE_ANIM = 2 };

    // Bounds a definition keeps, sized for effects on a 640x480 screen (the
    // game's busiest stream emits 160 a second and holds about 220): a
    // stream makes its particles up front, about one and a half times as
    // many as live at once, and never more than MAX_POOL_SIZE. The reader
    // clamps a file's values into these; a definition built in code beyond
    // MAX_EMIT_RATE is refused.
    static constexpr float MAX_EMIT_RATE = 500.0f;
    static constexpr int MAX_POOL_SIZE = 500;
    // Largest particle scale either way (the game's reach 1.3): every
    // particle is drawn, so this bounds the pixels a stream can cost.
    static constexpr float MAX_SCALE = 4.0f;

    ParticleStreamDef();

    // Loads the numbered frames "<framePath><i>.png" (or ".jpg") from 0 up
    // to the first missing one; false when frame 0 is missing.
    bool loadImages();
    // The number of particles a stream of this definition makes, at most
    // MAX_POOL_SIZE.
    int getPoolSize() const;
    // The number it would take to never run short; above MAX_POOL_SIZE the
    // pool is that size and some emissions are skipped.
    double getWantedPoolSize() const;
    // Empty when the definition can run; otherwise why it cannot.
    std::string validate() const;

    engine::Vector2<float> offset { 0.0f, 0.0f }; // read, used by nothing
    float emitRate = 5.0f;
    int maxParticles = 0;
    int sequence = SEQUENCE_RANDOM;
    float animRate = 15.0f;
    engine::Range<float> velocityX;
    engine::Range<float> velocityY;
    engine::Range<float> accelRate;
    engine::Range<float> positionX;
    engine::Range<float> positionY;
    engine::Range<float> startScale { 1.0f, 1.0f };
    engine::Range<float> endScale { 1.0f, 1.0f };
    engine::Range<float> rotation;
    engine::Range<float> jitterPeriodX { 1.0f, 1.0f };
    engine::Range<float> jitterAmplitudeX;
    engine::Range<float> jitterPeriodY { 1.0f, 1.0f };
    engine::Range<float> jitterAmplitudeY;
    bool scaleConstant = false;
    bool opacityConstant = true;
    bool blackHole = false;
    float blackHoleAccel = 0.0f;
    engine::Vector2<float> blackHolePos { 0.0f, 0.0f };
    engine::Range<float> lifeTime { 1.0f, 1.0f };
    engine::Range<float> startOpacity { 1.0f, 1.0f };
    engine::Range<float> endOpacity { 1.0f, 1.0f };
    engine::Vector2<float> force { 0.0f, 0.0f };
    std::string framePath;
    std::string parentName;
    int filter = 0;
    int relative = 0;
    float autoStop = -1.0f;
    float startDelay = -1.0f;
    std::vector<RefPtr<engine::Surface>> frames;
};
