#pragma once

namespace simplesound {

class ISoundHandleListener;

// One voice of a loaded sound. Handles are made by SimpleSound::createSound
// and handed back with destroy(); nobody deletes one directly, hence the
// protected destructor.
class SoundHandle {
public:
    virtual void play() = 0; // starts, or resumes after pause; nothing when no voice is free
    virtual void pause() = 0; // keeps the voice
    virtual void stop() = 0; // runs an armed fade-out, else stops at once
    virtual void stopNow() = 0; // stops at once and gives the voice back
    virtual void destroy() = 0; // the sound system that made the handle deletes it
    virtual void setPitch(float pitch) = 0;
    virtual float getPitch() = 0;
    virtual void setPan(float pan) = 0; // -1 left .. 1 right, clamped
    virtual float getPan() = 0;
    virtual void setVolume(float volume) = 0;
    virtual float getVolume() = 0;
    virtual void setLooping(bool looping) = 0;
    virtual bool isLooping() = 0;
    virtual bool isPlaying() = 0; // a paused handle is not playing
    virtual void fadeIn(float seconds) = 0; // the next play rises from silence
    virtual void setFadeOut(float seconds) = 0; // the next stop fades out first

    virtual void setListener(ISoundHandleListener* listener) { m_listener = listener; }
    virtual void clearListener() { m_listener = nullptr; }
    virtual void setGroup(int group) { m_group = group; }
    virtual int getGroup() { return m_group; }

protected:
    SoundHandle() = default;
    SoundHandle(const SoundHandle&) = delete;
    SoundHandle& operator=(const SoundHandle&) = delete;
    ~SoundHandle() = default;

    ISoundHandleListener* m_listener = nullptr;
    int m_group = 0;
};

} // namespace simplesound
