#pragma once

// Maps the normalised time 0..1 of a segment to its normalised distance, 0 at
// 0 and 1 at 1: constant acceleration from startSpeed to cruiseSpeed until
// accelEnd, constant speed until decelStart, then constant acceleration to
// endSpeed. Speeds are multiples of the segment's straight-line speed.
struct EaseCurve {
    // p and q are the start and end speeds, a and b the normalised times at
    // which the start phase ends and the end phase begins (a <= b).
    void set(float p, float q, float a, float b);
    float evaluate(float s) const;

    float startSpeed = 0;
    float endSpeed = 0;
    float accelEnd = 0;
    float decelStart = 0;
    float cruiseSpeed = 0;
    // Each is half the acceleration of its phase.
    float startAccel = 0;
    float endAccel = 0;
    float accelEndDistance = 0;
    float decelStartDistance = 0;
};
