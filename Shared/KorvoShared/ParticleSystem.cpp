#include "KorvoShared/ParticleSystem.h"

#include "KorvoShared/ParticleStream.h"
#include "KorvoShared/ParticleStreamDef.h"
#include "KorvoShared/ParticleSystemDef.h"
#include "KorvoShared/ParticleSystemDocHandler.h"

#include "Korvo/Engine.h"
#include "Korvo/Exception.h"
#include "Korvo/RefPtr.h"
#include "Korvo/UpdateContext.h"

#include <cmath>

ParticleSystem::ParticleSystem()
    : m_running(false)
    , m_autoRemove(false)
    , m_autoStop(-1.0f)
    , m_autoStopLeft(0.0f)
    , m_warmup(0.0f)
{
    setFlags(engine::COMPONENT_MODIFIERS);
}

ParticleSystem::~ParticleSystem() = default;

std::string ParticleSystem::getClassName() const
{
    return "ParticleSystem";
}

void ParticleSystem::updateBounds()
{
    setBounds(engine::Rect<float>());
    lowerFlags(engine::COMPONENT_BOUNDS_DIRTY);
}

ParticleStream* ParticleSystem::getStream(size_t index) const
{
    // Only streams are ever added, but nothing stops others from adding
    // children, so every walk checks.
    size_t seen = 0;
    for (engine::Component* child : m_children) {
        if (auto* stream = dynamic_cast<ParticleStream*>(child)) {
            if (seen++ == index)
                return stream;
        }
    }
    return nullptr;
}

size_t ParticleSystem::getStreamCount() const
{
    size_t count = 0;
    for (engine::Component* child : m_children) {
        if (dynamic_cast<ParticleStream*>(child))
            ++count;
    }
    return count;
}

bool ParticleSystem::load(const std::string& path)
{
    setName(path);
    engine::Engine* eng = engine::Engine::getInstance();
    RefPtr<ParticleSystemDocHandler> handler = new ParticleSystemDocHandler(path);
    try {
        eng->parseXml(path, handler);
    } catch (const engine::Exception& e) {
        eng->errorPrintf("ERROR: particle system %s: %s\n", path.c_str(), e.what());
        return false;
    }
    RefPtr<ParticleSystemDef> def = handler->getDef();
    if (!def) {
        eng->errorPrintf("ERROR: particle system %s: no particleSystem element\n", path.c_str());
        return false;
    }
    if (!def->loadImages()) {
        eng->errorPrintf("ERROR: particle system %s: a stream has no frame 0 image\n", path.c_str());
        return false;
    }
    return init(def);
}

bool ParticleSystem::init(ParticleSystemDef* def)
{
    const std::string problem = def ? def->validate() : std::string("no definition");
    if (!problem.empty()) {
        if (engine::Engine* eng = engine::Engine::getInstance())
            eng->errorPrintf("ERROR: particle system %s: %s\n",
                getName().empty() ? "(unnamed)" : getName().c_str(), problem.c_str());
        return false;
    }
    removeAllChildren();
    m_autoStop = def->autoStop;
    m_warmup = def->warmup;
    for (const RefPtr<ParticleStreamDef>& streamDef : def->streams) {
        if (!createStream(streamDef))
            return false;
    }
    return true;
}

bool ParticleSystem::createStream(const ParticleStreamDef* def)
{
    RefPtr<ParticleStream> stream = new ParticleStream;
    addChild(stream);
    if (!def->parentName.empty())
        stream->setParent(def->parentName);
    stream->setValues(def);
    return stream->createParticles(def);
}

void ParticleSystem::start()
{
    const size_t count = getStreamCount();
    if (!m_running) {
        for (size_t i = 0; i < count; ++i)
            getStream(i)->reset();
    }
    for (size_t i = 0; i < count; ++i)
        getStream(i)->start();
    if (m_autoStop > 0.0f)
        m_autoStopLeft = m_autoStop;
    if (m_warmup > 0.0f)
        step(m_warmup);
    m_running = true;
}

void ParticleSystem::stop()
{
    for (size_t i = 0, n = getStreamCount(); i < n; ++i)
        getStream(i)->stop();
    m_running = false;
}

bool ParticleSystem::isFinished() const
{
    for (size_t i = 0, n = getStreamCount(); i < n; ++i) {
        if (!getStream(i)->isFinished())
            return false;
    }
    return true;
}

void ParticleSystem::advance(float seconds)
{
    if (std::isfinite(seconds) && seconds >= 0.0f)
        step(seconds);
}

void ParticleSystem::step(float seconds)
{
    engine::UpdateContext context;
    context.dt = seconds;
    engine::Container::update(&context);
}

void ParticleSystem::setParentComponent(engine::Component* component)
{
    for (size_t i = 0, n = getStreamCount(); i < n; ++i)
        getStream(i)->setParentComponent(component);
}

void ParticleSystem::update(engine::UpdateContext* context)
{
    if (m_running && m_autoStop > 0.0f) {
        m_autoStopLeft -= context->dt;
        if (m_autoStopLeft < 0.0f)
            stop();
    }
    engine::Container::update(context);
    if (m_autoRemove && isFinished())
        setFlags(engine::COMPONENT_NEEDS_UPDATE);
}
