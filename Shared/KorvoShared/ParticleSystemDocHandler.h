#pragma once

#include "KorvoShared/BaseDocHandler.h"
#include "KorvoShared/ParticleStreamDef.h"
#include "KorvoShared/ParticleSystemDef.h"

#include "Korvo/Params.h"
#include "Korvo/RefPtr.h"

#include <string>

// Reads a particle-system file: a "particleSystem" element and one
// "particleStream" per emitter, whose children set the emitter's ranges and
// switches. A "particleStream" outside a "particleSystem" is an error.
class ParticleSystemDocHandler : public BaseDocHandler {
public:
    ParticleSystemDocHandler();
    ~ParticleSystemDocHandler() override;

    void startElement(const std::string& tag, engine::Params& attributes) override;
    void endElement(const std::string& tag) override;

    // Null until a "particleSystem" element was read; the caller keeps its
    // own reference.
    ParticleSystemDef* getDef() const { return m_systemDef; }

protected:
    virtual void startParticleSystem(const std::string& tag, engine::Params attributes);
    virtual void startParticleStream(const std::string& tag, engine::Params attributes);

private:
    // The elements inside a "particleStream".
    void readStreamElement(const std::string& tag, const engine::Params& attributes);

    RefPtr<ParticleStreamDef> m_streamDef;
    RefPtr<ParticleSystemDef> m_systemDef;
};
