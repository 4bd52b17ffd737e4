#include "KorvoShared/ParticleSystemDef.h"

#include "Korvo/StringUtil.h"

#include <cmath>

ParticleSystemDef::ParticleSystemDef() = default;

bool ParticleSystemDef::loadImages()
{
    for (const RefPtr<ParticleStreamDef>& stream : streams) {
        if (!stream->loadImages())
            return false;
    }
    return true;
}

std::string ParticleSystemDef::validate() const
{
    if (!std::isfinite(autoStop) || !std::isfinite(warmup))
        return "autoStop and warmup must be numbers of seconds";
    for (size_t i = 0; i < streams.size(); ++i) {
        const std::string problem = streams[i]->validate();
        if (!problem.empty()) {
            std::string text;
            engine::stringPrintf(text, "stream %d: %s", static_cast<int>(i), problem.c_str());
            return text;
        }
    }
    return std::string();
}
