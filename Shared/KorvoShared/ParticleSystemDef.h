#pragma once

#include "KorvoShared/ParticleStreamDef.h"

#include "Korvo/Object.h"
#include "Korvo/RefPtr.h"

#include <string>
#include <vector>

// A particle effect: its timing and its emitters in file order.
class ParticleSystemDef : public engine::Object {
public:
    // Emitters one effect may have (the game's use at most two); the reader
    // skips the rest.
    static constexpr size_t MAX_STREAMS = 4;

    ParticleSystemDef();

    // Every stream's frames; false at the first stream without frame 0.
    bool loadImages();
    // Empty when every stream can run; otherwise why the effect cannot.
    std::string validate() const;

    float autoStop = -1.0f;
    float warmup = 0.0f;
    std::vector<RefPtr<ParticleStreamDef>> streams;
};
