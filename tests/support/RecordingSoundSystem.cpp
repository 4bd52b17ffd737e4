#include "support/RecordingSoundSystem.h"

#include "SimpleSound/ISoundHandleListener.h"

#include <algorithm>
#include <cstdlib>

namespace testsupport {

RecordingSoundHandle::RecordingSoundHandle(RecordingSoundSystem* owner, std::string soundName, int number)
    : name(std::move(soundName))
    , id(number)
    , m_owner(owner)
{
}

void RecordingSoundHandle::play()
{
    ++plays;
    playing = true;
    paused = false;
    m_owner->log.push_back("play " + std::to_string(id));
}

void RecordingSoundHandle::pause()
{
    paused = playing || paused;
    playing = false;
}

void RecordingSoundHandle::stop()
{
    stopNow();
}

void RecordingSoundHandle::stopNow()
{
    const bool was = playing;
    playing = false;
    paused = false;
    if (was && m_listener)
        m_listener->onSoundStopped(this);
}

void RecordingSoundHandle::destroy()
{
    m_owner->destroyHandle(this);
}

void RecordingSoundHandle::setPan(float p)
{
    pan = std::clamp(p, -1.0f, 1.0f);
}

RecordingSoundSystem::~RecordingSoundSystem()
{
    for (RecordingSoundHandle* handle : m_handles)
        delete handle;
}

bool RecordingSoundSystem::isLoaded(const char* name)
{
    return m_sounds.count(name) != 0;
}

bool RecordingSoundSystem::loadSound(const char* name, simplesound::ISoundInputStream*)
{
    log.push_back(std::string("loadSound ") + name);
    return take(name);
}

bool RecordingSoundSystem::loadStream(const char* name, simplesound::ISoundInputStream*)
{
    log.push_back(std::string("loadStream ") + name);
    return take(name);
}

bool RecordingSoundSystem::take(const std::string& name)
{
    const auto refused = m_refused.find(name);
    m_loadError = refused == m_refused.end() ? std::string() : refused->second;
    if (refused != m_refused.end())
        return false;
    m_sounds.insert(name);
    return true;
}

bool RecordingSoundSystem::inUse(const std::string& name) const
{
    return std::any_of(
        m_handles.begin(), m_handles.end(), [&](const RecordingSoundHandle* h) { return h->name == name; });
}

void RecordingSoundSystem::unloadUnused()
{
    for (auto it = m_sounds.begin(); it != m_sounds.end();) {
        if (inUse(*it))
            ++it;
        else
            it = m_sounds.erase(it);
    }
}

void RecordingSoundSystem::unloadSound(const char* name)
{
    if (!inUse(name))
        m_sounds.erase(name);
}

simplesound::SoundHandle* RecordingSoundSystem::createSound(const char* name, bool flag, int group)
{
    log.push_back(std::string("createSound ") + name + (flag ? " true " : " false ") + std::to_string(group));
    if (!isLoaded(name))
        return nullptr;
    auto* handle = new RecordingSoundHandle(this, name, ++m_created);
    handle->setGroup(group);
    m_handles.push_back(handle);
    return handle;
}

void RecordingSoundSystem::destroyHandle(RecordingSoundHandle* handle)
{
    auto it = std::find(m_handles.begin(), m_handles.end(), handle);
    if (it == m_handles.end())
        std::abort(); // a handle destroyed twice or never made here
    log.push_back("destroy " + std::to_string(handle->id));
    m_handles.erase(it);
    ++m_destroyed;
    delete handle;
}

void RecordingSoundSystem::setMasterVolume(float volume)
{
    m_masterVolume = std::clamp(volume, 0.0f, 1.0f);
}

void RecordingSoundSystem::stopAll()
{
    log.push_back("stopAll");
    for (RecordingSoundHandle* handle : m_handles)
        handle->stop();
}

void RecordingSoundSystem::update(int elapsedMs)
{
    log.push_back("update " + std::to_string(elapsedMs));
}

void RecordingSoundSystem::setMuted(bool muted)
{
    m_muted = muted;
}

void RecordingSoundSystem::setDevicePaused(bool paused)
{
    if (paused == m_devicePaused)
        return;
    m_devicePaused = paused;
    log.push_back(paused ? "pauseDevice" : "resumeDevice");
}

} // namespace testsupport
