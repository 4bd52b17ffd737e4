#pragma once

#include "Korvo/Color.h"
#include "Korvo/Object.h"
#include "Korvo/Range.h"
#include "Korvo/Vector2.h"

#include <string>

// How one kind of splat looks and moves. The values here are the ones a
// definition has when its file does not set them.
class SplatDef : public engine::Object {
public:
    SplatDef();

    engine::Range<float> velocityX;
    engine::Range<float> velocityY;
    engine::Range<float> accel;
    engine::Range<float> startScale { 1.0f, 1.0f };
    engine::Range<float> endScale { 1.0f, 1.0f };
    // The part of the life (0..1) over which the scale changes.
    float scaleStart = 0.0f;
    float scaleEnd = 0.0f;
    engine::Range<float> rotation;
    float startOpacity = 1.0f;
    float endOpacity = 1.0f;
    engine::Vector2<float> force { 0.0f, 0.0f };
    engine::Range<float> jitterPeriodX;
    engine::Range<float> jitterAmplitudeX;
    engine::Range<float> jitterPeriodY;
    engine::Range<float> jitterAmplitudeY;
    std::string imagePath; // empty: no image
    std::string font; // empty: no text
    std::string text;
    bool textShadow = false;
    float textShadowOpacity = 1.0f;
    engine::Vector2<float> textShadowOffset { 1.0f, 1.0f };
    // Used only when both coordinates are nonzero.
    engine::Vector2<float> destination { 0.0f, 0.0f };
    engine::Range<float> lifeTime { 1.0f, 1.0f };
    engine::Color color { 1.0f, 1.0f, 1.0f, 1.0f };
    int pivotCenter = 1;
};
