#include "SimpleSound/SimpleSoundOpenAL/SimpleSoundOpenAL.h"

#include "SimpleSound/ISoundInputStream.h"
#include "SimpleSound/SimpleSoundOpenAL/SoundAssert.h"
#include "SimpleSound/SimpleSoundOpenAL/SoundConvert.h"
#include "SimpleSound/SimpleSoundOpenAL/SoundHandleOpenAL.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <string>
#include <utility>

namespace simplesoundopenal {

SimpleSoundOpenAL* SimpleSoundOpenAL::s_instance = nullptr;
bool SimpleSoundOpenAL::s_ignorePauseExtension = false;

namespace {

const int kRate = 44100;
const Uint32 kDecodeBufferSize = 0x20000;
// Limits on one sound: what SDL_sound may deliver and what goes to OpenAL
// (about 25 minutes of mono at 44100 Hz).
const std::size_t kMaxDecodedBytes = std::size_t(256) << 20;
const std::size_t kMaxFrames = std::size_t(64) << 20;

uint64_t monotonicMilliseconds()
{
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// An SDL_RWops over an ISoundInputStream. The adapter's state lives with the
// caller so that it can tell afterwards whether SDL_sound closed the adapter,
// and close it itself when not: the stream is closed and released exactly
// once on every path.
//
// The decoders' work is bounded by the file's length: they may read it a few
// times over, in calls of 16 bytes on average, and beyond that every read
// and seek fails, so no decoder can loop on a small file however it is
// made.
struct StreamAdapter {
    simplesound::ISoundInputStream* stream;
    bool closed;
    uint64_t bytesLeft;
    uint64_t callsLeft;

    void setBudget(uint32_t length)
    {
        bytesLeft = 4 * uint64_t(length) + (64 << 10);
        callsLeft = uint64_t(length) / 16 + 1024;
    }
    bool spend()
    {
        if (callsLeft == 0)
            return false;
        --callsLeft;
        return true;
    }
};

StreamAdapter* adapterOf(SDL_RWops* rw)
{
    return static_cast<StreamAdapter*>(rw->hidden.unknown.data1);
}

int SDLCALL rwSeek(SDL_RWops* rw, int offset, int whence)
{
    if (!adapterOf(rw)->spend())
        return -1;
    simplesound::ISoundInputStream* stream = adapterOf(rw)->stream;
    if (stream->seek(offset, whence) < 0)
        return -1;
    return stream->tell();
}

int SDLCALL rwRead(SDL_RWops* rw, void* ptr, int size, int maxnum)
{
    if (size <= 0 || maxnum <= 0)
        return 0;
    StreamAdapter* adapter = adapterOf(rw);
    if (!adapter->spend())
        return -1;
    if (maxnum > INT_MAX / size)
        maxnum = INT_MAX / size;
    if (uint64_t(maxnum) * uint64_t(size) > adapter->bytesLeft)
        maxnum = static_cast<int>(adapter->bytesLeft / uint64_t(size));
    if (maxnum == 0)
        return -1;
    const int got = adapter->stream->read(ptr, size * maxnum);
    if (got < 0)
        return -1;
    adapter->bytesLeft -= static_cast<uint64_t>(got);
    return got / size;
}

int SDLCALL rwWrite(SDL_RWops*, const void*, int, int)
{
    SOUND_ASSERT(0 && "Tried to write to an ISoundInputStream!");
    return -1;
}

// What SDL_sound says of its last failure, after the caller's words.
std::string decoderError(const std::string& what)
{
    const char* said = Sound_GetError();
    return said && *said ? what + " (" + said + ")" : what;
}

int SDLCALL rwClose(SDL_RWops* rw)
{
    StreamAdapter* adapter = adapterOf(rw);
    if (!adapter->closed) {
        adapter->closed = true;
        adapter->stream->close();
        adapter->stream->release();
    }
    SDL_FreeRW(rw);
    return 0;
}

} // namespace

SimpleSoundOpenAL::SimpleSoundOpenAL()
    : m_clock(monotonicMilliseconds)
{
}

SimpleSoundOpenAL* SimpleSoundOpenAL::getInstance()
{
    if (s_instance)
        return s_instance;
    auto* sound = new SimpleSoundOpenAL();
    if (!sound->init()) {
        delete sound;
        return nullptr;
    }
    s_instance = sound;
    return sound;
}

void SimpleSoundOpenAL::destroyInstance()
{
    delete s_instance;
}

bool SimpleSoundOpenAL::init()
{
    if (!Sound_Init())
        return false;
    m_soundInitialised = true;

    m_device = alcOpenDevice(nullptr);
    if (!m_device)
        return false;
    const ALCint attributes[] = { ALC_FREQUENCY, kRate, 0 };
    m_context = alcCreateContext(m_device, attributes);
    if (!m_context)
        return false;
    alcMakeContextCurrent(m_context);
    alcProcessContext(m_context);
    // Optional: without it the device mixes silence while nothing is heard.
    if (!s_ignorePauseExtension && alcIsExtensionPresent(m_device, "ALC_SOFT_pause_device")) {
        m_pauseDevice
            = reinterpret_cast<LPALCDEVICEPAUSESOFT>(alcGetProcAddress(m_device, "alcDevicePauseSOFT"));
        m_resumeDevice
            = reinterpret_cast<LPALCDEVICERESUMESOFT>(alcGetProcAddress(m_device, "alcDeviceResumeSOFT"));
    }

    m_freeSources.clear();
    m_usedSources.clear();
    alGetError();
    for (int i = 0; i < MAX_SOURCES; ++i) {
        ALuint source = 0;
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR || source == 0)
            break;
        m_freeSources.push_back(source);
    }
    if (m_freeSources.empty())
        return false;

    if (alIsExtensionPresent("AL_EXT_vorbis")) {
        alGetError();
        alGetEnumValue("AL_FORMAT_VORBIS_EXT");
        m_vorbisAvailable = alGetError() == AL_NO_ERROR;
    }

    m_masterVolume = 1.0f;
    m_enabled = true;
    return true;
}

SimpleSoundOpenAL::~SimpleSoundOpenAL()
{
    for (SoundHandleOpenAL* handle : m_handles)
        delete handle;
    m_handles.clear();

    for (auto& entry : m_sounds) {
        SoundResource* res = entry.second.get();
        SOUND_ASSERT(res->getRefCount() == 0);
        ALuint buffer = res->getBuffer();
        alDeleteBuffers(1, &buffer);
    }
    m_sounds.clear();
    m_streams.clear();

    m_freeSources.insert(m_freeSources.end(), m_usedSources.begin(), m_usedSources.end());
    m_usedSources.clear();
    for (ALuint source : m_freeSources) {
        alSourceStop(source);
        alSourcei(source, AL_BUFFER, 0);
        alDeleteSources(1, &source);
    }
    m_freeSources.clear();

    if (m_context) {
        alcSuspendContext(m_context);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(m_context);
    }
    if (m_device)
        alcCloseDevice(m_device);
    if (m_soundInitialised)
        Sound_Quit();
    if (s_instance == this)
        s_instance = nullptr;
}

void SimpleSoundOpenAL::setClock(Clock clock)
{
    m_clock = clock ? std::move(clock) : Clock(monotonicMilliseconds);
}

bool SimpleSoundOpenAL::isLoaded(const char* name)
{
    return m_sounds.count(name) != 0;
}

bool SimpleSoundOpenAL::loadSound(const char* name, simplesound::ISoundInputStream* stream)
{
    m_loadError.clear();
    Sound_ClearError();
    if (isLoaded(name))
        return true;
    if (!stream) {
        m_loadError = "no data";
        return false;
    }

    // From here on the stream is ours to close and release, whatever happens.
    StreamAdapter adapter = { stream, false, 0, 0 };
    stream->addRef();
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) {
        stream->close();
        stream->release();
        m_loadError = "out of memory";
        return false;
    }
    rw->seek = rwSeek;
    rw->read = rwRead;
    rw->write = rwWrite;
    rw->close = rwClose;
    rw->hidden.unknown.data1 = &adapter;

    // Only the formats we know are handed to SDL_sound.
    unsigned char head[12] = {};
    stream->seek(0, 0);
    const int got = stream->read(head, static_cast<int>(sizeof head));
    const char* type = got > 0 ? soundTypeOf(head, static_cast<std::size_t>(got)) : nullptr;
    // The header is checked against the file's length before a decoder
    // sees it, and that length sets the decoders' budget.
    const int length = type && stream->seek(0, 2) >= 0 ? stream->tell() : -1;
    const auto readAt = [stream](uint32_t offset, unsigned char* out, std::size_t bytes) {
        if (offset > INT_MAX || stream->seek(static_cast<int>(offset), 0) < 0)
            return false;
        while (bytes > 0) {
            const int n = stream->read(out, static_cast<int>(std::min<std::size_t>(bytes, 1 << 16)));
            if (n <= 0)
                return false;
            out += n;
            bytes -= static_cast<std::size_t>(n);
        }
        return true;
    };
    if (!type)
        m_loadError = soundHeaderProblem(nullptr, 0, readAt);
    else if (length < 0)
        m_loadError = "its length cannot be read";
    else
        m_loadError = soundHeaderProblem(type, static_cast<uint32_t>(length), readAt);
    if (!m_loadError.empty())
        type = nullptr;
    adapter.setBudget(length < 0 ? 0u : static_cast<uint32_t>(length));
    Sound_Sample* sample = nullptr;
    if (type && stream->seek(0, 0) >= 0) {
        // No wanted format: SDL_sound's own conversion set-up breaks on
        // headers with no channels or a nonsense rate, so the samples come
        // as decoded and are converted by convertToMono16.
        sample = Sound_NewSample(rw, type, nullptr, kDecodeBufferSize);
    }
    if (!sample) {
        if (m_loadError.empty())
            m_loadError = decoderError(std::string("the ") + type + " decoder refused it");
        // SDL_sound closes the adapter when no decoder takes the data, but
        // not on every early failure.
        if (!adapter.closed)
            SDL_RWclose(rw);
        return false;
    }
    const bool ok = decodeSample(name, sample);
    if (!adapter.closed)
        SDL_RWclose(rw);
    return ok;
}

bool SimpleSoundOpenAL::decodeSample(const char* name, Sound_Sample* sample)
{
    // A decoder other than the one the header named may have taken the data
    // when that one refused it; nothing else is trusted to decode.
    bool known = false;
    if (sample->decoder) {
        for (const char* const* ext = sample->decoder->extensions; ext && *ext && !known; ++ext)
            for (const char* type : { "WAV", "AIFF", "AU", "OGG" })
                known = known || SDL_strcasecmp(*ext, type) == 0;
    }
    const Sound_AudioInfo from = sample->actual;
    std::vector<unsigned char> decoded;
    if (!known)
        m_loadError = "a decoder we do not trust took it";
    else if (from.channels == 0)
        m_loadError = "it has no channels";
    else if (from.rate < kMinSoundRate || from.rate > kMaxSoundRate)
        m_loadError = "rate outside 1000 to 384000 Hz";
    bool ok = m_loadError.empty();
    // Decoded piece by piece, so a small compressed file cannot grow without bound.
    while (ok && !(sample->flags & (SOUND_SAMPLEFLAG_EOF | SOUND_SAMPLEFLAG_ERROR))) {
        const Uint32 bytes = Sound_Decode(sample);
        if (bytes > kMaxDecodedBytes - std::min<std::size_t>(decoded.size(), kMaxDecodedBytes)) {
            m_loadError = "longer than the game plays";
            ok = false;
            break;
        }
        const auto* data = static_cast<const unsigned char*>(sample->buffer);
        decoded.insert(decoded.end(), data, data + bytes);
        if (bytes == 0 && !(sample->flags & SOUND_SAMPLEFLAG_EOF))
            break; // a decoder that makes no progress and says nothing
    }
    if (ok && (sample->flags & SOUND_SAMPLEFLAG_ERROR)) {
        m_loadError = decoderError("it does not decode to its end");
        ok = false;
    }
    Sound_FreeSample(sample);

    std::vector<int16_t> samples;
    if (!ok)
        return false;
    if (!convertToMono16(
            decoded.data(), decoded.size(), from, static_cast<uint32_t>(kRate), kMaxFrames, samples)) {
        m_loadError = "samples the game cannot convert, or longer than the game plays";
        return false;
    }
    decoded = std::vector<unsigned char>();

    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR) {
        m_loadError = "the sound device has no room for it";
        return false;
    }
    alBufferData(buffer, AL_FORMAT_MONO16, samples.data(),
        static_cast<ALsizei>(samples.size() * sizeof(int16_t)), kRate);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        m_loadError = "the sound device refused it";
        return false;
    }
    m_sounds[name] = std::make_unique<SoundResource>(buffer);
    return true;
}

bool SimpleSoundOpenAL::loadStream(const char* name, simplesound::ISoundInputStream* stream)
{
    return loadSound(name, stream);
}

int SimpleSoundOpenAL::getSoundCount()
{
    return static_cast<int>(m_sounds.size());
}

void SimpleSoundOpenAL::freeSound(std::map<std::string, std::unique_ptr<SoundResource>>::iterator it)
{
    ALuint buffer = it->second->getBuffer();
    alDeleteBuffers(1, &buffer);
    m_sounds.erase(it);
}

void SimpleSoundOpenAL::unloadSound(const char* name)
{
    auto it = m_sounds.find(name);
    if (it != m_sounds.end() && it->second->getRefCount() == 0)
        freeSound(it);
}

void SimpleSoundOpenAL::unloadUnused()
{
    for (auto it = m_sounds.begin(); it != m_sounds.end();) {
        auto next = std::next(it);
        if (it->second->getRefCount() == 0)
            freeSound(it);
        it = next;
    }
}

simplesound::SoundHandle* SimpleSoundOpenAL::createSound(const char* name, bool, int group)
{
    auto it = m_sounds.find(name);
    if (it == m_sounds.end())
        return nullptr;
    auto* handle = new SoundHandleOpenALStatic(this, it->second.get());
    handle->setGroup(group);
    m_handles.push_back(handle);
    return handle;
}

void SimpleSoundOpenAL::destroyHandle(simplesound::SoundHandle* handle)
{
    auto it = std::find_if(m_handles.begin(), m_handles.end(),
        [handle](SoundHandleOpenAL* h) { return static_cast<simplesound::SoundHandle*>(h) == handle; });
    if (it == m_handles.end())
        SOUND_ASSERT(0 && "Deleting a SoundHandleOpenAL that isn't registered!");
    SoundHandleOpenAL* found = *it;
    m_handles.erase(it);
    delete found;
}

ALuint SimpleSoundOpenAL::acquireSource()
{
    if (m_freeSources.empty())
        return 0;
    // The most recently released source is the first reused.
    const ALuint source = m_freeSources.back();
    m_freeSources.pop_back();
    m_usedSources.push_back(source);
    if (static_cast<int32_t>(m_usedSources.size()) > m_peakUsed)
        m_peakUsed = static_cast<int32_t>(m_usedSources.size());
    return source;
}

void SimpleSoundOpenAL::releaseSource(ALuint& source)
{
    if (source == 0)
        return;
    if (!alIsSource(source)) {
        source = 0;
        return;
    }
    auto it = std::find(m_usedSources.begin(), m_usedSources.end(), source);
    const bool wasUsed = it != m_usedSources.end();
    if (wasUsed)
        m_usedSources.erase(it);
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0);
    if (wasUsed)
        m_freeSources.push_back(source);
    source = 0;
}

void SimpleSoundOpenAL::applyListenerGain()
{
    alListenerf(AL_GAIN, m_enabled ? m_masterVolume : 0.0f);
}

void SimpleSoundOpenAL::setMasterVolume(float volume)
{
    if (!(volume >= 0.0f))
        volume = 0.0f;
    else if (volume > 1.0f)
        volume = 1.0f;
    m_masterVolume = volume;
    applyListenerGain();
}

float SimpleSoundOpenAL::getMasterVolume()
{
    return m_masterVolume;
}

void SimpleSoundOpenAL::setMuted(bool muted)
{
    m_enabled = !muted;
    applyListenerGain();
}

void SimpleSoundOpenAL::setDevicePaused(bool paused)
{
    if (paused == m_devicePaused || !canPauseDevice())
        return;
    if (paused) {
        m_pauseDevice(m_device);
        m_devicePaused = true;
        for (SoundHandleOpenAL* handle : m_handles)
            handle->startSilentClock();
    } else {
        // Every source moved to where it would be now, then mixing again.
        m_devicePaused = false;
        for (SoundHandleOpenAL* handle : m_handles)
            handle->catchUp();
        m_resumeDevice(m_device);
    }
}

void SimpleSoundOpenAL::update(int)
{
    for (SoundHandleOpenAL* handle : m_handles)
        handle->update();
}

void SimpleSoundOpenAL::stopAll()
{
    for (SoundHandleOpenAL* handle : m_handles)
        handle->stop();
}

bool SimpleSoundOpenAL::registerStream(const char* name, const char* path, Sound_Sample* sample)
{
    if (!sample)
        return false;
    const Uint8 channels = sample->desired.channels;
    const Uint16 format = sample->desired.format;
    const bool usable = (channels == 1 || channels == 2) && (format == AUDIO_U8 || format == AUDIO_S16LSB);
    if (usable && name && path)
        m_streams[name] = path;
    Sound_FreeSample(sample);
    return usable && name && path;
}

const char* SimpleSoundOpenAL::findStreamPath(const char* name)
{
    auto it = m_streams.find(name);
    return it == m_streams.end() ? nullptr : it->second.c_str();
}

bool SimpleSoundOpenAL::loadVorbisFile(const char* name, const char* path)
{
    if (!m_vorbisAvailable)
        return false;
    FILE* file = std::fopen(path, "rb");
    if (!file)
        return false;
    long size = -1;
    if (std::fseek(file, 0, SEEK_END) == 0)
        size = std::ftell(file);
    if (size < 0 || size > INT_MAX || std::fseek(file, 0, SEEK_SET) != 0) {
        std::fclose(file);
        return false;
    }
    std::vector<unsigned char> bytes(static_cast<size_t>(size));
    const bool read = std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
    std::fclose(file);
    if (!read)
        return false;

    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR)
        return false;
    const ALenum format = alGetEnumValue("AL_FORMAT_VORBIS_EXT");
    alBufferData(buffer, format, bytes.data(), static_cast<ALsizei>(bytes.size()), 0);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        return false;
    }
    // An earlier sound of that name is replaced only when nothing plays it.
    auto it = m_sounds.find(name);
    if (it != m_sounds.end()) {
        if (it->second->getRefCount() != 0) {
            alDeleteBuffers(1, &buffer);
            return false;
        }
        freeSound(it);
    }
    m_sounds[name] = std::make_unique<SoundResource>(buffer);
    return true;
}

} // namespace simplesoundopenal
