#include "KorvoShared/ParticleSystemPool.h"

#include "KorvoShared/ParticleSystem.h"

#include "Korvo/RefPtr.h"

ParticleSystemPool::ParticleSystemPool(const std::string& path, int count)
    : m_path(path)
{
    for (int i = 0; i < count; ++i)
        addSystem();
}

ParticleSystemPool::~ParticleSystemPool() = default;

ParticleSystem* ParticleSystemPool::addSystem()
{
    RefPtr<ParticleSystem> system = new ParticleSystem;
    system->load(m_path);
    addChild(system);
    return system;
}

ParticleSystem* ParticleSystemPool::getFree()
{
    for (engine::Component* child : m_children) {
        auto* system = dynamic_cast<ParticleSystem*>(child);
        if (system && system->isFinished())
            return system;
    }
    return addSystem();
}

bool ParticleSystemPool::isFinished() const
{
    for (engine::Component* child : m_children) {
        auto* system = dynamic_cast<ParticleSystem*>(child);
        if (system && !system->isFinished())
            return false;
    }
    return true;
}

void ParticleSystemPool::startAll()
{
    for (engine::Component* child : m_children) {
        if (auto* system = dynamic_cast<ParticleSystem*>(child))
            system->start();
    }
}

void ParticleSystemPool::stopAll()
{
    for (engine::Component* child : m_children) {
        if (auto* system = dynamic_cast<ParticleSystem*>(child))
            system->stop();
    }
}
