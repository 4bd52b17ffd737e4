#include "KorvoShared/MusicLayer.h"

#include "Korvo/Engine.h"
#include "Korvo/Exception.h"
#include "Korvo/Random.h"
#include "Korvo/UpdateContext.h"
#include "SimpleSound/SoundHandle.h"

#include <algorithm>

MusicLayer::MusicLayer() = default;

MusicLayer::~MusicLayer()
{
    for (simplesound::SoundHandle* clip : m_clips)
        clip->destroy();
    for (simplesound::SoundHandle* clip : m_extraClips)
        clip->destroy();
}

simplesound::SoundHandle* MusicLayer::createClip(const std::string& path, const std::string& name, int group)
{
    engine::Engine* eng = engine::Engine::getInstance();
    bool registered = false;
    try {
        registered = eng->loadStream(name, path);
    } catch (const engine::Exception&) {
        // A plain file that cannot be opened throws; it counts as missing.
    }
    if (!registered) {
        eng->debugPrintf(
            "ERROR: could not register sound stream %s. Missing file or appropriate CODEC?\n", name.c_str());
        return nullptr;
    }
    simplesound::SoundHandle* handle = eng->createSound(name, false, group);
    if (!handle) {
        eng->debugPrintf("ERROR: could not get sound handle %s. Same music file used twice?\n", name.c_str());
        return nullptr;
    }
    m_extraClips.push_back(handle);
    return handle;
}

simplesound::SoundHandle* MusicLayer::addClip(const std::string& path, const std::string& name, int group)
{
    simplesound::SoundHandle* handle = createClip(path, name, group);
    if (!handle)
        return nullptr;
    // It is owned as a rotation clip from now on.
    m_extraClips.pop_back();
    handle->setLooping(false);
    handle->fadeIn(0.0f);
    handle->setFadeOut(0.0f);
    handle->setVolume(m_volume);
    m_clips.push_back(handle);
    return handle;
}

void MusicLayer::pickNext()
{
    const int n = static_cast<int>(m_clips.size());
    if (n == 0) {
        m_current = nullptr;
        return;
    }
    // Before the first rotation clip has played there is no previous clip:
    // a sequence starts at clip 0 and "not the last one" excludes nothing.
    const int previous = m_rotationStarted ? m_index : -1;
    switch (m_sequence) {
    case SEQUENCE_RANDOM_NOT_LAST:
        if (n == 1) {
            m_index = 0;
        } else if (previous < 0) {
            m_index = engine::randomInt(0, n - 1);
        } else {
            // Uniform over the clips other than the previous one: the previous
            // one's draw is moved onto the last clip.
            m_index = engine::randomInt(0, n - 2);
            if (m_index == previous)
                m_index = n - 1;
        }
        break;
    case SEQUENCE_SEQUENTIAL:
        m_index = previous + 1 >= n ? 0 : previous + 1;
        break;
    case SEQUENCE_LOOP:
        if (m_requested >= 0 && m_requested != previous)
            m_index = m_requested >= n ? 0 : m_requested;
        else if (previous < 0)
            m_index = 0;
        break;
    default:
        m_index = engine::randomInt(0, n - 1);
        break;
    }
    m_requested = -1;
    if (m_bridgeClip && previous >= 0 && m_index != previous) {
        m_bridgeClip->setLooping(false);
        m_bridgeClip->play();
    }
    m_current = m_clips[m_index];
}

void MusicLayer::startCurrent()
{
    if (!m_current)
        return;
    if (m_current->isPlaying())
        m_current->stop();
    if (m_sequence == SEQUENCE_LOOP)
        m_current->setLooping(true);
    m_current->play();
    const auto it = std::find(m_clips.begin(), m_clips.end(), m_current);
    if (it != m_clips.end()) {
        m_index = static_cast<int>(it - m_clips.begin());
        m_rotationStarted = true;
    }
}

void MusicLayer::start()
{
    if (m_playing)
        return;
    const float delay = m_initialDelay.random();
    if (delay > 0.0f) {
        m_timer = delay;
        return;
    }
    if (m_startClip)
        m_current = m_startClip;
    else
        pickNext();
    if (m_current) {
        m_current->fadeIn(m_fadeInTime);
        startCurrent();
        m_playing = true;
    }
}

void MusicLayer::update(engine::UpdateContext* context)
{
    const float dt = context->dt;
    if (!m_playing) {
        if (m_timer != 0.0f) {
            m_timer -= dt;
            if (m_timer <= 0.0f) {
                m_timer = 0.0f;
                if (m_startClip)
                    m_current = m_startClip;
                else
                    pickNext();
                startCurrent();
                m_playing = true;
            }
        }
        return;
    }
    if (m_timer > 0.0f) {
        m_timer -= dt;
        if (m_timer > 0.0f)
            return;
        m_timer = 0.0f;
        pickNext();
        startCurrent();
        return;
    }
    if (m_current && !m_current->isPlaying()) {
        m_current = nullptr;
        const float delay = m_delay.random();
        if (delay > 0.0f) {
            m_timer = delay;
        } else {
            pickNext();
            startCurrent();
        }
    } else if (m_requested >= 0) {
        // The previous clip, whose looping requestClip turned off, plays out
        // its pass under the new one.
        pickNext();
        startCurrent();
    }
}

void MusicLayer::requestClip(int index, bool immediately)
{
    if (index == m_index)
        return;
    m_requested = index;
    if (!m_playing)
        return;
    if (m_current) {
        m_current->setLooping(false);
        if (immediately)
            m_current->stop();
    }
    if (immediately) {
        pickNext();
        startCurrent();
    }
}

void MusicLayer::stop()
{
    // A start still waiting for its initial delay is called off too, or the
    // music would begin after it was stopped.
    if (!m_playing) {
        m_timer = 0.0f;
        return;
    }
    m_playing = false;
    m_timer = 0.0f;
    switch (m_stopPolicy) {
    case STOP_IMMEDIATE:
        if (m_current && m_current->isPlaying()) {
            m_current->setFadeOut(0.0f);
            m_current->stop();
        }
        break;
    case STOP_PLAY_FINAL:
        if (m_current && m_current->isPlaying())
            m_current->stop();
        if (m_finalClip) {
            m_current = m_finalClip;
            startCurrent();
            m_current->setLooping(false);
        }
        break;
    default:
        if (m_current) {
            m_current->setFadeOut(m_fadeOutTime);
            m_current->stop();
        }
        break;
    }
}

void MusicLayer::pause()
{
    if (m_current && m_current->isPlaying())
        m_current->pause();
    m_playing = false;
}

void MusicLayer::stopAll()
{
    for (simplesound::SoundHandle* clip : m_clips)
        clip->stopNow();
    m_current = nullptr;
    m_playing = false;
    m_timer = 0.0f;
}

void MusicLayer::setVolume(float volume)
{
    m_volume = volume;
    if (m_current)
        m_current->setVolume(volume);
}
