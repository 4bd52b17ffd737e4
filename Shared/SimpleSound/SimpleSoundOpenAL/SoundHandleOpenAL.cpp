#include "SimpleSound/SimpleSoundOpenAL/SoundHandleOpenAL.h"

#include "SimpleSound/ISoundHandleListener.h"
#include "SimpleSound/SimpleSoundOpenAL/SimpleSoundOpenAL.h"
#include "SimpleSound/SimpleSoundOpenAL/SoundAssert.h"

#include <algorithm>
#include <cmath>

namespace simplesoundopenal {

namespace {

// Seconds from a caller to whole milliseconds; nonsense (negative, NaN,
// absurdly long) never reaches the integer conversion.
uint64_t toMilliseconds(float seconds)
{
    const double ms = static_cast<double>(seconds) * 1000.0;
    if (!(ms > 0.0))
        return 0;
    if (ms >= 1.0e15)
        return static_cast<uint64_t>(1.0e15);
    return static_cast<uint64_t>(ms);
}

// The rate a source plays at for the pitch it was given; OpenAL refuses a
// pitch not above 0, counted here as 1.
double playRate(float pitch)
{
    return std::isfinite(pitch) && pitch > 0.0f ? static_cast<double>(pitch) : 1.0;
}

} // namespace

SoundHandleOpenAL::SoundHandleOpenAL(SimpleSoundOpenAL* owner)
    : m_owner(owner)
{
}

SoundHandleOpenAL::~SoundHandleOpenAL()
{
    m_owner->releaseSource(m_source);
}

void SoundHandleOpenAL::play()
{
    m_fadeStart = m_owner->now();
    if (!m_source) {
        m_source = m_owner->acquireSource();
        if (!m_source) {
            stopNow();
            return;
        }
        refreshGain();
        attachBuffers();
        alSourcef(m_source, AL_PITCH, m_pitch);
        alSource3f(m_source, AL_POSITION, m_pan, 0.0f, 0.0f);
        applyLooping();
    }
    // A paused source resumes where it stopped.
    alSourcePlay(m_source);
    m_playing = true;
    if (m_owner->isDevicePaused())
        startSilentClock();
}

void SoundHandleOpenAL::pause()
{
    // On a paused device the source is first put where the clock says.
    if (m_playing && m_owner->isDevicePaused())
        catchUp();
    if (m_source)
        alSourcePause(m_source);
    m_playing = false;
}

void SoundHandleOpenAL::stop()
{
    if (m_fading == FADE_OUT_ARMED) {
        m_fading = FADE_OUT;
        m_fadeStart = m_owner->now();
    } else if (m_fading != FADE_OUT) {
        stopNow();
    }
}

void SoundHandleOpenAL::stopNow()
{
    if (m_source)
        m_owner->releaseSource(m_source);
    if (m_playing) {
        m_playing = false;
        if (m_listener)
            m_listener->onSoundStopped(this);
    }
}

void SoundHandleOpenAL::destroy()
{
    m_owner->destroyHandle(this);
}

void SoundHandleOpenAL::setPitch(float pitch)
{
    m_pitch = pitch;
    if (m_source)
        alSourcef(m_source, AL_PITCH, m_pitch);
}

float SoundHandleOpenAL::getPitch()
{
    return m_pitch;
}

void SoundHandleOpenAL::setPan(float pan)
{
    if (pan < -1.0f)
        pan = -1.0f;
    else if (pan > 1.0f)
        pan = 1.0f;
    else if (std::isnan(pan))
        pan = 0.0f;
    m_pan = pan;
    if (m_source)
        alSource3f(m_source, AL_POSITION, m_pan, 0.0f, 0.0f);
}

float SoundHandleOpenAL::getPan()
{
    return m_pan;
}

void SoundHandleOpenAL::setVolume(float volume)
{
    m_volume = volume;
    refreshGain();
}

float SoundHandleOpenAL::getVolume()
{
    return m_volume;
}

void SoundHandleOpenAL::setLooping(bool looping)
{
    m_looping = looping;
    applyLooping();
}

bool SoundHandleOpenAL::isLooping()
{
    return m_looping;
}

bool SoundHandleOpenAL::isPlaying()
{
    if (!m_source)
        return false;
    ALint state = 0;
    alGetSourcei(m_source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

void SoundHandleOpenAL::fadeIn(float seconds)
{
    m_fadeGain = 0.0f;
    m_fadeStart = m_owner->now();
    m_fadeDuration = toMilliseconds(seconds);
    m_fading = FADE_IN;
}

void SoundHandleOpenAL::setFadeOut(float seconds)
{
    m_fadeGain = 1.0f;
    m_fadeStart = m_owner->now();
    m_fadeDuration = toMilliseconds(seconds);
    m_fading = FADE_OUT_ARMED;
}

void SoundHandleOpenAL::update()
{
    processFade();
    refreshGain();
    updatePlayback();
}

void SoundHandleOpenAL::processFade()
{
    if (m_fading != FADE_IN && m_fading != FADE_OUT)
        return;
    const uint64_t elapsed = m_owner->now() - m_fadeStart;
    if (elapsed < m_fadeDuration) {
        const float part = static_cast<float>(elapsed) / static_cast<float>(m_fadeDuration);
        if (m_fading == FADE_IN)
            m_fadeGain = part;
        else if (m_fading == FADE_OUT)
            m_fadeGain = 1.0f - part;
        else
            SOUND_ASSERT(0 && "Bogus m_fading value?");
        return;
    }
    if (m_fading == FADE_OUT)
        stopNow();
    m_fadeGain = 1.0f;
    m_fading = FADE_NONE;
    m_fadeStart = 0;
    m_fadeDuration = 0;
}

void SoundHandleOpenAL::refreshGain()
{
    if (m_source)
        alSourcef(m_source, AL_GAIN, m_owner->getGroupVolume(m_group) * m_volume * m_fadeGain);
}

// Static kind.

SoundHandleOpenALStatic::SoundHandleOpenALStatic(SimpleSoundOpenAL* owner, SoundResource* resource)
    : SoundHandleOpenAL(owner)
    , m_resource(resource)
{
    m_resource->addUse();
}

SoundHandleOpenALStatic::~SoundHandleOpenALStatic()
{
    m_resource->dropUse();
}

void SoundHandleOpenALStatic::attachBuffers()
{
    alSourcei(m_source, AL_BUFFER, static_cast<ALint>(m_resource->getBuffer()));
}

void SoundHandleOpenALStatic::applyLooping()
{
    if (!m_source)
        return;
    // A loop counted on the clock through many passes ends at the end of
    // the pass it is in, as a playing one would.
    double frames = 0, rate = 0;
    if (m_playing && m_owner->isDevicePaused() && getLength(frames, rate)) {
        const double place = silentPlace(rate);
        if (place >= frames)
            m_silentStart += std::floor(place / frames) * frames / rate * 1000.0 / playRate(m_pitch);
    }
    alSourcei(m_source, AL_LOOPING, m_looping ? AL_TRUE : AL_FALSE);
}

bool SoundHandleOpenALStatic::getLength(double& frames, double& rate) const
{
    const ALuint buffer = m_resource->getBuffer();
    ALint size = 0, bits = 0, channels = 0, frequency = 0;
    alGetBufferi(buffer, AL_SIZE, &size);
    alGetBufferi(buffer, AL_BITS, &bits);
    alGetBufferi(buffer, AL_CHANNELS, &channels);
    alGetBufferi(buffer, AL_FREQUENCY, &frequency);
    if (size <= 0 || bits < 8 || channels <= 0 || frequency <= 0)
        return false;
    frames = std::floor(static_cast<double>(size) / (static_cast<double>(bits / 8) * channels));
    rate = frequency;
    return frames > 0;
}

double SoundHandleOpenALStatic::silentPlace(double rate) const
{
    const double elapsed = static_cast<double>(m_owner->now()) - m_silentStart;
    return std::max(0.0, elapsed) * playRate(m_pitch) * rate / 1000.0;
}

void SoundHandleOpenALStatic::startSilentClock()
{
    m_silentStart = static_cast<double>(m_owner->now());
    double frames = 0, rate = 0;
    if (!m_playing || !m_source || !getLength(frames, rate))
        return;
    ALint offset = 0;
    alGetSourcei(m_source, AL_SAMPLE_OFFSET, &offset);
    m_silentStart -= std::max(0, offset) * 1000.0 / rate / playRate(m_pitch);
}

void SoundHandleOpenALStatic::catchUp()
{
    double frames = 0, rate = 0;
    if (!m_playing || !m_source || !getLength(frames, rate))
        return;
    double place = silentPlace(rate);
    if (place >= frames) {
        if (!m_looping) {
            stopNow();
            return;
        }
        place = std::fmod(place, frames);
    }
    alSourcei(m_source, AL_SAMPLE_OFFSET, static_cast<ALint>(std::min(std::round(place), frames - 1.0)));
}

void SoundHandleOpenALStatic::updatePlayback()
{
    if (!m_playing || !m_source)
        return;
    ALint state = 0;
    alGetSourcei(m_source, AL_SOURCE_STATE, &state);
    // A paused device never brings a sound to its end: a one-shot one ends
    // when the clock has played it through.
    if (state != AL_STOPPED && m_owner->isDevicePaused()) {
        double frames = 0, rate = 0;
        if (!m_looping && getLength(frames, rate) && silentPlace(rate) >= frames)
            stopNow();
        return;
    }
    // A one-shot sound has ended: give the source back and tell the listener.
    if (state == AL_STOPPED)
        stopNow();
}

// Streaming kind.

SoundHandleOpenALStreaming::SoundHandleOpenALStreaming(
    SimpleSoundOpenAL* owner, Sound_Sample* sample, ALenum format)
    : SoundHandleOpenAL(owner)
    , m_sample(sample)
    , m_format(format)
{
    alGenBuffers(2, m_buffers);
    stopNow();
    Sound_Rewind(m_sample);
}

SoundHandleOpenALStreaming::~SoundHandleOpenALStreaming()
{
    // The buffers can only be deleted once no source holds them.
    m_owner->releaseSource(m_source);
    alDeleteBuffers(2, m_buffers);
    Sound_FreeSample(m_sample);
}

void SoundHandleOpenALStreaming::stopNow()
{
    SoundHandleOpenAL::stopNow();
    Sound_Rewind(m_sample);
}

bool SoundHandleOpenALStreaming::fillBuffer(ALuint buffer)
{
    Uint32 bytes = Sound_Decode(m_sample);
    if (bytes == 0) {
        if (!m_looping)
            return false;
        Sound_Rewind(m_sample);
        bytes = Sound_Decode(m_sample);
        if (bytes == 0)
            return false;
    }
    alBufferData(buffer, m_format, m_sample->buffer, static_cast<ALsizei>(bytes),
        static_cast<ALsizei>(m_sample->desired.rate));
    if (m_looping && (m_sample->flags & (SOUND_SAMPLEFLAG_EOF | SOUND_SAMPLEFLAG_ERROR)))
        Sound_Rewind(m_sample);
    return true;
}

void SoundHandleOpenALStreaming::attachBuffers()
{
    alSourcei(m_source, AL_BUFFER, 0);
    for (ALuint buffer : m_buffers) {
        if (fillBuffer(buffer))
            alSourceQueueBuffers(m_source, 1, &buffer);
    }
}

void SoundHandleOpenALStreaming::applyLooping()
{
}

void SoundHandleOpenALStreaming::updatePlayback()
{
    if (!m_source)
        return;
    ALint processed = 0;
    alGetSourcei(m_source, AL_BUFFERS_PROCESSED, &processed);
    // At most two buffers exist, whatever the source reports.
    for (int i = 0; i < processed && i < 2; ++i) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(m_source, 1, &buffer);
        if (!fillBuffer(buffer))
            break;
        alSourceQueueBuffers(m_source, 1, &buffer);
    }
    if (!m_playing)
        return;
    ALint state = 0;
    alGetSourcei(m_source, AL_SOURCE_STATE, &state);
    if (state != AL_STOPPED)
        return;
    if (!(m_sample->flags & (SOUND_SAMPLEFLAG_EOF | SOUND_SAMPLEFLAG_ERROR)))
        alSourcePlay(m_source); // the queue only ran dry
    else
        stopNow();
}

} // namespace simplesoundopenal
