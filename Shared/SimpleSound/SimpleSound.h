#pragma once

#include <string>

namespace simplesound {

class ISoundInputStream;
class SoundHandle;

// The framework's two volume groups.
enum {
    SOUND_GROUP_EFFECTS = 0,
    SOUND_GROUP_MUSIC = 1,
};

// The process-wide sound system: sounds loaded by name, handles made from
// them, 64 volume groups, a master volume and a mute switch. It may be
// absent altogether (no audio device); every user checks for that.
class SimpleSound {
public:
    static constexpr int GROUP_COUNT = 64;

    SimpleSound();
    SimpleSound(const SimpleSound&) = delete;
    SimpleSound& operator=(const SimpleSound&) = delete;

    virtual bool isLoaded(const char* name) = 0;
    // True at once when the name is loaded already; false when the data
    // cannot be decoded.
    virtual bool loadSound(const char* name, ISoundInputStream* stream) = 0;
    virtual bool loadStream(const char* name, ISoundInputStream* stream) = 0;
    // Why the last loadSound or loadStream that answered false refused the
    // data; empty when the system gives no reason.
    virtual std::string getLoadError() const;
    virtual int getSoundCount() = 0;
    virtual void unloadUnused() = 0; // every sound no handle uses
    virtual void unloadSound(const char* name) = 0; // only when no handle uses it
    // A new handle in the given group, or null when the name is not loaded.
    virtual SoundHandle* createSound(const char* name, bool flag, int group) = 0;
    virtual void setMasterVolume(float volume) = 0; // clamped to 0..1
    virtual float getMasterVolume() = 0;
    // A group outside 0..63 is ignored; the volume is clamped to 0..1.
    virtual void setGroupVolume(int group, float volume);
    // 1.0 for a group outside 0..63.
    virtual float getGroupVolume(int group);
    virtual void stopAll() = 0; // stop() on every handle
    virtual void update(int elapsedMs) = 0; // once per frame
    virtual void setMuted(bool muted);
    // Paused, the output device stops mixing and its thread sleeps; every
    // sound keeps its state and, once resumed, is where it would have been
    // had the device played on. For when nothing could be heard anyway.
    // Nothing here, nor where the device cannot pause.
    virtual void setDevicePaused(bool paused);

    virtual ~SimpleSound() = 0;

private:
    float m_groupVolumes[GROUP_COUNT];
};

} // namespace simplesound
