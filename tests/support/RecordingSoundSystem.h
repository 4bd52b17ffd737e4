#pragma once

#include "SimpleSound/SimpleSound.h"
#include "SimpleSound/SoundHandle.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace testsupport {

class RecordingSoundSystem;

// A voice that only remembers what was done to it. Tests may set `playing`
// directly to stage a busy voice.
class RecordingSoundHandle : public simplesound::SoundHandle {
public:
    RecordingSoundHandle(RecordingSoundSystem* owner, std::string name, int id);
    virtual ~RecordingSoundHandle() = default;

    void play() override;
    void pause() override;
    void stop() override;
    void stopNow() override;
    void destroy() override;
    void setPitch(float p) override { pitch = p; }
    float getPitch() override { return pitch; }
    void setPan(float p) override;
    float getPan() override { return pan; }
    void setVolume(float v) override { volume = v; }
    float getVolume() override { return volume; }
    void setLooping(bool b) override { looping = b; }
    bool isLooping() override { return looping; }
    bool isPlaying() override { return playing; }
    void fadeIn(float seconds) override { fadeInSeconds = seconds; }
    void setFadeOut(float seconds) override { fadeOutSeconds = seconds; }

    simplesound::ISoundHandleListener* listener() const { return m_listener; }

    const std::string name;
    const int id; // creation number within the owner, from 1
    float volume = 1.0f;
    float pitch = 1.0f;
    float pan = 0.0f;
    bool looping = false;
    bool playing = false;
    bool paused = false;
    int plays = 0;
    float fadeInSeconds = -1.0f;
    float fadeOutSeconds = -1.0f;

private:
    RecordingSoundSystem* m_owner; // made this handle and deletes it in destroy()
};

// A sound system without audio: sounds are "loaded" by name, every call is
// logged as a line of text, handles are owned and counted.
class RecordingSoundSystem : public simplesound::SimpleSound {
public:
    RecordingSoundSystem() = default;
    ~RecordingSoundSystem() override;

    // Makes a name loadable without a stream.
    void addSound(const std::string& name) { m_sounds.insert(name); }
    // Loads of the name fail from now on, for the reason given.
    void refuse(const std::string& name, const std::string& reason) { m_refused[name] = reason; }

    bool isLoaded(const char* name) override;
    bool loadSound(const char* name, simplesound::ISoundInputStream* stream) override;
    bool loadStream(const char* name, simplesound::ISoundInputStream* stream) override;
    std::string getLoadError() const override { return m_loadError; }
    int getSoundCount() override { return static_cast<int>(m_sounds.size()); }
    void unloadUnused() override;
    void unloadSound(const char* name) override;
    simplesound::SoundHandle* createSound(const char* name, bool flag, int group) override;
    void setMasterVolume(float volume) override;
    float getMasterVolume() override { return m_masterVolume; }
    void stopAll() override;
    void update(int elapsedMs) override;
    void setMuted(bool muted) override;
    // Logged as "pauseDevice" or "resumeDevice" when the state changes.
    void setDevicePaused(bool paused) override;

    bool isMuted() const { return m_muted; }
    bool isDevicePaused() const { return m_devicePaused; }
    // Live handles in creation order.
    const std::vector<RecordingSoundHandle*>& handles() const { return m_handles; }
    int destroyedCount() const { return m_destroyed; }

    std::vector<std::string> log;

private:
    friend class RecordingSoundHandle;
    void destroyHandle(RecordingSoundHandle* handle);
    bool inUse(const std::string& name) const;

    bool take(const std::string& name);

    std::set<std::string> m_sounds;
    std::map<std::string, std::string> m_refused;
    std::string m_loadError;
    std::vector<RecordingSoundHandle*> m_handles;
    int m_created = 0;
    int m_destroyed = 0;
    float m_masterVolume = 1.0f;
    bool m_muted = false;
    bool m_devicePaused = false;
};

} // namespace testsupport
