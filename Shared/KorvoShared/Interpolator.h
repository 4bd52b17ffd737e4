#pragma once

#include "Korvo/Object.h"

// A value of type T that changes with time, given by keys.
template <class T> class Interpolator : public engine::Object {
public:
    struct Key {
        float time; // seconds; keys are unique by time
        T value;
        float inTime; // seconds before the key in which the arriving motion changes speed
        float inSpeed; // arriving speed, a multiple of the segment's straight-line speed
        float outTime; // seconds after the key in which the leaving motion changes speed
        float outSpeed; // leaving speed, same unit
    };

    virtual void addKey(const Key& key) = 0;
    virtual void clear() = 0;
    virtual T evaluate(float time) = 0;
    // The first and the last key's time; 0 without keys.
    virtual float getStartTime() = 0;
    virtual float getEndTime() = 0;
};
