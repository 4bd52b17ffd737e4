#include "KorvoShared/EaseCurve.h"

void EaseCurve::set(float p, float q, float a, float b)
{
    startSpeed = p;
    endSpeed = q;
    accelEnd = a;
    decelStart = b;
    // The cruise speed that makes the whole distance exactly 1.
    cruiseSpeed = (2 - a * p - (1 - b) * q) / (b - a + 1);
    startAccel = a == 0 ? 0 : (cruiseSpeed - p) / (2 * a);
    endAccel = b == 1 ? 0 : (q - cruiseSpeed) / (2 * (1 - b));
    accelEndDistance = (a * startAccel + p) * a;
    decelStartDistance = accelEndDistance + (b - a) * cruiseSpeed;
}

float EaseCurve::evaluate(float s) const
{
    if (s < accelEnd)
        return (s * startAccel + startSpeed) * s;
    if (s < decelStart)
        return (s - accelEnd) * cruiseSpeed + accelEndDistance;
    const float u = s - decelStart;
    return (u * endAccel + cruiseSpeed) * u + decelStartDistance;
}
