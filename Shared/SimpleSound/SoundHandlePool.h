#pragma once

#include <string>
#include <vector>

namespace simplesound {

class SimpleSound;
class SoundHandle;

// A fixed set of voices of one sound, for overlapping playback of the same
// effect. The pool owns its handles and destroys them with itself.
class SoundHandlePool {
public:
    // The sound must be loaded first; a count below 1 makes an empty pool.
    SoundHandlePool(SimpleSound* system, const char* name, int count, float volume, float pitch, int group);
    SoundHandlePool(const SoundHandlePool&) = delete;
    SoundHandlePool& operator=(const SoundHandlePool&) = delete;

    // The first handle, in creation order, that is not playing, set to the
    // pool's volume and pitch. When all play: a new handle when grow is set,
    // else null.
    virtual SoundHandle* getHandle(bool grow);
    // Plays a free handle at the scaled volume and pitch; nothing when all play.
    virtual void play(float volumeScale, float pitchScale);
    virtual int countPlaying();
    virtual void setVolume(float volume);
    virtual void setPitch(float pitch);

    virtual ~SoundHandlePool();

private:
    float m_volume;
    float m_pitch;
    std::string m_name;
    std::vector<SoundHandle*> m_handles;
    SimpleSound* m_system; // the process-wide sound system; outlives the pool
};

} // namespace simplesound
