#include "SimpleSound/SoundHandlePool.h"

#include "SimpleSound/SimpleSound.h"
#include "SimpleSound/SoundHandle.h"

namespace simplesound {

SoundHandlePool::SoundHandlePool(
    SimpleSound* system, const char* name, int count, float volume, float pitch, int group)
    : m_volume(volume)
    , m_pitch(pitch)
    , m_name(name ? name : "")
    , m_system(system)
{
    if (!m_system)
        return;
    for (int i = 0; i < count; ++i) {
        SoundHandle* handle = m_system->createSound(m_name.c_str(), true, 0);
        // A sound that is not loaded gives no handle; the pool stays short.
        if (!handle)
            break;
        handle->setGroup(group);
        m_handles.push_back(handle);
    }
}

SoundHandlePool::~SoundHandlePool()
{
    for (SoundHandle* handle : m_handles)
        handle->destroy();
    m_handles.clear();
}

SoundHandle* SoundHandlePool::getHandle(bool grow)
{
    for (SoundHandle* handle : m_handles) {
        // A paused handle is not playing and is taken; play() resumes it.
        if (!handle->isPlaying()) {
            handle->setVolume(m_volume);
            handle->setPitch(m_pitch);
            return handle;
        }
    }
    if (!grow || !m_system)
        return nullptr;
    SoundHandle* handle = m_system->createSound(m_name.c_str(), true, 0);
    if (handle)
        m_handles.push_back(handle);
    return handle;
}

void SoundHandlePool::play(float volumeScale, float pitchScale)
{
    SoundHandle* handle = getHandle(false);
    if (!handle)
        return;
    handle->setVolume(volumeScale * m_volume);
    handle->setPitch(pitchScale * m_pitch);
    handle->play();
}

int SoundHandlePool::countPlaying()
{
    int playing = 0;
    for (SoundHandle* handle : m_handles) {
        if (handle->isPlaying())
            ++playing;
    }
    return playing;
}

void SoundHandlePool::setVolume(float volume)
{
    m_volume = volume;
}

void SoundHandlePool::setPitch(float pitch)
{
    m_pitch = pitch;
}

} // namespace simplesound
