#pragma once

#include "Korvo/Container.h"

#include <string>

class ParticleSystem;

// Several systems of one file kept for reuse: getFree hands out a finished
// one, or loads another when all are busy.
class ParticleSystemPool : public engine::Container {
public:
    ParticleSystemPool(const std::string& path, int count);
    ~ParticleSystemPool() override;

    // A finished system of the pool, or a new one loaded, added and not
    // started.
    ParticleSystem* getFree();
    bool isFinished() const;
    void startAll();
    void stopAll();

    const std::string& getPath() const { return m_path; }

private:
    ParticleSystem* addSystem();

    std::string m_path;
};
