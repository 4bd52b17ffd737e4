#pragma once

#include "Korvo/Object.h"

namespace engine {

// An effect applied by image blits. Type 0 is no effect; the blits look for
// type 1, the wave (WaveFx).
class BltFx : public Object {
public:
    BltFx()
        : m_type(0)
    {
    }

    int getType() const { return m_type; }

protected:
    explicit BltFx(int type)
        : m_type(type)
    {
    }

private:
    int m_type;
};

} // namespace engine
