#pragma once

#include "Korvo/Vector2.h"

namespace engine {

// A 3x3 affine matrix stored row after row; a point (x, y, 1) is a column.
// The third row stays (0, 0, 1). Not initialised until setIdentity.
class Matrix {
public:
    void setIdentity();

    // Each change multiplies from the left, so it applies after what the
    // matrix already holds.
    void rotate(float angle);
    void translate(float tx, float ty);
    void scale(float sx, float sy);

    Vector2<float> transform(float x, float y) const;

    float m[9];
};

} // namespace engine
