#pragma once

namespace simplesound {

class SoundHandle;

// Told when a voice that was playing stops, however it stopped: stopNow, the
// end of a fade-out or the end of the sound. The listener is not owned by the
// handle and must outlive its registration.
class ISoundHandleListener {
public:
    virtual void onSoundStopped(SoundHandle* handle) = 0;

protected:
    // Not deleted through this interface; virtual so implementers need not care.
    virtual ~ISoundHandleListener() = default;
};

} // namespace simplesound
