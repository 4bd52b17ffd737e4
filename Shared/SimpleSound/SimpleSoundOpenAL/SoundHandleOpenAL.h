#pragma once

#include "SimpleSound/SoundHandle.h"

#include <AL/al.h>
#include <SDL/SDL_sound.h>

#include <cstdint>

namespace simplesoundopenal {

class SimpleSoundOpenAL;
class SoundResource;

// A voice on OpenAL. It holds no source while idle: it borrows one from its
// sound system when it starts and gives it back when it stops, so handles
// are not limited by the number of sources. Volume, pitch, pan and looping
// are kept while idle and applied to every source it borrows.
class SoundHandleOpenAL : public simplesound::SoundHandle {
public:
    enum Fading {
        FADE_NONE = 0,
        FADE_IN = 1,
        FADE_OUT = 2,
        FADE_OUT_ARMED = 3,
    };

    explicit SoundHandleOpenAL(SimpleSoundOpenAL* owner);

    void play() override;
    void pause() override;
    void stop() override;
    void stopNow() override;
    void destroy() override;
    void setPitch(float pitch) override;
    float getPitch() override;
    void setPan(float pan) override;
    float getPan() override;
    void setVolume(float volume) override;
    float getVolume() override;
    void setLooping(bool looping) override;
    bool isLooping() override;
    bool isPlaying() override;
    void fadeIn(float seconds) override;
    void setFadeOut(float seconds) override;

    // Gives the source back; the listener is not told.
    virtual ~SoundHandleOpenAL();

    // The per-frame step, run by the sound system for every handle.
    void update();
    void processFade();
    // AL_GAIN = group volume x volume x fade gain.
    void refreshGain();

    ALuint getSource() const { return m_source; }
    int getFading() const { return m_fading; }
    float getFadeGain() const { return m_fadeGain; }

    // While the sound system's device is paused a playing sound does not
    // move; its place is counted on the clock instead. The first starts
    // that count (the device paused, or the sound started on a paused
    // device); the second moves the source to the counted place (the device
    // resumed), stopping a sound that would have ended.
    virtual void startSilentClock() { }
    virtual void catchUp() { }

protected:
    virtual void applyLooping() = 0;
    virtual void attachBuffers() = 0;
    virtual void updatePlayback() = 0;

    ALuint m_source = 0;
    SimpleSoundOpenAL* m_owner; // the sound system that made this handle; outlives it
    int32_t m_fading = FADE_NONE;
    uint64_t m_fadeStart = 0; // milliseconds of the owner's clock
    uint64_t m_fadeDuration = 0; // milliseconds
    float m_volume = 1.0f;
    float m_fadeGain = 1.0f;
    float m_pitch = 1.0f;
    float m_pan = 0.0f;
    bool m_looping = false;
    bool m_playing = false;
};

// Plays one fully decoded buffer; the kind createSound makes.
class SoundHandleOpenALStatic : public SoundHandleOpenAL {
public:
    SoundHandleOpenALStatic(SimpleSoundOpenAL* owner, SoundResource* resource);
    ~SoundHandleOpenALStatic() override;

    void startSilentClock() override;
    void catchUp() override;

protected:
    void applyLooping() override;
    void attachBuffers() override;
    void updatePlayback() override;

private:
    // The buffer's length in sample frames and its rate; false when OpenAL
    // cannot tell.
    bool getLength(double& frames, double& rate) const;
    // Frames played by the clock since the silent count started.
    double silentPlace(double rate) const;

    SoundResource* m_resource; // owned by the sound system; its use count keeps it alive
    // Where on the owner's clock, in milliseconds, the sound would have
    // started had it played from its first frame at its pitch.
    double m_silentStart = 0;
};

// Decodes a sample piecewise into two queued buffers; loops by rewinding.
class SoundHandleOpenALStreaming : public SoundHandleOpenAL {
public:
    // Takes ownership of the sample.
    SoundHandleOpenALStreaming(SimpleSoundOpenAL* owner, Sound_Sample* sample, ALenum format);
    ~SoundHandleOpenALStreaming() override;

    void stopNow() override;
    bool fillBuffer(ALuint buffer);

protected:
    void applyLooping() override;
    void attachBuffers() override;
    void updatePlayback() override;

private:
    // A paused device processes no buffer: the queue waits, whole, and
    // the sound goes on where it stopped.
    ALuint m_buffers[2] = { 0, 0 };
    Sound_Sample* m_sample;
    ALenum m_format;
};

} // namespace simplesoundopenal
