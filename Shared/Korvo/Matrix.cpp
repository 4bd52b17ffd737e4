#include "Korvo/Matrix.h"

#include <cmath>

namespace engine {

void Matrix::setIdentity()
{
    for (int i = 0; i < 9; ++i)
        m[i] = (i % 4 == 0) ? 1.0f : 0.0f;
}

void Matrix::rotate(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    for (int j = 0; j < 3; ++j) {
        const float top = m[j];
        const float middle = m[3 + j];
        m[j] = c * top - s * middle;
        m[3 + j] = s * top + c * middle;
    }
}

void Matrix::translate(float tx, float ty)
{
    for (int j = 0; j < 3; ++j) {
        m[j] += tx * m[6 + j];
        m[3 + j] += ty * m[6 + j];
    }
}

void Matrix::scale(float sx, float sy)
{
    for (int j = 0; j < 3; ++j) {
        m[j] *= sx;
        m[3 + j] *= sy;
    }
}

Vector2<float> Matrix::transform(float x, float y) const
{
    return Vector2<float>(m[0] * x + m[1] * y + m[2], m[3] * x + m[4] * y + m[5]);
}

} // namespace engine
