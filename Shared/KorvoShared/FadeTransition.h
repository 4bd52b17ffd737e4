#pragma once

#include "KorvoShared/Transition.h"

// Fades the target's alpha with the progress; at exactly 0 the target is
// hidden as well, so it takes no part in drawing.
class FadeTransition : public Transition {
public:
    explicit FadeTransition(float duration)
        : Transition(duration)
    {
    }

    void apply() override;
};
