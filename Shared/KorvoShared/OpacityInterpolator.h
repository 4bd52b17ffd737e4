#pragma once

#include "Korvo/Component.h"
#include "KorvoShared/ParameterInterpolator.h"

class OpacityInterpolator : public ParameterInterpolator<float> {
public:
    void apply(engine::Component* target, float value) override { target->setAlpha(value); }
};
