#pragma once

#include "KorvoShared/KeyInterpolator.h"
#include "KorvoShared/ParameterModifier.h"

// A key interpolator whose value at a time is applied to a component.
template <class T> class ParameterInterpolator : public KeyInterpolator<T>, public ParameterModifier {
public:
    void modify(float time, engine::Component* target) override { apply(target, this->evaluate(time)); }
    virtual void apply(engine::Component* target, T value) = 0;
};
