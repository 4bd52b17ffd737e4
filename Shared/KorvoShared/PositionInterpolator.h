#pragma once

#include "Korvo/Component.h"
#include "KorvoShared/ParameterInterpolator.h"

class PositionInterpolator : public ParameterInterpolator<engine::Vector2<float>> {
public:
    void apply(engine::Component* target, engine::Vector2<float> value) override
    {
        target->setPosition(value);
    }
};
