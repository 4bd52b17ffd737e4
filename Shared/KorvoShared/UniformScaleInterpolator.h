#pragma once

#include "Korvo/Component.h"
#include "KorvoShared/ParameterInterpolator.h"

class UniformScaleInterpolator : public ParameterInterpolator<float> {
public:
    void apply(engine::Component* target, float value) override { target->setScale(value); }
};
