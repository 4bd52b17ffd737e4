#include "KorvoShared/ParticleSystemDocHandler.h"

#include "Korvo/Exception.h"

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

ParticleSystemDocHandler::ParticleSystemDocHandler() = default;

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
    m_streamDef = new ParticleStreamDef;
    m_systemDef->streams.push_back(m_streamDef);
    ParticleStreamDef& def = *m_streamDef;
    def.emitRate = attributes.getFloat("emitRate", 5.0f);
    def.maxParticles = attributes.getInt("maxParticles", 0);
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
        def.startScale = range(attributes, "startScale", 1.0f, 1.0f);
        def.endScale = range(attributes, "endScale", 1.0f, 1.0f);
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
