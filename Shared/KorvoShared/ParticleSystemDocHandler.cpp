#include "KorvoShared/ParticleSystemDocHandler.h"

#include "Korvo/Engine.h"
#include "Korvo/Exception.h"

#include <cmath>

namespace {

engine::Range<float> range(const engine::Params& attributes, const char* name, float min, float max)
{
    const engine::Vector2<float> v = attributes.getVector2f(name, engine::Vector2<float>(min, max));
    return engine::Range<float>(v.x, v.y);
}

engine::Vector2<float> pair(const engine::Params& attributes, const char* name)
{
    return attributes.getFloatPair(name, engine::Vector2<float>(0.0f, 0.0f));
}

bool isOn(const engine::Params& attributes, const char* name)
{
    return attributes.getString(name, "") == "true";
}

} // namespace

ParticleSystemDocHandler::ParticleSystemDocHandler(std::string file)
    : m_file(std::move(file))
{
}

ParticleSystemDocHandler::~ParticleSystemDocHandler() = default;

void ParticleSystemDocHandler::startElement(const std::string& tag, engine::Params& attributes)
{
    if (tag == "particleSystem")
        startParticleSystem(tag, attributes);
    else if (tag == "particleStream")
        startParticleStream(tag, attributes);
    else if (m_streamDef)
        readStreamElement(tag, attributes);
}

void ParticleSystemDocHandler::endElement(const std::string& tag)
{
    if (tag == "particleStream")
        endStream();
}

void ParticleSystemDocHandler::endDocument()
{
    // A stream whose end tag is missing is still checked.
    endStream();
}

float ParticleSystemDocHandler::bounded(
    const char* attribute, float value, float fallback, float low, float high) const
{
    float result = value;
    if (std::isnan(value))
        result = fallback;
    else if (value < low)
        result = low;
    else if (value > high)
        result = high;
    if (result != value) {
        if (engine::Engine* eng = engine::Engine::getInstance())
            eng->errorPrintf("Warning: particle system %s: %s %g is outside %g to %g; %g used\n",
                m_file.empty() ? "(unnamed)" : m_file.c_str(), attribute, static_cast<double>(value),
                static_cast<double>(low), static_cast<double>(high), static_cast<double>(result));
    }
    return result;
}

engine::Range<float> ParticleSystemDocHandler::boundedScale(
    const engine::Params& attributes, const char* name) const
{
    const engine::Range<float> r = range(attributes, name, 1.0f, 1.0f);
    const float max = ParticleStreamDef::MAX_SCALE;
    return engine::Range<float>(bounded(name, r.min, 1.0f, -max, max), bounded(name, r.max, 1.0f, -max, max));
}

void ParticleSystemDocHandler::endStream()
{
    if (!m_streamDef)
        return;
    const double wanted = m_streamDef->getWantedPoolSize();
    if (wanted > ParticleStreamDef::MAX_POOL_SIZE) {
        if (engine::Engine* eng = engine::Engine::getInstance())
            eng->errorPrintf("Warning: particle system %s: emitRate and lifeTime want %.0f particles; "
                             "the stream holds %d\n",
                m_file.empty() ? "(unnamed)" : m_file.c_str(), wanted, ParticleStreamDef::MAX_POOL_SIZE);
    }
    m_streamDef = nullptr;
}

void ParticleSystemDocHandler::startParticleSystem(const std::string&, engine::Params attributes)
{
    m_systemDef = new ParticleSystemDef;
    m_systemDef->autoStop = attributes.getFloat("autoStop", -1.0f);
    m_systemDef->warmup = attributes.getFloat("warmup", 0.0f);
}

void ParticleSystemDocHandler::startParticleStream(const std::string&, engine::Params attributes)
{
    if (!m_systemDef)
        throw engine::Exception("particleStream outside a particleSystem element");
    endStream();
    if (m_systemDef->streams.size() >= ParticleSystemDef::MAX_STREAMS) {
        if (engine::Engine* eng = engine::Engine::getInstance())
            eng->errorPrintf("Warning: particle system %s: more than %d particleStream elements; "
                             "the rest are skipped\n",
                m_file.empty() ? "(unnamed)" : m_file.c_str(),
                static_cast<int>(ParticleSystemDef::MAX_STREAMS));
        return;
    }
    m_streamDef = new ParticleStreamDef;
    m_systemDef->streams.push_back(m_streamDef);
    ParticleStreamDef& def = *m_streamDef;
    def.emitRate = bounded(
        "emitRate", attributes.getFloat("emitRate", 5.0f), 0.0f, 0.0f, ParticleStreamDef::MAX_EMIT_RATE);
    // 0 leaves the pool as the only limit.
    def.maxParticles
        = static_cast<int>(bounded("maxParticles", static_cast<float>(attributes.getInt("maxParticles", 0)),
            0.0f, 0.0f, static_cast<float>(ParticleStreamDef::MAX_POOL_SIZE)));
    const std::string sequence = attributes.getString("sequence", "random");
    if (sequence == "sequential")
        def.sequence = ParticleStreamDef::SEQUENCE_SEQUENTIAL;
    else if (sequence == "anim")
        def.sequence = ParticleStreamDef::SEQUENCE_ANIM;
    else
        def.sequence = ParticleStreamDef::SEQUENCE_RANDOM;
    def.animRate = attributes.getFloat("animRate", 15.0f);
    def.relative = attributes.getString("offsetType", "independent") == "groupRelative" ? 1 : 0;
    const std::string parent = attributes.getString("parent", "");
    if (!parent.empty())
        def.parentName = parent;
    def.autoStop = attributes.getFloat("autoStop", -1.0f);
    def.startDelay = attributes.getFloat("startDelay", -1.0f);
    def.offset = pair(attributes, "offset");
}

void ParticleSystemDocHandler::readStreamElement(const std::string& tag, const engine::Params& attributes)
{
    ParticleStreamDef& def = *m_streamDef;
    if (tag == "velocity") {
        def.velocityX = range(attributes, "startX", 0.0f, 10.0f);
        def.velocityY = range(attributes, "startY", 0.0f, 10.0f);
    } else if (tag == "acceleration") {
        def.accelRate = range(attributes, "rate", 0.0f, 0.0f);
    } else if (tag == "extForce") {
        def.force = pair(attributes, "force");
    } else if (tag == "position") {
        def.positionX = range(attributes, "startX", 0.0f, 0.0f);
        def.positionY = range(attributes, "startY", 0.0f, 0.0f);
    } else if (tag == "rotation") {
        // The values are radians despite the attribute's name.
        def.rotation = range(attributes, "degrees", 0.0f, 0.0f);
    } else if (tag == "scale") {
        def.startScale = boundedScale(attributes, "startScale");
        def.endScale = boundedScale(attributes, "endScale");
        def.scaleConstant = isOn(attributes, "constant");
    } else if (tag == "particleLife") {
        def.lifeTime = range(attributes, "lifeTime", 1.0f, 2.0f);
    } else if (tag == "opacity") {
        def.startOpacity = range(attributes, "startOp", 1.0f, 1.0f);
        def.endOpacity = range(attributes, "endOp", 1.0f, 1.0f);
        def.opacityConstant = isOn(attributes, "constant");
    } else if (tag == "resource") {
        def.framePath = attributes.getString("path", "INVALID_RES_PATH");
        const std::string filter = attributes.getString("filter", "");
        def.filter = (filter == "X" || filter == "Y" || filter == "XY") ? 1 : 0;
    } else if (tag == "jitter") {
        const std::string axis = attributes.getString("axis", "");
        if (axis == "X") {
            def.jitterPeriodX = range(attributes, "period", 0.0f, 0.0f);
            def.jitterAmplitudeX = range(attributes, "amplitude", 0.0f, 0.0f);
        } else if (axis == "Y") {
            def.jitterPeriodY = range(attributes, "period", 0.0f, 0.0f);
            def.jitterAmplitudeY = range(attributes, "amplitude", 0.0f, 0.0f);
        }
    } else if (tag == "blackHole") {
        def.blackHole = true;
        def.blackHolePos = pair(attributes, "pos");
        def.blackHoleAccel = attributes.getFloat("accel", 0.0f);
    }
}
