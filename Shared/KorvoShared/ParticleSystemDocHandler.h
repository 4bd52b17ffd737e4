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
// Rates, counts and scales beyond ParticleStreamDef's and ParticleSystemDef's
// bounds are reported, naming the file, and clamped; streams beyond
// MAX_STREAMS are skipped.
class ParticleSystemDocHandler : public BaseDocHandler {
public:
    // file names the document in what the reader reports.
    explicit ParticleSystemDocHandler(std::string file = std::string());
    ~ParticleSystemDocHandler() override;

    void startElement(const std::string& tag, engine::Params& attributes) override;
    void endElement(const std::string& tag) override;
    void endDocument() override;

    // Null until a "particleSystem" element was read; the caller keeps its
    // own reference.
    ParticleSystemDef* getDef() const { return m_systemDef; }

protected:
    virtual void startParticleSystem(const std::string& tag, engine::Params attributes);
    virtual void startParticleStream(const std::string& tag, engine::Params attributes);

private:
    // The elements inside a "particleStream".
    void readStreamElement(const std::string& tag, const engine::Params& attributes);
    // The open stream's values that only its whole decides, reported once.
    void endStream();
    // value clamped into [low, high] (a value that is no number becomes
    // fallback), reported when it changed.
    float bounded(const char* attribute, float value, float fallback, float low, float high) const;
    engine::Range<float> boundedScale(const engine::Params& attributes, const char* name) const;

    std::string m_file;

    RefPtr<ParticleStreamDef> m_streamDef;
    RefPtr<ParticleSystemDef> m_systemDef;
};
