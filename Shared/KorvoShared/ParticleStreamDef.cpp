#include "KorvoShared/ParticleStreamDef.h"

#include "Korvo/Engine.h"
#include "Korvo/Exception.h"
#include "Korvo/StringUtil.h"

#include <algorithm>
#include <cmath>

ParticleStreamDef::ParticleStreamDef() = default;

bool ParticleStreamDef::loadImages()
{
    frames.clear();
    engine::Engine* eng = engine::Engine::getInstance();
    for (int i = 0;; ++i) {
        std::string name;
        engine::stringPrintf(name, "%s%d%s", framePath.c_str(), i, ".png");
        if (!eng->exists(name.c_str())) {
            name.clear();
            engine::stringPrintf(name, "%s%d%s", framePath.c_str(), i, ".jpg");
            if (!eng->exists(name.c_str()))
                break;
        }
        engine::Surface* surface = nullptr;
        try {
            surface = eng->getImage(name.c_str());
        } catch (const engine::Exception&) {
            // A frame that does not decode ends the sequence like a missing one.
        }
        if (!surface)
            break;
        surface->setPivotMode(1);
        frames.emplace_back(surface);
    }
    return !frames.empty();
}

double ParticleStreamDef::getWantedPoolSize() const
{
    const double longest = std::max(lifeTime.min, lifeTime.max);
    return 1.5 * emitRate * longest + 1.0;
}

int ParticleStreamDef::getPoolSize() const
{
    const double count = getWantedPoolSize();
    if (!(count >= 1.0))
        return 1;
    return count >= MAX_POOL_SIZE ? MAX_POOL_SIZE : static_cast<int>(count);
}

namespace {

bool finite(const engine::Range<float>& r)
{
    return std::isfinite(r.min) && std::isfinite(r.max);
}

} // namespace

std::string ParticleStreamDef::validate() const
{
    std::string text;
    if (!(emitRate >= 0.0f && emitRate <= MAX_EMIT_RATE)) {
        engine::stringPrintf(text, "emitRate %g is outside 0 to %g", static_cast<double>(emitRate),
            static_cast<double>(MAX_EMIT_RATE));
        return text;
    }
    if (!(lifeTime.min > 0.0f && lifeTime.max > 0.0f) || !finite(lifeTime))
        return "lifeTime must be above 0 seconds";
    if (frames.empty())
        return "no frame 0 image for \"" + framePath + "\"";
    const engine::Range<float>* ranges[] = { &velocityX, &velocityY, &accelRate, &positionX, &positionY,
        &startScale, &endScale, &rotation, &jitterPeriodX, &jitterAmplitudeX, &jitterPeriodY,
        &jitterAmplitudeY, &startOpacity, &endOpacity };
    for (const engine::Range<float>* r : ranges) {
        if (!finite(*r))
            return "a range is not a pair of numbers";
    }
    const float values[] = { animRate, blackHoleAccel, blackHolePos.x, blackHolePos.y, force.x, force.y,
        autoStop, startDelay };
    for (float v : values) {
        if (!std::isfinite(v))
            return "a value is not a number";
    }
    return std::string();
}
