#pragma once

#include "Korvo/Component.h"
#include "KorvoShared/ParameterInterpolator.h"

class NonUniformScaleInterpolator : public ParameterInterpolator<engine::Vector2<float>> {
public:
    void apply(engine::Component* target, engine::Vector2<float> value) override
    {
        target->setScale(value.x, value.y);
    }
};
