#pragma once

#include "SimpleSound/SimpleSound.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <SDL/SDL_sound.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace simplesoundopenal {

class SoundHandleOpenAL;

// One decoded sound: its OpenAL buffer and the number of static handles made
// on it, playing or not. A sound that is in use is never freed.
class SoundResource {
public:
    explicit SoundResource(ALuint buffer)
        : m_buffer(buffer)
    {
    }

    ALuint getBuffer() const { return m_buffer; }
    int getRefCount() const { return m_useCount; }
    void addUse() { ++m_useCount; }
    void dropUse() { --m_useCount; }

private:
    ALuint m_buffer;
    int32_t m_useCount = 0;
};

// The sound system on OpenAL: the default device, a fixed set of at most 32
// sources that handles borrow while they play, and every sound decoded whole
// by SDL_sound into one buffer. Reached through getInstance(), which answers
// null when there is no audio; whoever installed it deletes it at shut-down.
class SimpleSoundOpenAL : public simplesound::SimpleSound {
public:
    // Milliseconds on a monotonic clock; the fade clock of every handle.
    using Clock = std::function<uint64_t()>;

    static constexpr int MAX_SOURCES = 32;

    // The instance; the first call creates it. Null when SDL_sound, the
    // device, the context or every source fails; a later call tries again.
    static SimpleSoundOpenAL* getInstance();
    // Deletes the instance, if any: every handle and sound goes, then the
    // OpenAL context and device are closed.
    static void destroyInstance();
    static bool hasInstance() { return s_instance != nullptr; }

    bool isLoaded(const char* name) override;
    bool loadSound(const char* name, simplesound::ISoundInputStream* stream) override;
    // Music is decoded whole like any other sound.
    bool loadStream(const char* name, simplesound::ISoundInputStream* stream) override;
    std::string getLoadError() const override { return m_loadError; }
    int getSoundCount() override;
    void unloadUnused() override;
    void unloadSound(const char* name) override;
    // The flag is not read.
    simplesound::SoundHandle* createSound(const char* name, bool flag, int group) override;
    void setMasterVolume(float volume) override;
    float getMasterVolume() override;
    void stopAll() override;
    // The argument is not used: fades run on the clock.
    void update(int elapsedMs) override;
    void setMuted(bool muted) override;
    // Through ALC_SOFT_pause_device; nothing on a device without it.
    void setDevicePaused(bool paused) override;
    bool isDevicePaused() const { return m_devicePaused; }
    bool canPauseDevice() const { return m_pauseDevice && m_resumeDevice; }
    // Instances made from now on act as if the device had no way to pause
    // (for tests: OpenAL Soft always has one).
    static void ignorePauseExtension(bool ignore) { s_ignorePauseExtension = ignore; }

    ~SimpleSoundOpenAL() override;

    // For the handles.
    ALuint acquireSource(); // 0 when every source is lent out
    void releaseSource(ALuint& source); // stops it, detaches its buffer, sets it to 0
    void destroyHandle(simplesound::SoundHandle* handle);
    uint64_t now() const { return m_clock(); }

    // Replaces the fade clock (tests drive fades with it).
    void setClock(Clock clock);

    // Streams and Vorbis files: complete, though the game plays every sound
    // through createSound.
    bool loadVorbisFile(const char* name, const char* path);
    bool registerStream(const char* name, const char* path, Sound_Sample* sample);
    const char* findStreamPath(const char* name);

    int getFreeSourceCount() const { return static_cast<int>(m_freeSources.size()); }
    int getUsedSourceCount() const { return static_cast<int>(m_usedSources.size()); }
    bool isVorbisAvailable() const { return m_vorbisAvailable; }

private:
    SimpleSoundOpenAL();
    bool init();
    bool decodeSample(const char* name, Sound_Sample* sample);
    void applyListenerGain();
    void freeSound(std::map<std::string, std::unique_ptr<SoundResource>>::iterator it);

    std::map<std::string, std::unique_ptr<SoundResource>> m_sounds;
    std::map<std::string, std::string> m_streams;
    std::vector<SoundHandleOpenAL*> m_handles; // owned, creation order
    ALCdevice* m_device = nullptr;
    ALCcontext* m_context = nullptr;
    bool m_vorbisAvailable = false;
    LPALCDEVICEPAUSESOFT m_pauseDevice = nullptr;
    LPALCDEVICERESUMESOFT m_resumeDevice = nullptr;
    bool m_devicePaused = false;
    float m_masterVolume = 1.0f;
    bool m_enabled = true;
    std::vector<ALuint> m_freeSources;
    std::vector<ALuint> m_usedSources;
    int32_t m_peakUsed = 0;
    Clock m_clock;
    bool m_soundInitialised = false;
    // Why the last load refused its data.
    std::string m_loadError;

    static SimpleSoundOpenAL* s_instance;
    static bool s_ignorePauseExtension;
};

} // namespace simplesoundopenal
