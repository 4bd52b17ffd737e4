#pragma once

#include "Korvo/Vector2.h"
#include "KorvoShared/Transition.h"

// Moves the target from one position (progress 0) to another (progress 1),
// fully opaque.
class SlideTransition : public Transition {
public:
    explicit SlideTransition(float duration);

    virtual void setPositions(const engine::Vector2<float>& from, const engine::Vector2<float>& to);
    void apply() override;

private:
    engine::Vector2<float> m_from;
    engine::Vector2<float> m_to;
};
